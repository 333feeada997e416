// The session against a real FTP server (pyftpdlib or vsftpd, one executable
// each), in passive and active mode. Every test works in a remote folder of
// its own, since CTest runs tests side by side against the same server.
#include "base/Ascii.h"
#include "ftp/FtpSession.h"

#include "base/Paths.h"
#include "support/TempFolder.h"
#include "support/ftp/FtpServerState.h"
#include "support/ftp/RecordingListener.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// FNV-1a 64: the checksum the transferred files are compared by.
std::uint64_t Checksum(const std::string& bytes)
{
    std::uint64_t hash = 14695981039346656037ULL;
    for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ULL;
    return hash;
}

class RealServer : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        std::string why;
        server = FtpServerState::Load(why);
        ASSERT_NE(server.port, 0) << why;
        folder = FtpServerState::TestFolderName("t_");
        session.SetListener(&listener);
        ASSERT_EQ(server.EnterTestFolder(session, GetParam(), folder), "");
        local = server.home + folder + "/";
    }

    void TearDown() override
    {
        if (HasFailure()) {
            std::string log;
            for (const auto& [kind, text] : listener.reports)
                if (const auto line = FormatFtpLogLine(kind, text)) log += line->text + "\n";
            std::cerr << "protocol log since the test folder was made:\n" << log;
        }
        if (session.IsConnected() && session.ChangeDir(server.remote)) session.RemoveDir(folder, true);
        session.Logout();
    }

    std::set<std::string> ListedNames()
    {
        std::set<std::string> names;
        if (session.List())
            for (const FtpDirEntry& e : session.Entries()) names.insert(e.name);
        return names;
    }

    FtpServerState server;
    RecordingListener listener;
    FtpSession session;
    std::string folder;
    std::string local; // the test folder on the server's disk
    TempFolder temp;
};

TEST_P(RealServer, WrongLoginFailsAndLeavesTheSessionClosed)
{
    RecordingListener other;
    FtpSession s;
    s.SetListener(&other);
    FtpConnectOptions options = server.Options(GetParam());
    options.user = "no-such-user";
    options.password = "wrong password";
    EXPECT_FALSE(s.Login(options));
    EXPECT_FALSE(s.IsConnected());
    EXPECT_THAT(other.Errors(), ElementsAre("ログインに失敗しました"));
    EXPECT_EQ(s.LastFailure(), FtpFailure::Refused);
    EXPECT_THAT(other.Of(FtpLogKind::Command), Contains("USER no-such-user"));
    EXPECT_EQ(other.connected, 0);
}

TEST_P(RealServer, BinaryFilesGoUpAndComeBackUnchanged)
{
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{4096}, std::size_t{1234567}}) {
        const std::string content = RandomBytes(size, static_cast<unsigned>(size));
        const std::string name = "file " + std::to_string(size) + ".bin";
        WriteFileBytes(temp.File("up.bin"), content);
        std::uint64_t last = 0;
        int calls = 0;
        ASSERT_TRUE(session.Upload(temp.File("up.bin"), name, true, 0, [&](std::uint64_t n) {
            last = n;
            ++calls;
        })) << size;
        EXPECT_EQ(last, size);
        EXPECT_EQ(calls, static_cast<int>(size / 4096 + 1 + (size % 4096 ? 1 : 0)));
        EXPECT_EQ(Checksum(ReadFileBytes(local + name)), Checksum(content)) << size;

        const std::string back = temp.File("down/" + std::to_string(size) + ".bin");
        ASSERT_TRUE(session.Download(name, back, true, true, nullptr)) << size;
        const std::string got = ReadFileBytes(back);
        EXPECT_EQ(got.size(), size);
        EXPECT_EQ(Checksum(got), Checksum(content)) << size;
    }
    EXPECT_THAT(listener.Errors(), IsEmpty());
}

