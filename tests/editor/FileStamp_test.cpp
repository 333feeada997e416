// Noticing a page's file changed by another program, and the same file under two names.
#include "editor/FileStamp.h"

#include "support/TempFolder.h"

#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Sets both the access time and the modification time to the given second. This lets a test keep
// the time fixed while the size or the file itself changes.
void SetModified(const std::string& path, long seconds)
{
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST(FileStamp, ContentTimeAndReplacementAreChangesAGoneFileIsNot)
{
    TempFolder dir;
    const std::string page = dir.File("page.html");
    WriteFileBytes(page, "one");
    SetModified(page, 1000000);
    const FileStamp read = FileStamp::Of(page);
    ASSERT_TRUE(read.exists);
    EXPECT_FALSE(FileStamp::Of(page).ChangedSince(read));

    // The write leaves the modification time at the current time, which differs from the fixed
    // 1000000 even though the size is the same.
    WriteFileBytes(page, "two"); // same size, new time
    EXPECT_TRUE(FileStamp::Of(page).ChangedSince(read));
    WriteFileBytes(page, "three");
    SetModified(page, 1000000); // another size
    EXPECT_TRUE(FileStamp::Of(page).ChangedSince(read));

    WriteFileBytes(dir.File("new"), "one");
    SetModified(dir.File("new"), 1000000);
    // After the rename, the size and time equal the stamp that was read, so only the file's
    // identity tells this change apart.
    ASSERT_EQ(std::rename(dir.File("new").c_str(), page.c_str()), 0); // a save by rename
    EXPECT_TRUE(FileStamp::Of(page).ChangedSince(read));

    ASSERT_EQ(std::remove(page.c_str()), 0);
    // A file that no longer exists is not reported as changed, and neither is a comparison with an
    // empty FileStamp.
    EXPECT_FALSE(FileStamp::Of(page).ChangedSince(read)) << "nothing to reload";
    EXPECT_FALSE(FileStamp::Of(page).ChangedSince(FileStamp{})) << "nor for a page never read";
}

TEST(FileStamp, TheSameFileUnderAnyName)
{
    TempFolder dir;
    WriteFileBytes(dir.File("a.html"), "x");
    WriteFileBytes(dir.File("b.html"), "x");
    ASSERT_EQ(::symlink(dir.File("a.html").c_str(), dir.File("link.html").c_str()), 0);
    const FileStamp a = FileStamp::Of(dir.File("a.html"));
    EXPECT_TRUE(FileStamp::Of(dir.File("link.html")).SameFileAs(a));
    // Both a symlink and a path with "./" in it reach the same file. Two stamps of a missing file
    // never count as the same file.
    EXPECT_TRUE(FileStamp::Of(dir.Path() + "./a.html").SameFileAs(a));
    EXPECT_FALSE(FileStamp::Of(dir.File("b.html")).SameFileAs(a));
    EXPECT_FALSE(FileStamp::Of(dir.File("missing.html")).SameFileAs(FileStamp::Of(dir.File("missing.html"))));
}

} // namespace
