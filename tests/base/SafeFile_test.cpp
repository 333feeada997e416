/*
 * Tests safefile::WriteAtomically, which replaces a file's content through a temporary file and
 * returns an empty string on success or a message on failure. The helpers read folder listings,
 * permission bits and link status with POSIX calls, so each test can check content, mode, that
 * links stay links, and that no temporary file is left behind. The failure cases use missing
 * folders, a non-folder in the path, a folder as the target, a size limit that cuts a write short,
 * and a read-only folder. The last test kills saves in child processes and checks that a later
 * save removes only the leftovers of dead processes.
 */
#include "base/SafeFile.h"

#include "base/SystemError.h"

#include "support/FileAccessChecks.h"
#include "support/TempFolder.h"

#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <gtest/gtest.h>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using safefile::WriteAtomically;

namespace {

std::set<std::string> NamesIn(const std::string& folder)
{
    std::set<std::string> names;
    // A folder that cannot be opened yields an empty set.
    if (DIR* d = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.insert(e->d_name);
        ::closedir(d);
    }
    return names;
}

mode_t ModeOf(const std::string& path)
{
    struct stat st{};
    ::stat(path.c_str(), &st);
    // Keeps the setuid, setgid and sticky bits with the permissions. If stat fails, the zeroed
    // struct gives 0.
    return st.st_mode & 07777;
}

bool IsLink(const std::string& path)
{
    struct stat st{};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

TEST(SafeFile, NewFileGetsContentAndUmaskMode)
{
    TempFolder dir;
    // The expected 0640 is 0666 with the 027 mask taken off. The old umask is restored straight
    // after, so later tests are not affected.
    const mode_t old = ::umask(027);
    const std::string error = WriteAtomically(dir.File("new.html"), "<p>\r\n", std::nullopt);
    ::umask(old);
    EXPECT_EQ(error, "");
    EXPECT_EQ(ReadFileBytes(dir.File("new.html")), "<p>\r\n");
    EXPECT_EQ(ModeOf(dir.File("new.html")), 0640u);
    EXPECT_EQ(NamesIn(dir.Path()), std::set<std::string>{"new.html"}); // no temporary file left
}

TEST(SafeFile, ExistingModeKeptUnlessOneIsGiven)
{
    TempFolder dir;
    WriteFileBytes(dir.File("page.html"), "old");
    ::chmod(dir.File("page.html").c_str(), 0604);
    // With no mode given, the existing file's 0604 survives the replacement. A given mode applies
    // both to a replaced file and to a new one.
    EXPECT_EQ(WriteAtomically(dir.File("page.html"), "new", std::nullopt), "");
    EXPECT_EQ(ModeOf(dir.File("page.html")), 0604u);
    EXPECT_EQ(ReadFileBytes(dir.File("page.html")), "new");

    EXPECT_EQ(WriteAtomically(dir.File("page.html"), "newer", 0600), "");
    EXPECT_EQ(ModeOf(dir.File("page.html")), 0600u);
    EXPECT_EQ(WriteAtomically(dir.File("fresh.ini"), "x", 0600), "");
    EXPECT_EQ(ModeOf(dir.File("fresh.ini")), 0600u);
}

TEST(SafeFile, SymbolicLinksAreWrittenThrough)
{
    TempFolder dir;
    ASSERT_EQ(::mkdir(dir.File("real").c_str(), 0755), 0);
    WriteFileBytes(dir.File("real/target.ini"), "old");
    ::chmod(dir.File("real/target.ini").c_str(), 0640);
    // A chain of two links, the first one relative to its own folder.
    ASSERT_EQ(::symlink("real/target.ini", dir.File("link1").c_str()), 0);
    // link1 holds a relative target, resolved against link1's own folder. link2 points to link1 by
    // absolute path.
    ASSERT_EQ(::symlink(dir.File("link1").c_str(), dir.File("link2").c_str()), 0);

    EXPECT_EQ(WriteAtomically(dir.File("link2"), "new", std::nullopt), "");
    EXPECT_TRUE(IsLink(dir.File("link1")));
    EXPECT_TRUE(IsLink(dir.File("link2")));
    EXPECT_EQ(ReadFileBytes(dir.File("real/target.ini")), "new");
    EXPECT_EQ(ModeOf(dir.File("real/target.ini")), 0640u);
    // The real file is replaced in place and keeps its mode. The temporary file lived beside the
    // real target, and none is left there.
    EXPECT_EQ(NamesIn(dir.File("real")), std::set<std::string>{"target.ini"});

    // A dangling link gets its target created.
    ASSERT_EQ(::symlink("real/later.ini", dir.File("dangling").c_str()), 0);
    // The target of a dangling link is created through the link, and the link itself is kept.
    EXPECT_EQ(WriteAtomically(dir.File("dangling"), "made", std::nullopt), "");
    EXPECT_TRUE(IsLink(dir.File("dangling")));
    EXPECT_EQ(ReadFileBytes(dir.File("real/later.ini")), "made");
}

TEST(SafeFile, FailuresLeaveTheOldFileAndNoTemporaryFile)
{
    TempFolder dir;
    WriteFileBytes(dir.File("file"), "keep");
    ASSERT_EQ(::mkdir(dir.File("folder").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("missing/x.ini", dir.File("link").c_str()), 0);
    // The message names the step in Japanese, then the file, then the reason.
    const struct {
        std::string target, error;
    } cases[] = {
        {dir.File("missing/x.ini"), "一時ファイルを作成できません: " + dir.File("missing/x.ini") + "\n" + SystemErrorText(ENOENT)},
        {dir.File("file/x.ini"), "ファイルを調べられません: " + dir.File("file/x.ini") + "\n" + SystemErrorText(ENOTDIR)},
        {dir.File("folder"), "ファイルではないため置き換えられません: " + dir.File("folder") + "\n" + SystemErrorText(EISDIR)},
        {dir.File("link"), "一時ファイルを作成できません: " + dir.File("missing/x.ini") + "\n" + SystemErrorText(ENOENT)},
        {"", "ファイル名がありません。"},
    };
    const std::set<std::string> before = NamesIn(dir.Path());
    for (const auto& c : cases) {
        EXPECT_EQ(WriteAtomically(c.target, "new", std::nullopt), c.error) << c.target;
        // The listing must equal the one taken before the loop, so no case leaves a temporary file
        // or anything else behind.
        EXPECT_EQ(NamesIn(dir.Path()), before) << c.target;
    }
    EXPECT_EQ(ReadFileBytes(dir.File("file")), "keep");
    EXPECT_TRUE(NamesIn(dir.File("folder")).empty());
}

// A full disk, seen as a write that stops short: the file size limit makes
// write() fail part-way even for root.
TEST(SafeFile, ShortWriteLeavesTheOldFile)
{
    TempFolder dir;
    WriteFileBytes(dir.File("page.html"), "old content");
    struct rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // SIGXFSZ is ignored, so exceeding the 4096-byte limit makes write() return an error instead
    // of ending the process. The limit and the handler are both restored before the checks.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string error = WriteAtomically(dir.File("page.html"), std::string(100000, 'x'), std::nullopt);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_NE(error, "");
    EXPECT_EQ(ReadFileBytes(dir.File("page.html")), "old content");
    EXPECT_EQ(NamesIn(dir.Path()), std::set<std::string>{"page.html"});
}

TEST(SafeFile, ReadOnlyFolderRefusesAndKeepsTheFile)
{
    // Root (as in CI) meets the permission bits too while this lives.
    const FileAccessChecks checks;
    // Without active checks, root would ignore the 0555 folder and the write would succeed.
    ASSERT_TRUE(checks.Active());
    TempFolder dir;
    ASSERT_EQ(::mkdir(dir.File("ro").c_str(), 0755), 0);
    WriteFileBytes(dir.File("ro/page.html"), "old");
    ASSERT_EQ(::chmod(dir.File("ro").c_str(), 0555), 0);
    // The folder is made writable again right after, so the reads below and the removal of the
    // temporary folder work.
    EXPECT_NE(WriteAtomically(dir.File("ro/page.html"), "new", std::nullopt), "");
    ::chmod(dir.File("ro").c_str(), 0755);
    EXPECT_EQ(ReadFileBytes(dir.File("ro/page.html")), "old");
    EXPECT_EQ(NamesIn(dir.File("ro")), std::set<std::string>{"page.html"});
}

} // namespace

namespace {
// A save killed part-way: the child's file size limit sends it SIGXFSZ in the
// middle of the write, which ends it as a kill would.
pid_t KilledSave(const std::string& target)
{
    const pid_t child = ::fork();
    if (child == 0) {
        // The child restores the default action, so passing the size limit ends it by signal and
        // leaves its temporary file behind.
        std::signal(SIGXFSZ, SIG_DFL);
        struct rlimit small{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &small);
        WriteAtomically(target, std::string(1 << 20, 'x'), std::nullopt);
        ::_exit(0); // not reached: the write is killed
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the save was not killed";
    // The child's pid is returned because temporary file names carry the pid of the saving
    // process.
    return child;
}
} // namespace

TEST(SafeFile, ALaterSaveRemovesTheTemporaryFilesOfKilledSaves)
{
    TempFolder dir;
    WriteFileBytes(dir.File("page.html"), "old");
    const pid_t first = KilledSave(dir.File("page.html"));
    KilledSave(dir.File("other.html"));
    std::set<std::string> names = NamesIn(dir.Path());
    // page.html plus one leftover from each of the two killed saves.
    ASSERT_EQ(names.size(), 3u) << "each killed save leaves its temporary file";
    // The next killed save has already removed the first one's file.
    KilledSave(dir.File("page.html"));
    names = NamesIn(dir.Path());
    ASSERT_EQ(names.size(), 3u);
    for (const std::string& name : names)
        EXPECT_NE(name.rfind(".page.html.tmp-" + std::to_string(first) + "-", 0), 0u) << name;

    // Not left-overs: a process that still runs, this process, a folder, and
    // names that only look alike.
    const pid_t alive = ::fork();
    if (alive == 0) {
        ::pause();
        ::_exit(0);
    }
    // Names that must survive: one of a live process, one of this process, a non-numeric pid, too
    // few fields, and a name without the leading dot. A folder matching the pattern must survive
    // too.
    const std::string keep[] = {
        ".page.html.tmp-" + std::to_string(alive) + "-0-1",
        ".page.html.tmp-" + std::to_string(::getpid()) + "-7-1",
        ".page.html.tmp-x1-0-1",
        ".page.html.tmp-1-0",
        "page.html.tmp-999999-0-1",
    };
    for (const std::string& name : keep) WriteFileBytes(dir.File(name), "in use");
    ASSERT_EQ(::mkdir(dir.File(".page.html.tmp-999999-0-2").c_str(), 0755), 0);

    // A successful save also removes the third killed save's leftover, since that one is not in
    // the expected set.
    EXPECT_EQ(WriteAtomically(dir.File("page.html"), "new", std::nullopt), "");
    ::kill(alive, SIGKILL);
    ::waitpid(alive, nullptr, 0);

    EXPECT_EQ(ReadFileBytes(dir.File("page.html")), "new");
    std::set<std::string> expected(std::begin(keep), std::end(keep));
    expected.insert({"page.html", ".page.html.tmp-999999-0-2"});
    for (const std::string& name : names)
        if (name.rfind(".other.html.tmp-", 0) == 0) expected.insert(name); // another page's: its own save cleans it
    EXPECT_EQ(NamesIn(dir.Path()), expected);
}
