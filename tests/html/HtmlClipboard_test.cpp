/*
 * Builds and reads the clipboard's HTML format, in which a five-line header of eight-digit byte
 * offsets locates the HTML and the fragment within the same text. The tests check a byte-exact
 * example, varied fragments, an oversize input and damaged headers.
 */
#include "html/HtmlClipboard.h"

#include <gtest/gtest.h>

using namespace htmlclip;

TEST(HtmlClipboard, BoldXGivesThe180ByteLayout)
{
    const std::string data = BuildHtmlFormat("<b>x</b>");
    // The 97-byte header, 14 bytes of "<html><body>\r\n" and the 21-byte start marker put
    // StartFragment at 132. The fragment with its two CRLFs is 12 bytes, giving 144, and the
    // 36-byte trailer ends at 180.
    ASSERT_EQ(data.size(), 180u);
    EXPECT_EQ(data.substr(0, 97),
              "Version:0.9\r\n"
              "StartHTML:00000097\r\n"
              "EndHTML:00000180\r\n"
              "StartFragment:00000132\r\n"
              "EndFragment:00000144\r\n");
    EXPECT_EQ(data.substr(97), "<html><body>\r\n<!--StartFragment -->\r\n<b>x</b>\r\n"
                               "<!--EndFragment-->\r\n</body>\r\n</html>");
    const auto offsets = ParseHtmlFormatHeader(data);
    ASSERT_TRUE(offsets);
    EXPECT_EQ(*offsets, (HtmlFormatOffsets{97, 180, 132, 144}));
}

TEST(HtmlClipboard, OffsetsPointAtTheFragmentForAnyContent)
{
    const std::string fragments[] = {
        "",
        "plain",
        "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e<br>",           // UTF-8: offsets count bytes
        "<p>a</p>\r\n<p>b</p>",
        "<!--EndFragment--> inside the copied text",          // must not cut the fragment short
        std::string(20000, 'y'),                              // offsets grow past four digits
    };
    for (const std::string& fragment : fragments) {
        const std::string data = BuildHtmlFormat(fragment);
        const auto o = ParseHtmlFormatHeader(data);
        ASSERT_TRUE(o) << fragment;
        EXPECT_EQ(o->endHtml, data.size());
        EXPECT_EQ(data.compare(o->startHtml, 6, "<html>"), 0);
        EXPECT_EQ(data.substr(o->startFragment, o->endFragment - o->startFragment), "\r\n" + fragment + "\r\n");
        EXPECT_EQ(data.substr(o->endFragment), "<!--EndFragment-->\r\n</body>\r\n</html>");
    }
}

TEST(HtmlClipboard, DataTooLargeForEightDigitsIsRefused)
{
    // The wrapper adds its bytes to these 99999999, so EndHTML would need a ninth digit, and the
    // builder gives back an empty text instead.
    const std::string huge(99999999, 'z');
    EXPECT_EQ(BuildHtmlFormat(huge), "");
}

TEST(HtmlClipboard, ParserRejectsBrokenHeaders)
{
    const std::string good = BuildHtmlFormat("<i>q</i>");
    EXPECT_FALSE(ParseHtmlFormatHeader(good.substr(0, 60)));                    // fields missing
    EXPECT_FALSE(ParseHtmlFormatHeader(good.substr(0, good.size() - 1)));       // EndHTML beyond the data
    std::string swapped = good;
    // At 170 the fragment would start after its end at 144 while still lying inside the 180 bytes,
    // so only the order check can refuse it.
    swapped.replace(swapped.find("StartFragment:") + 14, 8, "00000170");        // after EndFragment
    EXPECT_FALSE(ParseHtmlFormatHeader(swapped));
}
