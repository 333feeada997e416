// The colour code dialog's field rules without any widget: reading the three
// decimal fields and the six-digit hex field, and writing a colour back as
// field texts and as the inserted "#rrggbb" code. Colours are COLORREF values
// (0x00BBGGRR) as the colour picker holds them. Pure functions, any thread.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace colourcode {

// The colour the dialog opens with: red.
constexpr unsigned kStartColour = 0x0000FFu;

// Red, green and blue as decimal texts. A text that is no number reads as 0
// (leading blanks and a sign are allowed, trailing garbage is ignored). No
// value unless all three are from 0 to 255; a number too large for any
// integer is out of range too.
std::optional<unsigned> FromDecimalFields(std::string_view red, std::string_view green, std::string_view blue);

// Exactly six characters, read as three pairs of hex digits; each pair may
// start with blanks and a sign, and a pair without digits reads as 0. No
// value for any other length or when a pair is negative.
std::optional<unsigned> FromHexField(std::string_view text);

// "%d" of one byte, for the number fields.
std::string DecimalText(unsigned byte);
// "rrggbb", lower case, of the low three bytes (so CLR_DEFAULT gives "000000").
std::string HexDigits(unsigned colour);
// "#rrggbb": what OK inserts.
std::string Code(unsigned colour);

} // namespace colourcode
