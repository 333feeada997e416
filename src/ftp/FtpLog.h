// The kinds of report an FtpSession makes, and the one rendering of them that
// both the FTP page's log list and tagloom2-ftp's standard error use. Pure;
// any thread.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class FtpLogKind { Command = 0, Reply = 1, ListingLine = 2, Error = 3 };

// Colours are 0x00BBGGRR, as the log list stores them per item.
constexpr std::uint32_t kFtpLogCommandColour = 0x000000FF; // red
constexpr std::uint32_t kFtpLogReplyColour = 0x00FF0000;   // blue
constexpr std::uint32_t kFtpLogErrorColour = 0x00FF00FF;   // magenta

struct FtpLogLine {
    std::string text;
    std::uint32_t colour = 0;
};

// "<- " + command ("PASS *****" for any command carrying a password),
// "-> " + reply line, "!! " + error. Listing lines are not shown: no value.
std::optional<FtpLogLine> FormatFtpLogLine(FtpLogKind kind, std::string_view text);
