// The session against the scripted fake server, for the faults and choices
// real servers seldom show: a greeting that never comes, names that do not
// resolve, a server that insists on TLS, EPSV offered or refused, a LIST
// option taken for a name, a listing refused after it began, and ASCII line
// ends. Each test checks the exact commands sent and the cause recorded.
#include "ftp/FtpSession.h"

#include "support/TempFolder.h"
#include "support/ftp/RecordingListener.h"
#include "support/ftp/FakeSessionTest.h"
#include "support/ftp/FakeSteps.h"
#include "support/ftp/ScriptedFtpServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {


// One scripted EPSV exchange: the step expects the EPSV command, answers with a 229 reply and sets
// openPassive, because each script below follows it with a step that moves data.
FakeStep Epsv() { return {.expect = "EPSV", .reply = "229 Entering Extended Passive Mode {EPSV}\r\n", .openPassive = true}; }

// A login whose FEAT offers `features` (one per line).
Steps LoginOffering(const std::string& features)
{
    // Starts from the standard anonymous login script, whose last step (per Login() below) is
    // FEAT.
    Steps steps = ScriptedFtpServer::AnonymousLogin();
    steps.back() = Ok("FEAT", "211-Features:\r\n" + features + "211 End\r\n");
    return steps;
}

// Builds the command list expected from a whole session: the four login commands, then `more`; for
// example Login({"TYPE A"}) gives five entries with "TYPE A" last.
std::vector<std::string> Login(std::vector<std::string> more)
{
    std::vector<std::string> all = {"USER anonymous", "PASS anon@example", "SYST", "FEAT"};
    all.insert(all.end(), more.begin(), more.end());
    return all;
}

// A single Unix-style listing line ending in CRLF; the listing tests read its name back as
// "one.txt".
const std::string kOneFile = "-rw-r--r-- 1 a b 3 Jan 1 2020 one.txt\r\n";

class FtpSessionFaults : public FakeSessionTest {};

TEST_F(FtpSessionFaults, GreetingThatNeverComesTakesOneTimeoutAndSaysSo)
{
    // No steps and an empty greeting, so the server accepts the connection but never says
    // anything.
    ScriptedFtpServer server({}, "");
    // The bounds below treat 600 as milliseconds: the wait must be at least 550 and under 1100, so
    // a second full time-out would fail the check.
    session.SetTimeout(600);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Connect(server));
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(550));
    EXPECT_LT(waited, std::chrono::milliseconds(1100)); // not twice the time-out
    EXPECT_THAT(listener.Errors(), ElementsAre("サーバから1秒以内に応答がありません"));
    EXPECT_EQ(session.LastFailure(), FtpFailure::TimedOut);
    // No command may be sent before a greeting arrives.
    EXPECT_THAT(listener.Of(FtpLogKind::Command), IsEmpty());
}

