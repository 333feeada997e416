// ASCII-only case folding and hex digits for protocol words, INI keys, tag
// names and colour codes. Bytes outside A-Z / 0-9a-fA-F pass unchanged, so a
// code page 932 trail byte in the letter range is the caller's care (see
// cp932::LowerAsciiInPlace). Pure functions; any thread.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace ascii {

constexpr char ToLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string Lowered(std::string_view text)
{
    std::string out(text);
    for (char& c : out) c = ToLower(c);
    return out;
}

// Equal when A-Z and a-z are taken as the same letters.
constexpr bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ToLower(a[i]) != ToLower(b[i])) return false;
    return true;
}

// `text` begins with `lowerPrefix` (given in lower case), ignoring case.
constexpr bool StartsWithNoCase(std::string_view text, std::string_view lowerPrefix)
{
    return text.size() >= lowerPrefix.size() && EqualNoCase(text.substr(0, lowerPrefix.size()), lowerPrefix);
}

// 0-15 for a hex digit of either case, -1 otherwise.
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

constexpr int HexDigitValue(char c)
{
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace ascii
