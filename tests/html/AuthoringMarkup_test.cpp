// The font, table, link and image markup built from the dialogs' values.
#include "html/AuthoringMarkup.h"

#include "base/Paths.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <cstdlib>

namespace {
using namespace authoring;

// Copies of the dialogs' defaults. A request carrying them counts as nothing chosen, so the
// all-default case yields an empty text.
const std::string kFace(kDefaultFace);
const std::string kSize(kDefaultSize);

TEST(FontStart, BuildsOnlyTheChosenPartsAndNothingForAllDefaults)
{
    // The colour is written red first, taken from the low byte: 0x0000FF gives "#ff0000" and
    // 0x80FF00 gives "#00ff80". Attributes keep the order face, size, color, and an empty optional
    // leaves the colour out.
    struct Case {
        FontRequest request;
        std::string start;
    } cases[] = {
        {{kFace, kSize, std::nullopt}, ""},
        {{"ＭＳ ゴシック", "3", std::nullopt}, "<font face=\"ＭＳ ゴシック\" size=\"3\">"},
        {{kFace, kSize, 0x0000FFu}, "<font color=\"#ff0000\">"},
        {{kFace, kSize, 0u}, "<font color=\"#000000\">"}, // black is a colour, not the default
        {{kFace, "7", 0x80FF00u}, "<font size=\"7\" color=\"#00ff80\">"},
        {{"Arial", kSize, std::nullopt}, "<font face=\"Arial\">"},
        // A typed face cannot end its attribute.
        {{"A\" onmouseover=\"x", kSize, std::nullopt}, "<font face=\"A&#034; onmouseover=&#034;x\">"},
    };
    for (const Case& c : cases) EXPECT_EQ(FontStart(c.request), c.start) << c.request.face;
}

TEST(Table, TheTwoByOneTextIsExact)
{
    // Rows come first and columns second, so (2, 1) is two rows of one cell and (1, 2) is one row
    // of two. Lines end in CRLF, and each level indents two spaces.
    EXPECT_EQ(TableText(2, 1), "<table border=\"1\">\r\n  <tr>\r\n    <td></td>\r\n  </tr>\r\n"
                               "  <tr>\r\n    <td></td>\r\n  </tr>\r\n</table>");
    EXPECT_EQ(TableText(1, 2), "<table border=\"1\">\r\n  <tr>\r\n    <td></td>\r\n    <td></td>\r\n  </tr>\r\n</table>");
    // A zero or negative count in either place gives no table at all.
    EXPECT_EQ(TableText(0, 3), "");
    EXPECT_EQ(TableText(3, -1), "");
}

TEST(Table, TypedCountsAreBoundToTheArrowsRange)
{
    // TableCount skips leading blanks, takes a sign and the leading digits, and stops at the first
    // other character. A text with no number, or a negative one, gives 0; anything above 20, even
    // past any integer's range, gives 20.
    struct Case {
        const char* text;
        int count;
    } cases[] = {{"1", 1},       {"20", 20},    {"21", 20},  {"99999", 20}, {"99999999999999999999999", 20},
                 {"0", 0},       {"x", 0},      {"", 0},     {"-3", 0},     {" 7", 7},
                 {"+4", 4},      {"12abc", 12}};
    for (const Case& c : cases) EXPECT_EQ(TableCount(c.text), c.count) << c.text;
    // The builder itself never makes more than 20 × 20 cells, whoever calls it.
    EXPECT_EQ(TableText(99999, 99999), TableText(20, 20));
}

TEST(Link, TargetsTitlesAndRelativeAddresses)
{
    // The second argument of LinkStart is the page folder, and the address is made relative to it:
    // "/site/sub/b.html" becomes "sub/b.html", and "/a.html", above it, becomes "../a.html". The
    // four named window choices map to _self, _blank, _top and _parent, and the title is written
    // even when empty.
    struct Case {
        LinkRequest request;
        std::string start;
    } cases[] = {
        {{"/site/sub/b.html", "B", "同一ウィンドウ"}, "<a href=\"sub/b.html\" target=\"_self\" title=\"B\">"},
        {{"/site/sub/b.html", "", "新しいウィンドウ"}, "<a href=\"sub/b.html\" target=\"_blank\" title=\"\">"},
        {{"/a.html", "", "全画面"}, "<a href=\"../a.html\" target=\"_top\" title=\"\">"},
        {{"/site/x.html", "", "親ウィンドウ"}, "<a href=\"x.html\" target=\"_parent\" title=\"\">"},
        {{"/site/x.html", "", "main"}, "<a href=\"x.html\" title=\"\">"}, // a typed target is not one of the four
        {{"http://example.jp/Index.HTML", "", ""}, "<a href=\"http://example.jp/Index.HTML\" title=\"\">"},
        {{"sub/Page.html", "", ""}, "<a href=\"sub/Page.html\" title=\"\">"},
        {{"/site/sub dir/other page.html", "", ""}, "<a href=\"sub%20dir/other%20page.html\" title=\"\">"},
        {{"/site/日本語 ページ.html", "", ""}, "<a href=\"日本語%20ページ.html\" title=\"\">"},
        // Nothing typed can end an attribute.
        {{"/site/a\"b.html", "say \"hi\" & <go>", ""}, "<a href=\"a%22b.html\" title=\"say &#034;hi&#034; &#038; &#060;go>\">"},
    };
    for (const Case& c : cases) EXPECT_EQ(LinkStart(c.request, "/site/"), c.start) << c.request.address;
    // A page never saved has no folder: the address stays as entered.
    EXPECT_EQ(LinkStart({"/site/a.html", "", ""}, ""), "<a href=\"/site/a.html\" title=\"\">");
}

TEST(Image, SizeOnlyWhenMeasuredAndAltEscaped)
{
    // Width and height appear for a measured 120 by 40 and are left out for 0 by 0. In every case
    // here, alt and border="0" are written, and src is made relative just as a link is.
    EXPECT_EQ(ImageTag({"/site/img/logo.gif", "logo", 120, 40}, "/site/"),
              "<img src=\"img/logo.gif\" width=\"120\" height=\"40\" alt=\"logo\" border=\"0\">");
    EXPECT_EQ(ImageTag({"/site/img/x.png", "x", 0, 0}, "/site/"), "<img src=\"img/x.png\" alt=\"x\" border=\"0\">");
    EXPECT_EQ(ImageTag({"http://x/a.gif", "a\"b", 0, 0}, "/site/"),
              "<img src=\"http://x/a.gif\" alt=\"a&#034;b\" border=\"0\">");
}

TEST(Image, ARelativeAddressIsMeasuredInThePagesFolderNotTheWorkingFolder)
{
    // An empty result means there is no local file to measure. This holds for web and file:
    // addresses, an empty address, and a relative address on a page without a folder.
    EXPECT_EQ(ImageFileToMeasure("img/a.gif", "/site/"), "/site/img/a.gif");
    EXPECT_EQ(ImageFileToMeasure("./a.gif", "/site/"), "/site/a.gif");
    EXPECT_EQ(ImageFileToMeasure("/abs/a.gif", "/site/"), "/abs/a.gif");
    EXPECT_EQ(ImageFileToMeasure("http://x/a.gif", "/site/"), "");
    EXPECT_EQ(ImageFileToMeasure("file:///a.gif", "/site/"), "");
    EXPECT_EQ(ImageFileToMeasure("img/a.gif", ""), "");
    EXPECT_EQ(ImageFileToMeasure("", "/site/"), "");
}

TEST(BrowseFolders, PageFolderFirstAndNeverTheProgramFolder)
{
    // The folders are made on disk because the chosen start folder must exist. The last case shows
    // a missing page folder falling back to the stored one.
    TempFolder dir;
    const std::string stored = dir.File("stored/");
    const std::string page = dir.File("page/");
    const std::string program = dir.File("prog/");
    ASSERT_TRUE(paths::MakeFolderChain(stored));
    ASSERT_TRUE(paths::MakeFolderChain(page));
    ASSERT_TRUE(paths::MakeFolderChain(program));
    // The expected fallback folder, given a trailing separator so that it has the same form as the
    // folders the function returns.
    const std::string home = paths::WithTrailingSeparator(std::getenv("HOME") ? std::getenv("HOME") : "");
    const struct {
        std::string stored, page, expected;
    } cases[] = {
        {stored, page, page},
        {"http://x/", page, page},
        {stored, "", stored},               // a page never saved: the folder used last
        {program, "", home},                // the stored default is the program's folder
        {dir.File("prog"), "", home},       // also without its "/"
        {"", "", home},
        {".", "", home},                    // a relative folder is never looked up in the working folder
        {stored, "/no/such/folder/", stored},
    };
    for (const auto& c : cases) EXPECT_EQ(BrowseStartFolder(c.stored, c.page, program), c.expected) << c.stored << " | " << c.page;

    EXPECT_EQ(RememberedFolder(dir.File("page")), page); // an existing folder gains its "/"
    EXPECT_EQ(RememberedFolder("/site/sub/b.html"), "/site/sub/");
    EXPECT_EQ(RememberedFolder("http://x/a.html"), "http://x/"); // no folder: the next dialog falls back
    // A bare name has no folder part, so nothing is remembered.
    EXPECT_EQ(RememberedFolder("b.html"), "");
}

} // namespace
