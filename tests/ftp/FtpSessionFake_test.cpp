// The session against the scripted fake server: every test checks the exact
// command lines the client sent and the reports it made.
#include "ftp/FtpSession.h"

#include "support/TempFolder.h"
#include "support/ftp/RecordingListener.h"
#include "support/ftp/FakeSessionTest.h"
#include "support/ftp/FakeSteps.h"
#include "support/ftp/ScriptedFtpServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <dirent.h>
#include <sys/stat.h>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {


// What an anonymous login through Connect sends, in order. Every scripted test expects these first
// and checks its own commands after them.
const std::vector<std::string> kLoginCommands = {"USER anonymous", "PASS anon@example", "SYST", "FEAT"};

// Appends a test's own commands to the login commands, so each expectation lists only what the
// test itself sends.
std::vector<std::string> Login(std::vector<std::string> more)
{
    std::vector<std::string> all = kLoginCommands;
    all.insert(all.end(), more.begin(), more.end());
    return all;
}

// The names in a local folder, sorted.
std::vector<std::string> FolderNames(const std::string& folder)
{
    // Skips "." and "..", and sorting makes the result independent of readdir's order. A folder
    // that cannot be opened gives an empty list.
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(dir))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}


// Byte i is (i*131 + 7) % 251: i = 0 gives 7 and i = 1 gives 138. The values span 0..250 and
// repeat only every 251 bytes, so a chunk that is dropped, repeated or moved breaks the comparison
// with the received data.
std::string Bytes(std::size_t size)
{
    std::string out(size, '\0');
    for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<char>((i * 131 + 7) % 251);
    return out;
}

// The fixture supplies session, listener, Connect and Finish as used below.
class FtpSessionFake : public FakeSessionTest {};

// ---- replies ---------------------------------------------------------------

struct ReplyCase {
    // The exact bytes the server sends for NOOP. text is the reply as ReplyText gives it: line
    // ends become "\n" and the last line's end is dropped.
    std::string wire;
    int code;
    std::string text;
};

class ReplyReading : public FtpSessionFake, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(ReplyReading, CodeAndTextOfOneReply)
{
    const ReplyCase& c = GetParam();
    // A second NOOP with a plain reply follows each case, to show that the first reply was read
    // exactly to its end, with nothing left over and nothing read past it.
    ScriptedFtpServer server(ScriptedFtpServer::AnonymousLogin() + Steps{Ok("NOOP", c.wire), Ok("NOOP", "200 next\r\n")});
    ASSERT_TRUE(Connect(server));
    EXPECT_EQ(session.SendRaw("NOOP"), c.code);
    EXPECT_EQ(session.ReplyText(), c.text);
    // The next reply is read from where this one ended.
    EXPECT_EQ(session.SendRaw("NOOP"), 200);
    EXPECT_THAT(Finish(server), ElementsAreArray(Login({"NOOP", "NOOP"})));
}

// A multi-line reply ends only at a line with the first line's code followed by a space, so "230
// Done" ends the 230- block. The last case shows that text without three leading digits gives code
// 0 and still ends after one line.
INSTANTIATE_TEST_SUITE_P(
    Forms, ReplyReading,
    ::testing::Values(
        ReplyCase{"200 fine\r\n", 200, "200 fine"},
        ReplyCase{"230-Welcome\r\n230-to the site\r\n230 Done\r\n", 230, "230-Welcome\n230-to the site\n230 Done"},
        // Inner lines with another code, or the same code and a hyphen, do not end it.
        ReplyCase{"211-Status\r\n200 inner\r\n211-more\r\n 211 indented\r\n211 End\r\n", 211,
                  "211-Status\n200 inner\n211-more\n 211 indented\n211 End"},
        // Lines shorter than three characters stay in the text without a "\n".
        ReplyCase{"214-Help\r\nok\r\n214 end\r\n", 214, "214-Help\nok214 end"},
        ReplyCase{"214-Help\r\n214\r\n", 214, "214-Help\n214"},
        // A bare LF ends a line as well; stray CRs are dropped.
        ReplyCase{"250 a\rb\n", 250, "250 ab"},
        ReplyCase{"xyz no digits\r\n", 0, "xyz no digits"}));

TEST_F(FtpSessionFake, SilenceTimesOutWithCodeZero)
{
    // silent: the server reads NOOP and never answers it.
    ScriptedFtpServer server(ScriptedFtpServer::AnonymousLogin() + Steps{{.expect = "NOOP", .silent = true}});
    ASSERT_TRUE(Connect(server));
    // The timeout is 300 ms, and the checks allow 280 to 1500 ms for clock and scheduling slack.
    session.SetTimeout(300);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(session.SendRaw("NOOP"), 0);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(280));
    EXPECT_LT(waited, std::chrono::milliseconds(1500));
    // A reply that comes later would answer the next command: the session
    // says what happened and starts afresh.
    EXPECT_THAT(listener.Errors(), ElementsAre("サーバの応答がタイムアウトしました"));
    EXPECT_EQ(session.LastFailure(), FtpFailure::TimedOut);
    // The timeout closes the control connection, so the late reply cannot be mistaken for the
    // answer to a later command.
    EXPECT_FALSE(session.IsConnected());
    EXPECT_THAT(Finish(server), ElementsAreArray(Login({"NOOP"})));
}

TEST_F(FtpSessionFake, OverlongReplyLineDropsTheConnection)
{
    // One reply line ten characters longer than kMaxLineLength. The reply is dropped with code 0,
    // and the connection is closed and reported as one disconnect.
    ScriptedFtpServer server(ScriptedFtpServer::AnonymousLogin()
                             + Steps{Ok("NOOP", "200 " + std::string(FtpSession::kMaxLineLength + 10, 'x'))});
    ASSERT_TRUE(Connect(server));
    EXPECT_EQ(session.SendRaw("NOOP"), 0);
    EXPECT_THAT(listener.Errors(), ElementsAre("サーバの応答が長すぎます"));
    EXPECT_FALSE(session.IsConnected());
    EXPECT_EQ(listener.disconnected, 1);
}

