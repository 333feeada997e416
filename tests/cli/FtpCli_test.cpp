// tagloom2-ftp without a real server: usage errors, and the scripted fake
// server for login failure, the ls columns and hostile listing names.
#include "CliRun.h"

#include "ftp/ListingParser.h"
#include "support/TempFolder.h"
#include "support/ftp/ScriptedFtpServer.h"

#include "base/Paths.h"

#include <chrono>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Each parameter is the argument list without the program name.
class UsageErrors : public ::testing::TestWithParam<std::vector<std::string>> {};

// Every case must fail as a usage error: status 2, the usage text on standard error, and nothing
// on standard output.
TEST_P(UsageErrors, ExitWithTwoAndTheUsageText)
{
    const CliResult r = RunCli(GetParam());
    EXPECT_EQ(r.status, 2);
    EXPECT_THAT(r.err, HasSubstr("usage: tagloom2-ftp"));
    EXPECT_EQ(r.out, "");
}

// Cases, in order: no arguments, no command, an unknown command, port 0, a port above 65535, a
// port that is not a number, an unknown --type, a negative --timeout, an unknown option, a
// --password-env variable that is not set, get with one operand, a chmod mode written as letters,
// an unknown rmdir flag, and an extra operand.
INSTANTIATE_TEST_SUITE_P(
    Cases, UsageErrors,
    ::testing::Values(std::vector<std::string>{}, std::vector<std::string>{"host"},
                      std::vector<std::string>{"host", "fly"}, std::vector<std::string>{"host:0", "pwd"},
                      std::vector<std::string>{"host:70000", "pwd"}, std::vector<std::string>{"host:x", "pwd"},
                      std::vector<std::string>{"--type", "ebcdic", "host", "pwd"},
                      std::vector<std::string>{"--timeout", "-1", "host", "pwd"},
                      std::vector<std::string>{"--bogus", "host", "pwd"},
                      std::vector<std::string>{"--user", "u", "--password-env", "TAGLOOM2_NO_SUCH_VARIABLE", "host", "pwd"},
                      std::vector<std::string>{"host", "get", "only-one"},
                      std::vector<std::string>{"host", "chmod", "u+x", "file"},
                      std::vector<std::string>{"host", "rmdir", "-x", "dir"},
                      std::vector<std::string>{"host", "pwd", "extra"}));

// Join comes before Commands, so the command list is read only once the server side is done with
// its script.
std::vector<std::string> CommandsOf(ScriptedFtpServer& server)
{
    server.Join();
    return server.Commands();
}

TEST(FtpCli, FailedLoginExitsWithOneAndNeverPrintsThePassword)
{
    // The script ends after the 530 reply, so any further command from the program would not match
    // it.
    ScriptedFtpServer server(std::vector<FakeStep>{{.expect = "USER web", .reply = "331 Password required\r\n"},
                                                   {.expect = "PASS open sesame", .reply = "530 Login incorrect.\r\n"}});
    const CliResult r = RunCli({"--user", "web", "--password-env", "TAGLOOM2_TEST_PW",
                                "127.0.0.1:" + std::to_string(server.Port()), "pwd"},
                               {"TAGLOOM2_TEST_PW=open sesame"});
    EXPECT_EQ(r.status, 1);
    // "->" lines are server replies and "<-" lines are commands sent, with CRLF shown as "\n". The
    // 220 greeting appears though it is not a script step. PASS is masked here, while the server
    // still receives the real password.
    EXPECT_EQ(r.err, "-> 220 fake server ready\n<- USER web\n-> 331 Password required\n<- PASS *****\n"
                     "-> 530 Login incorrect.\n!! ログインに失敗しました\n");
    EXPECT_THAT(r.err, Not(HasSubstr("sesame")));
    EXPECT_THAT(CommandsOf(server), ElementsAre("USER web", "PASS open sesame"));
}

// Builds an anonymous session that optionally enters cwd. It then switches to TYPE A, opens a
// passive data connection, and answers `command` by sending `listing` over it, followed by 226.
std::vector<FakeStep> kListSteps(const std::string& listing, const std::string& command, const std::string& cwd = {})
{
    std::vector<FakeStep> steps = ScriptedFtpServer::AnonymousLogin();
    if (!cwd.empty()) steps.push_back({.expect = "CWD " + cwd, .reply = "250 ok\r\n"});
    steps.push_back({.expect = "TYPE A", .reply = "200 ok\r\n"});
    steps.push_back({.expect = "PASV", .reply = "227 Entering Passive Mode ({PASV}).\r\n", .openPassive = true});
    steps.push_back({.expect = command, .reply = "150 open\r\n", .data = FakeData::Send, .payload = listing,
                     .finalReply = "226 done\r\n"});
    return steps;
}

