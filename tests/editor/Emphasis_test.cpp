/*
 * Tests a Matcher that gives every byte of a text a style from a list of Rules and an encoding.
 * HtmlRules builds an HTML-like rule set, and Mask turns each style back into a letter through the
 * colour of the rule that owns it. The mask cases cover tags, reserved words, quotes, character
 * references and comments, including comments that run over several lines, Cp932 trail bytes and
 * multi-byte UTF-8. The line-state tests keep the per-line states from one full StyleLines pass.
 * They then check that restyling from any line, or from an edit, with the previous line's state
 * gives the same styles.
 */
#include "editor/Emphasis.h"

#include "base/TextCodec.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using emphasis::Matcher;
using emphasis::Rule;

// One colour per kind of text, named by the letter the expected masks use.
constexpr unsigned kComment = 0x009700, kTag = 0xff0000, kQuote = 0xe800e8, kSpecial = 0x3366ff,
                   kReservedAttribute = 0x800080, kReservedTag = 0x0000ff;

// With the default lists this gives four begin/end rules and then one whole-word rule per tag and
// per attribute. Smaller lists are passed elsewhere; for example HtmlRules({"a"}, {}) gives the
// four rules plus the single tag word "a". The cases show that these words colour only inside a
// "<" … ">" span.
std::vector<Rule> HtmlRules(const std::vector<std::string>& tags = {"html", "body", "font", "table", "style"},
                            const std::vector<std::string>& attributes = {"class", "width", "face", "size", "style"})
{
    std::vector<Rule> rules = {
        {"<!--", "-->", 4, kComment, 0, 6, 0},
        {"<", ">", 3, kTag, 0, 1, 2},
        {"\"", "\"", 3, kQuote, 0, 3, 0},
        {"&", ";", 3, kSpecial, 0, 1, 0},
    };
    // Tag words first: that is how the two sorted lists reach the editor when
    // a word is in both.
    for (const auto& t : tags) rules.push_back({t, std::nullopt, 1, kReservedTag, 0x0100000A, 2, 0});
    // Because attribute rules come after tag rules, a word in both lists ends in the attribute
    // colour: "<style style=1>" masks as "TaaaaaTaaaaaTTT".
    for (const auto& a : attributes) rules.push_back({a, std::nullopt, 1, kReservedAttribute, 0x0100000A, 2, 0});
    return rules;
}

// Builds one character per style: '.' for kPlainStyle, otherwise the letter of the colour
// StyleColour reports, and '?' for a colour missing from the map. Since there is one style per
// byte, a three-byte UTF-8 character yields three letters.
std::string Mask(const Matcher& m, const std::vector<emphasis::Style>& styles)
{
    // Reserved words take lower-case letters, so a mask shows whether a word inside a tag matched
    // a keyword rule or kept the tag colour.
    static const std::map<unsigned, char> letters = {{kComment, 'C'}, {kTag, 'T'},
                                                     {kQuote, 'Q'},   {kSpecial, 'S'},
                                                     {kReservedAttribute, 'a'}, {kReservedTag, 't'}};
    std::string mask;
    for (const emphasis::Style s : styles) {
        if (s == emphasis::kPlainStyle) {
            mask += '.';
            continue;
        }
        // Lookup goes by colour rather than by style number; rules of the same colour share one
        // style, so the letter does not depend on how styles are numbered.
        const auto it = letters.find(m.StyleColour(s));
        mask += it == letters.end() ? '?' : it->second;
    }
    return mask;
}

struct Case {
    const char* name;
    const char* text;
    const char* mask;
};