TEST_F(FtpSessionFake, EndlessMultiLineReplyIsBounded)
{
    // Continuation lines, each well under the line limit, are added until the reply exceeds twice
    // kMaxReplyLength, so only the total-length bound can stop it.
    std::string wire;
    while (wire.size() <= 2 * FtpSession::kMaxReplyLength) wire += "220-still talking\r\n";
    ScriptedFtpServer server(ScriptedFtpServer::AnonymousLogin() + Steps{Ok("NOOP", wire)});
    ASSERT_TRUE(Connect(server));
    EXPECT_EQ(session.SendRaw("NOOP"), 0);
    EXPECT_THAT(listener.Errors(), ElementsAre("サーバの応答が長すぎます"));
    EXPECT_FALSE(session.IsConnected());
}

// ---- login ---------------------------------------------------------------

TEST_F(FtpSessionFake, UserAnsweredWith230LogsInWithoutPass)
{
    // USER answered with 230 completes the login, so no PASS is sent. The system type is the first
    // word after SYST's code, here "UNIX".
    ScriptedFtpServer server({Ok("USER web", "230-Hello\r\n230 Logged in.\r\n"), Ok("SYST", "215 UNIX Type: L8\r\n")});
    ASSERT_TRUE(session.Login("127.0.0.1", "web", "", server.Port(), true));
    EXPECT_TRUE(session.IsConnected());
    EXPECT_EQ(listener.connected, 1);
    EXPECT_EQ(session.SystemType(), "UNIX");
    // Finish ends the session: the disconnect is reported once, and QUIT is the last command
    // logged.
    EXPECT_THAT(Finish(server), ElementsAre("USER web", "SYST", "FEAT"));
    EXPECT_EQ(listener.disconnected, 1);
    EXPECT_EQ(listener.Of(FtpLogKind::Command).back(), "QUIT");
}

TEST_F(FtpSessionFake, RejectedPasswordFailsOnceAndClosesTheConnection)
{
    ScriptedFtpServer server({Ok("USER web", "331 Password required\r\n"), Ok("PASS wrong", "530 Login incorrect.\r\n")});
    // A 530 to PASS fails the login with a single error and no connected report, and the session
    // is left disconnected.
    EXPECT_FALSE(session.Login("127.0.0.1", "web", "wrong", server.Port(), true));
    EXPECT_FALSE(session.IsConnected());
    EXPECT_THAT(listener.Errors(), ElementsAre("ログインに失敗しました"));
    EXPECT_EQ(listener.connected, 0);
    server.Join(); // returns only because the client closed the connection
    EXPECT_THAT(server.Commands(), ElementsAre("USER web", "PASS wrong"));
    // Commands now fail as not connected.
    EXPECT_FALSE(session.ChangeDir("/"));
    EXPECT_EQ(listener.Errors().back(), "接続されていません");
}

TEST_F(FtpSessionFake, PasswordWithoutUserIsRefusedBeforeConnecting)
{
    ScriptedFtpServer server({});
    // An empty user with a password is refused before any connection is made, so not even the
    // greeting is logged.
    EXPECT_FALSE(session.Login("127.0.0.1", "", "secret", server.Port(), true));
    EXPECT_THAT(listener.Errors(), ElementsAre("ユーザ名が不正です"));
    EXPECT_THAT(listener.Of(FtpLogKind::Reply), IsEmpty()); // not even the greeting
}

TEST_F(FtpSessionFake, NobodyListeningGivesCannotConnect)
{
    int port = 0;
    {
        ScriptedFtpServer probe({});
        port = probe.Port();
        EXPECT_EQ(::getenv("NO_SUCH"), nullptr);
        // Connect once so the probe's thread ends, then the port is free.
        FtpSession other;
        other.SetTimeout(500);
        other.Login("127.0.0.1", "", "", port, true);
    }
    // Nothing listens on the probe's port any more, so the connect is refused. The error names the
    // host and port, and LastFailure is Refused.
    EXPECT_FALSE(session.Login("127.0.0.1", "", "", port, true));
    EXPECT_THAT(listener.Errors(), ElementsAre("接続を拒否されました： 127.0.0.1:" + std::to_string(port)));
    EXPECT_EQ(session.LastFailure(), FtpFailure::Refused);
}

TEST_F(FtpSessionFake, SystRefusedMeansUnixAndNoSiteCommand)
{
    // SYST answered 500 makes the session assume "UNIX", and no SITE command is sent, so FEAT
    // follows SYST directly.
    ScriptedFtpServer server({Ok("USER anonymous", "331 pw\r\n"), Ok("PASS anon@example", "230 ok\r\n"),
                              Ok("SYST", "500 Unknown command.\r\n")});
    ASSERT_TRUE(Connect(server));
    EXPECT_EQ(session.SystemType(), "UNIX");
    EXPECT_THAT(Finish(server), ElementsAreArray(kLoginCommands));
}

// secondCommand: whether the first reply should make the session send SITE DIRSTYLE a second time.
struct DirStyleCase {
    std::string reply;
    bool secondCommand;
};

class WindowsNtServer : public FtpSessionFake, public ::testing::WithParamInterface<DirStyleCase> {};

