#include "base/TextCodec.h"

#include <gtest/gtest.h>

using namespace textcodec;

TEST(TextCodec, JapaneseRoundTripsThroughUtf8)
{
    const std::string sjis = "\x82\xa0\x82\xa2 \x8a\xbf\x8e\x9a \xb1\xb2 \\~"; // あい 漢字 ｱｲ \~
    const std::string utf8 = Cp932ToUtf8(sjis);
    EXPECT_EQ(utf8, "\xe3\x81\x82\xe3\x81\x84 \xe6\xbc\xa2\xe5\xad\x97 \xef\xbd\xb1\xef\xbd\xb2 \\~");
    EXPECT_EQ(Utf8ToCp932(utf8), sjis);
    EXPECT_EQ(*Cp932ToUtf8Strict(sjis), utf8);
    EXPECT_EQ(*Utf8ToCp932Strict(utf8), sjis);
}

TEST(TextCodec, BytesThatAreNotCp932SurviveBothWays)
{
    const std::string cases[] = {
        "caf\xc3\xa9 \xe2\x82\xac",              // UTF-8 text
        "\xa4\xa2\xa4\xa4\xb4\xc1\xbb\xfa",       // EUC-JP text
        std::string("bin\0\x80\xff\xfd\xa0\x81", 10), // NUL, bytes no code uses, a lead byte at the end
        "\x85\x40\x81\x40\xeb\xa0",               // undefined double-byte codes, both bytes kept
    };
    for (const std::string& bytes : cases) {
        EXPECT_EQ(Utf8ToCp932(Cp932ToUtf8(bytes)), bytes);
    }
    EXPECT_FALSE(Cp932ToUtf8Strict("\x80").has_value());
    // The trail byte of an undefined code never pairs with the byte after it.
    EXPECT_EQ(Cp932ToUtf8("\x85\x82\xa0"), "\xef\x9e\x85\xef\x9e\x82\xef\x9e\xa0");
}

// The decoder takes a run of characters beyond ASCII in one go: each kind of
// byte next to each other kind, hand-checked.
TEST(TextCodec, RunsOfCharactersBeyondAsciiDecodeByteForByte)
{
    const struct {
        std::string cp932, utf8;
    } cases[] = {
        {"\x8a\xbf\xb1\x82\xa0", "\xe6\xbc\xa2\xef\xbd\xb1\xe3\x81\x82"},   // 漢 ｱ あ, no ASCII between
        {"\x81\x40" "a\x81\x7e", "\xe3\x80\x80" "a\xc3\x97"},                      // "　" a "×": an ASCII trail byte
        {"\x82\xa0\x80\x82\xa2", "\xe3\x81\x82\xef\x9e\x80\xe3\x81\x84"},  // a byte no code uses mid-run
        {"\xb1\x85\x40\xb2", "\xef\xbd\xb1\xef\x9e\x85\xef\x9d\x80\xef\xbd\xb2"}, // an undefined code mid-run
        {"\x82\xa0\x82", "\xe3\x81\x82\xef\x9e\x82"},                         // a lead byte at the very end
        {"\x82\xa0\x82\x0d\x0a", "\xe3\x81\x82\xef\x9e\x82\r\n"},          // a lead byte before a line end
        {"abcdefgh\xb1", "abcdefgh\xef\xbd\xb1"},                                 // after a whole word of ASCII
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Cp932ToUtf8(c.cp932), c.utf8);
        EXPECT_EQ(Utf8ToCp932(c.utf8), c.cp932);
    }
}

// Every code the code page defines shows its character; a duplicate comes
// back as the code Windows writes for that character.
TEST(TextCodec, NecAndIbmExtensionsDecodeToTheirCharacters)
{
    struct Case {
        std::string code, utf8, savedAs;
    } const cases[] = {
        {"\x87\x90", "\xe2\x89\x92", "\x81\xe0"},         // ≒ NEC row 13 -> JIS X 0208
        {"\x87\x9a", "\xe2\x88\xb5", "\x81\xe6"},         // ∵
        {"\xfa\x58", "\xe3\x88\xb1", "\x87\x8a"},         // ㈱ IBM -> NEC row 13
        {"\xfa\x54", "\xef\xbf\xa2", "\x81\xca"},         // ￢
        {"\xfa\x5b", "\xe2\x88\xb5", "\x81\xe6"},         // ∵
        {"\xee\xe0", "\xe9\xab\x99", "\xfb\xfc"},         // 髙 NEC-selected IBM -> IBM
        {"\xed\x95", "\xef\xa8\x91", "\xfa\xb1"},         // 﨑
        {"\x87\x40", "\xe2\x91\xa0", "\x87\x40"},         // ① stays
        {"\xfb\xfc", "\xe9\xab\x99", "\xfb\xfc"},         // 髙 stays
        {"\xf0\x40", "\xee\x80\x80", "\xf0\x40"},         // user-defined area
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.savedAs);
        EXPECT_EQ(Cp932ToUtf8(c.code), c.utf8);
        EXPECT_EQ(Utf8ToCp932(c.utf8), c.savedAs);
    }
    // 髙﨑 then text: nothing after the pair shifts.
    EXPECT_EQ(Cp932ToUtf8("\xee\xe0\xed\x95\x82\xa0"), "\xe9\xab\x99\xef\xa8\x91\xe3\x81\x82");
}

TEST(TextCodec, CharactersOutsideCp932BecomeNumericReferences)
{
    EXPECT_EQ(Utf8ToCp932("a\xc3\xa9" "b\xf0\x9f\x98\x80"), "a&#233;b&#128512;");
    // One-way look-alikes are not taken: ¥ is no backslash, ‾ no tilde.
    EXPECT_EQ(Utf8ToCp932("\xc2\xa5\xe2\x80\xbe"), "&#165;&#8254;");
    // The pairs that are one JIS character take its code.
    struct Pair {
        const char* utf8;
        const char* code;
    } const pairs[] = {{"\xe3\x80\x9c", "\x81\x60"}, {"\xe2\x88\x92", "\x81\x7c"}, {"\xe2\x80\x96", "\x81\x61"},
                       {"\xc2\xa2", "\x81\x91"},     {"\xc2\xa3", "\x81\x92"},     {"\xc2\xac", "\x81\xca"},
                       {"\xe2\x80\x94", "\x81\x5c"}};
    for (const Pair& p : pairs) EXPECT_EQ(Utf8ToCp932(p.utf8), p.code) << p.code;
    EXPECT_FALSE(Utf8ToCp932Strict("\xc3\xa9").has_value());
    EXPECT_TRUE(IsValidUtf8("\xe3\x81\x82"));
    EXPECT_FALSE(IsValidUtf8("\x82\xa0"));
}
