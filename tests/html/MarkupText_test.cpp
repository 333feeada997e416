// Escaping of attribute values and addresses, and the lower-case option's
// pass, which lowers tag and attribute names only.
#include "html/MarkupText.h"

#include <gtest/gtest.h>

namespace {

TEST(MarkupText, AttributeTextEscapesWhatCouldEndTheAttributeOrStartATag)
{
    EXPECT_EQ(markup::AttributeText("a \"b\" & <c> 'd'"), "a &#034;b&#034; &#038; &#060;c> 'd'");
    EXPECT_EQ(markup::AttributeText("ＭＳ ゴシック"), "ＭＳ ゴシック");
    EXPECT_EQ(markup::AttributeText(""), "");
}

TEST(MarkupText, AddressTextEncodesWhatAnAddressCannotHoldAndKeepsTheRest)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"sub dir/other page.html", "sub%20dir/other%20page.html"},
        {"a\"b.html?x=1&y=<2>", "a%22b.html?x=1&y=%3C2%3E"},
        {"a\tb{c}|d^e`f\\g\x7f", "a%09b%7Bc%7D%7Cd%5Ee%60f%5Cg%7F"},
        {"画像/ロゴ 1.png", "画像/ロゴ%201.png"},            // Japanese as typed
        {"p%20q.html#top?k=v;w", "p%20q.html#top?k=v;w"}, // its own escapes and query stay
    };
    for (const auto& c : cases) EXPECT_EQ(markup::AddressText(c.in), c.out) << c.in;
}

struct LowerCase {
    const char* in;
    const char* out;
};

class LowerTagNames : public ::testing::TestWithParam<LowerCase> {};

TEST_P(LowerTagNames, LowersNamesAndKeepsValuesAndText)
{
    EXPECT_EQ(markup::LowerTagNames(GetParam().in), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LowerTagNames,
    ::testing::Values(
        // Values keep their case: an address on a case-sensitive server, a class name.
        LowerCase{"<DIV CLASS=\"X\">", "<div class=\"X\">"},
        LowerCase{"<DIV ALIGN=\"CENTER\">", "<div align=\"CENTER\">"},
        LowerCase{"<A HREF=\"Index.HTML\" TITLE='My Page'>", "<a href=\"Index.HTML\" title='My Page'>"},
        LowerCase{"<TD ALIGN=CENTER WIDTH=50%>", "<td align=CENTER width=50%>"},
        LowerCase{"</A>", "</a>"},
        LowerCase{"<BR/>", "<br/>"},
        LowerCase{"<INPUT TYPE=\"checkbox\" CHECKED>", "<input type=\"checkbox\" checked>"},
        // Text between tags and comments are the user's own.
        LowerCase{"Hello <B>World</B> AND", "Hello <b>World</b> AND"},
        LowerCase{"<!-- KEEP <B> -->X", "<!-- KEEP <B> -->X"},
        LowerCase{"a < B and 3<4", "a < B and 3<4"},
        LowerCase{"<A Href=\"http://X/\">http://X/</A><BR>\r\n", "<a href=\"http://X/\">http://X/</a><br>\r\n"},
        // A '>' inside a quoted value does not end the tag.
        LowerCase{"<IMG ALT=\"A>B\" SRC=\"X\">", "<img alt=\"A>B\" src=\"X\">"},
        // Code page 932: ア is 83 41, whose trail byte is 'A'.
        LowerCase{"<P>\x83\x41</P>", "<p>\x83\x41</p>"},
        LowerCase{"<P TITLE=\"\x83\x41\" \x83\x41X=1>", "<p title=\"\x83\x41\" \x83\x41x=1>"},
        // Unfinished tags and quotes end with the text.
        LowerCase{"<A HREF=\"X", "<a href=\"X"},
        LowerCase{"<A HREF", "<a href"},
        LowerCase{"", ""}));

TEST(MarkupText, Cp932MarkupWritesWhatCodePage932LacksAsOneReference)
{
    EXPECT_EQ(markup::Cp932Markup("<p>ア😀</p>"), "<p>\x83\x41&#128512;</p>");
    // U+F722 stands for the raw byte '"' in the lossless conversion: it must
    // not come back as a quote.
    EXPECT_EQ(markup::Cp932Markup("a\xef\x9c\xa2" "b"), "a&#63266;b");
    EXPECT_EQ(markup::Cp932Markup("a\xff" "b"), "a&#65533;b");
}

} // namespace