TEST_P(WindowsNtServer, DirStyleIsSwitchedBackToUnix)
{
    // The first reply decides. "…is on" makes the session send SITE DIRSTYLE once more, leaving
    // the style off. A reply of "…is off", or an error, needs no second command.
    ScriptedFtpServer server({Ok("USER anonymous", "331 pw\r\n"), Ok("PASS anon@example", "230 ok\r\n"),
                              Ok("SYST", "215 Windows_NT\r\n"), Ok("SITE DIRSTYLE", GetParam().reply),
                              Ok("SITE DIRSTYLE", "200 MSDOS-like directory output is off\r\n")});
    ASSERT_TRUE(Connect(server));
    EXPECT_EQ(session.SystemType(), "Windows_NT");
    std::vector<std::string> expected = {"USER anonymous", "PASS anon@example", "SYST", "SITE DIRSTYLE"};
    if (GetParam().secondCommand) expected.push_back("SITE DIRSTYLE");
    expected.push_back("FEAT");
    EXPECT_THAT(Finish(server), ElementsAreArray(expected));
}

INSTANTIATE_TEST_SUITE_P(Replies, WindowsNtServer,
                         ::testing::Values(DirStyleCase{"200 MSDOS-like directory output is on\r\n", true},
                                           DirStyleCase{"200 MSDOS-like directory output is off\r\n", false},
                                           DirStyleCase{"500 not understood\r\n", false}));

TEST_F(FtpSessionFake, ServerClosingWhileIdleIsNoticed)
{
    ScriptedFtpServer server(ScriptedFtpServer::AnonymousLogin()
                             + Steps{{.expect = "NOOP", .reply = "421 Timeout.\r\n", .closeAfter = true}});
    ASSERT_TRUE(Connect(server));
    EXPECT_EQ(session.SendRaw("NOOP"), 421);
    server.Join();
    // PollServerClose notices the closed connection without sending anything. The loss is logged
    // as a reply-kind line and reported as a disconnect, not as an error.
    EXPECT_TRUE(session.PollServerClose());
    EXPECT_FALSE(session.IsConnected());
    EXPECT_EQ(listener.disconnected, 1);
    EXPECT_EQ(listener.Of(FtpLogKind::Reply).back(), "サーバとの接続が切断されました");
    EXPECT_THAT(listener.Errors(), IsEmpty());
}

// ---- commands ------------------------------------------------------------

TEST_F(FtpSessionFake, DirectoryCommandsSendTheirExactForms)
{
    ScriptedFtpServer server(ScriptedFtpServer::AnonymousLogin()
                             + Steps{Ok("PWD", "257 \"/home/web\" is the current directory\r\n"),
                                     Ok("CWD /", "250 ok\r\n"), Ok("CWD 100% new", "550 no\r\n"),
                                     Ok("MKD a b", "257 \"/a b\" created\r\n"), Ok("MKD c", "250 ok\r\n"),
                                     Ok("RNFR old", "350 ready\r\n"), Ok("RNTO new", "250 ok\r\n"),
                                     Ok("RNFR missing", "550 no\r\n"), Ok("DELE x.txt", "250 ok\r\n"),
                                     Ok("RMD d", "250 ok\r\n"), Ok("TYPE I", "200 ok\r\n"),
                                     Ok("SITE CHMOD 644 x", "200 ok\r\n")});
    ASSERT_TRUE(Connect(server));
    std::string dir;
    EXPECT_TRUE(session.GetCurrentDir(dir));
    EXPECT_EQ(dir, "/home/web");
    // An empty folder name is sent as "CWD /".
    EXPECT_TRUE(session.ChangeDir(""));
    // A 550 makes ChangeDir false. The "%" is passed through unchanged.
    EXPECT_FALSE(session.ChangeDir("100% new"));
    EXPECT_TRUE(session.MakeDir("a b"));
    // MKD answered with 250 instead of 257 still counts as success.
    EXPECT_TRUE(session.MakeDir("c"));
    EXPECT_TRUE(session.Rename("old", "new"));
    // RNFR refused with 550 means RNTO is never sent.
    EXPECT_FALSE(session.Rename("missing", "other"));
    EXPECT_TRUE(session.DeleteFile("x.txt"));
    // With false, RemoveDir sends a single RMD and lists nothing.
    EXPECT_TRUE(session.RemoveDir("d", false));
    // 'i' is sent as "TYPE I" in upper case. 'X' is refused locally with an error, and nothing is
    // sent.
    EXPECT_TRUE(session.SetType('i'));
    EXPECT_FALSE(session.SetType('X'));
    EXPECT_EQ(session.SendRaw("SITE CHMOD 644 x"), 200);
    EXPECT_THAT(listener.Errors(), ElementsAre("転送モードが不正です"));
    // The four login commands come first, so the failed "CWD 100% new" is the seventh command
    // logged.
    EXPECT_THAT(Finish(server), ElementsAreArray(Login({"PWD", "CWD /", "CWD 100% new", "MKD a b", "MKD c",
                                                        "RNFR old", "RNTO new", "RNFR missing", "DELE x.txt",
                                                        "RMD d", "TYPE I", "SITE CHMOD 644 x"})));
    // The command is logged exactly as sent, "%" included.
    EXPECT_EQ(listener.Of(FtpLogKind::Command)[6], "CWD 100% new");
}

TEST_F(FtpSessionFake, LineBreakInAnArgumentIsRefusedAndNothingIsSent)
{
    ScriptedFtpServer server(ScriptedFtpServer::AnonymousLogin() + Steps{Ok("NOOP", "200 ok\r\n")});
    ASSERT_TRUE(Connect(server));
    // A CR, an LF or a NUL byte in any argument or raw command is refused before sending. Each of
    // the four attempts gives the same error and nothing reaches the server.
    EXPECT_FALSE(session.ChangeDir("a\r\nDELE important"));
    EXPECT_FALSE(session.DeleteFile("x\nRMD y"));
    EXPECT_EQ(session.SendRaw("SITE CHMOD 777 a\rb"), 0);
    EXPECT_FALSE(session.MakeDir(std::string("nul\0byte", 8)));
    EXPECT_EQ(listener.Errors(), std::vector<std::string>(4, "コマンドに改行文字が含まれています"));
    EXPECT_EQ(session.SendRaw("NOOP"), 200); // still in step with the server
    EXPECT_THAT(Finish(server), ElementsAreArray(Login({"NOOP"})));
}

