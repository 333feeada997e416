// Conversions between code page 932 bytes (the page text, the INI file) and
// UTF-8 (Qt, QScintilla, Linux file names), over iconv.
//
// Every code that code page 932 defines decodes to its character; a
// character encodes to the code Windows writes for it, so the NEC and IBM
// duplicates come back as their preferred codes (EE E0 as FB FC).
//
// The lossless pair keeps bytes that are not valid code page 932 (a UTF-8 or
// EUC-JP file loaded as it is, a binary file) by mapping each such byte to
// the private-use character U+F700 + byte and back, so a load and save gives
// the same bytes. Thread-safe: every call opens its own iconv descriptor.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace textcodec {

constexpr char32_t kRawBytePlane = 0xF700; // U+F700..U+F7FF stand for raw bytes 0x00..0xFF

std::string Cp932ToUtf8(std::string_view cp932);   // lossless: invalid bytes become U+F7xx
std::string Utf8ToCp932(std::string_view utf8);    // lossless inverse: U+F7xx become their byte;
                                                   // other characters outside cp932 become "&#N;"

// Strict forms: no value when the input does not convert completely.
std::optional<std::string> Cp932ToUtf8Strict(std::string_view cp932);
std::optional<std::string> Utf8ToCp932Strict(std::string_view utf8);

// True when code page 932 defines the double-byte code lead, trail.
bool IsCp932Defined(unsigned char lead, unsigned char trail);
// The same answer for a scan that asks about every character of a page: the
// character of each double-byte code, indexed lead << 8 | trail, 0 where
// the code page defines none. Valid for the life of the program.
const char16_t* Cp932DoubleByteTable();

// True when Utf8ToCp932 writes `c` as its own code (or raw byte), not "&#N;".
bool HasCp932Code(char32_t c);
// How many bytes Utf8ToCp932 writes for `c` ("&#N;" counted in full).
std::size_t Cp932Length(char32_t c);

bool IsValidUtf8(std::string_view bytes);

// Decodes the UTF-8 character at `i` (no overlong forms, no surrogates,
// nothing above U+10FFFF): its length, or 0 when the bytes there are not
// well-formed (the lossless conversions then pass one byte through).
std::size_t DecodeUtf8(std::string_view s, std::size_t i, char32_t& c);

} // namespace textcodec