TEST_P(RealServer, ListingShowsFilesAndFolders)
{
    WriteFileBytes(temp.File("a"), RandomBytes(1532, 1));
    ASSERT_TRUE(session.Upload(temp.File("a"), "index.html", true, 0, nullptr));
    ASSERT_TRUE(session.Upload(temp.File("a"), "with blank.txt", true, 0, nullptr));
    ASSERT_TRUE(session.MakeDir("sub dir"));
    ASSERT_TRUE(session.List());
    std::map<std::string, FtpDirEntry> byName;
    for (const FtpDirEntry& e : session.Entries()) byName[e.name] = e;
    ASSERT_EQ(byName.count("index.html"), 1u);
    EXPECT_EQ(byName["index.html"].size, 1532);
    EXPECT_FALSE(byName["index.html"].IsDirectory());
    EXPECT_NEAR(static_cast<double>(byName["index.html"].modificationTime), static_cast<double>(std::time(nullptr)),
                120.0);
    ASSERT_EQ(byName.count("with blank.txt"), 1u);
    ASSERT_EQ(byName.count("sub dir"), 1u);
    EXPECT_TRUE(byName["sub dir"].IsDirectory());
    EXPECT_EQ(byName.count("."), 0u);
    // The page's columns are filled whether the server sent LIST or MLSD.
    EXPECT_EQ(byName["index.html"].permissions.substr(0, 4), "-rw-");
    EXPECT_FALSE(byName["index.html"].owner.empty());
    EXPECT_EQ(byName["sub dir"].permissions[0], 'd');

    // The page asks for owner names: where MLSD gave a number and the plain
    // listing a name (pyftpdlib), the name; otherwise what the listing gave.
    const auto isNumber = [](const std::string& owner) {
        return !owner.empty() && std::all_of(owner.begin(), owner.end(), ascii::IsDigit);
    };
    const auto ownerOf = [&](const std::string& name) {
        for (const FtpDirEntry& e : session.Entries())
            if (e.name == name) return e.owner;
        return std::string("(missing)");
    };
    ASSERT_TRUE(session.List("-la"));
    const std::string plainOwner = ownerOf("index.html");
    if (server.name.rfind("pyftpdlib", 0) == 0) {
        EXPECT_FALSE(isNumber(plainOwner)) << plainOwner;
    }
    session.SetOwnerNames(true);
    ASSERT_TRUE(session.List());
    EXPECT_EQ(ownerOf("index.html"), isNumber(plainOwner) ? byName["index.html"].owner : plainOwner);
    EXPECT_EQ(ownerOf("sub dir"), isNumber(plainOwner) ? byName["sub dir"].owner : plainOwner);
    EXPECT_EQ(session.Entries().size(), byName.size());
    session.SetOwnerNames(false);

    // An empty folder lists nothing, and says so.
    ASSERT_TRUE(session.ChangeDir("sub dir"));
    listener.reports.clear();
    EXPECT_FALSE(session.List());
    EXPECT_TRUE(session.LastListWasEmpty());
    EXPECT_THAT(listener.Errors(), ElementsAre("ファイルがありません"));
}

TEST_P(RealServer, ResumedUploadCompletesTheRemoteFile)
{
    const std::string content = RandomBytes(300000, 7);
    WriteFileBytes(temp.File("head"), content.substr(0, 100000));
    WriteFileBytes(temp.File("whole"), content);
    ASSERT_TRUE(session.Upload(temp.File("head"), "r.bin", true, 0, nullptr));
    std::vector<std::uint64_t> progress;
    ASSERT_TRUE(session.Upload(temp.File("whole"), "r.bin", true, 100000,
                               [&](std::uint64_t n) { progress.push_back(n); }));
    EXPECT_THAT(listener.Of(FtpLogKind::Command), Contains("REST 100000"));
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), 100000u + 4096u);
    EXPECT_EQ(progress.back(), 300000u);
    EXPECT_EQ(Checksum(ReadFileBytes(local + "r.bin")), Checksum(content));
}

TEST_P(RealServer, DirectoryCommandsAndRecursiveRemoval)
{
    std::string dir;
    ASSERT_TRUE(session.GetCurrentDir(dir));
    EXPECT_EQ(dir, (server.remote == "/" ? "" : server.remote) + "/" + folder);

    WriteFileBytes(temp.File("f"), "content");
    ASSERT_TRUE(session.MakeDir("tree"));
    ASSERT_TRUE(session.ChangeDir("tree"));
    ASSERT_TRUE(session.Upload(temp.File("f"), "top.txt", true, 0, nullptr));
    ASSERT_TRUE(session.Upload(temp.File("f"), ".hidden", true, 0, nullptr));
    ASSERT_TRUE(session.MakeDir("empty"));
    ASSERT_TRUE(session.MakeDir("deep"));
    ASSERT_TRUE(session.ChangeDir("deep"));
    ASSERT_TRUE(session.MakeDir("deeper"));
    ASSERT_TRUE(session.Upload(temp.File("f"), "x.bin", true, 0, nullptr));
    ASSERT_TRUE(session.ChangeDir(".."));
    ASSERT_TRUE(session.ChangeDir(".."));

    ASSERT_TRUE(session.Rename("tree", "renamed tree"));
    EXPECT_FALSE(session.RemoveDir("renamed tree", false)); // not empty
    ASSERT_TRUE(session.RemoveDir("renamed tree", true));
    EXPECT_FALSE(paths::IsExistingFolder(local + "renamed tree"));
    ASSERT_TRUE(session.GetCurrentDir(dir));
    EXPECT_EQ(dir, (server.remote == "/" ? "" : server.remote) + "/" + folder);

    ASSERT_TRUE(session.Upload(temp.File("f"), "gone.txt", true, 0, nullptr));
    EXPECT_TRUE(session.DeleteFile("gone.txt"));
    EXPECT_FALSE(session.DeleteFile("gone.txt"));
    EXPECT_FALSE(paths::IsExistingFile(local + "gone.txt"));
}