TEST_F(FtpSessionFake, NotConnectedOperationsReportTheirTexts)
{
    // Five calls without a connection give four errors and log no command. Logout still returns
    // true.
    EXPECT_FALSE(session.List());
    EXPECT_FALSE(session.Download("a", "/nonexistent/x", false, true, nullptr));
    EXPECT_FALSE(session.Upload("/etc/hostname", "", true, 0, nullptr));
    EXPECT_EQ(session.SendRaw("NOOP"), 0);
    EXPECT_TRUE(session.Logout());
    EXPECT_THAT(listener.Errors(),
                ElementsAre("接続されていません", "接続されていません", "Not connected", "接続されていません"));
    EXPECT_THAT(listener.Of(FtpLogKind::Command), IsEmpty());
}

TEST_F(FtpSessionFake, ListenerExceptionIsShownAndTheOperationGoesOn)
{
    // Throws from OnReply on a 200 reply. The session catches the exception, reports it through
    // the same listener as one error, and SendRaw still returns 200.
    struct Throwing : RecordingListener {
        void OnReply(const std::string& text) override
        {
            RecordingListener::OnReply(text);
            // rfind at position 0 checks only for the "200" prefix.
            if (text.rfind("200", 0) == 0) throw std::runtime_error("listener failed");
        }
    } throwing;
    session.SetListener(&throwing);
    ScriptedFtpServer server(ScriptedFtpServer::AnonymousLogin() + Steps{Ok("NOOP", "200 ok\r\n")});
    ASSERT_TRUE(Connect(server));
    EXPECT_EQ(session.SendRaw("NOOP"), 200);
    EXPECT_THAT(throwing.Errors(), ElementsAre("予期せぬエラー"));
    Finish(server);
}

// ---- data connections and listings ---------------------------------------

const std::string kListing = "total 8\r\n"
                             "drwxr-xr-x   2 web  users  4096 Jan  5 12:34 public  html\r\n"
                             "-rw-r--r--   1 web  users  1532 Dec 31  2009 index.html\r\n";

TEST_F(FtpSessionFake, PassiveListingParsesEntriesAndReportsLines)
{
    ScriptedFtpServer server(ScriptedFtpServer::AnonymousLogin()
                             + Steps{Ok("TYPE A", "200 ok\r\n"), Pasv(),
                                     {.expect = "LIST -a", .reply = "150 Here it comes.\r\n", .data = FakeData::Send,
                                      .payload = kListing, .finalReply = "226 Done.\r\n"}});
    ASSERT_TRUE(Connect(server));
    // List with "-a" and List with no argument both send "LIST -a".
    ASSERT_TRUE(session.List("-a"));
    // The "total" line is not reported. Each entry line is reported without its CR LF and with its
    // inner spaces kept.
    EXPECT_THAT(listener.Of(FtpLogKind::ListingLine),
                ElementsAre("drwxr-xr-x   2 web  users  4096 Jan  5 12:34 public  html",
                            "-rw-r--r--   1 web  users  1532 Dec 31  2009 index.html"));
    FtpDirEntry entry;
    EXPECT_TRUE(session.NextEntry(entry));
    EXPECT_EQ(entry.name, "public  html"); // exactly as listed
    EXPECT_TRUE(entry.IsDirectory());
    EXPECT_FALSE(session.NextEntry(entry)); // the last one: false, but filled
    EXPECT_EQ(entry.name, "index.html");
    EXPECT_FALSE(session.NextEntry(entry));
    EXPECT_EQ(entry.name, "index.html"); // untouched
    EXPECT_EQ(session.PassivePort(), -1); // cleared with the data connection
    EXPECT_THAT(Finish(server), ElementsAreArray(Login({"TYPE A", "PASV", "LIST -a"})));
}

// names: the entries List should keep. An empty list means List fails, reporting an error and
// setting LastListWasEmpty.
struct ListingCase {
    std::string payload;
    std::vector<std::string> names;
};

class ListingCutting : public FtpSessionFake, public ::testing::WithParamInterface<ListingCase> {};

TEST_P(ListingCutting, LinesEndWithCrLfOrLf)
{
    ScriptedFtpServer server(ScriptedFtpServer::AnonymousLogin()
                             + Steps{Ok("TYPE A", "200 ok\r\n"), Pasv(),
                                     {.expect = "LIST -a", .reply = "125 open\r\n", .data = FakeData::Send,
                                      .payload = GetParam().payload, .finalReply = "226 Done.\r\n"}});
    ASSERT_TRUE(Connect(server));
    // List is true only when at least one entry remains after the dot folders and total lines are
    // dropped.
    EXPECT_EQ(session.List(), !GetParam().names.empty());
    std::vector<std::string> names;
    for (const FtpDirEntry& e : session.Entries()) names.push_back(e.name);
    EXPECT_EQ(names, GetParam().names);
    if (GetParam().names.empty()) {
        EXPECT_THAT(listener.Errors(), ElementsAre("ファイルがありません"));
        EXPECT_TRUE(session.LastListWasEmpty());
    }
    EXPECT_THAT(Finish(server), ElementsAreArray(Login({"TYPE A", "PASV", "LIST -a"})));
}

