#include "check/CheckPositions.h"
#include "check/CheckTexts.h"
#include "check/HtmlCheck.h"

#include "editor/KanjiConverter.h"
#include "editor/PageCodec.h"
#include "support/TempFolder.h"

#include <tidy/tidyenum.h>

#include <gtest/gtest.h>

#include <algorithm>

using htmlcheck::Check;
using htmlcheck::Doctype;
using htmlcheck::Message;

namespace {

std::string Fixture(const std::string& name)
{
    return ReadFileBytes(std::string(TAGLOOM2_TEST_DATA) + "/check/" + name);
}

const Message* Find(const std::vector<Message>& messages, unsigned code)
{
    const auto it = std::find_if(messages.begin(), messages.end(), [code](const Message& m) { return m.code == code; });
    return it == messages.end() ? nullptr : &*it;
}

} // namespace

// A page read in its own code gives the editor's place of the fault: the
// columns count code page 932 bytes (a half-width kana one, a kanji two, a
// character the code page lacks as its "&#N;"), not UTF-8 bytes, not
// characters, not the file's own bytes.
TEST(HtmlCheck, PlacesLandOnTheEditorsLineAndColumnInEveryCode)
{
    struct Case {
        const char* file;
        int code;      // the code the page must be read in
        unsigned fault;
        int line, column;
    } cases[] = {
        // "<p>" TAB "ｶﾀｶﾅ" U+3000 "かな" then "<b>": 3 + 1 + 4 + 2 + 4 bytes.
        {"kana.sjis.html", kCodeSjis, MISSING_ENDTAG_BEFORE, 5, 15},
        {"kana.utf8.html", kCodeUnicode, MISSING_ENDTAG_BEFORE, 5, 15},
        // "<p>" "ⅰ" "髙" (three-byte EUC, two cp932 bytes) "丂" (three-byte
        // EUC, "&#19970;" in the editor) "ｱ" "漢字" then "<em>".
        {"euc3.eucjp.html", kCodeEuc, MISSING_ENDTAG_BEFORE, 5, 21},
        {"euc3.utf8.html", kCodeUnicode, MISSING_ENDTAG_BEFORE, 5, 21},
    };
    for (const Case& c : cases) {
        const DecodedPage page = DecodePage(Fixture(c.file), PageFormat{}, kNkfFull);
        ASSERT_EQ(page.format.charaCode, c.code) << c.file;
        const std::vector<Message> messages = Check(page.utf8, htmlcheck::DoctypeOfPage(page.utf8));
        const Message* m = Find(messages, c.fault);
        ASSERT_NE(m, nullptr) << c.file;
        EXPECT_EQ(m->line, c.line) << c.file;
        EXPECT_EQ(m->column, c.column) << c.file;
        EXPECT_EQ(m->level, htmlcheck::Level::Warning) << c.file;
        // The page's own charset declaration is no fault of the page.
        EXPECT_EQ(Find(messages, ATTRIBUTE_VALUE_REPLACED), nullptr) << c.file;
    }
}

// Tidy's line and character column to the editor's line and byte column.
TEST(HtmlCheck, TidyPlacesMapToEditorColumns)
{
    struct Case {
        std::string text;
        int line, column;        // tidy's
        int editorLine, editorColumn;
    } cases[] = {
        {"abc", 1, 1, 1, 1},
        {"abc", 1, 3, 1, 3},
        {"abc", 1, 99, 1, 4},                       // past the end: the line's end
        {"a\r\nb\r\nc", 3, 1, 3, 1},                // CR LF is one line end
        {"a\nb\rc", 3, 1, 3, 1},                    // and so are LF and CR alone
        {"a", 7, 1, 1, 1},                          // a line past the end: the last
        {"\t\xef\xbd\xb1<", 1, 3, 1, 3},            // tab one column, "ｱ" one byte
        {"\xe6\xbc\xa2<", 1, 2, 1, 3},              // a kanji two bytes
        {"\xf0\x9f\x98\x80<", 1, 2, 1, 10},         // U+1F600: "&#128512;"
        {"\xef\x9f\x80<", 1, 2, 1, 2},              // a stray byte (U+F7C0) is one byte
        {"\xff\xfe<", 1, 3, 1, 3},                  // bytes that are no UTF-8 one each
        {"", 1, 5, 1, 1},
    };
    for (const Case& c : cases) {
        const htmlcheck::LineStarts lines(c.text);
        int line = c.line;
        EXPECT_EQ(lines.EditorColumn(line, c.column), c.editorColumn) << c.text;
        EXPECT_EQ(line, c.editorLine) << c.text;
    }
}

// The same characters reach tidy and are counted alike: real tidy on text
// with each kind of character before the fault.
TEST(HtmlCheck, RealTidyCountsCharactersAsTheMappingDoes)
{
    struct Case {
        std::string before;
        int column;
    } cases[] = {
        {"", 4},
        {"\t", 5},
        {"\xef\xbd\xb1\xef\xbd\xb2", 6},       // ｱｲ
        {"\xe3\x81\x82", 6},                   // あ
        {"\xf0\x9f\x98\x80", 13},              // 😀 as "&#128512;"
        {"\xef\x9f\x80", 5},                   // a stray byte
    };
    for (const Case& c : cases) {
        const std::string text = "<!DOCTYPE html>\r\n<title>t</title>\r\n<p>" + c.before + "<b>x</p>\r\n";
        const Message* m = nullptr;
        const std::vector<Message> messages = Check(text, Doctype::Html5);
        m = Find(messages, MISSING_ENDTAG_BEFORE);
        ASSERT_NE(m, nullptr) << c.before;
        EXPECT_EQ(m->line, 3);
        EXPECT_EQ(m->column, c.column) << c.before;
    }
}

