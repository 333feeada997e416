#include "preview/PreviewFile.h"
#include "support/TempFolder.h"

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

TEST(PreviewFile, RewritingTruncatesTheOldContent)
{
    TempFolder dir;
    const std::string path = dir.File("p.html");
    ASSERT_EQ(WritePreviewFile(path, std::string(5000, 'x')), "");
    ASSERT_EQ(WritePreviewFile(path, "short"), "");
    EXPECT_EQ(ReadFileBytes(path), "\xef\xbb\xbfshort");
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
