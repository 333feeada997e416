#include "editor/PageText.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

// Lines end at CR LF, CR and LF alike; a last line without a line end gets
// none, so that reading and saving keep the bytes.
TEST(PageText, EveryLineEndBecomesCrLf)
{
    struct Case {
        std::string bytes, text;
        int lineBreak;
    } cases[] = {
        {"", "", -1},
        {"a", "a", -1},
        {"a\n", "a\r\n", 2},
        {"a\r\nb", "a\r\nb", 0},
        {"a\nb\n", "a\r\nb\r\n", 2},
        {"a\rb", "a\r\nb", 1},
        {"a\rb\r", "a\r\nb\r\n", 1},
        {"a\rb\r\nc\nd", "a\r\nb\r\nc\r\nd", 1},  // the first line end names the page's
        {std::string("x\0y\n", 4), std::string("x\0y\r\n", 5), 2},
        {"\n\n", "\r\n\r\n", 2},
        {"\r\r\n\n", "\r\n\r\n\r\n", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pagetext::ToEditorLines(c.bytes), c.text) << c.bytes;
        EXPECT_EQ(pagetext::DetectLineBreak(c.bytes, -1), c.lineBreak) << c.bytes;
    }
}

TEST(PageText, LoadReportsUnreadableFiles)
{
    TempFolder dir;
    std::string text, error;
    WriteFileBytes(dir.File("p.html"), "\x82\xa0\n");
    ASSERT_TRUE(pagetext::LoadFile(dir.File("p.html"), text, error));
    EXPECT_EQ(text, "\x82\xa0\r\n");
    EXPECT_FALSE(pagetext::LoadFile(dir.File("missing.html"), text, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(pagetext::LoadFile(dir.Path(), text, error)); // a folder is no page
}

TEST(PageText, PreviewFileLiesBesideThePage)
{
    TempFolder dir;
    auto n = pagetext::NamePreviewFile(dir.File("site/a.html"), "/last/", "Tagview", 0);
    EXPECT_EQ(n.folder, dir.File("site/"));
    EXPECT_EQ(n.path, dir.File("site/Tagview0000.html"));
    n = pagetext::NamePreviewFile("", "/w", "Tagview", 1);
    EXPECT_EQ(n.path, "/w/Tagview0001.html");
    n = pagetext::NamePreviewFile(dir.Path().substr(0, dir.Path().size() - 1), "/w/", "P", 12);
    EXPECT_EQ(n.path, dir.Path() + "P0012.html"); // an existing folder is used as it is
}
