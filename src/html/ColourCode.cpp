/*
 * Turns the colour code dialog's field texts into a colour and back. ReadByte reads one field for
 * both parsers, and each parser fails unless all three bytes read. The colour is packed through
 * colourpicker::Rgb and unpacked through RedOf, GreenOf and BlueOf, and Code is HexDigits with a
 * leading '#'.
 */
#include "html/ColourCode.h"

#include "base/Ascii.h"
#include "controls/ColourTable.h"

#include <cctype>
#include <cstdio>

namespace colourcode {
namespace {

// strtol's reading of one field, without its undefined or clamped results:
// blanks, an optional sign, then digits of `base` up to the first other
// character. No value when the number leaves 0..255 (however many digits).
std::optional<unsigned> ReadByte(std::string_view text, int base)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    // A sign is taken only once and only before the digits; "-0" still reads as 0 below.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    unsigned value = 0;
    for (; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const int digit = ascii::HexDigitValue(static_cast<char>(c));
        // A digit value at or above `base` ends the number just as any other character does, so no
        // field ever fails for trailing text.
        if (digit < 0 || digit >= base) break;
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
        // This is checked after every digit, so a long run fails at its first step past 255 and
        // never overflows: "0300" stops at 300.
        if (value > 255) return std::nullopt;
    }
    if (negative && value != 0) return std::nullopt;
    return value;
}

} // namespace

std::optional<unsigned> FromDecimalFields(std::string_view red, std::string_view green, std::string_view blue)
{
    const auto r = ReadByte(red, 10), g = ReadByte(green, 10), b = ReadByte(blue, 10);
    if (!r || !g || !b) return std::nullopt;
    return colourpicker::Rgb(*r, *g, *b);
}

std::optional<unsigned> FromHexField(std::string_view text)
{
    // Example: "ff8000" is read as the pairs "ff", "80" and "00", that is 255, 128 and 0.
    if (text.size() != 6) return std::nullopt;
    const auto r = ReadByte(text.substr(0, 2), 16), g = ReadByte(text.substr(2, 2), 16),
               b = ReadByte(text.substr(4, 2), 16);
    if (!r || !g || !b) return std::nullopt;
    return colourpicker::Rgb(*r, *g, *b);
}

// Only the low byte is written, so 300 gives "44".
std::string DecimalText(unsigned byte) { return std::to_string(byte & 0xFFu); }

std::string HexDigits(unsigned colour)
{
    char text[8];
    std::snprintf(text, sizeof text, "%.2x%.2x%.2x", colourpicker::RedOf(colour), colourpicker::GreenOf(colour),
                  colourpicker::BlueOf(colour));
    return text;
}

std::string Code(unsigned colour) { return "#" + HexDigits(colour); }

} // namespace colourcode
