/*
 * Tests the publish planner and its parts: glob matching of exclude patterns, the exclude list
 * built from a preview prefix and an account's pattern text, the journaled record of what was
 * published, the rule for when a file's modification time can stand in for its content, and the
 * scan of a local site tree. BuildPublishPlan compares scanned local files against a loaded
 * PublishRecord. It hashes only where size or time disagree or the recorded time was not trusted.
 * It returns items to upload or delete, plus entries whose recorded time alone should change. A
 * record is a base file plus a .journal file beside it.
 */
#include "ftp/PublishPlan.h"

#include "base/Paths.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

struct GlobCase {
    const char* pattern;
    const char* path;
    bool match;
};

class PublishGlob : public ::testing::TestWithParam<GlobCase> {};

TEST_P(PublishGlob, Matches)
{
    const GlobCase& c = GetParam();
    EXPECT_EQ(PublishGlobMatch(c.pattern, c.path), c.match) << c.pattern << " ~ " << c.path;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PublishGlob,
    ::testing::Values(GlobCase{"*.bak", "a.bak", true}, GlobCase{"*.bak", "deep/er/a.bak", true}, // name anywhere
                      GlobCase{"*.bak", "a.bak.html", false}, GlobCase{"*.bak", "a.BAK", false},
                      GlobCase{"?.txt", "a.txt", true}, GlobCase{"?.txt", "ab.txt", false},
                      GlobCase{"[a-c]x", "bx", true}, GlobCase{"[!a-c]x", "bx", false}, GlobCase{"[!a-c]x", "dx", true},
                      GlobCase{"[ab", "[ab", true}, // an unclosed bracket is literal
                      GlobCase{"drafts/*", "drafts/a.html", true}, GlobCase{"drafts/*", "drafts/sub/a.html", false},
                      GlobCase{"drafts/*", "x/drafts/a.html", false}, // a pattern with "/" is anchored
                      GlobCase{"/drafts/**", "drafts/sub/a.html", true}, GlobCase{"**/cache", "a/b/cache", true},
                      GlobCase{"**/cache", "cache", true}, GlobCase{"a/**/b.html", "a/b.html", true},
                      GlobCase{"a/**/b.html", "a/x/y/b.html", true}, GlobCase{"a/*/b.html", "a/x/y/b.html", false},
                      GlobCase{"private/", "private", true}, GlobCase{"", "a", false},
                      // Many stars against a long miss must end quickly, not back-track exponentially.
                      GlobCase{"*a*a*a*a*a*a*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false}));

struct ExcludeCase {
    const char* path;
    bool folder;
    bool excluded;
};

class PublishExclude : public ::testing::TestWithParam<ExcludeCase> {};

TEST_P(PublishExclude, PreviewFilesDotFilesAndTheAccountsPatterns)
{
    // The pattern text has a comment line, a blank line, a padded pattern and a CRLF ending. The
    // cases show that the comment is never a pattern and that the padded *.psd still applies.
    const PublishExcludes excludes("Tagview", "# drafts stay here\n\n  *.psd  \r\ndrafts/\n");
    const ExcludeCase& c = GetParam();
    EXPECT_EQ(excludes.Excludes(c.path, c.folder), c.excluded) << c.path;
}

// Preview files are the prefix, then four or more digits, then .html, in any folder; three digits,
// a letter among the digits, or anything before the prefix does not count. Dot-names at the root
// are excluded whether file or folder, while .htaccess below the root is kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, PublishExclude,
    ::testing::Values(ExcludeCase{"Tagview0000.html", false, true}, ExcludeCase{"sub/Tagview0123.html", false, true},
                      ExcludeCase{"Tagview10000.html", false, true}, ExcludeCase{"Tagview.html", false, false},
                      ExcludeCase{"Tagview012.html", false, false}, ExcludeCase{"Tagview00x0.html", false, false},
                      ExcludeCase{"MyTagview0000.html", false, false}, ExcludeCase{".git", true, true},
                      ExcludeCase{".DS_Store", false, true}, ExcludeCase{"a/.htaccess", false, false},
                      ExcludeCase{".htaccess", true, true}, ExcludeCase{"art/logo.psd", false, true},
                      ExcludeCase{"drafts", true, true}, ExcludeCase{"index.html", false, false},
                      ExcludeCase{"# drafts stay here", false, false}));

// A record file written by the test and loaded as a publish would.
struct RecordFixture {
    TempFolder folder;
    PublishRecord record;
    explicit RecordFixture(const std::string& journal)
    {
        // Only the journal is written, with no base file. Load must therefore accept a missing
        // base and replay the journal lines alone; an empty returned text means success.
        WriteFileBytes(folder.File("r.txt.journal"), journal);
        EXPECT_EQ(record.Load(folder.File("r.txt")), "");
    }
};

const std::string kShaA(64, 'a');
const std::string kShaB(64, 'b');

// Builds one record line: F, size, mtime, hash, remote size (equal to size), remote time 900, then
// the path last, tab-separated and newline-ended. For example, Entry("a", 10, 100, sha) gives
// F\t10\t100\t<sha>\t10\t900\ta.
std::string Entry(const std::string& path, int size, int mtime, const std::string& sha)
{
    return "F\t" + std::to_string(size) + "\t" + std::to_string(mtime) + "\t" + sha + "\t" + std::to_string(size)
           + "\t900\t" + path + "\n";
}

TEST(PublishPlanTest, SortsFilesIntoNewChangedDeletedAndUnchanged)
{
    // gone.html is recorded but absent on disk, so it is a deletion. excluded.psd is recorded but
    // excluded, so it must not appear as deleted.
    RecordFixture f(Entry("same.html", 10, 100, kShaA) + Entry("touched.html", 10, 100, kShaA)
                    + Entry("edited.html", 10, 100, kShaA) + Entry("gone.html", 5, 100, kShaA)
                    + Entry("excluded.psd", 5, 100, kShaA));
    const std::vector<LocalFile> local{{"edited.html", 10, 200}, {"new/page.html", 3, 300},
                                       {"same.html", 10, 100}, {"touched.html", 10, 200}};
    std::vector<std::string> hashed;
    auto hash = [&](const std::string& path) {
        hashed.push_back(path);
        return path == "edited.html" ? kShaB : kShaA;
    };
    auto excluded = [](const std::string& path) { return path == "excluded.psd"; };

    // Both settings of deleteRemoved give the same plan; only the ticked state of the deleted item
    // follows the flag.
    for (const bool deleteRemoved : {false, true}) {
        hashed.clear();
        const PublishPlan plan = BuildPublishPlan(local, f.record, hash, excluded, deleteRemoved);
        // Items come sorted by path. same.html, touched.html and the excluded record produce no
        // item.
        ASSERT_EQ(plan.items.size(), 3u);
        EXPECT_EQ(plan.items[0].path, "edited.html");
        EXPECT_EQ(plan.items[0].action, PublishAction::Changed);
        EXPECT_EQ(plan.items[0].sha256, kShaB);
        EXPECT_EQ(plan.items[1].path, "gone.html");
        EXPECT_EQ(plan.items[1].action, PublishAction::Deleted);
        EXPECT_EQ(plan.items[1].ticked, deleteRemoved);
        EXPECT_EQ(plan.items[2].path, "new/page.html");
        EXPECT_EQ(plan.items[2].action, PublishAction::New);
        EXPECT_TRUE(plan.items[2].ticked);
        // Same size and time: not even read.
        EXPECT_EQ(hashed, (std::vector<std::string>{"edited.html", "new/page.html", "touched.html"}));
        // Only its time changed: the record learns the time, nothing moves.
        ASSERT_EQ(plan.retimed.size(), 1u);
        // touched.html hashes equal to its record with a newer time, so it goes to retimed rather
        // than items.
        EXPECT_EQ(plan.retimed[0].first, "touched.html");
        EXPECT_EQ(plan.retimed[0].second.mtime, 200);
    }
}

TEST(PublishPlanTest, AnUnreadableFileIsLeftOutWithANote)
{
    RecordFixture f("");
    // The hash callback gives back no digest here. The plan must leave the file out and name it in
    // exactly one note. The {} excluder excludes nothing.
    const PublishPlan plan =
        BuildPublishPlan({{"locked.html", 1, 1}}, f.record, [](const std::string&) { return std::string(); }, {}, false);
    EXPECT_TRUE(plan.items.empty());
    ASSERT_EQ(plan.notes.size(), 1u);
    EXPECT_NE(plan.notes[0].find("locked.html"), std::string::npos);
}

struct VouchCase {
    std::int64_t mtime;
    std::int64_t readAt;
    bool vouches;
};

class TimeVouches : public ::testing::TestWithParam<VouchCase> {};

TEST_P(TimeVouches, OnlyATimeOlderThanTheFileSystemsTickTellsWritesApart)
{
    const VouchCase& c = GetParam();
    EXPECT_EQ(TimeVouchesForContent(c.mtime, c.readAt), c.vouches) << c.mtime << " read at " << c.readAt;
}

constexpr std::int64_t kSecond = 1000000000;
// Times here are nanoseconds. kBase is a whole second, so the cases can tell a whole-second stamp
// from one with a fractional part.
constexpr std::int64_t kBase = 1700000000 * kSecond;

// A stamp with a fractional part vouches when read half a second later, but not 5 ms later. A
// whole-second stamp does not vouch at 1 s or 2 s, only at 4 s. A stamp later than the read never
// vouches.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimeVouches,
    ::testing::Values(VouchCase{kBase + 123456789, kBase + 123456789 + 5 * 1000000, false}, // 5 ms old, same tick
                      VouchCase{kBase + 123456789, kBase + 123456789 + kSecond / 2, true},
                      VouchCase{kBase, kBase + kSecond, false},      // whole seconds: maybe a 1 s or 2 s clock
                      VouchCase{kBase, kBase + 2 * kSecond, false},
                      VouchCase{kBase, kBase + 4 * kSecond, true},
                      VouchCase{kBase + 7, kBase + 7 - kSecond, false})); // a time in the future

// A page saved again within the tick of the save that was published, with
// the same size, is caught: a time read too soon after the write is not
// recorded, so the next plan hashes the file again.
TEST(PublishPlanTest, AFileReadWithinTheClocksTickIsHashedAgainNextTime)
{
    // written has a fractional second, so by the table above it vouches when read a second later
    // but not when read 5 ms later.
    const std::int64_t written = kBase + 500000000;
    // unsure.html is recorded with mtime -1, an entry kept without a time, so its matching size
    // does not spare it a hash.
    RecordFixture f(Entry("old.html", 10, 100, kShaA) + "F\t10\t-1\t" + kShaA + "\t10\t900\tunsure.html\n");
    std::vector<std::string> hashed;
    auto hash = [&](const std::string& path) {
        hashed.push_back(path);
        return kShaA;
    };
    const std::vector<LocalFile> local{{"fresh.html", 10, written}, {"old.html", 10, 100}, {"unsure.html", 10, written}};

    // Read 5 ms after the write: new, and its time is not to be trusted.
    PublishPlan plan = BuildPublishPlan(local, f.record, hash, {}, false, written + 5000000);
    ASSERT_EQ(plan.items.size(), 1u);
    EXPECT_EQ(plan.items[0].path, "fresh.html");
    EXPECT_TRUE(plan.items[0].timeUnsure);
    // The entry recorded without a time is read again, and keeps none yet.
    EXPECT_EQ(hashed, (std::vector<std::string>{"fresh.html", "unsure.html"}));
    // unsure.html hashes equal, but its time still does not vouch, so the record is not given that
    // time.
    EXPECT_TRUE(plan.retimed.empty());

    // A second later the same times vouch for the content: the entry takes its time.
    hashed.clear();
    // Same local list and record, read one second after the write.
    plan = BuildPublishPlan(local, f.record, hash, {}, false, written + kSecond);
    ASSERT_EQ(plan.items.size(), 1u);
    EXPECT_FALSE(plan.items[0].timeUnsure);
    EXPECT_EQ(hashed, (std::vector<std::string>{"fresh.html", "unsure.html"}));
    ASSERT_EQ(plan.retimed.size(), 1u);
    EXPECT_EQ(plan.retimed[0].first, "unsure.html");
    EXPECT_EQ(plan.retimed[0].second.mtime, written);
}

TEST(PublishRecordTest, JournalReplaysOverTheBaseAndATornLastLineIsIgnored)
{
    TempFolder folder;
    const std::string path = folder.File("data/publish/r.txt");
    {
        PublishRecord record;
        ASSERT_EQ(record.Load(path), "");
        // PublishedFile fields run size, mtime, hash, remote size, remote time, the order a record
        // line stores them.
        PublishedFile file{10, 100, kShaA, 12, 900};
        ASSERT_EQ(record.Put("a.html", file), "");
        ASSERT_EQ(record.Put("b\tc.html", file), ""); // a tab inside the name survives
        // Compact moves the two puts into the base file, so the three changes below exist only in
        // the journal.
        ASSERT_EQ(record.Compact(), "");
        file.sha256 = kShaB;
        ASSERT_EQ(record.Put("a.html", file), "");
        ASSERT_EQ(record.Remove("b\tc.html"), "");
        ASSERT_EQ(record.Put("d.html", file), "");
    }
    // A process killed inside its last write.
    const int fd = ::open((path + ".journal").c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    // Six bytes of a record with no newline. Load must drop this torn line rather than fail or
    // keep a half entry.
    ASSERT_EQ(::write(fd, "F\t1\t2\t", 6), 6);
    ::close(fd);

    PublishRecord again;
    ASSERT_EQ(again.Load(path), "");
    // a.html and d.html remain; b\tc.html was removed by a journal line replayed over the base
    // that still had it.
    ASSERT_EQ(again.Files().size(), 2u);
    ASSERT_NE(again.Find("a.html"), nullptr);
    EXPECT_EQ(again.Find("a.html")->sha256, kShaB);
    EXPECT_EQ(again.Find("a.html")->remoteSize, 12);
    EXPECT_EQ(again.Find("a.html")->remoteTime, 900);
    EXPECT_EQ(again.Find("b\tc.html"), nullptr);
    EXPECT_NE(again.Find("d.html"), nullptr);

    // Compacting folds the journal into the base file.
    ASSERT_EQ(again.Compact(), "");
    // After compacting, the journal file is left empty.
    EXPECT_EQ(ReadFileBytes(path + ".journal"), "");
    PublishRecord third;
    ASSERT_EQ(third.Load(path), "");
    EXPECT_EQ(third.Files().size(), 2u);

    WriteFileBytes(path, "something else\n");
    // A base file that is not in the record format makes Load return a non-empty error text.
    EXPECT_NE(third.Load(path), "");
}

TEST(PublishRecordTest, SettleRewritesTheRecordOnlyOnceTheJournalHasGrown)
{
    TempFolder folder;
    const std::string path = folder.File("r.txt");
    PublishRecord record;
    ASSERT_EQ(record.Load(path), "");
    const PublishedFile file{1, 2, kShaA, 1, 3};
    // Seventy puts grow the journal enough for the next Settle to rewrite the record and empty the
    // journal; the single put after that is left in the journal.
    for (int i = 0; i < 70; ++i) ASSERT_EQ(record.Put("p" + std::to_string(i), file), "");
    ASSERT_EQ(record.Settle(), "");
    EXPECT_EQ(ReadFileBytes(path + ".journal"), "");
    ASSERT_EQ(record.Put("p0", PublishedFile{5, 6, kShaB, 5, 7}), "");
    ASSERT_EQ(record.Settle(), "");
    // One put appends exactly one line in the record layout: F, size, mtime, hash, remote size,
    // remote time, name.
    EXPECT_EQ(ReadFileBytes(path + ".journal"), "F\t5\t6\t" + kShaB + "\t5\t7\tp0\n");
    PublishRecord again;
    ASSERT_EQ(again.Load(path), "");
    EXPECT_EQ(again.Files().size(), 70u);
    // Reloading replays the one journal line over the 70 compacted entries, so the count stays 70
    // and p0 carries the newer hash.
    EXPECT_EQ(again.Find("p0")->sha256, kShaB);
}

TEST(PublishRecordTest, EachTargetHasItsOwnFileInTheDataHome)
{
    TempFolder home;
    ::setenv("XDG_DATA_HOME", home.Path().c_str(), 1);
    // PathFor reads XDG_DATA_HOME when called, so both paths are taken before the variable is
    // unset. Each path lies under that folder in a publish subfolder and differs by target URL.
    const std::string a = PublishRecord::PathFor("ftp://u@h:21/www");
    const std::string b = PublishRecord::PathFor("ftp://u@h:21/www2");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(a.rfind(home.Path() + "tagloom2/publish/", 0), 0u) << a;
    EXPECT_NE(a, b);
}

TEST(ScanLocalTest, WalksTheTreeInPathOrderWithoutExcludedFiles)
{
    TempFolder site;
    for (const char* name : {"a.html", "a/b.html", "a/Tagview0001.html", ".git/config", "img/.htaccess", "x.psd"})
    {
        ASSERT_TRUE(paths::MakeFolderChain(paths::FolderOf(site.File(name))));
        WriteFileBytes(site.File(name), "x");
    }
    std::vector<LocalFile> files;
    std::vector<std::string> notes;
    // Files come back in path order as site-relative paths. The preview file, x.psd and everything
    // under the root .git are dropped, while img/.htaccess below the root stays.
    ASSERT_TRUE(ScanLocal(site.Path(), PublishExcludes("Tagview", "*.psd"), files, notes));
    std::vector<std::string> paths;
    for (const LocalFile& f : files) paths.push_back(f.path);
    EXPECT_EQ(paths, (std::vector<std::string>{"a.html", "a/b.html", "img/.htaccess"}));
    // A root folder that does not exist makes ScanLocal return false.
    EXPECT_FALSE(ScanLocal(site.File("missing"), PublishExcludes("Tagview", ""), files, notes));
}

} // namespace