TEST(HtmlCheck, CommonMessagesAreJapaneseOthersStayTidys)
{
    const std::string page = "<!DOCTYPE html>\n<html><head><title>t</title></head><body>\n"
                             "<table><tr><td>x</td></tr></tabel>\n<img src=\"a.png\">\n<p>y</p>\n</body></html>\n";
    const std::vector<Message> messages = Check(page, Doctype::Html5);
    const Message* discard = Find(messages, DISCARDING_UNEXPECTED);
    ASSERT_NE(discard, nullptr);
    EXPECT_EQ(discard->text, "予期しない </tabel> を無視します");
    EXPECT_EQ(discard->line, 3);
    EXPECT_EQ(discard->column, 27);
    const Message* alt = Find(messages, MISSING_ATTRIBUTE);
    ASSERT_NE(alt, nullptr);
    EXPECT_EQ(alt->text, "<img> に \"alt\" 属性がありません");
    EXPECT_EQ(alt->line, 4);
    // Messages come in the order of their place.
    EXPECT_TRUE(std::is_sorted(messages.begin(), messages.end(), [](const Message& a, const Message& b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    }));
    // Tidy notes "<table> previously mentioned" once for each element it
    // finds misplaced in the table; the list has it once.
    EXPECT_EQ(std::adjacent_find(messages.begin(), messages.end()), messages.end());
    EXPECT_EQ(std::count_if(messages.begin(), messages.end(), [](const Message& m) { return m.code == PREVIOUS_LOCATION; }), 1);
    // A code without a Japanese text keeps tidy's English.
    EXPECT_EQ(htmlcheck::JapaneseText(INVALID_UTF8, {"x"}), "");
    EXPECT_EQ(htmlcheck::JapaneseText(MISSING_ENDTAG_BEFORE, {"b", "</p>"}), "</p> の前に </b> がありません");
}

// Tidy 5.6 calls attributes it predates "proprietary"; those HTML allows
// are left out on an HTML5 page, a misspelt one is still reported, and an
// HTML 4.01 page keeps them all.
TEST(HtmlCheck, ProprietaryNoiseIsMutedForAttributesHtml5Allows)
{
    const std::string body = "<html><head><title>t</title></head><body>\n"
                             "<img src=\"a.png\" alt=\"\" loading=\"lazy\" decoding=\"async\">"
                             "<p data-x=\"1\" aria-label=\"z\" inputmode=\"text\" colour=\"red\">x</p>\n</body></html>\n";
    std::vector<std::string> html5;
    for (const Message& m : Check("<!DOCTYPE html>\n" + body, Doctype::Html5))
        if (m.code == PROPRIETARY_ATTRIBUTE) html5.push_back(m.text);
    EXPECT_EQ(html5, std::vector<std::string>{"<p> の \"colour\" は標準にない属性です"});

    int html4 = 0;
    for (const Message& m : Check(body, Doctype::Html401Transitional)) html4 += m.code == PROPRIETARY_ATTRIBUTE;
    EXPECT_GE(html4, 3);
}

TEST(HtmlCheck, DoctypeOfPage)
{
    struct Case {
        const char* text;
        Doctype doctype;
    } cases[] = {
        {"<!DOCTYPE html>\n<html>", Doctype::Html5},
        {"<html>", Doctype::Html5},
        {"", Doctype::Html5},
        {"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">", Doctype::Html401Transitional},
        {"\xef\xbb\xbf<!-- x -->\r\n<!doctype html public \"-//W3C//DTD HTML 4.0//EN\">", Doctype::Html401Transitional},
        {"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\">", Doctype::Html401Transitional},
        {"<!DOCTYPE html SYSTEM \"about:legacy-compat\">", Doctype::Html5},
    };
    for (const Case& c : cases) EXPECT_EQ(htmlcheck::DoctypeOfPage(c.text), c.doctype) << c.text;
}

TEST(HtmlCheck, EmptyAndDamagedTextsGiveMessagesWithinTheText)
{
    const std::string texts[] = {"", "<", "<<<>>>", std::string("<p>\xef\x9f\x80\r\n\r\n", 9), "</b></b></b>",
                                 "<!-- never closed", "<p a=\"\n\n\n"};
    for (const std::string& t : texts) {
        const htmlcheck::LineStarts lines(t);
        for (const Message& m : Check(t, Doctype::Html5)) {
            int line = m.line;
            EXPECT_GE(m.line, 1) << t;
            EXPECT_GE(m.column, 1) << t;
            EXPECT_EQ(lines.EditorColumn(line, 1), 1);
            EXPECT_EQ(line, m.line) << t; // the line exists in the text
        }
    }
}
