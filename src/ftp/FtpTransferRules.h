// Small rules of the FTP page's transfers that need no session: the transfer
// type by file extension and the progress bar's scale. Pure; any thread.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The list file of binary extensions, one per line with its dot (".gif").
constexpr const char* kFtpBinaryListName = "FTPTransBinary.txt";

// True when `fileName`'s extension (dot included, case kept) is a line of
// FTPTransBinary.txt in `settingFolder`, or when that file cannot be read.
bool IsBinaryByExtension(const std::string& settingFolder, std::string_view fileName);

// The divisor that keeps size / scale within the bar's 16-bit range: 1,
// doubled until size / scale <= 32760.
std::uint64_t ProgressScale(std::uint64_t size);
