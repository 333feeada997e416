// Reading a page file with its code, its stray bytes and the binary look, on
// the calling thread or ahead of its use.
#include "editor/PageLoad.h"

#include "base/TextCodec.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// Large enough that the binary look and the halves of the decoding run on
// threads of their own.
std::string LargeSjisPage()
{
    std::string line = textcodec::Utf8ToCp932("<p>テスト ｶﾀｶﾅ の行</p>\r\n");
    std::string page;
    while (page.size() < 2 * 1024 * 1024) page += line;
    return page;
}

TEST(PageLoad, GivesTheBytesTheirCodeAndTheBinaryLook)
{
    TempFolder dir;
    const std::string sjis = LargeSjisPage();
    std::string damaged = sjis;
    damaged[damaged.size() / 2 + 1] = '\x80'; // a stray byte in the second half
    std::string binary = sjis;
    binary.replace(100, 4, std::string("\0\0\0\0", 4));
    WriteFileBytes(dir.File("sjis.html"), sjis);
    WriteFileBytes(dir.File("damaged.html"), damaged);
    WriteFileBytes(dir.File("binary.bin"), binary);
    const PageFormat fallback{kCodeSjis, 0};

    const LoadedPage clean = LoadPage(dir.File("sjis.html"), fallback, kNkfFull);
    ASSERT_TRUE(clean.read);
    EXPECT_EQ(clean.bytes, sjis);
    EXPECT_TRUE(clean.stamp.exists);
    EXPECT_EQ(clean.stamp.size, sjis.size());
    EXPECT_FALSE(clean.binary);
    EXPECT_EQ(clean.page.source, KanjiSource::Cp932);
    EXPECT_EQ(clean.page.utf8, textcodec::Cp932ToUtf8(sjis));
    EXPECT_EQ(clean.page.strays, 0u);

    const LoadedPage stray = LoadPage(dir.File("damaged.html"), fallback, kNkfFull);
    EXPECT_EQ(stray.page.source, KanjiSource::Cp932);
    EXPECT_EQ(stray.page.strays, 1u);
    EXPECT_EQ(stray.bytes, damaged);

    EXPECT_TRUE(LoadPage(dir.File("binary.bin"), fallback, kNkfFull).binary);

    const LoadedPage missing = LoadPage(dir.File("gone.html"), fallback, kNkfFull);
    EXPECT_FALSE(missing.read);
    EXPECT_FALSE(missing.error.empty());
    EXPECT_FALSE(missing.stamp.exists);
}

TEST(PageReadAhead, GivesTheReadOfThePathItWasStartedForOnce)
{
    TempFolder dir;
    const std::string sjis = LargeSjisPage();
    WriteFileBytes(dir.File("a.html"), sjis);
    WriteFileBytes(dir.File("b.html"), "<p>b</p>\n");
    const PageFormat fallback{kCodeSjis, 0};

    PageReadAhead ahead;
    ahead.Start(dir.File("a.html"), fallback, kNkfFull);
    // Another path is read there and then; the read ahead stays for its own.
    EXPECT_EQ(ahead.Take(dir.File("b.html"), fallback, kNkfFull).bytes, "<p>b</p>\n");
    const LoadedPage a = ahead.Take(dir.File("a.html"), fallback, kNkfFull);
    ASSERT_TRUE(a.read);
    EXPECT_EQ(a.bytes, sjis);
    EXPECT_EQ(a.page.utf8, textcodec::Cp932ToUtf8(sjis));

    // Taken once: the next take reads the file as it is now.
    WriteFileBytes(dir.File("a.html"), "<p>new</p>\n");
    EXPECT_EQ(ahead.Take(dir.File("a.html"), fallback, kNkfFull).bytes, "<p>new</p>\n");

    // A second start drops the first read; a read never taken is waited for.
    ahead.Start(dir.File("a.html"), fallback, kNkfFull);
    ahead.Start(dir.File("b.html"), fallback, kNkfFull);
    WriteFileBytes(dir.File("a.html"), "<p>newer</p>\n");
    EXPECT_EQ(ahead.Take(dir.File("a.html"), fallback, kNkfFull).bytes, "<p>newer</p>\n");
}

} // namespace
