/*
 * Checks that MLSD fact lines parse into the same directory-entry fields a LIST line would give,
 * and that the MLSD time value reads and writes as UTC seconds. Each table row gives one line and
 * every field expected from it. Lines naming the current or parent folder, lines that are not
 * MLSD, and lines with no name must give no entry at all.
 */
#include "ftp/MlsdParser.h"

#include <gtest/gtest.h>

namespace {

struct MlsdCase {
    std::string line{};
    bool entry = false; // false: no entry (cdir, pdir, not MLSD)
    std::string name{};
    std::int64_t size = 0;
    bool directory = false;
    bool link = false;
    std::string permissions{};
    std::string owner{};
    std::int64_t time = 0; // UTC seconds, 0 when none
};

class MlsdLines : public ::testing::TestWithParam<MlsdCase> {};

TEST_P(MlsdLines, FillTheSameFieldsAsList)
{
    const MlsdCase& c = GetParam();
    const std::optional<FtpDirEntry> e = ParseMlsdLine(c.line);
    // A presence mismatch ends the row here, so the field checks below never run on a missing
    // entry; the line is streamed out to name the failing row.
    ASSERT_EQ(e.has_value(), c.entry) << c.line;
    if (!e) return;
    EXPECT_EQ(e->name, c.name);
    EXPECT_EQ(e->size, c.size);
    EXPECT_EQ(e->IsDirectory(), c.directory);
    EXPECT_EQ(e->IsLink(), c.link);
    EXPECT_EQ(e->permissions, c.permissions);
    EXPECT_EQ(e->owner, c.owner);
    EXPECT_EQ(e->modificationTime, c.time);
    // exactTime is expected exactly when the row gives a nonzero time, so a row with time 0 also
    // asserts that no exact time was set.
    EXPECT_EQ(e->exactTime, c.time != 0);
}

// 2024-01-02 03:04:05 UTC
constexpr std::int64_t kTime = 1704164645;

// The rows show several rules. Fact names match in any case. The name is everything after the
// first "; ", so it keeps inner double spaces, semicolons and a leading blank. A fractional modify
// value still gives whole seconds, and a 0o mode prefix is read as octal. UNIX.ownername wins over
// a numeric UNIX.owner, and a size past 32 bits survives.
INSTANTIATE_TEST_SUITE_P(
    Lines, MlsdLines,
    ::testing::Values(
        MlsdCase{"type=file;size=12;modify=20240102030405;UNIX.mode=0644;UNIX.owner=web; two  spaces.txt", true,
                 "two  spaces.txt", 12, false, false, "-rw-r--r--", "web", kTime},
        MlsdCase{"type=file;size=3;modify=20240102030405.123;  leading blank", true, " leading blank", 3, false, false,
                 "", "", kTime},
        MlsdCase{"Type=DIR;Modify=20240102030405;unix.mode=0o755;unix.uid=1000; my site", true, "my site", 0, true,
                 false, "drwxr-xr-x", "1000", kTime},
        MlsdCase{"type=OS.unix=slink:/srv/www/;modify=20240102030405; www", true, "www", 0, true, true, "", "", kTime},
        MlsdCase{"type=OS.unix=symlink;size=7; l", true, "l", 7, false, true, "", "", 0},
        MlsdCase{"type=file;size=1;UNIX.ownername=John Doe;UNIX.owner=1000; f", true, "f", 1, false, false, "",
                 "John Doe", 0},
        MlsdCase{"type=file;size=5; a;b=c; d", true, "a;b=c; d", 5, false, false, "", "", 0},
        MlsdCase{"size=99999999999;type=file; big.iso", true, "big.iso", 99999999999LL, false, false, "", "", 0},
        MlsdCase{"type=cdir;modify=20240102030405; /home/web", false},
        MlsdCase{"type=pdir; ..", false},
        MlsdCase{"-rw-r--r-- 1 a b 1 Jan 1 2020 x=y;", false},
        MlsdCase{"type=file;size=1;", false}, // no name
        MlsdCase{"type=file;size=1 x", false}));

TEST(FtpTimeVal, ReadsAndWritesUtcSeconds)
{
    std::int64_t t = 0;
    EXPECT_TRUE(ParseFtpTimeVal("20240102030405", t));
    EXPECT_EQ(t, kTime);
    EXPECT_EQ(FormatFtpTimeVal(kTime), "20240102030405");
    // The bad inputs are one digit short, month 13, a non-digit, one character too many, and no
    // characters; each must return false.
    for (const char* bad : {"2024010203040", "20241302030405", "2024010203040x", "20240102030405x", ""})
        EXPECT_FALSE(ParseFtpTimeVal(bad, t)) << bad;
}

} // namespace