// Each mask has exactly one character per byte of its text. For example, "a < b" gives "..TTT",
// because an unclosed tag runs to the end of the line.
const Case kHtmlCases[] = {
    {"tag with reserved name", "<html>", "TttttT"},
    {"attributes and values", "<font face=\"x>y\" size=3>", "TttttTaaaaTQQQQQTaaaaTTT"},
    {"unknown names stay tag colour", "<usertag title=1>", "TTTTTTTTTTTTTTTTT"},
    {"reserved words need whole words", "<tablex width2 data-width>", "TTTTTTTTTTTTTTTTTTTTTTTTTT"},
    {"reserved words ignore case", "<TABLE WIDTH=1>", "TtttttTaaaaaTTT"},
    {"word in both lists takes the later rule", "<style style=1>", "TaaaaaTaaaaaTTT"},
    {"no reserved words outside tags", "table width \"q\"", "..............."},
    {"reserved word inside a value is a value", "<a x=\"table\">", "TTTTTQQQQQQQT"},
    {"tag open to the line end", "a < b", "..TTT"},
    {"character references", "&amp; &#060;x", "SSSSS.SSSSSS."},
    {"reference without end runs to the line end", "AT&T rocks", "..SSSSSSSS"},
    {"no reference inside a tag", "<a b&c;>", "TTTTTTTT"},
    {"comment hides everything", "<!-- <b> \"x\" &amp; -->z", "CCCCCCCCCCCCCCCCCCCCCC."},
    {"comment begin is no comment end", "<!-->x", "CCCCCC"},
    {"comment over lines", "<!-- a\r\n<b>\r\n-->c", "CCCCCCCCCCCCCCCC."},
    {"tag ends with its line", "<a\r\nhref>", "TT......."},
    {"lone CR and LF end lines", "<!--\rx\n-->y\r<b", "CCCCCCCCCC..TT"},
    {"text after a comment colours again", "<!--a-->&lt;<b>", "CCCCCCCCSSSSTTT"},
};

TEST(EmphasisMatcher, HtmlRulesColourEachKindOfText)
{
    // One Matcher serves every case through const StyleAll calls, so every case starts from the
    // same rules.
    const Matcher m(HtmlRules(), emphasis::Encoding::Utf8);
    for (const Case& c : kHtmlCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Mask(m, m.StyleAll(c.text)), c.mask) << c.text;
    }
}

TEST(EmphasisMatcher, Cp932TrailBytesNeverStartAMatch)
{
    // "ア" is 83 41 and "ソ" 83 5C: their trail bytes are 'A' and '\'.
    std::vector<Rule> rules = HtmlRules({"a"}, {});
    // The backslash rule lets a stray trail byte 0x5C show up as a quote if the matcher took it
    // for a character.
    rules.push_back({"\\", "\\", 3, kQuote, 0, 1, 0});
    const Matcher m(rules, emphasis::Encoding::Cp932);
    const std::string text = "<\x83\x41 a>\x83\x5C<a>";
    // Traced: "<", 83, 41 and the space stay tag colour, because 41 is a trail byte and so is not
    // the keyword "a" (matching ignores case). Next come "a" (t) and ">" (T). Then 83 5C is plain,
    // not a quote start. Finally "<a>" gives TtT.
    EXPECT_EQ(Mask(m, m.StyleAll(text)), "TTTTtT..TtT");
}

TEST(EmphasisMatcher, Utf8TextWithJapaneseStaysAligned)
{
    const Matcher m(HtmlRules(), emphasis::Encoding::Utf8);
    // "ＭＳ" is six UTF-8 bytes, so with its two quote marks the value masks as eight Q; "サ" adds
    // three plain bytes.
    const std::string text = "<font face=\"ＭＳ\">サ&amp;";
    const std::string mask = Mask(m, m.StyleAll(text));
    ASSERT_EQ(mask.size(), text.size());
    EXPECT_EQ(mask, "TttttTaaaaTQQQQQQQQT...SSSSS");
}

// With equal sixth fields, the later rule wins even though "WORD" differs from "word" only in
// case. A larger sixth field (5 against 2) wins even when its rule comes first.
TEST(EmphasisMatcher, HigherLevelWinsThenLaterRule)
{
    const unsigned first = 0x000001, second = 0x000002, high = 0x000003;
    {
        const std::vector<Rule> rules = {{"word", std::nullopt, 1, first, 0, 2, 0},
                                         {"WORD", std::nullopt, 1, second, 0, 2, 0}};
        const Matcher m(rules, emphasis::Encoding::Utf8);
        EXPECT_EQ(m.StyleColour(m.StyleAll("word")[0]), second);
    }
    {
        const std::vector<Rule> rules = {{"word", std::nullopt, 1, high, 0, 5, 0},
                                         {"word", std::nullopt, 1, second, 0, 2, 0}};
        const Matcher m(rules, emphasis::Encoding::Utf8);
        EXPECT_EQ(m.StyleColour(m.StyleAll("word")[0]), high);
    }
}

