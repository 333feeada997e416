#include "editor/PageText.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

TEST(PageText, EveryLineEndsInCrLf)
{
    struct Case {
        std::string bytes, text;
    } cases[] = {
        {"", ""},
        {"a", "a\r\n"},
        {"a\n", "a\r\n"},
        {"a\r\nb", "a\r\nb\r\n"},
        {"a\nb\n", "a\r\nb\r\n"},
        {"a\rb\r\n", "a\rb\r\n"},                 // a lone CR stays in its line
        {std::string("x\0y\n", 4), std::string("x\0y\r\n", 5)},
        {"\n\n", "\r\n\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(pagetext::ToEditorLines(c.bytes), c.text);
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
