// tagloom2-ftp against a real server, in passive and active mode.
#include "../CliRun.h"

#include "base/Paths.h"
#include "ftp/DataAddress.h"
#include "support/TempFolder.h"
#include "support/ftp/FtpServerState.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <sys/stat.h>

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// The parameter is true for passive mode and false for active, matching the names given at
// instantiation.
class CliRealServer : public ::testing::TestWithParam<bool> {
protected:
    // A port of 0 after Load means no usable server; `why` then explains the failure.
    void SetUp() override
    {
        std::string why;
        server = FtpServerState::Load(why);
        ASSERT_NE(server.port, 0) << why;
        // Each test works in its own folder: `remote` is its server path, `local` the same folder
        // under the server's home on disk. A leftover from an earlier run is removed first,
        // ignoring the status since it may not exist.
        const std::string folder = FtpServerState::TestFolderName("c_");
        // When the server's root is "/", it is dropped so the path does not start with "//".
        remote = (server.remote == "/" ? "" : server.remote) + "/" + folder;
        local = server.home + folder + "/";
        Run({"rmdir", "-r", remote});
        ASSERT_EQ(Run({"mkdir", remote}).status, 0);
    }

    // The status is ignored; cleanup is best effort.
    void TearDown() override { Run({"rmdir", "-r", remote}); }

    // Extra options come before CliArgs, whose arguments include the host, because an option after
    // HOST is a usage error (see TypeAutoFollowsTheShippedExtensionList).
    CliResult Run(std::vector<std::string> args, std::vector<std::string> options = {})
    {
        std::vector<std::string> all = std::move(options);
        for (const std::string& a : server.CliArgs(GetParam())) all.push_back(a);
        all.insert(all.end(), args.begin(), args.end());
        // The password reaches the program only through T2_PW in its environment.
        return RunCli(all, {"T2_PW=" + server.password});
    }

    FtpServerState server;
    std::string remote; // the test's folder as the server names it
    std::string local;  // the same folder on disk
    TempFolder temp;
};

// Seeded with the size, so equal sizes give equal bytes. Each 32-bit draw is cut down to one char.
std::string RandomBytes(std::size_t size)
{
    std::mt19937 random(static_cast<unsigned>(size));
    std::string out(size, '\0');
    for (char& c : out) c = static_cast<char>(random());
    return out;
}

