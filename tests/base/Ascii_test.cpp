// ASCII case folding and hex digits: only A-Z and the hex digits change
// meaning; every other byte (code page 932 lead and trail bytes included)
// passes as it is.
#include "base/Ascii.h"

#include <gtest/gtest.h>

namespace {

TEST(Ascii, FoldsOnlyTheAsciiLetters)
{
    EXPECT_EQ(ascii::Lowered("Content-TYPE: Text/HTML; z@[`{"), "content-type: text/html; z@[`{");
    // "ア" in code page 932 is 83 41: the trail byte 'A' is folded here, which
    // is why text of that code goes through cp932::LowerAsciiInPlace instead.
    EXPECT_EQ(ascii::Lowered("\x83\x41"), "\x83\x61");
    EXPECT_EQ(ascii::ToLower('\xC1'), '\xC1');
}

TEST(Ascii, ComparesIgnoringCase)
{
    struct Case {
        const char* text;
        const char* other;
        bool equal;
        bool startsWith; // text starts with other
    } cases[] = {
        {"TOTAL 12", "total", false, true},
        {"Total", "total", true, true},
        {"tot", "total", false, false},
        {"SHA256:ab", "sha256:", false, true},
        {"sha255:ab", "sha256:", false, false},
        {"", "", true, true},
        {"[", "{", false, false}, // '[' and '{' are 32 apart but are no letters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ascii::EqualNoCase(c.text, c.other), c.equal);
        EXPECT_EQ(ascii::StartsWithNoCase(c.text, c.other), c.startsWith);
    }
}

TEST(Ascii, ReadsHexDigitsOfEitherCase)
{
    const std::pair<char, int> cases[] = {{'0', 0}, {'9', 9}, {'a', 10}, {'F', 15}, {'f', 15},
                                          {'g', -1}, {'G', -1}, {'/', -1}, {':', -1}, {'@', -1}, {'`', -1}, {' ', -1}};
    for (const auto& [c, value] : cases) EXPECT_EQ(ascii::HexDigitValue(c), value) << c;
}

} // namespace
