// Code page 932 (Shift_JIS) byte scanning: the one place that knows which
// bytes start a double-byte character. All tests are on unsigned bytes.
#pragma once
#include "base/Ascii.h"

#include <cstddef>
#include <string_view>

namespace cp932 {

// 0x81-0x9F and 0xE0-0xFC start a double-byte character.
constexpr bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// 0x40-0x7E and 0x80-0xFC may follow a lead byte.
constexpr bool IsTrailByte(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

constexpr bool IsDoubleByteChar(unsigned char lead, unsigned char trail) { return IsLeadByte(lead) && IsTrailByte(trail); }

// Length in bytes (1 or 2) of the character that starts at `pos`. A lead byte
// at the very end, or followed by a byte that cannot trail, counts as one byte.
inline std::size_t CharLengthAt(std::string_view text, std::size_t pos)
{
    if (pos + 1 < text.size()
        && IsDoubleByteChar(static_cast<unsigned char>(text[pos]), static_cast<unsigned char>(text[pos + 1])))
        return 2;
    return 1;
}

// Walks `text` from 0 and says whether `pos` falls on a character boundary
// (not on the trail byte of a double-byte character).
inline bool IsCharBoundary(std::string_view text, std::size_t pos)
{
    std::size_t i = 0;
    while (i < pos && i < text.size()) i += CharLengthAt(text, i);
    return i == pos;
}

// ASCII-only lower-casing: double-byte characters are copied untouched, so a
// trail byte that happens to be in 'A'-'Z' is never changed.
inline void LowerAsciiInPlace(std::string& text);

} // namespace cp932

#include <string>
inline void cp932::LowerAsciiInPlace(std::string& text)
{
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = CharLengthAt(text, i);
        if (n == 1) text[i] = ascii::ToLower(text[i]);
        i += n;
    }
}