// Lines starting with "total", in any case and with or without a colon, are skipped, and blank
// lines are skipped too.
INSTANTIATE_TEST_SUITE_P(
    Payloads, ListingCutting,
    ::testing::Values(
        // The last line without its CR LF is lost.
        ListingCase{"-rw-r--r-- 1 a b 1 Jan 1 2020 one\r\n-rw-r--r-- 1 a b 1 Jan 1 2020 two", {"one"}},
        ListingCase{"TOTAL 3\r\nTotal: 3\r\n-rw-r--r-- 1 a b 1 Jan 1 2020 one\r\n", {"one"}},
        // Some servers end their lines with a bare LF.
        ListingCase{"-rw-r--r-- 1 a b 1 Jan 1 2020 one\n-rw-r--r-- 1 a b 1 Jan 1 2020 two\n", {"one", "two"}},
        ListingCase{"-rw-r--r-- 1 a b 1 Jan 1 2020 one\r\n\n-rw-r--r-- 1 a b 1 Jan 1 2020 two\r\n",
                    {"one", "two"}},
        // The folder itself and its parent are not entries.
        ListingCase{"drwxr-xr-x 2 a b 0 Jan 1 2020 .\r\ndrwxr-xr-x 2 a b 0 Jan 1 2020 ..\r\n", {}},
        ListingCase{"", {}},
        ListingCase{"total 0\r\n", {}}));

struct PasvCase {
    std::string reply;
    // Each {PORT} in reply is replaced by the fake server with its data port's two numbers, which
    // is why the accepted cases can list.
    std::string error; // "" when none is reported
    bool listed;
};

class HostilePasv : public FtpSessionFake, public ::testing::WithParamInterface<PasvCase> {};

TEST_P(HostilePasv, OnlySixByteFieldsOpenADataConnection)
{
    ScriptedFtpServer server(ScriptedFtpServer::AnonymousLogin()
                             + Steps{Ok("TYPE A", "200 ok\r\n"),
                                     {.expect = "PASV", .reply = GetParam().reply, .openPassive = true},
                                     {.expect = "LIST", .reply = "150 open\r\n", .data = FakeData::Send,
                                      .payload = kListing, .finalReply = "226 Done.\r\n"}});
    ASSERT_TRUE(Connect(server));
    EXPECT_EQ(session.List(), GetParam().listed);
    if (GetParam().error.empty())
        EXPECT_THAT(listener.Errors(), IsEmpty());
    else
        EXPECT_THAT(listener.Errors(), ElementsAre(GetParam().error));
    std::vector<std::string> expected = Login({"TYPE A", "PASV"});
    if (GetParam().listed) expected.push_back("LIST -a");
    EXPECT_THAT(Finish(server), ElementsAreArray(expected));
}

const std::string kBadPasv = "PASV応答が不正です";

// The first two replies are accepted and list: one lacks its closing parenthesis, and one uses "="
// with spaces. Too few numbers, a field of 300, port 0, letters or a negative field give the PASV
// error and no LIST. A 500 fails quietly with no error.
INSTANTIATE_TEST_SUITE_P(
    Replies, HostilePasv,
    ::testing::Values(PasvCase{"227 Entering Passive Mode (127,0,0,1,{PORT}\r\n", "", true},
                      PasvCase{"227 =127, 0 ,0,1, {PORT}\r\n", "", true},
                      PasvCase{"227 Entering Passive Mode (127,0,1,{PORT}).\r\n", kBadPasv, false},
                      PasvCase{"227 Entering Passive Mode (127,0,0,1,300,{PORT}).\r\n", kBadPasv, false},
                      PasvCase{"227 Entering Passive Mode (127,0,0,1,0,0).\r\n", kBadPasv, false},
                      PasvCase{"227 Entering Passive Mode (a,b,c,d,e,f).\r\n", kBadPasv, false},
                      PasvCase{"227 Entering Passive Mode (-1,0,0,1,{PORT}).\r\n", kBadPasv, false},
                      PasvCase{"500 PASV not understood\r\n", "", false}));

TEST_F(FtpSessionFake, PassiveConnectsToTheControlPeerWhateverHostTheReplyNames)
{
    ScriptedFtpServer server(ScriptedFtpServer::AnonymousLogin()
                             + Steps{Ok("TYPE A", "200 ok\r\n"),
                                     {.expect = "PASV", .reply = "227 Entering Passive Mode (192,0,2,10,{PORT}).\r\n",
                                      .openPassive = true},
                                     {.expect = "LIST", .reply = "150 open\r\n", .data = FakeData::Send,
                                      .payload = kListing, .finalReply = "226 Done.\r\n"}});
    ASSERT_TRUE(Connect(server));
    EXPECT_TRUE(session.List());
    EXPECT_EQ(session.Entries().size(), 2u);
    EXPECT_THAT(Finish(server), ElementsAreArray(Login({"TYPE A", "PASV", "LIST -a"})));
}

// The first of the PORT command's six numbers are the control connection's
// local address; the data must come from the server's own address.
TEST_F(FtpSessionFake, ActiveModeAcceptsOnlyTheServersAddress)
{
    // Each address gets a fresh session, listener and server, so the errors of one case cannot
    // carry into the other.
    for (const std::string from : {"127.0.0.1", "127.0.0.2"}) {
        RecordingListener local;
        FtpSession s;
        s.SetListener(&local);
        s.SetTimeout(800);
        ScriptedFtpServer server(ScriptedFtpServer::AnonymousLogin()
                                 + Steps{Ok("TYPE A", "200 ok\r\n"), {.expect = "PORT", .reply = "200 PORT ok\r\n"},
                                         {.expect = "LIST", .reply = "150 open\r\n", .data = FakeData::Send,
                                          .payload = kListing, .finalReply = "226 Done.\r\n", .activeFrom = from}});
        // false selects active mode, so PORT is sent instead of PASV.
        ASSERT_TRUE(s.Login("127.0.0.1", "", "", server.Port(), false));
        const bool listed = s.List();
        s.Logout();
        server.Join();
        const std::vector<std::string> commands = server.Commands();
        ASSERT_GE(commands.size(), 7u);
        // commands[5] is the PORT after the four login commands and TYPE A. Its first four numbers
        // are the client's control address, 127.0.0.1.
        EXPECT_EQ(commands[5].rfind("PORT 127,0,0,1,", 0), 0u) << commands[5];
        EXPECT_EQ(commands[6], "LIST -a");
        if (from == "127.0.0.1") {
            EXPECT_TRUE(listed);
            EXPECT_THAT(local.Errors(), IsEmpty());
        } else {
            EXPECT_FALSE(listed);
            EXPECT_THAT(local.Errors(), ElementsAre("データ接続の確立に失敗しました"));
        }
    }
}