// 切断 during a login: a server silent after the greeting, after USER or
// after PASS gives way at once, never after the whole time-out.
TEST_F(FtpSessionFaults, ACancelEndsALoginWhereverTheServerFallsSilent)
{
    // Each case pairs a script with the commands the listener should log. Case 0 has no greeting
    // at all, case 1 goes silent after USER, and case 2 goes silent after PASS.
    const std::vector<std::pair<Steps, std::vector<std::string>>> cases = {
        {{}, {}},
        {{{.expect = "USER", .silent = true}}, {"USER anonymous"}},
        {{{.expect = "USER", .reply = "331 password\r\n"}, {.expect = "PASS", .silent = true}},
         {"USER anonymous", "PASS anon@example"}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Only case 0 gets an empty greeting; the others are greeted and then stall at the step
        // marked silent.
        ScriptedFtpServer server(cases[i].first, i == 0 ? "" : "220 fake server ready\r\n");
        RecordingListener log;
        FtpSession login;
        login.SetListener(&log);
        // The time-out is set far above the two-second wait below, so a prompt return can only
        // come from the cancel, not from a time-out.
        login.SetTimeout(20000);
        auto done = std::async(std::launch::async, [&] { return login.Login("127.0.0.1", "", "", server.Port(), true); });
        // Gives Login time to reach its blocking wait before the cancel is set.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const auto start = std::chrono::steady_clock::now();
        login.SetCancel(true);
        // The ASSERT stops the whole test at the first case that hangs, and the case index is
        // streamed to identify it.
        ASSERT_EQ(done.wait_for(std::chrono::seconds(2)), std::future_status::ready) << i;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << i;
        EXPECT_FALSE(done.get()) << i;
        EXPECT_EQ(login.LastFailure(), FtpFailure::Cancelled) << i;
        EXPECT_FALSE(login.IsConnected()) << i;
        EXPECT_EQ(log.Of(FtpLogKind::Command), cases[i].second) << i;
    }
}

TEST_F(FtpSessionFaults, UnresolvableNameIsNamed)
{
    // The reserved .invalid top-level domain never resolves, so the failure comes from name lookup
    // rather than from a connection.
    EXPECT_FALSE(session.Login("no-such-host.invalid", "", "", 21, true));
    EXPECT_THAT(listener.Errors(), ElementsAre("ホスト名を解決できません： no-such-host.invalid"));
    // A lookup failure is recorded as Refused.
    EXPECT_EQ(session.LastFailure(), FtpFailure::Refused);
}

// One server that demands TLS: its greeting, its scripted replies, and the exact commands it must
// receive.
struct TlsRequiredCase {
    std::string greeting;
    Steps steps;
    std::vector<std::string> commands;
};

class ServerRequiringTls : public FtpSessionFaults, public ::testing::WithParamInterface<TlsRequiredCase> {};

TEST_P(ServerRequiringTls, SaysSoInsteadOfLoginFailed)
{
    ScriptedFtpServer server(GetParam().steps, GetParam().greeting);
    EXPECT_FALSE(Connect(server));
    EXPECT_THAT(listener.Errors(), ElementsAre("サーバがTLS(FTPS)での接続を要求しています"));
    EXPECT_EQ(session.LastFailure(), FtpFailure::Tls);
    // Join waits for the server thread to finish, so Commands() is complete before it is compared.
    server.Join();
    EXPECT_THAT(server.Commands(), ElementsAreArray(GetParam().commands));
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ServerRequiringTls,
    ::testing::Values(
        TlsRequiredCase{"220 ready\r\n", {Ok("USER anonymous", "530 Anonymous sessions must use encryption.\r\n")},
                        {"USER anonymous"}},
        TlsRequiredCase{"421-Sorry, cleartext sessions are not accepted on this server.\r\n"
                        "421 Please reconnect using TLS security mechanisms.\r\n",
                        {},
                        {}}));

TEST_F(FtpSessionFaults, TlsAskedOfAPlainServerNeverFallsBackToPlain)
{
    // The plain server rejects AUTH TLS with a 500.
    ScriptedFtpServer server({Ok("AUTH TLS", "500 AUTH not understood\r\n")});
    FtpConnectOptions options;
    options.host = "127.0.0.1";
    options.port = server.Port();
    // With ExplicitTls the session sends AUTH TLS first; the test below shows that after the
    // refusal no USER follows.
    options.security = FtpSecurity::ExplicitTls;
    EXPECT_FALSE(session.Login(options));
    EXPECT_THAT(listener.Errors(), ElementsAre("サーバがTLS(AUTH TLS)に対応していません"));
    EXPECT_EQ(session.LastFailure(), FtpFailure::Tls);
    server.Join();
    EXPECT_THAT(server.Commands(), ElementsAre("AUTH TLS"));
}

TEST_F(FtpSessionFaults, EpsvWhereOfferedAndPasvAfterItWasRefused)
{
    // The listing step shared by both blocks: a 150 reply, kOneFile sent over the data connection,
    // then 226.
    const FakeStep list = {.expect = "LIST -a", .reply = "150 open\r\n", .data = FakeData::Send, .payload = kOneFile,
                           .finalReply = "226 done\r\n"};
    {
        // FEAT offers EPSV, so the session uses EPSV in place of PASV before LIST -a.
        ScriptedFtpServer server(LoginOffering(" EPSV\r\n") + Steps{Ok("TYPE A", "200 ok\r\n"), Epsv(), list});
        ASSERT_TRUE(Connect(server));
        EXPECT_TRUE(session.List());
        // Finish returns the commands the server received, which are checked against the full
        // expected sequence.
        EXPECT_THAT(Finish(server), ElementsAreArray(Login({"TYPE A", "EPSV", "LIST -a"})));
    }
    {
        // A server that lists EPSV but refuses it: PASV now and for the
        // rest of the session.
        ScriptedFtpServer server(LoginOffering(" EPSV\r\n")
                                 + Steps{Ok("TYPE A", "200 ok\r\n"), Ok("EPSV", "500 no\r\n"), Pasv(), list, Pasv(),
                                         list});
        // EPSV gets a 500; the session must fall back to PASV for this listing.
        ASSERT_TRUE(Connect(server));
        EXPECT_TRUE(session.List());
        EXPECT_TRUE(session.List());
        // The second listing goes straight to PASV, so the refusal is remembered for the session.
        EXPECT_THAT(Finish(server), ElementsAreArray(Login({"TYPE A", "EPSV", "PASV", "LIST -a", "PASV", "LIST -a"})));
    }
}

TEST_F(FtpSessionFaults, ListOptionTakenForANameFallsBackToPlainList)
{
    const FakeStep list = {.expect = "LIST", .reply = "150 open\r\n", .data = FakeData::Send, .payload = kOneFile,
                           .finalReply = "226 done\r\n"};
    // The server answers "LIST -a" with a 550 that names "-a" as a file. The session should open a
    // new passive connection and retry with bare LIST.
    ScriptedFtpServer server(ScriptedFtpServer::AnonymousLogin()
                             + Steps{Ok("TYPE A", "200 ok\r\n"), Pasv(),
                                     Ok("LIST -a", "550 -a: No such file or directory.\r\n"), Pasv(), list, Pasv(),
                                     list});
    ASSERT_TRUE(Connect(server));
    ASSERT_TRUE(session.List());
    // The retried listing is parsed, so the first entry comes from kOneFile.
    EXPECT_EQ(session.Entries().at(0).name, "one.txt");
    EXPECT_TRUE(session.List());
    // The second List sends bare LIST at once, so the fallback is kept for the session.
    EXPECT_THAT(Finish(server), ElementsAreArray(Login({"TYPE A", "PASV", "LIST -a", "PASV", "LIST", "PASV", "LIST"})));
}

TEST_F(FtpSessionFaults, ListingRefusedAfterItBeganIsAFailureNotAnEmptyFolder)
{
    // The listing starts with 150 and sends no bytes, then ends with 450 in place of 226.
    ScriptedFtpServer server(ScriptedFtpServer::AnonymousLogin()
                             + Steps{Ok("TYPE A", "200 ok\r\n"), Pasv(),
                                     {.expect = "LIST -a", .reply = "150 Here comes the listing.\r\n",
                                      .data = FakeData::Send, .payload = "",
                                      .finalReply = "450 No such file or directory.\r\n"}});
    ASSERT_TRUE(Connect(server));
    EXPECT_FALSE(session.List());
    // An empty payload followed by a failing final reply must not count as an empty folder.
    EXPECT_FALSE(session.LastListWasEmpty());
    EXPECT_EQ(session.LastFailure(), FtpFailure::Refused);
    EXPECT_THAT(listener.Errors(), ElementsAre("ファイル一覧を取得できません"));
    Finish(server);
}

TEST_F(FtpSessionFaults, AsciiTransfersConvertLineEndsAndBinaryDoesNot)
{
    TempFolder folder;
    // The local file uses bare LF line ends.
    WriteFileBytes(folder.File("page.html"), "<p>\nline\n");
    const Steps upload = {Ok("TYPE A", "200 ok\r\n"), Pasv(),
                          {.expect = "STOR page.html", .reply = "150 ok\r\n", .data = FakeData::Receive,
                           .finalReply = "226 Stored.\r\n"}};
    // No TYPE step precedes this download because the upload already set TYPE A.
    const Steps download = {Pasv(),
                            {.expect = "RETR page.html", .reply = "150 ok\r\n", .data = FakeData::Send,
                             .payload = "<p>\r\nline\r\nlone\rcr\r\n", .finalReply = "226 Done.\r\n"}};
    const Steps binary = {Ok("TYPE I", "200 ok\r\n"), Pasv(),
                          {.expect = "RETR page.html", .reply = "150 ok\r\n", .data = FakeData::Send,
                           .payload = "<p>\r\nline\r\n", .finalReply = "226 Done.\r\n"}};
    ScriptedFtpServer server(ScriptedFtpServer::AnonymousLogin() + upload + download + binary);
    ASSERT_TRUE(Connect(server));
    ASSERT_TRUE(session.Upload(folder.File("page.html"), "", false, 0, nullptr));
    ASSERT_TRUE(session.Download("page.html", folder.File("ascii.html"), false, false, nullptr));
    // In ASCII mode CRLF becomes LF, while the lone CR in "lone\rcr" is kept.
    EXPECT_EQ(ReadFileBytes(folder.File("ascii.html")), "<p>\nline\nlone\rcr\n");
    ASSERT_TRUE(session.Download("page.html", folder.File("binary.html"), false, true, nullptr));
    // In binary mode the CRLF bytes arrive unchanged.
    EXPECT_EQ(ReadFileBytes(folder.File("binary.html")), "<p>\r\nline\r\n");
    Finish(server);
    // Received() holds the uploaded bytes, which show that the ASCII upload turned each LF into
    // CRLF.
    EXPECT_EQ(server.Received(), "<p>\r\nline\r\n");
}

} // namespace
