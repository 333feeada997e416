#include "preview/PreviewFile.h"
#include "base/Paths.h"
#include "support/TempFolder.h"

#include <cerrno>
#include <gtest/gtest.h>

using preview::WritePreviewFile;

// The preview is UTF-8 behind a byte-order mark whatever code the page is
// saved in, so characters outside code page 932 preview as themselves.
TEST(PreviewFile, WritesUtf8AfterAMarkWithCrLf)
{
    TempFolder dir;
    // "日本語" and an emoji, a lone LF, a CR LF, a lone CR.
    const std::string text = "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\n\xf0\x9f\x98\x80\r\nA\rB";
    ASSERT_EQ(WritePreviewFile(dir.File("Tagview0000.html"), text), "");
    EXPECT_EQ(ReadFileBytes(dir.File("Tagview0000.html")),
              "\xef\xbb\xbf\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\r\n\xf0\x9f\x98\x80\r\nA\rB");
}

TEST(PreviewFile, RewritingLeavesExactlyTheNewText)
{
    TempFolder dir;
    const std::string path = dir.File("p.html");
    // Each text in turn over the one before: shorter, longer, the same
    // length, and nothing at all.
    const std::string texts[] = {std::string(5000, 'x'), "short", std::string(70000, 'y'), std::string(70000, 'z'), ""};
    for (const std::string& text : texts) {
        ASSERT_EQ(WritePreviewFile(path, text), "");
        EXPECT_EQ(ReadFileBytes(path), "\xef\xbb\xbf" + text) << text.size();
    }
}

TEST(PreviewFile, FailuresAreReportedNotFatal)
{
    TempFolder dir;
    const std::string missingFolder = dir.File("no/such/folder/p.html");
    const std::string error = WritePreviewFile(missingFolder, "<p>x</p>");
    EXPECT_NE(error.find(missingFolder), std::string::npos) << error;

    // /dev/full opens but every write fails with "no space left".
    EXPECT_NE(WritePreviewFile("/dev/full", "<p>x</p>"), "");
}

TEST(PreviewFile, DeclaresCharsetLooksAtMarksAndTheHeadOnly)
{
    struct Case {
        std::string page;
        bool declared;
    } cases[] = {
        {"<html><head><title>a</title></head><body>x</body></html>", false},
        {"<html><head><meta charset=\"utf-8\"></head><body>x</body></html>", true},
        {"<HTML><HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; CHARSET=EUC-JP\"></HEAD>", true},
        {"<html><body><p>the word charset in the text</p></body></html>", false},
        {"\xEF\xBB\xBF<html><body>x</body></html>", true},
        {"\xFF\xFE<\0h\0", true},
        {"", false},
        // "イ" is 0x83 0x43: its trail byte is 'C' and must not be lowered into a match.
        {"<title>\x83\x43harset</title><body>", false},
    };
    for (const Case& c : cases) EXPECT_EQ(preview::DeclaresCharset(c.page), c.declared) << c.page;
}

TEST(PreviewFile, AClaimNeverTakesAnExistingFile)
{
    TempFolder dir;
    // A page named like a preview file, and a folder of that name.
    WriteFileBytes(dir.File("Tagview0000.html"), "user's page");
    ASSERT_TRUE(paths::MakeFolderChain(dir.File("Tagview0001.html")));
    std::string path;
    ASSERT_EQ(preview::ClaimPreviewFile(dir.Path(), "Tagview", 0, path), 0);
    EXPECT_EQ(path, dir.File("Tagview0002.html"));
    EXPECT_EQ(ReadFileBytes(path), "") << "the claim creates the file";
    EXPECT_EQ(ReadFileBytes(dir.File("Tagview0000.html")), "user's page");
    ASSERT_EQ(preview::ClaimPreviewFile(dir.Path(), "Tagview", 0, path), 0);
    EXPECT_EQ(path, dir.File("Tagview0003.html")) << "a claimed name is taken";
    ASSERT_EQ(preview::ClaimPreviewFile(dir.Path(), "Tagview", 12345, path), 0);
    EXPECT_EQ(path, dir.File("Tagview12345.html"));

    EXPECT_EQ(preview::ClaimPreviewFile(dir.File("missing/"), "Tagview", 0, path), ENOENT);
}

TEST(PreviewFile, ABaseHrefPointsAPreviewWrittenElsewhereBackAtThePage)
{
    const std::string base = "<base href=\"file:///ro/my%20site/%E6%97%A5/a%26b/\" data-tagloom2-preview=\"\">";
    const std::string folder = "/ro/my site/\xE6\x97\xA5/a&b/"; // UTF-8 file names, a blank, an ampersand
    struct Case {
        const char* page;
        std::string expected;
    } cases[] = {
        {"<HTML><Head lang=ja><title>x</title></head><body></body></HTML>",
         "<HTML><Head lang=ja>" + base + "<title>x</title></head><body></body></HTML>"},
        {"<html><header>h</header></html>", "<html>" + base + "<header>h</header></html>"},
        {"<!DOCTYPE html>\r\n<p>\x95\x5c</p>", "<!DOCTYPE html>" + base + "\r\n<p>\x95\x5c</p>"},
        {"<p>no markup around</p>", base + "<p>no markup around</p>"},
        // The page's own <base> stays in charge.
        {"<html><head><BASE href=\"http://example.com/\"></head></html>",
         "<html><head><BASE href=\"http://example.com/\"></head></html>"},
    };
    for (const Case& c : cases) EXPECT_EQ(preview::WithBaseHref(c.page, folder), c.expected) << c.page;
}