TEST_F(FtpSessionFake, ListingWithTooManyEntriesFails)
{
    std::string payload;
    // The loop runs kMaxListingEntries + 1 times, one line over the bound. The whole listing fails
    // and no entries are kept, rather than a shortened list.
    for (std::size_t i = 0; i <= FtpSession::kMaxListingEntries; ++i) payload += "x\r\n";
    ScriptedFtpServer server(ScriptedFtpServer::AnonymousLogin()
                             + Steps{Ok("TYPE A", "200 ok\r\n"), Pasv(),
                                     {.expect = "LIST", .reply = "150 open\r\n", .data = FakeData::Send,
                                      .payload = payload, .finalReply = "226 Done.\r\n"}});
    ASSERT_TRUE(Connect(server));
    EXPECT_FALSE(session.List());
    EXPECT_TRUE(session.Entries().empty());
    EXPECT_THAT(listener.Errors(), ElementsAre("ファイル一覧の項目が多すぎます"));
    Finish(server);
}

TEST_F(FtpSessionFake, ListingLineWithoutEndFails)
{
    // Three line lengths of data with no line end at all. The line limit stops the listing instead
    // of an unbounded buffer.
    ScriptedFtpServer server(ScriptedFtpServer::AnonymousLogin()
                             + Steps{Ok("TYPE A", "200 ok\r\n"), Pasv(),
                                     {.expect = "LIST", .reply = "150 open\r\n", .data = FakeData::Send,
                                      .payload = std::string(FtpSession::kMaxLineLength * 3, 'y'),
                                      .finalReply = "226 Done.\r\n"}});
    ASSERT_TRUE(Connect(server));
    EXPECT_FALSE(session.List());
    EXPECT_THAT(listener.Errors(), ElementsAre("ファイル一覧の行が長すぎます"));
    Finish(server);
}

TEST_F(FtpSessionFake, RecursiveRemovalRefusesNamesThatLeaveTheFolder)
{
    // The listing holds "." and "..", which are skipped, then ok.txt and a folder named
    // "../../etc". ok.txt is deleted first. The bad name then stops the removal with an error
    // naming it, so no further CWD or RMD is sent.
    ScriptedFtpServer server(
        ScriptedFtpServer::AnonymousLogin()
        + Steps{Ok("PWD", "257 \"/\"\r\n"), Ok("CWD victim", "250 ok\r\n"), Ok("TYPE A", "200 ok\r\n"), Pasv(),
                {.expect = "LIST", .reply = "150 open\r\n", .data = FakeData::Send,
                 .payload = "drwxr-xr-x 2 a b 0 Jan 1 2020 .\r\ndrwxr-xr-x 2 a b 0 Jan 1 2020 ..\r\n"
                            "-rw-r--r-- 1 a b 1 Jan 1 2020 ok.txt\r\ndrwxr-xr-x 2 a b 0 Jan 1 2020 ../../etc\r\n",
                 .finalReply = "226 Done.\r\n"},
                Ok("DELE ok.txt", "250 ok\r\n")});
    ASSERT_TRUE(Connect(server));
    EXPECT_FALSE(session.RemoveDir("victim", true));
    EXPECT_THAT(listener.Errors(), ElementsAre("不正なファイル名です： ../../etc"));
    EXPECT_THAT(Finish(server), ElementsAreArray(Login({"PWD", "CWD victim", "TYPE A", "PASV", "LIST -a", "DELE ok.txt"})));
}

// ---- transfers -------------------------------------------------------------

TEST_F(FtpSessionFake, UploadWithRefusedRestSendsTheWholeFile)
{
    TempFolder folder;
    const std::string content = Bytes(10000);
    WriteFileBytes(folder.File("up.bin"), content);
    // REST 1000 refused with 502: STOR is sent with no offset and carries the whole file.
    ScriptedFtpServer server(ScriptedFtpServer::AnonymousLogin()
                             + Steps{Ok("TYPE I", "200 ok\r\n"), Pasv(), Ok("REST 1000", "502 REST not implemented\r\n"),
                                     {.expect = "STOR up.bin", .reply = "150 ok\r\n", .data = FakeData::Receive,
                                      .finalReply = "226 Stored.\r\n"}});
    ASSERT_TRUE(Connect(server));
    std::vector<std::uint64_t> progress;
    EXPECT_TRUE(session.Upload(folder.File("up.bin"), "", true, 1000, [&](std::uint64_t n) { progress.push_back(n); }));
    EXPECT_THAT(Finish(server), ElementsAreArray(Login({"TYPE I", "PASV", "REST 1000", "STOR up.bin"})));
    EXPECT_EQ(server.Received(), content);
    // Progress gives the running total after each block of at most 4096 bytes, then once more at
    // the end: 4096, 8192, 10000, 10000.
    EXPECT_THAT(progress, ElementsAre(4096u, 8192u, 10000u, 10000u));
}