TEST(EmphasisMatcher, WordsWithOtherCharactersMatchWhole)
{
    const std::vector<Rule> rules = {{"<", ">", 3, kTag, 0, 1, 2},
                                     {"xml:lang", std::nullopt, 1, kReservedAttribute, 0x0100000A, 2, 0}};
    const Matcher m(rules, emphasis::Encoding::Utf8);
    // The colon inside "xml:lang" does not split the word. "XML:LANG" takes eight attribute
    // letters, while "xml:langs" is not a whole-word match and stays tag colour.
    EXPECT_EQ(Mask(m, m.StyleAll("<p XML:LANG=1 xml:langs=2>")), "TTTaaaaaaaaTTTTTTTTTTTTTTT");
}

TEST(EmphasisMatcher, StylesSkipTheEditorsOwnNumbers)
{
    std::vector<Rule> rules;
    // Rules w0…w59 get the colours 1…60. The extra rule "again" reuses colour 5, which belongs to
    // w4, so 61 rules produce 60 styles.
    for (unsigned c = 0; c < 60; ++c) rules.push_back({"w" + std::to_string(c), std::nullopt, 1, c + 1, 0, 1, 0});
    rules.push_back({"again", std::nullopt, 1, 5, 0, 1, 0});
    const Matcher m(rules, emphasis::Encoding::Utf8);
    ASSERT_EQ(m.Styles().size(), 60u);
    std::set<int> seen;
    for (const emphasis::Style s : m.Styles()) {
        EXPECT_FALSE(emphasis::IsReservedStyle(s)) << int(s);
        EXPECT_NE(s, emphasis::kPlainStyle);
        seen.insert(s);
    }
    EXPECT_EQ(seen.size(), 60u);
    // Rule 60 is "again" and rule 4 is "w4"; both have colour 5, so they map to the same style.
    EXPECT_EQ(m.StyleOfRule(60), m.StyleOfRule(4)); // same colour, same style
}

// A page with comments over lines, tags, values and references.
std::string SamplePage()
{
    // Twelve blocks: a comment opens in blocks 1, 5 and 9 and closes in blocks 2, 6 and 10. Lines
    // end in CR LF and also in lone LF, and a tag is split over two lines.
    std::string page;
    for (int i = 0; i < 12; ++i) {
        page += "<table width=\"" + std::to_string(i) + "\">&amp;\r\n";
        if (i % 4 == 1) page += "<!-- open\r\n <b>inside</b> \"q\r\n";
        if (i % 4 == 2) page += " still --> <font face=\"x\">\r\n";
        page += "text &#060; more <a\r\nhref=\"y\">\n";
    }
    return page;
}

// Starts a new line after each LF and after each CR not followed by LF. A start equal to the text
// size is dropped, so "a\r\nb\n" gives {0, 3}, with no empty last line.
std::vector<std::size_t> LineStarts(const std::string& text)
{
    std::vector<std::size_t> starts = {0};
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) starts.push_back(i + 1);
    }
    if (starts.back() == text.size()) starts.pop_back();
    return starts;
}

// What the lexer does: keep the styles and line states before the first
// changed line and style on from there with the state of the line above.
std::vector<emphasis::Style> Restyle(const Matcher& m, const std::string& text, std::size_t line,
                                     const std::vector<emphasis::Style>& before, const std::vector<int>& states)
{
    const std::vector<std::size_t> starts = LineStarts(text);
    const std::size_t from = starts[line];
    // Bytes before the restyled line keep their earlier styles. This holds only while the text
    // before that line is unchanged.
    std::vector<emphasis::Style> styles(before.begin(), before.begin() + static_cast<long>(from));
    styles.resize(text.size());
    m.StyleLines(std::string_view(text).substr(from), line > 0 ? states[line - 1] : 0, styles.data() + from);
    return styles;
}

