// tagloom2-ftp against a real server, in passive and active mode.
#include "../CliRun.h"

#include "app/Paths.h"
#include "support/TempFolder.h"
#include "support/ftp/FtpServerState.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <sys/stat.h>

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

class CliRealServer : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        std::string why;
        server = FtpServerState::Load(why);
        ASSERT_NE(server.port, 0) << why;
        const std::string folder = FtpServerState::TestFolderName("c_");
        remote = (server.remote == "/" ? "" : server.remote) + "/" + folder;
        local = server.home + folder + "/";
        Run({"rmdir", "-r", remote});
        ASSERT_EQ(Run({"mkdir", remote}).status, 0);
    }

    void TearDown() override { Run({"rmdir", "-r", remote}); }

    CliResult Run(std::vector<std::string> args)
    {
        std::vector<std::string> all;
        if (!GetParam()) all.push_back("--active");
        if (!server.LoginUser().empty()) all.insert(all.end(), {"--user", server.user, "--password-env", "T2_PW"});
        all.push_back("127.0.0.1:" + std::to_string(server.port));
        all.insert(all.end(), args.begin(), args.end());
        return RunCli(all, {"T2_PW=" + server.password});
    }

    FtpServerState server;
    std::string remote; // the test's folder as the server names it
    std::string local;  // the same folder on disk
    TempFolder temp;
};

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
    if (!server.password.empty()) {
        EXPECT_THAT(r.err, Not(HasSubstr(server.password)));
    }
    EXPECT_THAT(r.err, HasSubstr("<- TYPE I\n"));

    r = Run({"get", remote + "/photo.png", temp.File("back/photo.png")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFileBytes(temp.File("back/photo.png")), content);

    r = Run({"get", remote + "/missing.png", temp.File("missing.png")});
    EXPECT_EQ(r.status, 1);
}

TEST_P(CliRealServer, TypeAutoFollowsTheShippedExtensionList)
{
    WriteFileBytes(temp.File("page.html"), "<p>x</p>\n");
    WriteFileBytes(temp.File("pic.gif"), "GIF89a");
    CliResult r = Run({"--type", "auto", "put", temp.File("page.html"), remote + "/page.html"});
    ASSERT_EQ(r.status, 2); // options go before HOST
    std::vector<std::string> args = {"--type", "auto"};
    if (!GetParam()) args.insert(args.begin(), "--active");
    if (!server.LoginUser().empty()) args.insert(args.end(), {"--user", server.user, "--password-env", "T2_PW"});
    args.push_back("127.0.0.1:" + std::to_string(server.port));
    std::vector<std::string> html = args;
    html.insert(html.end(), {"put", temp.File("page.html"), remote + "/page.html"});
    r = RunCli(html, {"T2_PW=" + server.password});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(r.err, HasSubstr("<- TYPE A\n"));
    std::vector<std::string> gif = args;
    gif.insert(gif.end(), {"put", temp.File("pic.gif"), remote + "/pic.gif"});
    r = RunCli(gif, {"T2_PW=" + server.password});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(r.err, HasSubstr("<- TYPE I\n"));
}

TEST_P(CliRealServer, PutResumeSendsRestWithTheRemoteSize)
{
    const std::string content = RandomBytes(250000);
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
    EXPECT_THAT(ls.out, ::testing::MatchesRegex("-rw-r--r--\t[^\t]+\t5\t[0-9]{4}/[0-9]{2}/[0-9]{2}  [0-9]{2}:[0-9]{2}\tb c.txt\n"));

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
    for (const char* name : {"one.bin", "two words.txt", "three.dat"}) WriteFileBytes(source.File(name), RandomBytes(5000 + name[1]));
    ::mkdir(source.File("nested").c_str(), 0755); // not recursive: skipped
    CliResult r = Run({"putdir", source.Path(), remote});
    ASSERT_EQ(r.status, 0) << r.err;
    r = Run({"getdir", remote, temp.File("copy")});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* name : {"one.bin", "two words.txt", "three.dat"})
        EXPECT_EQ(ReadFileBytes(temp.File(std::string("copy/") + name)), ReadFileBytes(source.File(name))) << name;
    EXPECT_FALSE(paths::IsExistingFolder(local + "nested"));
}

TEST_P(CliRealServer, ChmodUsesSiteChmod)
{
    WriteFileBytes(temp.File("m.txt"), "x");
    ASSERT_EQ(Run({"put", temp.File("m.txt"), remote + "/m.txt"}).status, 0);
    const CliResult r = Run({"chmod", "640", remote + "/m.txt"});
    EXPECT_THAT(r.err, HasSubstr("<- SITE CHMOD 640 " + remote + "/m.txt\n"));
    struct stat st {};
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
    const CliResult r = RunCli({"--user", "nobody-here", "--password-env", "T2_BAD", "127.0.0.1:" + std::to_string(server.port), "pwd"},
                               {"T2_BAD=not-the-password"});
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, HasSubstr("!! ログインに失敗しました\n"));
    EXPECT_THAT(r.err, Not(HasSubstr("not-the-password")));
    EXPECT_EQ(r.out, "");
    const CliResult ok = Run({"pwd"});
    EXPECT_EQ(ok.status, 0);
    EXPECT_EQ(ok.out, "/\n"); // both servers land the login at their root
}

INSTANTIATE_TEST_SUITE_P(Modes, CliRealServer, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Passive" : "Active"; });

} // namespace