TEST_F(FtpSessionFake, UploadWithAcceptedRestSendsTheTail)
{
    TempFolder folder;
    const std::string content = Bytes(5000);
    WriteFileBytes(folder.File("up.bin"), content);
    // REST accepted with 350: only the bytes from offset 1000 are sent, and the given remote name
    // replaces the local one in STOR.
    ScriptedFtpServer server(ScriptedFtpServer::AnonymousLogin()
                             + Steps{Ok("TYPE I", "200 ok\r\n"), Pasv(), Ok("REST 1000", "350 Restarting.\r\n"),
                                     {.expect = "STOR remote name.txt", .reply = "125 ok\r\n",
                                      .data = FakeData::Receive, .finalReply = "226 Stored.\r\n"}});
    ASSERT_TRUE(Connect(server));
    std::vector<std::uint64_t> progress;
    EXPECT_TRUE(session.Upload(folder.File("up.bin"), "remote name.txt", true, 1000,
                               [&](std::uint64_t n) { progress.push_back(n); }));
    EXPECT_THAT(Finish(server), ElementsAreArray(Login({"TYPE I", "PASV", "REST 1000", "STOR remote name.txt"})));
    EXPECT_EQ(server.Received(), content.substr(1000));
    // The totals include the skipped offset: the 4000-byte tail goes in one block, giving 1000 +
    // 4000 = 5000, and the end report repeats 5000.
    EXPECT_THAT(progress, ElementsAre(5000u, 5000u));
}

TEST_F(FtpSessionFake, EmptyFileUploadCallsProgressOnceWithZero)
{
    TempFolder folder;
    WriteFileBytes(folder.File("empty"), "");
    ScriptedFtpServer server(ScriptedFtpServer::AnonymousLogin()
                             + Steps{Ok("TYPE I", "200 ok\r\n"), Pasv(),
                                     {.expect = "STOR empty", .reply = "150 ok\r\n", .data = FakeData::Receive,
                                      .finalReply = "226 Stored.\r\n"}});
    ASSERT_TRUE(Connect(server));
    std::vector<std::uint64_t> progress;
    EXPECT_TRUE(session.Upload(folder.File("empty"), "", true, 0, [&](std::uint64_t n) { progress.push_back(n); }));
    // An empty file sends no block, so the only progress call is the final one, with 0.
    EXPECT_THAT(progress, ElementsAre(0u));
    EXPECT_THAT(Finish(server), ElementsAreArray(Login({"TYPE I", "PASV", "STOR empty"})));
}

TEST_F(FtpSessionFake, UploadRejectedByTheClosingReplyFails)
{
    TempFolder folder;
    WriteFileBytes(folder.File("f"), Bytes(100));
    ScriptedFtpServer server(ScriptedFtpServer::AnonymousLogin()
                             + Steps{Ok("TYPE I", "200 ok\r\n"), Pasv(),
                                     {.expect = "STOR f", .reply = "150 ok\r\n", .data = FakeData::Receive,
                                      .finalReply = "452 Insufficient storage space.\r\n"}});
    ASSERT_TRUE(Connect(server));
    // The data is accepted, but the closing reply of 452 makes Upload fail.
    EXPECT_FALSE(session.Upload(folder.File("f"), "", true, 0, nullptr));
    Finish(server);
}

TEST_F(FtpSessionFake, UploadOfAMissingFileSendsNothing)
{
    ScriptedFtpServer server(ScriptedFtpServer::AnonymousLogin());
    ASSERT_TRUE(Connect(server));
    // The local file is opened before any command is sent, so nothing follows the login and the
    // error names the path.
    EXPECT_FALSE(session.Upload("/nonexistent/file.bin", "", true, 0, nullptr));
    EXPECT_THAT(listener.Errors(), ElementsAre("ファイルを開けません： /nonexistent/file.bin"));
    EXPECT_THAT(Finish(server), ElementsAreArray(kLoginCommands));
}

TEST_F(FtpSessionFake, DownloadCreatesTheFolderChain)
{
    TempFolder folder;
    const std::string content = Bytes(9000);
    ScriptedFtpServer server(ScriptedFtpServer::AnonymousLogin()
                             + Steps{Ok("TYPE I", "200 ok\r\n"), Pasv(),
                                     {.expect = "RETR data.bin", .reply = "150 ok\r\n", .data = FakeData::Send,
                                      .payload = content, .finalReply = "226 Done.\r\n"}});
    ASSERT_TRUE(Connect(server));
    // The folders a, b and c do not exist yet. Download creates each missing one before writing
    // the file.
    const std::string target = folder.File("a/b/c/data.bin");
    EXPECT_TRUE(session.Download("data.bin", target, true, true, nullptr));
    EXPECT_EQ(ReadFileBytes(target), content);
    EXPECT_THAT(Finish(server), ElementsAreArray(Login({"TYPE I", "PASV", "RETR data.bin"})));
}

TEST_F(FtpSessionFake, DownloadOntoAnExistingFileWithFailIfExistsSendsNothing)
{
    TempFolder folder;
    WriteFileBytes(folder.File("x"), "keep");
    ScriptedFtpServer server(ScriptedFtpServer::AnonymousLogin());
    ASSERT_TRUE(Connect(server));
    // With the third argument true, an existing target fails the download before TYPE or RETR is
    // sent, and the file keeps its content.
    EXPECT_FALSE(session.Download("x", folder.File("x"), true, true, nullptr));
    EXPECT_THAT(listener.Errors(), ElementsAre("既にファイルが存在しています"));
    EXPECT_EQ(ReadFileBytes(folder.File("x")), "keep");
    EXPECT_THAT(Finish(server), ElementsAreArray(kLoginCommands));
}