TEST_P(CliRealServer, PutAndGetKeepBinaryFilesIntact)
{
    const std::string content = RandomBytes(777777);
    WriteFileBytes(temp.File("photo.png"), content);
    CliResult r = Run({"put", temp.File("photo.png"), remote + "/photo.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFileBytes(local + "photo.png"), content);
    // With an empty password the check is skipped, since an empty substring would be found in any
    // text.
    if (!server.password.empty()) {
        EXPECT_THAT(r.err, Not(HasSubstr(server.password)));
    }
    // A plain put uses binary type.
    EXPECT_THAT(r.err, HasSubstr("<- TYPE I\n"));

    r = Run({"get", remote + "/photo.png", temp.File("back/photo.png")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFileBytes(temp.File("back/photo.png")), content);

    // A failed download of a missing file leaves no file behind.
    r = Run({"get", remote + "/missing.png", temp.File("missing.png")});
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(paths::IsExistingFile(temp.File("missing.png")));
    // A refused download leaves an existing file alone.
    r = Run({"get", remote + "/missing.png", temp.File("back/photo.png")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(ReadFileBytes(temp.File("back/photo.png")), content);
}

TEST_P(CliRealServer, TypeAutoFollowsTheShippedExtensionList)
{
    WriteFileBytes(temp.File("page.html"), "<p>x</p>\n");
    WriteFileBytes(temp.File("pic.gif"), "GIF89a");
    CliResult r = Run({"--type", "auto", "put", temp.File("page.html"), remote + "/page.html"});
    // Placed after the host, --type is rejected as a usage error.
    ASSERT_EQ(r.status, 2); // options go before HOST
    // With --type auto, .html goes up as ASCII and .gif as binary.
    r = Run({"put", temp.File("page.html"), remote + "/page.html"}, {"--type", "auto"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(r.err, HasSubstr("<- TYPE A\n"));
    r = Run({"put", temp.File("pic.gif"), remote + "/pic.gif"}, {"--type", "auto"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(r.err, HasSubstr("<- TYPE I\n"));
}

TEST_P(CliRealServer, PutResumeSendsRestWithTheRemoteSize)
{
    const std::string content = RandomBytes(250000);
    // The first 90000 bytes go up first. The resumed put then sends REST 90000 and only the
    // remaining 160000 bytes, giving the whole file on the server.
    WriteFileBytes(temp.File("head"), content.substr(0, 90000));
    WriteFileBytes(temp.File("whole"), content);
    ASSERT_EQ(Run({"put", temp.File("head"), remote + "/r.bin"}).status, 0);
    const CliResult r = Run({"put", "--resume", temp.File("whole"), remote + "/r.bin"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(r.err, HasSubstr("<- REST 90000\n"));
    EXPECT_EQ(ReadFileBytes(local + "r.bin"), content);
}

TEST_P(CliRealServer, LsMkdirRenameRmAndRecursiveRmdir)
{
    WriteFileBytes(temp.File("a.txt"), "12345");
    ASSERT_EQ(Run({"mkdir", remote + "/sub"}).status, 0);
    ASSERT_EQ(Run({"put", temp.File("a.txt"), remote + "/sub/a.txt"}).status, 0);
    ASSERT_EQ(Run({"rename", remote + "/sub/a.txt", remote + "/sub/b c.txt"}).status, 0);
    const CliResult ls = Run({"ls", remote + "/sub"});
    ASSERT_EQ(ls.status, 0) << ls.err;
    // ls prints permissions, owner, size 5, date as "YYYY/MM/DD  HH:MM" with two blanks, and the
    // name with its space kept.
    EXPECT_THAT(ls.out, ::testing::MatchesRegex("-rw-r--r--\t[^\t]+\t5\t[0-9]{4}/[0-9]{2}/[0-9]{2}  [0-9]{2}:[0-9]{2}\tb c.txt\n"));
    // A folder that is not there is a failure, not an empty listing.
    const CliResult missing = Run({"ls", remote + "/no such folder"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");

    // Without -r, rmdir on a non-empty folder fails.
    EXPECT_EQ(Run({"rmdir", remote + "/sub"}).status, 1); // not empty
    ASSERT_EQ(Run({"put", temp.File("a.txt"), remote + "/sub/gone.txt"}).status, 0);
    EXPECT_EQ(Run({"rm", remote + "/sub/gone.txt"}).status, 0);
    EXPECT_FALSE(paths::IsExistingFile(local + "sub/gone.txt"));
    EXPECT_EQ(Run({"rmdir", "-r", remote + "/sub"}).status, 0);
    EXPECT_FALSE(paths::IsExistingFolder(local + "sub"));
}

TEST_P(CliRealServer, PutdirAndGetdirCopyOneFolder)
{
    TempFolder source;
    // Sizes are 5000 plus the name's second character: 'n', 'w' and 'h' give 5110, 5119 and 5104.
    // So each file differs in both length and seed.
    for (const char* name : {"one.bin", "two words.txt", "three.dat"}) WriteFileBytes(source.File(name), RandomBytes(5000 + name[1]));
    ::mkdir(source.File("nested").c_str(), 0755); // not recursive: skipped, and said so
    CliResult r = Run({"putdir", source.Path(), remote});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(r.err, HasSubstr("tagloom2-ftp: サブフォルダを飛ばしました： nested\n"));
    ASSERT_EQ(Run({"mkdir", remote + "/remote sub"}).status, 0);
    // getdir also skips the remote subfolder and says so.
    r = Run({"getdir", remote, temp.File("copy")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(r.err, HasSubstr("tagloom2-ftp: サブフォルダを飛ばしました： remote sub\n"));
    for (const char* name : {"one.bin", "two words.txt", "three.dat"})
        EXPECT_EQ(ReadFileBytes(temp.File(std::string("copy/") + name)), ReadFileBytes(source.File(name))) << name;
    EXPECT_FALSE(paths::IsExistingFolder(local + "nested"));
}

TEST_P(CliRealServer, ChmodUsesSiteChmod)
{
    WriteFileBytes(temp.File("m.txt"), "x");
    ASSERT_EQ(Run({"put", temp.File("m.txt"), remote + "/m.txt"}).status, 0);
    const CliResult r = Run({"chmod", "640", remote + "/m.txt"});
    // SITE CHMOD is sent whether or not the server accepts it.
    EXPECT_THAT(r.err, HasSubstr("<- SITE CHMOD 640 " + remote + "/m.txt\n"));
    struct stat st {};
    // The uploaded file must exist either way; its mode is checked only for a user who may change
    // it.
    ASSERT_EQ(::stat((local + "m.txt").c_str(), &st), 0);
    if (server.user == "anonymous") {
        EXPECT_EQ(r.status, 1); // vsftpd refuses it to anonymous users
    } else {
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(st.st_mode & 0777, 0640u);
    }
}

TEST_P(CliRealServer, WrongPasswordExitsWithOne)
{
    std::vector<std::string> args = {"--user", "nobody-here", "--password-env", "T2_BAD"};
    // These arguments are built without CliArgs, so TLS settings have to be added here by hand.
    if (server.tls) args.insert(args.end(), {"--tls", "--ca-file", server.caFile});
    args.insert(args.end(), {HostPortText(server.host, server.port), "pwd"});
    const CliResult r = RunCli(args, {"T2_BAD=not-the-password"});
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, HasSubstr("!! ログインに失敗しました\n"));
    EXPECT_THAT(r.err, Not(HasSubstr("not-the-password")));
    EXPECT_EQ(r.out, "");
    // The failed login leaves the server usable for a normal run.
    const CliResult ok = Run({"pwd"});
    EXPECT_EQ(ok.status, 0);
    EXPECT_EQ(ok.out, "/\n"); // both servers land the login at their root
}

// A site of nested folders, names with blanks and a dot file: the first
// mirror uploads all, the second nothing, a changed file goes up alone,
// --delete removes what is not local, --dry-run only says.
TEST_P(CliRealServer, MirrorPublishesATreeAndThenOnlyChanges)
{
    TempFolder site;
    WriteFileBytes(site.File("index.html"), "<p>home</p>\n");
    WriteFileBytes(site.File(".htaccess"), "Options -Indexes\n");
    ::mkdir(site.File("img").c_str(), 0755);
    WriteFileBytes(site.File("img/logo.png"), RandomBytes(3000));
    ::mkdir(site.File("docs").c_str(), 0755);
    ::mkdir(site.File("docs/my  notes").c_str(), 0755);
    WriteFileBytes(site.File("docs/my  notes/a b.txt"), "notes\n");
    const std::string target = remote + "/site/deeper";

    // Missing parents are created one by one. Within a folder, files come before subfolders, and
    // names are in sorted order (.htaccess before index.html, docs before img).
    CliResult r = Run({"mirror", site.Path(), target});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> expected = {
        "mkdir " + remote + "/site", "mkdir " + target, "put " + target + "/.htaccess", "put " + target + "/index.html",
        "mkdir " + target + "/docs", "mkdir " + target + "/docs/my  notes", "put " + target + "/docs/my  notes/a b.txt",
        "mkdir " + target + "/img", "put " + target + "/img/logo.png"};
    std::string lines;
    for (const std::string& l : expected) lines += l + "\n";
    EXPECT_EQ(r.out, lines);
    EXPECT_EQ(ReadFileBytes(local + "site/deeper/docs/my  notes/a b.txt"), "notes\n");
    EXPECT_EQ(ReadFileBytes(local + "site/deeper/img/logo.png"), ReadFileBytes(site.File("img/logo.png")));

    // A second mirror with nothing changed prints nothing and sends no STOR.
    r = Run({"mirror", site.Path(), target});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_THAT(r.err, Not(HasSubstr("STOR")));

    WriteFileBytes(site.File("index.html"), "<p>home, changed</p>\n");
    // stale.html is written straight into the server's folder, so only the remote side has it.
    WriteFileBytes(local + "site/deeper/stale.html", "old");
    // A dry run prints the same plan as the real run below, but changes neither file.
    r = Run({"mirror", "--dry-run", "--delete", site.Path(), target});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "put " + target + "/index.html\ndelete " + target + "/stale.html\n");
    EXPECT_EQ(ReadFileBytes(local + "site/deeper/index.html"), "<p>home</p>\n");
    EXPECT_TRUE(paths::IsExistingFile(local + "site/deeper/stale.html"));

    r = Run({"mirror", "--delete", site.Path(), target});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "put " + target + "/index.html\ndelete " + target + "/stale.html\n");
    EXPECT_EQ(ReadFileBytes(local + "site/deeper/index.html"), "<p>home, changed</p>\n");
    EXPECT_FALSE(paths::IsExistingFile(local + "site/deeper/stale.html"));
}

// Test names end in Passive or Active rather than the parameter's index.
INSTANTIATE_TEST_SUITE_P(Modes, CliRealServer, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Passive" : "Active"; });

} // namespace
