// tagloom2-ftp publish against a real server: the first publish, a second
// that moves only the edited page and lists nothing, pages deleted locally,
// a file changed on the server, the excludes, and the remote folder written
// in other ways.
#include "../CliRun.h"

#include "base/Paths.h"
#include "support/TempFolder.h"
#include "support/ftp/FtpServerState.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class PublishCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        server = FtpServerState::Load(why);
        ASSERT_NE(server.port, 0) << why;
        const std::string folder = FtpServerState::TestFolderName("p_");
        remote = (server.remote == "/" ? "" : server.remote) + "/" + folder;
        local = server.home + folder + "/";
        Run({"rmdir", "-r", remote});
        for (const char* name : {"index.html", "about.html", "img/logo.png", "docs/a b/notes.txt", ".htaccess",
                                 "Tagview0000.html", "docs/Tagview0001.html", ".git/config", "art/cover.psd"})
            Write(site.File(name), std::string("first ") + name);
        Write(site.File("img/logo.png"), RandomBytes(30000, 3));
        WriteFileBytes(excludes.File("list"), "# the artwork stays here\n*.psd\n");
    }

    void TearDown() override { Run({"rmdir", "-r", remote}); }

    static void Write(const std::string& path, const std::string& bytes)
    {
        ASSERT_TRUE(paths::MakeFolderChain(paths::FolderOf(path)));
        WriteFileBytes(path, bytes);
    }

    CliResult Run(std::vector<std::string> args)
    {
        std::vector<std::string> all = server.CliArgs(true);
        all.insert(all.end(), args.begin(), args.end());
        return RunCli(all, {"T2_PW=" + server.password, "XDG_DATA_HOME=" + data.Path()});
    }

    CliResult Publish(std::vector<std::string> options = {}, const std::string& remoteDir = {})
    {
        std::vector<std::string> args{"publish"};
        args.insert(args.end(), options.begin(), options.end());
        args.insert(args.end(), {"--exclude-from", excludes.File("list"), site.Path(), remoteDir.empty() ? remote : remoteDir});
        return Run(args);
    }

    FtpServerState server;
    std::string remote;
    std::string local;
    TempFolder site;
    TempFolder data; // the user's data folder, with the publish records
    TempFolder excludes;
};

TEST_F(PublishCli, FirstPublishThenOnlyTheEditedPageMovesWithoutAListing)
{
    CliResult r = Publish({"--dry-run"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("plan: 5 new, 0 changed, 0 deleted locally, 0 changed on the server\n"));
    EXPECT_FALSE(paths::IsExistingFolder(local));

    r = Publish();
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("new " + remote + "/docs/a b/notes.txt\n"));
    EXPECT_THAT(r.out, HasSubstr("published: 5 uploaded, 0 deleted, 0 failed\n"));
    for (const char* name : {"index.html", "about.html", "img/logo.png", "docs/a b/notes.txt", ".htaccess"})
        EXPECT_EQ(ReadFileBytes(local + name), ReadFileBytes(site.File(name))) << name;
    // Preview files, dot files but .htaccess, and the account's patterns stay local.
    for (const char* name : {"Tagview0000.html", "docs/Tagview0001.html", ".git/config", "art/cover.psd"})
        EXPECT_FALSE(paths::IsExistingFile(local + name)) << name;
    EXPECT_FALSE(paths::IsExistingFolder(local + "art"));

    r = Publish();
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("plan: 0 new, 0 changed, 0 deleted locally, 0 changed on the server\n"));
    EXPECT_EQ(Count(r.err, "<- STOR "), 0);

    Write(site.File("docs/a b/notes.txt"), "second, longer notes");
    r = Publish();
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "changed " + remote + "/docs/a b/notes.txt\n"
                     "plan: 0 new, 1 changed, 0 deleted locally, 0 changed on the server\n"
                     "put " + remote + "/docs/a b/notes.txt\n"
                     "published: 1 uploaded, 0 deleted, 0 failed\n");
    EXPECT_EQ(ReadFileBytes(local + "docs/a b/notes.txt"), "second, longer notes");
    EXPECT_EQ(Count(r.err, "<- STOR "), 1);
    for (const char* listing : {"<- LIST", "<- MLSD", "<- NLST", "<- STAT"}) EXPECT_THAT(r.err, Not(HasSubstr(listing)));
}