TEST_F(FtpSessionFake, RefusedRetrKeepsTheExistingFile)
{
    TempFolder folder;
    WriteFileBytes(folder.File("x"), "old content of twenty");
    ScriptedFtpServer server(ScriptedFtpServer::AnonymousLogin()
                             + Steps{Ok("TYPE I", "200 ok\r\n"), Pasv(), Ok("RETR x", "550 No such file.\r\n")});
    ASSERT_TRUE(Connect(server));
    // An existing target may be replaced here, but RETR refused with 550 leaves it untouched with
    // no temporary file beside it. A refused RETR sets LastFailure to Refused without reporting an
    // error.
    EXPECT_FALSE(session.Download("x", folder.File("x"), false, true, nullptr));
    EXPECT_EQ(ReadFileBytes(folder.File("x")), "old content of twenty");
    EXPECT_THAT(FolderNames(folder.Path()), ElementsAre("x")); // no temporary file left
    EXPECT_EQ(session.LastFailure(), FtpFailure::Refused);
    EXPECT_THAT(listener.Errors(), IsEmpty());
    EXPECT_THAT(Finish(server), ElementsAreArray(Login({"TYPE I", "PASV", "RETR x"})));
}

TEST_F(FtpSessionFake, CloseInTheMiddleOfADownloadFailsAndKeepsTheOldFile)
{
    TempFolder folder;
    WriteFileBytes(folder.File("big"), "old");
    const std::string content = Bytes(200000);
    ScriptedFtpServer server(ScriptedFtpServer::AnonymousLogin()
                             + Steps{Ok("TYPE I", "200 ok\r\n"), Pasv(),
                                     {.expect = "RETR big", .reply = "150 ok\r\n", .data = FakeData::SendPartAndDrop,
                                      .payload = content}});
    ASSERT_TRUE(Connect(server));
    // The server drops the connection mid-transfer. The old content stays, the failure is
    // ServerClosed, and the lost connection is reported once as a disconnect.
    EXPECT_FALSE(session.Download("big", folder.File("big"), false, true, nullptr));
    EXPECT_EQ(ReadFileBytes(folder.File("big")), "old");
    EXPECT_THAT(FolderNames(folder.Path()), ElementsAre("big"));
    EXPECT_EQ(session.LastFailure(), FtpFailure::ServerClosed);
    EXPECT_FALSE(session.IsConnected());
    EXPECT_EQ(listener.disconnected, 1);
    EXPECT_EQ(listener.Of(FtpLogKind::Reply).back(), "サーバとの接続が切断されました");
    server.Join();
    EXPECT_THAT(server.Commands(), ElementsAreArray(Login({"TYPE I", "PASV", "RETR big"})));
}

TEST_F(FtpSessionFake, DownloadAbortedByTheServerFails)
{
    TempFolder folder;
    ScriptedFtpServer server(ScriptedFtpServer::AnonymousLogin()
                             + Steps{Ok("TYPE I", "200 ok\r\n"), Pasv(),
                                     {.expect = "RETR f", .reply = "150 ok\r\n", .data = FakeData::Send,
                                      .payload = Bytes(1000), .finalReply = "426 Connection closed; aborted.\r\n"}});
    ASSERT_TRUE(Connect(server));
    // A 426 after the data fails the download, but the control connection stays open.
    EXPECT_FALSE(session.Download("f", folder.File("f"), false, true, nullptr));
    EXPECT_TRUE(session.IsConnected());
    Finish(server);
}

TEST_F(FtpSessionFake, StalledDataConnectionTimesOut)
{
    TempFolder folder;
    ScriptedFtpServer server(ScriptedFtpServer::AnonymousLogin()
                             + Steps{Ok("TYPE I", "200 ok\r\n"), Pasv(),
                                     {.expect = "RETR f", .reply = "150 ok\r\n", .data = FakeData::SendAndHang,
                                      .payload = Bytes(100), .finalReply = "226 late\r\n"}});
    ASSERT_TRUE(Connect(server));
    // The data stalls after 100 bytes. The 400 ms timeout ends the transfer within 400*2 + 300 ms
    // in all, and no partial file is left.
    session.SetTimeout(400);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(session.Download("f", folder.File("f"), false, true, nullptr));
    // One deadline for the stall, and a short grace for the closing reply.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(400 * 2 + 300));
    EXPECT_THAT(listener.Errors(), ElementsAre("データ転送がタイムアウトしました"));
    EXPECT_EQ(session.LastFailure(), FtpFailure::TimedOut);
    EXPECT_THAT(FolderNames(folder.Path()), IsEmpty());
    Finish(server);
}

TEST_F(FtpSessionFake, CancelStopsADownloadOnlyWithAProgressFunction)
{
    TempFolder folder;
    const std::string content = Bytes(100000);
    const Steps retr = {Ok("TYPE I", "200 ok\r\n"), Pasv(),
                        {.expect = "RETR f", .reply = "150 ok\r\n", .data = FakeData::Send, .payload = content,
                         .finalReply = "226 Done.\r\n"}};
    // The type is sent once: it has not changed for the second download.
    ScriptedFtpServer server(ScriptedFtpServer::AnonymousLogin() + retr + Steps(retr.begin() + 1, retr.end()));
    ASSERT_TRUE(Connect(server));

    // With no progress function, the cancel flag is not checked, so the whole file arrives despite
    // cancel being set.
    session.SetCancel(true);
    EXPECT_TRUE(session.Download("f", folder.File("whole"), false, true, nullptr));
    EXPECT_EQ(ReadFileBytes(folder.File("whole")), content);

    session.SetCancel(false);
    int calls = 0;
    // The callback sets cancel on its second call. The transfer stops after that block, fails as
    // Cancelled, and the partial file is removed.
    EXPECT_FALSE(session.Download("f", folder.File("part"), false, true, [&](std::uint64_t) {
        if (++calls == 2) session.SetCancel(true);
    }));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(session.LastFailure(), FtpFailure::Cancelled);
    // A cancelled download leaves nothing half-written behind.
    EXPECT_THAT(FolderNames(folder.Path()), ElementsAre("whole"));
    Finish(server);
}

} // namespace