TEST(FtpCli, LsPrintsPermissionsOwnerSizeDateAndName)
{
    // The listing has a "total" line that must not become an entry, and a folder whose name
    // contains a space.
    ScriptedFtpServer server(kListSteps("total 2\r\n"
                                        "drwxr-xr-x   2 web  users  4096 Dec 31  2009 public html\r\n"
                                        "-rw-r-----   1 ann  users  1532 Jan  2  2010 index.html\r\n",
                                        "LIST -a", "www"));
    const CliResult r = RunCli({"127.0.0.1:" + std::to_string(server.Port()), "ls", "www"});
    EXPECT_EQ(r.status, 0) << r.err;
    std::int64_t dirTime = 0;
    std::int64_t fileTime = 0;
    // Expected dates go through the same ParseListingDate and FormatEntryDate calls, so the test
    // does not hard-code the printed date format.
    ASSERT_TRUE(ParseListingDate("Dec", "31", "2009", 0, dirTime));
    ASSERT_TRUE(ParseListingDate("Jan", "2", "2010", 0, fileTime));
    // Tab-separated columns: permissions, owner, size, date, name. The folder's size column is
    // empty, and "public html" keeps its blank.
    EXPECT_EQ(r.out, "drwxr-xr-x\tweb\t\t" + FormatEntryDate(dirTime) + "\tpublic html\n"
                     "-rw-r-----\tann\t1532\t" + FormatEntryDate(fileTime) + "\tindex.html\n");
    // The folder is entered, not named to LIST.
    EXPECT_THAT(CommandsOf(server), ElementsAre("USER anonymous", "PASS anon@example", "SYST", "FEAT", "CWD www",
                                                "TYPE A", "PASV", "LIST -a", "QUIT"));
}

TEST(FtpCli, GetdirRefusesListedNamesThatLeaveTheTargetFolder)
{
    TempFolder temp;
    // Script: login, CWD site, the listing steps without their own login steps (which would
    // repeat), then a binary download of ok.txt only.
    std::vector<FakeStep> steps = ScriptedFtpServer::AnonymousLogin();
    steps.push_back({.expect = "CWD site", .reply = "250 ok\r\n"});
    // Three listed names: one that climbs out with "../", one that is just "..", and one ordinary
    // name.
    for (const FakeStep& s : kListSteps("-rw-r--r-- 1 a b 3 Jan 1 2020 ../escape.txt\r\n"
                                        "-rw-r--r-- 1 a b 3 Jan 1 2020 ..\r\n"
                                        "-rw-r--r-- 1 a b 3 Jan 1 2020 ok.txt\r\n",
                                        "LIST -a"))
        if (s.expect != "USER anonymous" && s.expect != "PASS anon@example" && s.expect != "SYST" && s.expect != "FEAT")
            steps.push_back(s);
    steps.push_back({.expect = "TYPE I", .reply = "200 ok\r\n"});
    steps.push_back({.expect = "PASV", .reply = "227 Entering Passive Mode ({PASV}).\r\n", .openPassive = true});
    steps.push_back({.expect = "RETR ok.txt", .reply = "150 open\r\n", .data = FakeData::Send, .payload = "abc",
                     .finalReply = "226 done\r\n"});
    ScriptedFtpServer server(steps);
    // The target is two levels inside temp, so an escaping "../escape.txt" would land at
    // temp/in/escape.txt, which is checked below.
    const std::string target = temp.File("in/deeper");
    const CliResult r = RunCli({"127.0.0.1:" + std::to_string(server.Port()), "getdir", "site", target});
    // The refused name makes the run fail, yet ok.txt is still downloaded.
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, HasSubstr("!! 不正なファイル名です： ../escape.txt\n"));
    EXPECT_EQ(ReadFileBytes(target + "/ok.txt"), "abc");
    EXPECT_FALSE(paths::IsExistingFile(temp.File("in/escape.txt")));
    // No RETR is sent for either dotted name.
    EXPECT_THAT(CommandsOf(server), ElementsAre("USER anonymous", "PASS anon@example", "SYST", "FEAT", "CWD site",
                                                "TYPE A", "PASV", "LIST -a", "TYPE I", "PASV", "RETR ok.txt", "QUIT"));
}

TEST(FtpCli, ActiveModeAndTimeoutOptionsReachTheSession)
{
    std::vector<FakeStep> steps = ScriptedFtpServer::AnonymousLogin();
    // In active mode PORT takes the place of PASV. The LIST step is silent, so the server never
    // answers and only the one-second timeout can end the run.
    steps.insert(steps.end(), {{.expect = "TYPE A", .reply = "200 ok\r\n"},
                                                     {.expect = "PORT", .reply = "200 ok\r\n"},
                                                     {.expect = "LIST", .silent = true}});
    ScriptedFtpServer server(steps);
    const auto start = std::chrono::steady_clock::now();
    const CliResult r = RunCli({"--active", "--timeout", "1", "127.0.0.1:" + std::to_string(server.Port()), "ls"});
    // Eight seconds is well above the timeout, but short enough to catch a run that hangs on the
    // silent LIST.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
    EXPECT_EQ(r.status, 1);
    const std::vector<std::string> commands = CommandsOf(server);
    // Commands 0–3 are USER, PASS, SYST and FEAT; 4 is TYPE A; so 5 is PORT. rfind with position 0
    // is a prefix test for the loopback address in PORT's comma form.
    ASSERT_GE(commands.size(), 7u);
    EXPECT_EQ(commands[5].rfind("PORT 127,0,0,1,", 0), 0u);
}

} // namespace