// The record is read ahead for the folder as written and kept only when the
// server names the folder the same way; written otherwise, it is still the
// same folder and the same record.
TEST_F(PublishCli, TheSameFolderWrittenAnotherWayKeepsItsRecord)
{
    ASSERT_EQ(Publish().status, 0);
    for (const std::string& written : {remote + "/", remote + "/.", remote + "//"}) {
        const CliResult r = Publish({}, written);
        ASSERT_EQ(r.status, 0) << written << r.err;
        EXPECT_THAT(r.out, HasSubstr("plan: 0 new, 0 changed, 0 deleted locally, 0 changed on the server\n")) << written;
        EXPECT_EQ(Count(r.err, "<- STOR "), 0) << written;
    }
    Write(site.File("about.html"), "second about");
    const CliResult r = Publish();
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("published: 1 uploaded, 0 deleted, 0 failed\n"));
}

TEST_F(PublishCli, APageDeletedLocallyGoesOnlyWithDelete)
{
    ASSERT_EQ(Publish().status, 0);
    ASSERT_EQ(::unlink(site.File("about.html").c_str()), 0);

    CliResult r = Publish();
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("kept " + remote + "/about.html (deleted locally)\n"));
    EXPECT_TRUE(paths::IsExistingFile(local + "about.html"));

    r = Publish({"--delete"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("delete " + remote + "/about.html\n"));
    EXPECT_THAT(r.out, HasSubstr("published: 0 uploaded, 1 deleted, 0 failed\n"));
    EXPECT_FALSE(paths::IsExistingFile(local + "about.html"));
    // Gone from the record too: nothing left to delete.
    r = Publish({"--delete"});
    EXPECT_THAT(r.out, HasSubstr("plan: 0 new, 0 changed, 0 deleted locally"));
}

TEST_F(PublishCli, AFileChangedOnTheServerIsSkippedUnlessForced)
{
    ASSERT_EQ(Publish().status, 0);
    // Someone edits the page on the server; the author edits it too, and another.
    WriteFileBytes(local + "index.html", "edited on the server, by hand");
    Write(site.File("index.html"), "second index");
    Write(site.File("about.html"), "second about, longer");

    CliResult r = Publish();
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_THAT(r.out, HasSubstr("skipped " + remote + "/index.html (changed on the server)\n"));
    EXPECT_THAT(r.out, HasSubstr("1 changed on the server\n"));
    EXPECT_THAT(r.err, HasSubstr("--force"));
    EXPECT_EQ(ReadFileBytes(local + "index.html"), "edited on the server, by hand");
    EXPECT_EQ(ReadFileBytes(local + "about.html"), "second about, longer");
    // Only the files about to be overwritten were asked about (about.html's
    // time again right after its upload, whose size is the bytes sent); the
    // unchanged ones were not.
    EXPECT_EQ(Count(r.err, "<- SIZE " + remote + "/index.html\n"), 1);
    EXPECT_EQ(Count(r.err, "<- SIZE " + remote + "/about.html\n"), 1);
    EXPECT_EQ(Count(r.err, "<- MDTM " + remote + "/about.html\n"), 2);
    EXPECT_EQ(Count(r.err, "<- SIZE "), 2);
    EXPECT_EQ(Count(r.err, "<- MDTM "), 3);

    r = Publish({"--force"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("changed " + remote + "/index.html (changed on the server)\n"));
    EXPECT_EQ(ReadFileBytes(local + "index.html"), "second index");
}

} // namespace
