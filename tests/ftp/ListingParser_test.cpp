/*
 * Checks how one line of a server directory listing becomes an FtpDirEntry: name, size, kind, link
 * target and times. A date without a year is resolved against a "now" passed in, so results are
 * fixed. Fixture lines come from a CRLF file in the test data, indexed from zero. Also covered are
 * the date parser on its own, the date text shown in the list, and RemoteAttrTable. That table
 * stores raw listing lines and later gives back permissions and owner for an entry with the same
 * name and kind.
 */
#include "ftp/ListingParser.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

// A fixed "now" in the middle of a year, so dates without a year are stable.
std::time_t Now()
{
    // 15 June 2024, 10:00 local time; tm_mon counts from 0, and tm_isdst = -1 lets mktime decide
    // daylight saving.
    std::tm tm{};
    tm.tm_year = 2024 - 1900;
    tm.tm_mon = 5;
    tm.tm_mday = 15;
    tm.tm_hour = 10;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// Month is 1-based here: Local(2024, 1, 5, 12, 34) is the time expected for "jan 5 12:34" below.
std::int64_t Local(int year, int month, int day, int hour, int minute)
{
    return LocalTime(year, month, day, hour, minute);
}

std::vector<std::string> FixtureLines()
{
    const std::string bytes = ReadFileBytes(TestDataPath("ftp/unix_listing.txt"));
    std::vector<std::string> lines;
    // Splits only at CRLF and drops anything after the last one, so a fixture line is included
    // only if it ends in CRLF.
    for (std::size_t start = 0, end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(bytes.substr(start, end - start));
    return lines;
}

struct ParseCase {
    std::size_t line; // index in tests/data/ftp/unix_listing.txt
    std::string name;
    std::int64_t size;
    bool directory;
    std::int64_t time; // -1: "now"
};

class ParseListingLineTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseListingLineTest, ReadsNameSizeKindAndDate)
{
    const ParseCase& c = GetParam();
    const std::vector<std::string> lines = FixtureLines();
    ASSERT_LT(c.line, lines.size());
    const FtpDirEntry entry = ParseListingLine(lines[c.line], Now());
    EXPECT_EQ(entry.name, c.name);
    EXPECT_EQ(entry.size, c.size);
    EXPECT_EQ(entry.IsDirectory(), c.directory);
    EXPECT_EQ(entry.IsDirectory(), c.directory);
    // A case with -1 expects the entry's time to be exactly the now given to the parser.
    EXPECT_EQ(entry.modificationTime, c.time == -1 ? static_cast<std::int64_t>(Now()) : c.time);
    // The parser sets creation and access times to the same value as the modification time.
    EXPECT_EQ(entry.creationTime, entry.modificationTime);
    EXPECT_EQ(entry.accessTime, entry.modificationTime);
}

INSTANTIATE_TEST_SUITE_P(
    Fixture, ParseListingLineTest,
    ::testing::Values(
        // The name is the exact bytes after the date, runs of blanks included.
        ParseCase{1, "public  html", 4096, true, Local(2024, 1, 5, 12, 34)},
        ParseCase{2, "index.html", 1532, false, Local(2009, 12, 31, 0, 0)},
        // A link's name ends before the arrow.
        ParseCase{3, "www", 11, false, Local(2024, 3, 10, 8, 5)},
        ParseCase{4, "big.iso", 3000000000LL, false, Local(2021, 7, 4, 0, 0)},
        ParseCase{5, "old.txt", 7, false, -1},
        ParseCase{6, "future.txt", 7, false, -1},
        // MS-DOS style: not parsed into parts.
        ParseCase{7, "01-05-20 12:34PM <DIR> dosdir", 0, false, 0},
        // Names are bytes (here code page 932) and pass through unchanged.
        // September with a time, seen in June: last September.
        ParseCase{8, "\x83\x65\x83\x58\x83\x67.txt", 9, false, Local(2023, 9, 9, 9, 9)}));

// Names as servers list them: the bytes after the one blank that follows
// the date, whatever they hold.
struct NameCase {
    std::string line;
    std::string name;
    std::int64_t size;
    bool directory;
    bool link;
    std::string target;
};

class ExactNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(ExactNames, NameKindAndSize)
{
    const FtpDirEntry e = ParseListingLine(GetParam().line, Now());
    EXPECT_EQ(e.name, GetParam().name);
    EXPECT_EQ(e.size, GetParam().size);
    EXPECT_EQ(e.IsDirectory(), GetParam().directory);
    EXPECT_EQ(e.IsLink(), GetParam().link);
    EXPECT_EQ(e.linkTarget, GetParam().target);
}

// The columns end at the first date found. So a name that itself looks like a date, as in the
// fourth case, is kept whole. A link whose target ends in "/" counts as a directory. " -> " in a
// name that is not a link stays part of the name.
INSTANTIATE_TEST_SUITE_P(
    Lines, ExactNames,
    ::testing::Values(
        NameCase{"-rw-r--r--    1 web  users   12 Jan  5 12:34 two  spaces.txt", "two  spaces.txt", 12, false, false, ""},
        NameCase{"-rw-r--r--    1 web  users   12 Jan  5 12:34  leading blank", " leading blank", 12, false, false, ""},
        NameCase{"-rw-r--r--    1 web  users   12 Jan  5 12:34 trailing ", "trailing ", 12, false, false, ""},
        NameCase{"-rw-r--r--    1 web  users    7 Dec 31  2009 Jan  5 12:34", "Jan  5 12:34", 7, false, false, ""},
        NameCase{"lrwxrwxrwx    1 web  users   11 Mar 10 08:05 www -> public_html", "www", 11, false, true,
                 "public_html"},
        NameCase{"lrwxrwxrwx    1 web  users   11 Mar 10 08:05 docs -> ../shared/docs/", "docs", 11, true, true,
                 "../shared/docs/"},
        NameCase{"drwxr-xr-x    2 web  users 4096 Mar 10 08:05 a -> b", "a -> b", 4096, true, false, ""},
        // No group column (some servers): the date is found, not counted.
        NameCase{"-rw-r--r--    1 web          99 Mar 10 08:05 no group.txt", "no group.txt", 99, false, false, ""},
        NameCase{"drwxr-xr-x    2 1000 1000 4096 Mar 10  2019 .htaccess.d", ".htaccess.d", 4096, true, false, ""}));

// A date with a time and no year is the most recent such date that is not
// more than a day ahead of now.
struct YearCase {
    int nowMonth, nowDay;
    std::string date; // "Mon D HH:MM"
    int year, month, day;
};

class YearInference : public ::testing::TestWithParam<YearCase> {};

// Traced with now at noon on 10 Feb 2025: "Feb 11 09:30" is 21.5 hours ahead, so it stays in 2025.
// "Feb 12 09:30" is 45.5 hours ahead, so it falls back to 2024. Seen on 31 Dec at noon, "Jan 1
// 00:30" is 12.5 hours ahead and goes to 2026.
TEST_P(YearInference, PicksTheMostRecentYear)
{
    const YearCase& c = GetParam();
    const std::time_t now = Local(2025, c.nowMonth, c.nowDay, 12, 0);
    // The smallest long listing: one-character owner, group and size, then the date, then the name
    // "f".
    const FtpDirEntry e = ParseListingLine("-rw-r--r-- 1 a b 1 " + c.date + " f", now);
    std::tm tm{};
    const std::time_t t = static_cast<std::time_t>(e.modificationTime);
    // Back to local calendar fields, so the check does not depend on the time zone used to build
    // the time.
    localtime_r(&t, &tm);
    EXPECT_EQ(tm.tm_year + 1900, c.year) << c.date;
    EXPECT_EQ(tm.tm_mon + 1, c.month);
    EXPECT_EQ(tm.tm_mday, c.day);
}

INSTANTIATE_TEST_SUITE_P(Dates, YearInference,
                         ::testing::Values(YearCase{2, 10, "Nov  1 09:30", 2024, 11, 1},
                                           YearCase{2, 10, "Feb  9 09:30", 2025, 2, 9},
                                           YearCase{2, 10, "Feb 11 09:30", 2025, 2, 11}, // a day ahead: clock skew
                                           YearCase{2, 10, "Feb 12 09:30", 2024, 2, 12},
                                           YearCase{1, 1, "Dec 31 23:59", 2024, 12, 31},
                                           YearCase{12, 31, "Jan  1 00:30", 2026, 1, 1},
                                           YearCase{6, 15, "Jun 15 11:00", 2025, 6, 15}));

TEST(ParseListingLine, NameIsCutToTheOldFieldLength)
{
    const std::string name(400, 'n');
    // A 400-character name is cut to kFtpMaxNameLength characters.
    const FtpDirEntry entry = ParseListingLine("-rw-r--r-- 1 a b 5 Jan 1 2020 " + name, Now());
    EXPECT_EQ(entry.name, std::string(kFtpMaxNameLength, 'n'));
}

TEST(ParseListingLine, ShortOrEmptyLinesNeverFail)
{
    EXPECT_EQ(ParseListingLine("", Now()).name, "");
    // "drw" is too short for columns, yet the leading 'd' still marks a directory, the whole text
    // is the name, and the size is 0.
    const FtpDirEntry d = ParseListingLine("drw", Now());
    EXPECT_TRUE(d.IsDirectory());
    EXPECT_EQ(d.name, "drw");
    EXPECT_EQ(d.size, 0);
}

TEST(ParseListingDate, AcceptsBothFormsAndRejectsOthers)
{
    std::int64_t t = 0;
    // Month names match in any case and also in full. With a time, the year comes from now: 5 Jan
    // is before 15 June 2024, so 2024. With a year, the time is midnight.
    EXPECT_TRUE(ParseListingDate("jan", "5", "12:34", Now(), t));
    EXPECT_EQ(t, Local(2024, 1, 5, 12, 34));
    EXPECT_TRUE(ParseListingDate("December", "31", "2009", Now(), t));
    EXPECT_EQ(t, Local(2009, 12, 31, 0, 0));
    // An unknown month, day 32, hour 25 or a year with a non-digit makes the parse fail.
    EXPECT_FALSE(ParseListingDate("Foo", "5", "12:34", Now(), t));
    EXPECT_FALSE(ParseListingDate("Jan", "32", "12:34", Now(), t));
    EXPECT_FALSE(ParseListingDate("Jan", "5", "25:00", Now(), t));
    EXPECT_FALSE(ParseListingDate("Jan", "5", "20x9", Now(), t));
}

TEST(FormatEntryDate, UsesTheListsLayout)
{
    // Year/month/day, two blanks, then hours and minutes, each padded to two digits.
    EXPECT_EQ(FormatEntryDate(Local(2009, 12, 31, 7, 5)), "2009/12/31  07:05");
}

TEST(RemoteAttrTable, StoresPermissionsOwnerAndNameByTheTableRules)
{
    RemoteAttrTable table;
    // Every fixture line is stored, including the MS-DOS one, which gives nine rows.
    for (const std::string& line : FixtureLines()) table.Store(line);
    ASSERT_EQ(table.Count(), 9u);
    EXPECT_EQ(table.At(1).permissions, "drwxr-xr-x");
    EXPECT_EQ(table.At(1).owner, "web");
    EXPECT_EQ(table.At(1).name, "public  html");
    EXPECT_EQ(table.At(3).name, "www");
    EXPECT_EQ(table.At(3).permissions, "lrwxrwxrwx");
    // Not a long listing: the whole line names it, without columns.
    EXPECT_EQ(table.At(7).name, "01-05-20 12:34PM <DIR> dosdir");
    EXPECT_EQ(table.At(7).permissions, "");

    std::string permissions;
    std::string owner;
    FtpDirEntry dir;
    dir.name = "public  html";
    dir.attributes = kFtpAttrDirectory;
    // A row matches on the exact name and on whether the entry is a directory.
    EXPECT_TRUE(table.Lookup(dir, permissions, owner));
    EXPECT_EQ(permissions, "drwxr-xr-x");
    EXPECT_EQ(owner, "web");
    // The same name as a file does not match a directory row.
    dir.attributes = 0;
    // A miss still clears both outputs, so stale values from the last lookup do not survive.
    EXPECT_FALSE(table.Lookup(dir, permissions, owner));
    EXPECT_EQ(permissions, "");
    EXPECT_EQ(owner, "");
    // The MS-DOS line's entry keeps empty columns.
    const FtpDirEntry dos = ParseListingLine(FixtureLines()[7], Now());
    // The return value is not checked here, only the empty outputs.
    table.Lookup(dos, permissions, owner);
    EXPECT_EQ(permissions, "");
    EXPECT_EQ(owner, "");
    // An MLSD line fills the same columns.
    table.Store("type=dir;modify=20240101000000;UNIX.mode=0750;UNIX.owner=ann; my  site");
    dir.name = "my  site";
    dir.attributes = kFtpAttrDirectory;
    EXPECT_TRUE(table.Lookup(dir, permissions, owner));
    EXPECT_EQ(permissions, "drwxr-x---");
    EXPECT_EQ(owner, "ann");
}

TEST(RemoteAttrTable, FirstMatchingRowWinsAndCapacityHolds)
{
    RemoteAttrTable table;
    table.Store("-rw-r--r-- 1 first g 1 Jan 1 2020 a.txt");
    table.Store("-rwx------ 1 second g 1 Jan 1 2020 a.txt");
    FtpDirEntry file;
    file.name = "a.txt";
    std::string permissions;
    std::string owner;
    ASSERT_TRUE(table.Lookup(file, permissions, owner));
    EXPECT_EQ(owner, "first");

    // The loop starts at the current count, so rows are added until the total would pass kCapacity
    // + 10. Rows beyond capacity are dropped without error, which is why the name f(kCapacity + 5)
    // is not found.
    for (std::size_t i = table.Count(); i < RemoteAttrTable::kCapacity + 10; ++i)
        table.Store("-rw-r--r-- 1 o g 1 Jan 1 2020 f" + std::to_string(i));
    EXPECT_EQ(table.Count(), RemoteAttrTable::kCapacity);
    file.name = "f" + std::to_string(RemoteAttrTable::kCapacity + 5);
    EXPECT_FALSE(table.Lookup(file, permissions, owner));

    // Clear empties the table, so even the first row no longer matches.
    table.Clear();
    EXPECT_EQ(table.Count(), 0u);
    file.name = "a.txt";
    EXPECT_FALSE(table.Lookup(file, permissions, owner));
}

} // namespace
