/*
 * Tests conversion between code page 932 and UTF-8. The lenient pair returns bytes that are no
 * code page 932 character unchanged, while the Strict variants return an empty optional for them.
 * Characters code page 932 lacks become decimal numeric character references, as for é (233) and
 * the emoji (128512).
 */
#include "editor/TextCodec.h"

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
        "\x87\x90\xed\x40\xfa\x40",               // NEC and IBM duplicate codes
    };
    // The lenient round trip must give back every input byte. That includes text in other codes
    // and the NEC and IBM duplicate codes, which must not be folded into one form.
    for (const std::string& bytes : cases) {
        EXPECT_EQ(Utf8ToCp932(Cp932ToUtf8(bytes)), bytes);
    }
    EXPECT_FALSE(Cp932ToUtf8Strict("\x80").has_value());
}

TEST(TextCodec, CharactersOutsideCp932BecomeNumericReferences)
{
    EXPECT_EQ(Utf8ToCp932("a\xc3\xa9" "b\xf0\x9f\x98\x80"), "a&#233;b&#128512;");
    EXPECT_FALSE(Utf8ToCp932Strict("\xc3\xa9").has_value());
    EXPECT_TRUE(IsValidUtf8("\xe3\x81\x82"));
    EXPECT_FALSE(IsValidUtf8("\x82\xa0"));
}
