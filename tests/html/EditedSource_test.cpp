// A page edit taken back into the source: only the lines the edit changed.
#include "html/EditedSource.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The source as the user wrote it, and the browser's form of it: no break
// between <html> and <head>, blank lines before </body>, no final line end.
const std::string kSource = "<html>\r\n<head><title>t</title></head>\r\n<body>\r\n<h1>見出し</h1>\r\n"
                            "<p id=\"k\">ｶﾀｶﾅ</p>\r\n<p>x</p>\r\n</body>\r\n</html>\r\n";
const std::string kBrowser = "<html><head><title>t</title></head>\n<body>\n<h1>見出し</h1>\n"
                             "<p id=\"k\">ｶﾀｶﾅ</p>\n<p>x</p>\n\n\n</body></html>";

std::string Edited(const std::string& from, const std::string& to)
{
    std::string s = kBrowser;
    s.replace(s.find(from), from.size(), to);
    return s;
}

TEST(EditedSource, OnlyTheChangedLinesComeFromTheBrowser)
{
    const struct {
        const char* name;
        std::string source, before, after, expected;
    } cases[] = {
        {"no edit", kSource, kBrowser, kBrowser, kSource},
        {"typed and undone", kSource + "x", kBrowser, kBrowser, kSource + "x"},
        {"text in one element", kSource, kBrowser, Edited("ｶﾀｶﾅ", "typed"),
         "<html>\r\n<head><title>t</title></head>\r\n<body>\r\n<h1>見出し</h1>\r\n"
         "<p id=\"k\">typed</p>\r\n<p>x</p>\r\n</body>\r\n</html>\r\n"},
        {"bold around a word", kSource, kBrowser, Edited("ｶﾀｶﾅ", "<b>ｶﾀｶﾅ</b>"),
         "<html>\r\n<head><title>t</title></head>\r\n<body>\r\n<h1>見出し</h1>\r\n"
         "<p id=\"k\"><b>ｶﾀｶﾅ</b></p>\r\n<p>x</p>\r\n</body>\r\n</html>\r\n"},
        {"a new paragraph", kSource, kBrowser, Edited("<p>x</p>\n", "<p>x</p>\n<p>added</p>\n"),
         "<html>\r\n<head><title>t</title></head>\r\n<body>\r\n<h1>見出し</h1>\r\n"
         "<p id=\"k\">ｶﾀｶﾅ</p>\r\n<p>x</p>\r\n<p>added</p>\r\n</body>\r\n</html>\r\n"},
        {"two lines changed", kSource, kBrowser, Edited("見出し</h1>\n<p id=\"k\">ｶﾀｶﾅ", "Title</h1>\n<p id=\"k\">kana"),
         "<html>\r\n<head><title>t</title></head>\r\n<body>\r\n<h1>Title</h1>\r\n"
         "<p id=\"k\">kana</p>\r\n<p>x</p>\r\n</body>\r\n</html>\r\n"},
        {"a line deleted", kSource, kBrowser, Edited("<p>x</p>\n", ""),
         "<html>\r\n<head><title>t</title></head>\r\n<body>\r\n<h1>見出し</h1>\r\n"
         "<p id=\"k\">ｶﾀｶﾅ</p>\r\n</body>\r\n</html>\r\n"},
        // The source writes the edited line otherwise than the browser: the
        // browser's whole document, as before.
        {"line not in the source", "<HTML><BODY>\r\n<P ID=k>ｶﾀｶﾅ</P>\r\n</BODY></HTML>", kBrowser,
         Edited("ｶﾀｶﾅ", "typed"), "<html><head><title>t</title></head>\r\n<body>\r\n<h1>見出し</h1>\r\n"
                                  "<p id=\"k\">typed</p>\r\n<p>x</p>\r\n\r\n\r\n</body></html>"},
        // A line the source has twice is placed by the line before it.
        {"line twice in the source", "<p>x</p>\r\n<p>x</p>\r\n", "<p>x</p>\n<p>x</p>", "<p>x</p>\n<p>y</p>",
         "<p>x</p>\r\n<p>y</p>\r\n"},
        {"empty page gains text", "\r\n", "<html><head></head><body></body></html>",
         "<html><head></head><body>new</body></html>", "<html><head></head><body>new</body></html>"},
    };
    for (const auto& c : cases) EXPECT_EQ(editedsource::Merge(c.source, c.before, c.after), c.expected) << c.name;
}

} // namespace
