/*
 * Checks two transfer rules: which file names go in binary mode, and the scale used for the
 * progress bar. IsBinaryByExtension reads a list file named kFtpBinaryListName from the folder it
 * is given. The cases either write that file into a temp folder or leave it out, and one test
 * reads the list shipped in the build's Setting folder. ProgressScale is checked so that a size
 * divided by its scale never exceeds 32760.
 */
#include "ftp/FtpTransferRules.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// One case: the text written as the list file, the name asked about, and whether that name should
// count as binary.
struct ExtensionCase {
    const char* list; // nullptr: no list file
    const char* name;
    bool binary;
};

class IsBinaryByExtensionTest : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(IsBinaryByExtensionTest, MatchesWholeLinesExactly)
{
    const ExtensionCase& c = GetParam();
    TempFolder folder;
    // With no list text, no list file exists; the first case expects page.html to count as binary
    // then.
    if (c.list) WriteFileBytes(folder.File(kFtpBinaryListName), c.list);
    EXPECT_EQ(IsBinaryByExtension(folder.Path(), c.name), c.binary) << c.name;
}

// A listed extension matches only a whole line, with LF or CRLF endings or none on the last line,
// and case counts. Only the text from the last dot of the name is compared, so a dot in a
// directory part does not count.
INSTANTIATE_TEST_SUITE_P(
    Cases, IsBinaryByExtensionTest,
    ::testing::Values(ExtensionCase{nullptr, "page.html", true},
                      ExtensionCase{".gif\n.jpg", "photo.jpg", true},   // last line without a line break
                      ExtensionCase{".gif\n.jpg\n", "photo.jpg", true},
                      ExtensionCase{".gif\r\n.jpg\r\n", "photo.jpg", true},
                      ExtensionCase{".gif\n", "A.GIF", false},          // case-sensitive
                      ExtensionCase{".gif\n", "page.html", false},
                      ExtensionCase{".gz\n", "site.tar.gz", true},      // the last dot counts
                      ExtensionCase{".gif\n", "gif", false},
                      ExtensionCase{".gif\n", "/some/dir.gif/file", false}));

TEST(IsBinaryByExtension, ShippedListCoversCommonBinaryTypes)
{
    const std::string setting = std::string(TAGLOOM2_BUILD_DIR) + "/Setting/";
    for (const char* name : {"a.png", "a.jpg", "a.gif", "a.zip", "a.mp3", "a.mp4", "a.woff2", "a.pdf", "a.exe", "a.xlsx"})
        EXPECT_TRUE(IsBinaryByExtension(setting, name)) << name;
    for (const char* name : {"a.html", "a.css", "a.js", "a.txt", "a.xml"})
        EXPECT_FALSE(IsBinaryByExtension(setting, name)) << name;
}

TEST(ProgressScale, KeepsTheBarWithin32760)
{
    struct Case {
        std::uint64_t size;
        std::uint64_t scale;
    };
    // Each expected scale is the smallest power of two that keeps the quotient at or below 32760.
    // 32761 needs 2, and 100000 needs 4 because 100000/2 is 50000 but 100000/4 is 25000.
    // 3000000/128 is 23437, while /64 would be 46875. A size of 0 still gives 1, so the division
    // below is defined.
    for (const Case c : {Case{0, 1}, Case{32760, 1}, Case{32761, 2}, Case{100000, 4}, Case{3000000, 128},
                         Case{5000000000ULL, 262144}}) {
        EXPECT_EQ(ProgressScale(c.size), c.scale) << c.size;
        EXPECT_LE(c.size / c.scale, 32760u);
    }
}

} // namespace
