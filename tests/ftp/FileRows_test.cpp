// The file lists' rows: built from a listing or a folder, sorted as header
// clicks ask, and the one-level-up rule.
#include "ftp/FileRows.h"

#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>
#include <sys/stat.h>
#include <utime.h>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// folder sets the directory attribute together with permissions text of the matching kind. time
// passes through unchanged as the modification time.
FtpDirEntry Entry(const std::string& name, bool folder, std::int64_t size = 0, std::int64_t time = 0)
{
    FtpDirEntry e;
    e.name = name;
    e.attributes = folder ? kFtpAttrDirectory : 0;
    e.size = size;
    e.modificationTime = time;
    e.permissions = folder ? "drwxr-xr-x" : "-rw-r--r--";
    e.owner = "web";
    return e;
}

// Builds a row directly for the sort test. The type comes from kFolderType or TypeText, the same
// texts the listing tests expect.
FileRow Row(const std::string& name, bool folder, std::int64_t size = 0, const std::string& date = "")
{
    FileRow r;
    r.name = name;
    r.shown = name;
    r.folder = folder;
    r.size = size;
    r.date = date;
    r.type = folder ? kFolderType : TypeText(name);
    return r;
}

std::vector<std::string> Names(const std::vector<FileRow>& rows)
{
    std::vector<std::string> out;
    for (const FileRow& r : rows) out.push_back(r.name);
    return out;
}

TEST(FileRows, RemoteRowsCarryEveryColumnAndDropDotEntries)
{
    const std::vector<FtpDirEntry> entries = {Entry(".", true), Entry("..", true), Entry(".htaccess", false, 12),
                                              Entry("img", true, 4096, LocalTime(2024, 3, 5, 7, 9)),
                                              Entry("Index.HTML", false, 1234, LocalTime(2023, 12, 31, 23, 59))};
    // With false, "." and ".." and the dot file .htaccess are all dropped. With true only "." and
    // ".." are dropped, and the entries keep their order.
    const std::vector<FileRow> hidden = RemoteRows(entries, false);
    EXPECT_THAT(Names(hidden), ElementsAre("img", "Index.HTML"));
    EXPECT_THAT(Names(RemoteRows(entries, true)), ElementsAre(".htaccess", "img", "Index.HTML"));

    const FileRow& folder = hidden[0];
    // The date is shown as year/month/day, two spaces, then hours:minutes. A folder's size is
    // blank, while a file shows "1234 Byte".
    EXPECT_EQ(folder.Text(kColDate), "2024/03/05  07:09");
    EXPECT_EQ(folder.Text(kColSize), "");
    EXPECT_EQ(folder.Text(kColType), "Folder");
    EXPECT_EQ(folder.Text(kColAttributes), "drwxr-xr-x");
    const FileRow& file = hidden[1];
    EXPECT_EQ(file.Text(kColDate), "2023/12/31  23:59");
    EXPECT_EQ(file.Text(kColSize), "1234 Byte");
    EXPECT_EQ(file.Text(kColType), ".html");
    EXPECT_EQ(file.Text(kColOwner), "web");
}

TEST(FileRows, NamesKeepTheServersBytesAndShowAsUtf8OrCp932)
{
    // "日本" in code page 932 is not valid UTF-8; in UTF-8 it is.
    const std::string sjis = "\x93\xfa\x96\x7b.txt";
    const std::string utf8 = "日本.txt";
    // name keeps the server's bytes unchanged for later commands, and shown holds the UTF-8 text
    // for display. The code page 932 name is converted, while the UTF-8 name is passed through as
    // it is.
    const std::vector<FileRow> rows = RemoteRows({Entry(sjis, false), Entry(utf8, false)}, false);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, sjis);
    EXPECT_EQ(rows[0].shown, utf8);
    EXPECT_EQ(rows[1].name, utf8);
    EXPECT_EQ(rows[1].shown, utf8);
}

TEST(FileRows, TypeIsTheLowerCaseExtensionWithItsDot)
{
    // The type is the lower-cased text from the last dot, dot included, so "archive.tar.GZ" gives
    // ".gz". A name without a dot gives "", and a name with only a leading dot is all extension.
    EXPECT_EQ(TypeText("A.GIF"), ".gif");
    EXPECT_EQ(TypeText("archive.tar.GZ"), ".gz");
    EXPECT_EQ(TypeText("README"), "");
    EXPECT_EQ(TypeText(".profile"), ".profile");
}

struct SortCase {
    int column;
    bool descending;
    std::vector<std::string> expected;
};

