#include "ftp/FtpLog.h"

namespace {

// Matched without regard to case: a raw "pass secret" typed by the user must
// not reach the log in the clear either.
bool CarriesPassword(std::string_view command)
{
    static constexpr std::string_view kPass = "PASS ";
    if (command.size() < kPass.size()) return false;
    for (std::size_t start = 0; start + kPass.size() <= command.size(); ++start) {
        bool same = true;
        for (std::size_t i = 0; i < kPass.size() && same; ++i) {
            char c = command[start + i];
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            same = c == kPass[i];
        }
        if (same) return true;
    }
    return false;
}

} // namespace

std::optional<FtpLogLine> FormatFtpLogLine(FtpLogKind kind, std::string_view text)
{
    switch (kind) {
    case FtpLogKind::Command:
        return FtpLogLine{"<- " + (CarriesPassword(text) ? std::string("PASS *****") : std::string(text)),
                          kFtpLogCommandColour};
    case FtpLogKind::Reply:
        return FtpLogLine{"-> " + std::string(text), kFtpLogReplyColour};
    case FtpLogKind::Error:
        return FtpLogLine{"!! " + std::string(text), kFtpLogErrorColour};
    case FtpLogKind::ListingLine:
        break;
    }
    return std::nullopt;
}
