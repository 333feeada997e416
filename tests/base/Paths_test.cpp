// Paths as written into links and images: relative to the page's folder.
#include "base/Paths.h"

#include <gtest/gtest.h>

namespace {

// Any run of trailing slashes goes, but a path made only of slashes keeps one, so the root stays
// the root. Empty stays empty.
TEST(Paths, TrailingSeparatorsGoButTheRootStays)
{
    EXPECT_EQ(paths::WithoutTrailingSeparators("/a/b//"), "/a/b");
    EXPECT_EQ(paths::WithoutTrailingSeparators("a/b"), "a/b");
    EXPECT_EQ(paths::WithoutTrailingSeparators("///"), "/");
    EXPECT_EQ(paths::WithoutTrailingSeparators(""), "");
}

TEST(Paths, RelativeToThePagesFolder)
{
    struct Case {
        const char* base;
        const char* path;
        const char* relative;
    } cases[] = {
        {"/site/", "/site/img/a.gif", "img/a.gif"},
        {"/site/", "/a.html", "../a.html"},
        {"/site/", "/site/a.html", "a.html"},
        {"/site/sub/deep/", "/site/other/x.html", "../../other/x.html"},
        {"/site/", "/site/", "./"},
        {"/site/", "/site/img/", "img/"},
        {"/site/sub/", "/site/", "../"},
        {"/site/", "/site/./x/../a.html", "a.html"},
        {"/site/index.html", "/site/b.html", "b.html"}, // a base without "/" is a file in its folder
        {"/site/", "/sitemap/a.html", "../sitemap/a.html"}, // pieces compare whole, not by prefix
        {"/site/", "/site/My Page.HTML", "My Page.HTML"},
        // Stays as entered: schemes, relative paths, nothing, no folder.
        {"/site/", "http://example.jp/a.html", "http://example.jp/a.html"},
        {"/site/", "https://example.jp/", "https://example.jp/"},
        {"/site/", "mailto:a@example.jp", "mailto:a@example.jp"},
        {"/site/", "file:///etc/hosts", "file:///etc/hosts"},
        {"/site/", "img/a.gif", "img/a.gif"},
        {"/site/", "C:\\site\\a.gif", "C:\\site\\a.gif"},
        {"/site/", "", ""},
        {"", "/site/a.html", "/site/a.html"},
    };
    // Dot pieces are resolved, and pieces are compared whole. Each base piece left after the
    // common start becomes one "../": from /site/sub/deep/ to /site/other/x.html only "site" is
    // shared, so two ups and then other/x.html. Equal folders give "./". Targets with a scheme or
    // no leading slash, and an empty base, come back unchanged.
    for (const Case& c : cases) EXPECT_EQ(paths::RelativeTo(c.base, c.path), c.relative) << c.base << " " << c.path;
}

TEST(Paths, HasScheme)
{
    // The cases show a scheme starts with a letter, may hold '+', and needs its colon before any
    // slash.
    EXPECT_TRUE(paths::HasScheme("http://x"));
    EXPECT_TRUE(paths::HasScheme("mailto:a"));
    EXPECT_TRUE(paths::HasScheme("svn+ssh://x"));
    EXPECT_FALSE(paths::HasScheme("/a:b"));
    EXPECT_FALSE(paths::HasScheme("a/b:c"));
    EXPECT_FALSE(paths::HasScheme("1http:x"));
    EXPECT_FALSE(paths::HasScheme("plain"));
}

} // namespace