TEST(EmphasisMatcher, StylingFromAnyLineEqualsAFullPass)
{
    const Matcher m(HtmlRules(), emphasis::Encoding::Utf8);
    const std::string page = SamplePage();
    std::vector<int> states;
    std::vector<emphasis::Style> full(page.size());
    m.StyleLines(page, 0, full.data(), &states);
    // StyleLines records one state per line, in the same line numbering that LineStarts uses.
    ASSERT_EQ(states.size(), LineStarts(page).size());
    for (std::size_t line = 0; line < states.size(); ++line) {
        SCOPED_TRACE(line);
        EXPECT_EQ(Mask(m, Restyle(m, page, line, full, states)), Mask(m, full));
    }
}

struct Edit {
    const char* name;
    const char* find;
    const char* replaceWith;
};

// Each edit applies to the first place its find string occurs in the page, so "<!-- open" refers
// to the comment that opens in block 1.
const Edit kEdits[] = {
    {"open a comment far above", "<table width=\"0\">", "<!-- <table width=\"0\">"},
    {"close a comment early", "<!-- open", "<!-- open -->"},
    {"remove a comment end", " still --> ", " still "},
    {"remove a comment begin", "<!-- open", "open"},
    {"split a tag over lines", "<table width=\"3\">", "<table\r\nwidth=\"3\">"},
    {"join two lines", "&amp;\r\ntext", "&amp;text"},
    {"open a quote inside a comment", "<b>inside</b>", "<b>\"inside</b>"},
};

TEST(EmphasisMatcher, RestylingFromAnEditEqualsAFullPass)
{
    const Matcher m(HtmlRules(), emphasis::Encoding::Utf8);
    const std::string page = SamplePage();
    std::vector<int> states;
    std::vector<emphasis::Style> old(page.size());
    m.StyleLines(page, 0, old.data(), &states);
    for (const Edit& e : kEdits) {
        SCOPED_TRACE(e.name);
        const std::size_t at = page.find(e.find);
        ASSERT_NE(at, std::string::npos);
        std::string edited = page;
        edited.replace(at, std::string_view(e.find).size(), e.replaceWith);
        const std::vector<std::size_t> starts = LineStarts(page);
        const std::size_t line =
            static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), at) - starts.begin()) - 1;
        // The expected styles come from a fresh full pass over the edited text.
        const std::vector<emphasis::Style> want = m.StyleAll(edited);
        EXPECT_EQ(Mask(m, Restyle(m, edited, line, old, states)), Mask(m, want));
    }
}

TEST(EmphasisMatcher, NoRulesLeaveTextPlain)
{
    // A default-constructed Matcher has no rules and leaves every byte at style 0.
    const Matcher none;
    const std::vector<emphasis::Style> styles = none.StyleAll("<a href=\"x\">&amp;");
    EXPECT_TRUE(std::all_of(styles.begin(), styles.end(), [](emphasis::Style s) { return s == 0; }));
    // Both rules have an empty begin string; the Matcher keeps no style for either, and the text
    // stays plain.
    const std::vector<Rule> onlyEmpty = {{"", std::nullopt, 1, 1, 0, 2, 0}, {"", ">", 3, 2, 0, 1, 2}};
    const Matcher empty(onlyEmpty, emphasis::Encoding::Utf8);
    EXPECT_TRUE(empty.Styles().empty());
    const std::vector<emphasis::Style> s2 = empty.StyleAll("abc >");
    EXPECT_TRUE(std::all_of(s2.begin(), s2.end(), [](emphasis::Style s) { return s == 0; }));
}

TEST(EmphasisMatcher, KeywordsWithoutContainersColourEverywhere)
{
    const std::vector<Rule> rules = {{"table", std::nullopt, 1, kReservedTag, 0x0100000A, 2, 0}};
    const Matcher m(rules, emphasis::Encoding::Utf8);
    // Without any begin/end rule, the keyword colours anywhere in the text but still only as a
    // whole word: "tables" stays plain.
    EXPECT_EQ(Mask(m, m.StyleAll("a table, tables")), "..ttttt........");
}

} // namespace
