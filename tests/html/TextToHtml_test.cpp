// "HTMLに変換して貼り付け": plain text to escaped HTML with line breaks and
// links, from code page 932 and from the clipboard's Unicode text.
#include "html/TextToHtml.h"

#include <gtest/gtest.h>

namespace {

struct Conversion {
    const char* name;
    std::string in;
    std::string out;
};

class ConvertTextToHtml : public ::testing::TestWithParam<Conversion> {};

TEST_P(ConvertTextToHtml, GivesTheExactText)
{
    EXPECT_EQ(texttohtml::ConvertTextToHtml(GetParam().in), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertTextToHtml,
    ::testing::Values(
        Conversion{"Empty", "", ""},
        Conversion{"Specials", "a<b & \"c\"", "a&#060;b &#038; &#034;c&#034;<BR>\r\n"},
        Conversion{"AlreadyAReference", "&#060;", "&#038;#060;<BR>\r\n"},
        Conversion{"Link", "see http://x now", "see <A Href=\"http://x\">http://x</A> now<BR>\r\n"},
        Conversion{"LinkEndsAtAmpersand", "http://x/?a=1&b=2",
                   "<A Href=\"http://x/?a=1\">http://x/?a=1</A>&#038;b=2<BR>\r\n"},
        Conversion{"TwoLinks", "http://a and http://b",
                   "<A Href=\"http://a\">http://a</A> and <A Href=\"http://b\">http://b</A><BR>\r\n"},
        // 。 is 81 42 in code page 932.
        Conversion{"LinkEndsAtDoubleByte", "http://x\x81\x42", "<A Href=\"http://x\">http://x</A>\x81\x42<BR>\r\n"},
        Conversion{"LinkEndsAtQuote", "\"http://x\"",
                   "&#034;<A Href=\"http://x\">http://x</A>&#034;<BR>\r\n"},
        Conversion{"TabDoesNotEndALink", "http://x\ty", "<A Href=\"http://x\ty\">http://x\ty</A><BR>\r\n"},
        Conversion{"SchemeAlone", "http://", "<A Href=\"http://\">http://</A><BR>\r\n"},
        Conversion{"OtherSchemesStayText", "https://x HTTP://y ftp://z", "https://x HTTP://y ftp://z<BR>\r\n"},
        // A trail byte 'h' (83 68) followed by "ttp://" is no address.
        Conversion{"SchemeInsideDoubleByte", "\x83http://", "\x83http://<BR>\r\n"},
        Conversion{"Lines", "line1\r\nline2", "line1<BR>\r\nline2<BR>\r\n"},
        Conversion{"FinalBreakAddsNoLine", "line1\r\nline2\r\n", "line1<BR>\r\nline2<BR>\r\n"},
        Conversion{"LfOnly", "a\nb\n", "a<BR>\r\nb<BR>\r\n"},
        Conversion{"EmptyLineInTheMiddle", "a\r\n\r\nb", "a<BR>\r\n<BR>\r\nb<BR>\r\n"},
        Conversion{"LoneCrStays", "a\rb", "a\rb<BR>\r\n"}),
    [](const ::testing::TestParamInfo<Conversion>& info) { return std::string(info.param.name); });

TEST(ConvertUnicodeTextToHtml, EscapesBeforeLeavingUnicodeSoLostCharactersAreOneReference)
{
    // "日本語" and an emoji code page 932 lacks; the emoji's reference must not
    // be escaped again as "&#038;#128512;".
    EXPECT_EQ(texttohtml::ConvertUnicodeTextToHtml("日本語 😀 <&>\nhttp://example.jp/a?b=1&c 終わり\n"),
              "\x93\xfa\x96\x7b\x8c\xea &#128512; &#060;&#038;&#062;<BR>\r\n"
              "<A Href=\"http://example.jp/a?b=1\">http://example.jp/a?b=1</A>&#038;c \x8f\x49\x82\xed\x82\xe8<BR>\r\n");
    // A lost character directly after an address ends it, as a double-byte one would.
    EXPECT_EQ(texttohtml::ConvertUnicodeTextToHtml("http://x😀"),
              "<A Href=\"http://x\">http://x</A>&#128512;<BR>\r\n");
    // U+F73C would turn back into a raw '<' in the lossless conversion.
    EXPECT_EQ(texttohtml::ConvertUnicodeTextToHtml("\xef\x9c\xbc" "b"), "&#63292;b<BR>\r\n");
}

} // namespace