TEST_P(RealServer, SiteChmodChangesTheModeWhereTheServerAllowsIt)
{
    WriteFileBytes(temp.File("f"), "x");
    ASSERT_TRUE(session.Upload(temp.File("f"), "mode.txt", true, 0, nullptr));
    const int code = session.SendRaw("SITE CHMOD 600 mode.txt");
    struct stat st {};
    ASSERT_EQ(::stat((local + "mode.txt").c_str(), &st), 0);
    if (server.user == "anonymous") {
        // vsftpd never lets an anonymous user change modes.
        EXPECT_GE(code, 500);
        EXPECT_NE(st.st_mode & 0777, 0600u);
    } else {
        EXPECT_EQ(code, 200);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
}

TEST_P(RealServer, CancelledDownloadKeepsTheOldFileAndTheSessionWorks)
{
    const std::string content = RandomBytes(4 * 1024 * 1024, 3);
    WriteFileBytes(temp.File("big"), content);
    ASSERT_TRUE(session.Upload(temp.File("big"), "big.bin", true, 0, nullptr));
    session.SetCancel(false);
    WriteFileBytes(temp.File("part"), "old");
    std::uint64_t last = 0;
    EXPECT_FALSE(session.Download("big.bin", temp.File("part"), false, true, [&](std::uint64_t n) {
        last = n;
        if (n >= 8192) session.SetCancel(true);
    }));
    session.SetCancel(false);
    EXPECT_EQ(session.LastFailure(), FtpFailure::Cancelled);
    // The flag is seen after the next block at the latest.
    EXPECT_LE(last, 8192u + FtpSession::kBlockSize);
    EXPECT_EQ(ReadFileBytes(temp.File("part")), "old");
    // The session is still in step with the server.
    std::string dir;
    EXPECT_TRUE(session.GetCurrentDir(dir));
    EXPECT_TRUE(session.IsConnected());
}

TEST_P(RealServer, DownloadOfAMissingFileKeepsTheLocalFile)
{
    WriteFileBytes(temp.File("keep.html"), "twenty bytes of page");
    EXPECT_FALSE(session.Download("no-such-file", temp.File("keep.html"), false, true, nullptr));
    EXPECT_EQ(session.LastFailure(), FtpFailure::Refused);
    EXPECT_EQ(ReadFileBytes(temp.File("keep.html")), "twenty bytes of page");
    EXPECT_TRUE(session.IsConnected());
}

// Names as people make them: runs of blanks, a leading blank, dot files,
// links to files and to folders. Made on the server's disk, listed, fetched.
TEST_P(RealServer, ExactNamesDotFilesAndLinks)
{
    // Written on the server's disk: some servers rename uploads with odd names.
    const std::vector<std::string> files = {"two  spaces.txt", " leading.txt", ".htaccess", "plain.html"};
    for (const std::string& name : files) WriteFileBytes(local + name, "content of " + name);
    ASSERT_TRUE(session.MakeDir("my site"));
    ASSERT_EQ(::symlink("my site", (local + "to folder").c_str()), 0);
    ASSERT_EQ(::symlink("plain.html", (local + "to file").c_str()), 0);

    ASSERT_TRUE(session.List());
    std::map<std::string, FtpDirEntry> byName;
    for (const FtpDirEntry& e : session.Entries()) byName[e.name] = e;
    std::set<std::string> names;
    for (const auto& [name, entry] : byName) names.insert(name);
    EXPECT_EQ(names, (std::set<std::string>{"two  spaces.txt", " leading.txt", ".htaccess", "plain.html", "my site",
                                             "to folder", "to file"}));
    EXPECT_TRUE(byName["my site"].IsDirectory());
    // A link to a folder is a link (LIST, most MLSD) or at least a folder
    // (an MLSD that follows links): never a plain file.
    EXPECT_TRUE(byName["to folder"].IsLink() || byName["to folder"].IsDirectory());
    for (const std::string& name : files) {
        ASSERT_TRUE(session.Download(name, temp.File("back"), false, true, nullptr)) << name;
        EXPECT_EQ(ReadFileBytes(temp.File("back")), "content of " + name);
    }
    ASSERT_TRUE(session.Download("to file", temp.File("back"), false, true, nullptr));
    EXPECT_EQ(ReadFileBytes(temp.File("back")), "content of plain.html");
}

// A recursive removal deletes a link, never what it leads to.
TEST_P(RealServer, RecursiveRemovalDoesNotFollowLinks)
{
    WriteFileBytes(temp.File("f"), "precious");
    ASSERT_TRUE(session.MakeDir("victim"));
    ASSERT_TRUE(session.Upload(temp.File("f"), "victim/precious.txt", true, 0, nullptr));
    ASSERT_TRUE(session.MakeDir("tree"));
    ASSERT_TRUE(session.Upload(temp.File("f"), "tree/.hidden", true, 0, nullptr));
    ASSERT_EQ(::symlink("../victim", (local + "tree/out").c_str()), 0);
    EXPECT_TRUE(session.RemoveDir("tree", true));
    EXPECT_FALSE(paths::IsExistingFolder(local + "tree"));
    EXPECT_EQ(ReadFileBytes(local + "victim/precious.txt"), "precious");
}

TEST_P(RealServer, AsciiTransfersTurnLineEndsBothWays)
{
    const std::string text = "<p>one</p>\n<p>two</p>\n\nlast line without end";
    WriteFileBytes(temp.File("page.html"), text);
    ASSERT_TRUE(session.Upload(temp.File("page.html"), "page.html", false, 0, nullptr));
    // On the server the lines end as the server keeps text: never LF turned
    // into CR CR LF, never a lost line.
    const std::string stored = ReadFileBytes(local + "page.html");
    EXPECT_EQ(stored.find("\r\r"), std::string::npos);
    ASSERT_TRUE(session.Download("page.html", temp.File("back.html"), false, false, nullptr));
    EXPECT_EQ(ReadFileBytes(temp.File("back.html")), text);
    // Binary stays untouched.
    WriteFileBytes(temp.File("crlf.bin"), "a\r\nb\n");
    ASSERT_TRUE(session.Upload(temp.File("crlf.bin"), "crlf.bin", true, 0, nullptr));
    EXPECT_EQ(ReadFileBytes(local + "crlf.bin"), "a\r\nb\n");
}

// FTPS is asked for by the caller and never dropped silently: against a
// plain server it fails before the login; against a TLS server the
// certificate is checked, by the trust store or by a pinned fingerprint.
TEST_P(RealServer, TlsIsRequiredAndTheCertificateChecked)
{
    RecordingListener other;
    FtpSession s;
    s.SetListener(&other);
    FtpConnectOptions options = server.Options(GetParam());
    options.security = FtpSecurity::ExplicitTls;
    options.trust = {};
    EXPECT_FALSE(s.Login(options));
    EXPECT_EQ(s.LastFailure(), FtpFailure::Tls);
    EXPECT_THAT(other.Of(FtpLogKind::Command), ::testing::Not(Contains(::testing::StartsWith("USER"))));
    if (!server.tls) {
        EXPECT_THAT(other.Errors(), ElementsAre("サーバがTLS(AUTH TLS)に対応していません"));
        return;
    }
    // Self-signed: refused, with the fingerprint to pin.
    ASSERT_EQ(other.Errors().size(), 1u);
    EXPECT_THAT(other.Errors()[0], ::testing::HasSubstr("SHA-256: " + server.fingerprint));
    options.trust.pinSha256 = NormaliseTlsPin(server.fingerprint);
    ASSERT_TRUE(s.Login(options)) << server.fingerprint;
    std::string dir;
    EXPECT_TRUE(s.GetCurrentDir(dir));
    s.Logout();
    options.trust.pinSha256 = std::string(64, '0');
    EXPECT_FALSE(s.Login(options));
    EXPECT_EQ(s.LastFailure(), FtpFailure::Tls);
    // The plain protocol is refused by the server, and said so.
    options = server.Options(GetParam());
    options.security = FtpSecurity::Plain;
    other.reports.clear();
    EXPECT_FALSE(s.Login(options));
    EXPECT_THAT(other.Errors(), ElementsAre("サーバがTLS(FTPS)での接続を要求しています"));
}

INSTANTIATE_TEST_SUITE_P(Modes, RealServer, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Passive" : "Active"; });

} // namespace