TEST(FileRows, SortPutsFoldersFirstAndComparesSizesAsNumbers)
{
    const std::vector<FileRow> rows = {
        Row("b.txt", false, 900, "2024/01/02  10:00"), Row("zdir", true, 0, "2020/01/01  00:00"),
        Row("A.txt", false, 10000, "2024/01/02  09:00"), Row("adir", true, 0, "2021/01/01  00:00"),
        Row("c.gif", false, 900, "2019/05/05  05:05"),
    };
    // Folders come first in both directions, and the direction applies within each group, so
    // descending puts zdir before adir. Names compare by bytes, so "A.txt" sorts before "b.txt".
    // For type, equal ".txt" keeps the input order, so b.txt stays before A.txt. The zero-padded
    // dates also sort correctly as text: 2019 first, then 09:00 before 10:00 on the same day.
    const SortCase cases[] = {
        {kColName, false, {"adir", "zdir", "A.txt", "b.txt", "c.gif"}}, // bytes: upper case first
        {kColName, true, {"zdir", "adir", "c.gif", "b.txt", "A.txt"}},
        // 900 < 10000 as numbers ("10000 Byte" < "900 Byte" as text); equal sizes keep their order
        {kColSize, false, {"zdir", "adir", "b.txt", "c.gif", "A.txt"}},
        {kColSize, true, {"zdir", "adir", "A.txt", "b.txt", "c.gif"}},
        {kColDate, false, {"zdir", "adir", "c.gif", "A.txt", "b.txt"}},
        {kColType, false, {"zdir", "adir", "c.gif", "b.txt", "A.txt"}},
    };
    for (const SortCase& c : cases) {
        // Each case sorts a fresh copy, so every case starts from the same input order.
        std::vector<FileRow> sorted = rows;
        SortRows(sorted, c.column, c.descending);
        EXPECT_THAT(Names(sorted), ElementsAreArray(c.expected)) << c.column << " " << c.descending;
    }
}

TEST(FileRows, EveryHeaderClickTogglesTheDirection)
{
    // The first click leaves direction at 1, so a fresh state starts at 0. Every click flips it,
    // even when the column changes: 1, 0, 1.
    SortState s;
    s.Click(2);
    EXPECT_EQ(s.column, 2);
    EXPECT_EQ(s.direction, 1);
    s.Click(0); // another column toggles too
    EXPECT_EQ(s.column, 0);
    EXPECT_EQ(s.direction, 0);
    s.Click(0);
    EXPECT_EQ(s.direction, 1);
}

TEST(FileRows, LocalRowsListTheFolder)
{
    TempFolder folder;
    // The upper-case extension shows that LocalRows lower-cases the type. utime then sets a known
    // modification time so the date text can be checked.
    WriteFileBytes(folder.File("page.HTML"), "12345");
    ASSERT_EQ(::mkdir(folder.File("sub").c_str(), 0700), 0);
    const std::int64_t when = LocalTime(2022, 8, 9, 10, 11);
    const utimbuf times{static_cast<std::time_t>(when), static_cast<std::time_t>(when)};
    ASSERT_EQ(::utime(folder.File("page.HTML").c_str(), &times), 0);

    std::optional<std::vector<FileRow>> rows = LocalRows(folder.Path());
    ASSERT_TRUE(rows);
    // LocalRows' own order is not checked. Sorting by name puts the folder first, which fixes the
    // indexes used below.
    SortRows(*rows, kColName, false);
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ((*rows)[0].name, "sub");
    EXPECT_EQ((*rows)[0].type, "Folder");
    EXPECT_EQ((*rows)[1].Text(kColSize), "5 Byte");
    EXPECT_EQ((*rows)[1].Text(kColDate), "2022/08/09  10:11");
    EXPECT_EQ((*rows)[1].Text(kColType), ".html");
    // A folder that cannot be read gives no result at all, not an empty list.
    EXPECT_FALSE(LocalRows(folder.File("missing/")));
}

TEST(FileRows, UpFromTheRootStaysAtTheRoot)
{
    // The root has no parent and stays "/". The trailing "/" is optional: "/a/b" and "/a/b/" both
    // give "/a/".
    EXPECT_EQ(ParentFolder("/"), "/");
    EXPECT_EQ(ParentFolder("/a/"), "/");
    EXPECT_EQ(ParentFolder("/a/b/"), "/a/");
    EXPECT_EQ(ParentFolder("/a/b"), "/a/");
}

} // namespace
