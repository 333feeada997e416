// The Japanese text tools on the editor's text.
#include "editor/KanjiConverter.h"
#include "editor/TextTools.h"

#include <gtest/gtest.h>

using texttools::KanaTool;

// Each tool is applied to the same mixed text, and only its own characters may change. Half-width
// voiced kana come together into one full-width character (ｶﾞ becomes ガ) and back, and ゔ maps to
// ヴ.
TEST(TextTools, EachConversionTouchesOnlyItsCharacters)
{
    // Mixed text with a stray byte (U+F780) that every tool leaves alone.
    const std::string text = "ＡＢ１２ ab12 ガパカナー ｶﾞﾊﾟｶﾅｰ ひらがなゔ \xef\x9e\x80 漢字";
    struct Case {
        KanaTool tool;
        std::string expected;
    } const cases[] = {
        {KanaTool::FullAlnumToHalf, "AB12 ab12 ガパカナー ｶﾞﾊﾟｶﾅｰ ひらがなゔ \xef\x9e\x80 漢字"},
        {KanaTool::HalfAlnumToFull, "ＡＢ１２ ａｂ１２ ガパカナー ｶﾞﾊﾟｶﾅｰ ひらがなゔ \xef\x9e\x80 漢字"},
        {KanaTool::KatakanaToHalf, "ＡＢ１２ ab12 ｶﾞﾊﾟｶﾅｰ ｶﾞﾊﾟｶﾅｰ ひらがなゔ \xef\x9e\x80 漢字"},
        {KanaTool::HalfKatakanaToFull, "ＡＢ１２ ab12 ガパカナー ガパカナー ひらがなゔ \xef\x9e\x80 漢字"},
        {KanaTool::HiraganaToKatakana, "ＡＢ１２ ab12 ガパカナー ｶﾞﾊﾟｶﾅｰ ヒラガナヴ \xef\x9e\x80 漢字"},
        {KanaTool::KatakanaToHiragana, "ＡＢ１２ ab12 がぱかなー ｶﾞﾊﾟｶﾅｰ ひらがなゔ \xef\x9e\x80 漢字"},
    };
    // MenuText labels a failing case with the tool's menu name.
    for (const Case& c : cases) EXPECT_EQ(texttools::Apply(c.tool, text), c.expected) << texttools::MenuText(c.tool);
}

// pos is a byte offset into the UTF-8 text: 0 is あ, 3 is A, 4 is U+F780, 7 is the emoji and 11 is
// ｱ. As the expected status shows, U+F780 stands for the raw byte 0x80. The bytes follow the page
// code, so the same ｱ reads B1 in SJIS and 8EB1 in EUC.
TEST(TextTools, CharacterStatusShowsTheCodeAndItsBytesInThePageCode)
{
    const std::string text = "\xe3\x81\x82" "A\xef\x9e\x80\xf0\x9f\x98\x80\xef\xbd\xb1\r\n"; // あ A \x80 😀 ｱ
    struct Case {
        std::size_t pos;
        int code;
        std::string expected;
    } const cases[] = {
        {0, kCodeSjis, "U+3042 SJIS 82A0"},     {0, kCodeEuc, "U+3042 EUC A4A2"},
        {0, kCodeJis, "U+3042 JIS 2422"},       {0, kCodeUnicode, "U+3042 UTF-8 E38182"},
        {3, kCodeSjis, "U+0041 SJIS 41"},       {4, kCodeSjis, "U+F780 \\x80 不正なバイト"},
        {7, kCodeSjis, "U+1F600 SJIS なし"},    {11, kCodeSjis, "U+FF71 SJIS B1"},
        {11, kCodeEuc, "U+FF71 EUC 8EB1"},      {14, kCodeSjis, ""},
        {100, kCodeSjis, ""},
    };
    // Offset 14 is the CR and 100 lies past the end, and both give an empty status.
    for (const Case& c : cases) EXPECT_EQ(texttools::CharacterStatus(text, c.pos, c.code), c.expected) << c.pos;
}

TEST(TextTools, NextStrayByteWrapsRound)
{
    const std::string text = "a\xef\x9e\x80" "b\xef\x9f\xbf\xef\xbd\xb1";
    // Byte offsets: the stray characters start at 1 and 5, and ｱ at 8 is not stray. From 2 the
    // next is 5. From 6 nothing remains ahead, so the search wraps to 1. With no stray character
    // at all the result is npos.
    EXPECT_EQ(texttools::NextStrayByte(text, 0), 1u);
    EXPECT_EQ(texttools::NextStrayByte(text, 2), 5u);
    EXPECT_EQ(texttools::NextStrayByte(text, 6), 1u);
    EXPECT_EQ(texttools::NextStrayByte("abc\xef\xbd\xb1", 0), std::string::npos);
    EXPECT_EQ(texttools::StrayStatus(3), "不正なバイト 3 個");
    EXPECT_EQ(texttools::StrayStatus(0), "");
}
