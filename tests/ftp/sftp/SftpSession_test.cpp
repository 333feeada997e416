// SftpSession against a real OpenSSH server on loopback: logins, host keys,
// names, links, removal, and transfers that break or are cancelled.
#include "ftp/SftpSession.h"
#include "ftp/SftpTexts.h"
#include "support/TempFolder.h"
#include "support/ssh/SshServerState.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <random>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <netinet/in.h>

using ::testing::HasSubstr;

// environ is declared here so that posix_spawnp can hand ssh-agent the test's current environment.
extern char** environ;

namespace {

// Records what the session reports. Commands and replies go into `all`, marked "<-" and "->".
// Error texts go into `errors`, and listing lines are dropped. Tests search both strings for
// expected messages and for secrets that must not appear.
class Reports : public FtpSessionListener {
public:
    void OnCommand(const std::string& text) override { all += "<- " + text + "\n"; }
    void OnReply(const std::string& text) override { all += "-> " + text + "\n"; }
    void OnListingLine(const std::string&) override {}
    void OnError(const std::string& text) override { errors += text + "\n"; }
    std::string all;
    std::string errors;
};

// Gives deterministic content: the same size and seed always give the same bytes. A test can
// therefore rebuild the expected content later; for example, Bytes(1001, 1) matches the second
// name uploaded in the names test.
std::string Bytes(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string out(size, '\0');
    // Each char takes the low byte of a 32-bit draw. Any byte value can occur, zero included, so
    // the comparisons exercise binary transfers.
    for (char& c : out) c = static_cast<char>(random());
    return out;
}

// Uses lstat rather than stat, so a symlink counts as existing by itself, even when its target is
// missing.
bool Exists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// Names in `folder` that a transfer left behind under a temporary name.
std::vector<std::string> Leftovers(const std::string& folder)
{
    std::vector<std::string> out;
    // A folder that cannot be opened gives an empty list, which the tests read as nothing left
    // behind.
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(d))
            if (std::string(e->d_name).find(".part-") != std::string::npos) out.push_back(e->d_name);
        ::closedir(d);
    }
    return out;
}

// Each test gets a server prepared for its own home folder and a remote folder of its own. The
// session reports to `reports` and has a timeout of 10000.
class SftpServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        // ForTest fills `remote`. A port of 0 means no server is available, and the assertion then
        // ends the test with the reason from `why`.
        server = SshServerState::ForTest(home.Path(), "s_", remote, why);
        ASSERT_NE(server.port, 0) << why;
        session.SetListener(&reports);
        session.SetTimeout(10000);
    }
    // The path is wrapped in single quotes for the shell, so it must not contain a single quote
    // itself.
    void TearDown() override { Shell("rm -rf '" + remote + "'"); }

    // An ASSERT inside a helper ends only the helper. A caller keeps running after a failed login
    // unless it checks for the fatal failure.
    void LogIn()
    {
        ASSERT_TRUE(session.Login(server.KeyLogin(home.Path()))) << reports.errors;
        ASSERT_TRUE(session.ChangeDir(remote)) << reports.errors;
    }

    SshServerState server;
    TempFolder home; // the test's own HOME: .ssh/known_hosts and nothing else
    TempFolder local;
    std::string remote; // the test's folder, the same path on the server and on disk
    Reports reports;
    SftpSession session;
};

TEST_F(SftpServer, KeyAndPasswordLoginsAndWhatARefusalSays)
{
    // No ChangeDir happens before GetCurrentDir, so the working folder is still the login user's
    // home.
    ASSERT_TRUE(session.Login(server.KeyLogin(home.Path()))) << reports.errors;
    std::string dir;
    EXPECT_TRUE(session.GetCurrentDir(dir));
    EXPECT_EQ(dir, server.home);
    EXPECT_TRUE(session.Logout());

    // The passphrase unlocks the encrypted key; a wrong one is a key-file fault.
    SftpConnectOptions locked = server.KeyLogin(home.Path());
    locked.identityFile = server.Key("locked_ed25519");
    locked.passphrase = server.Passphrase();
    EXPECT_TRUE(session.Login(locked)) << reports.errors;
    // The result is not checked; the logout only ends the session before the next login.
    session.Logout();
    locked.passphrase = "wrong";
    // A wrong passphrase is classed as a local file fault, not as a refusal by the server. The
    // message is the one for an unreadable key file.
    EXPECT_FALSE(session.Login(locked));
    EXPECT_EQ(session.LastFailure(), FtpFailure::LocalFile);
    EXPECT_THAT(reports.errors, HasSubstr(sftptext::KeyFileUnreadable(locked.identityFile)));

    SftpConnectOptions missing = server.KeyLogin(home.Path());
    // A key file that does not exist gives the same failure kind but a different message,
    // KeyFileMissing.
    missing.identityFile = home.File("no-such-key");
    EXPECT_FALSE(session.Login(missing));
    EXPECT_EQ(session.LastFailure(), FtpFailure::LocalFile);
    EXPECT_THAT(reports.errors, HasSubstr(sftptext::KeyFileMissing(missing.identityFile)));

    // No key the server knows and a wrong password: refused, with the methods.
    SftpConnectOptions wrong = server.KeyLogin(home.Path());
    // With no key file and a wrong password, the server refuses. OfferedMethods then holds the
    // server's list of methods exactly as it gave it.
    wrong.identityFile.clear();
    wrong.password = "not-the-password";
    EXPECT_FALSE(session.Login(wrong));
    EXPECT_EQ(session.LastFailure(), FtpFailure::AuthRefused);
    EXPECT_EQ(session.OfferedMethods(), "publickey,password");
    EXPECT_THAT(reports.errors, HasSubstr(sftptext::AuthRefused(server.user, "publickey,password")));
    // The wrong password must appear in no logged command, reply or error.
    EXPECT_THAT(reports.all + reports.errors, ::testing::Not(HasSubstr("not-the-password")));

    // GTEST_SKIP here marks the test as skipped, but the checks above have already run and count.
    if (server.password.empty()) GTEST_SKIP() << "password login needs the test user that only root can make";
    // The copy keeps the cleared key file, so only the right password can log in.
    SftpConnectOptions password = wrong;
    password.password = server.password;
    EXPECT_TRUE(session.Login(password)) << reports.errors;
    EXPECT_THAT(reports.all + reports.errors, ::testing::Not(HasSubstr(server.password)));
}

// An ssh-agent of the test's own; SSH_AUTH_SOCK points to it while it lives.
class TestAgent {
public:
    // Saves the previous SSH_AUTH_SOCK and starts ssh-agent in the foreground (-D) on a socket in
    // `folder`. It then polls up to 50 times, 100 ms apart (at most 5 s), for the socket to
    // appear. `folder` must end in a slash, since file names are appended to it directly.
    explicit TestAgent(const std::string& folder) : socket_(folder + "agent.sock"), folder_(folder)
    {
        const char* before = std::getenv("SSH_AUTH_SOCK");
        had_ = before != nullptr;
        if (had_) saved_ = before;
        std::vector<std::string> args{"ssh-agent", "-D", "-a", socket_};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // If the spawn fails, pid_ is 0. Running() is then false and the destructor stops nothing.
        if (::posix_spawnp(&pid_, "ssh-agent", nullptr, nullptr, argv.data(), environ) != 0) pid_ = 0;
        // SSH_AUTH_SOCK is pointed at the socket even if it never appeared; Running() is what
        // reports that.
        for (int i = 0; i < 50 && !Exists(socket_); ++i) ::usleep(100000);
        ::setenv("SSH_AUTH_SOCK", socket_.c_str(), 1);
    }
    // Restores or removes SSH_AUTH_SOCK first, then stops the agent. Because of -D, pid_ is the
    // agent itself, and waitpid reaps it.
    ~TestAgent()
    {
        if (had_) ::setenv("SSH_AUTH_SOCK", saved_.c_str(), 1);
        else ::unsetenv("SSH_AUTH_SOCK");
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    // ssh-add; an encrypted key gets its passphrase through SSH_ASKPASS.
    bool Add(const std::string& key, const std::string& passphrase = {})
    {
        // The socket is given on the command line, so ssh-add talks to this agent whatever the
        // environment holds.
        std::string command = "SSH_AUTH_SOCK='" + socket_ + "' ";
        if (!passphrase.empty()) {
            // Writes a script that prints the passphrase. SSH_ASKPASS_REQUIRE=force makes ssh-add
            // ask that script, since stdin is /dev/null and no terminal can answer.
            WriteFileBytes(folder_ + "askpass", "#!/bin/sh\necho '" + passphrase + "'\n");
            ::chmod((folder_ + "askpass").c_str(), 0700);
            command += "SSH_ASKPASS='" + folder_ + "askpass' SSH_ASKPASS_REQUIRE=force DISPLAY=:0 ";
        }
        int status = -1;
        Shell(command + "ssh-add '" + key + "' </dev/null 2>/dev/null", &status);
        // The key counts as added only if ssh-add exits with status 0.
        return status == 0;
    }
    // Both the spawned process and its socket must exist.
    bool Running() const { return pid_ > 0 && Exists(socket_); }

private:
    std::string socket_;
    std::string folder_;
    pid_t pid_ = 0;
    bool had_ = false;
    std::string saved_;
};

TEST_F(SftpServer, AgentLogsInWithAnRsaKey)
{
    // Only the RSA key: the login must use rsa-sha2 signatures, which
    // current OpenSSH servers demand.
    SftpConnectOptions o = server.KeyLogin(home.Path());
    // With no key file and SSH_AUTH_SOCK unset, nothing can log in. The first login must therefore
    // fail.
    o.identityFile.clear();
    ::unsetenv("SSH_AUTH_SOCK");
    EXPECT_FALSE(session.Login(o)); // the home folder holds no key: only an agent can help
    // The agent saves SSH_AUTH_SOCK after the unset above. Its destructor therefore leaves the
    // variable unset when the test ends.
    TestAgent agent(home.Path());
    ASSERT_TRUE(agent.Running());
    ASSERT_TRUE(agent.Add(server.Key("agent_rsa")));
    EXPECT_TRUE(session.Login(o)) << reports.errors;
}

TEST_F(SftpServer, ChosenKeyComesFirstFromAFullAgent)
{
    // Seven keys the server does not know come before the chosen one; the
    // server allows six tries. The chosen key is encrypted and no
    // passphrase is given, so only the agent can sign with it.
    TestAgent agent(home.Path());
    ASSERT_TRUE(agent.Running());
    // Seven fresh keys with empty passphrases go into the agent before the chosen key. The server
    // knows none of them.
    for (int i = 0; i < 7; ++i) {
        const std::string key = home.File("stranger" + std::to_string(i));
        Shell("ssh-keygen -q -t ed25519 -N '' -f '" + key + "'");
        ASSERT_TRUE(agent.Add(key));
    }
    // The encrypted key is added last, with its passphrase supplied through the askpass script.
    ASSERT_TRUE(agent.Add(server.Key("locked_ed25519"), server.Passphrase()));
    SftpConnectOptions o = server.KeyLogin(home.Path());
    // The options name the encrypted key's file but give no passphrase. The login succeeds only if
    // the session offers the agent's matching identity ahead of the seven strangers.
    o.identityFile = server.Key("locked_ed25519");
    EXPECT_TRUE(session.Login(o)) << reports.errors;
}

TEST_F(SftpServer, UnknownHostKeyIsAskedAndOnlyAlwaysIsWrittenForSsh)
{
    // The fresh home has no .ssh folder, so the server's host key is unknown.
    TempFolder fresh;
    const std::string knownHosts = fresh.File(".ssh/known_hosts");
    SftpConnectOptions o = server.KeyLogin(fresh.Path());

    // With no trust handler set, the unknown key is refused. The error still names the key type
    // and fingerprint.
    EXPECT_FALSE(session.Login(o)); // nobody to ask: refused
    EXPECT_EQ(session.LastFailure(), FtpFailure::HostKeyUnknown);
    EXPECT_THAT(reports.errors, HasSubstr("ED25519 " + server.HostFingerprint()));

    // FixedTrust gives the same answer to every question and records each request in `asked`.
    FixedTrust once(TrustAnswer::Once);
    session.SetTrust(&once);
    EXPECT_TRUE(session.Login(o)) << reports.errors;
    ASSERT_EQ(once.asked.size(), 1u);
    EXPECT_EQ(once.asked[0].fingerprint, server.HostFingerprint());
    EXPECT_EQ(once.asked[0].keyType, "ED25519");
    EXPECT_EQ(once.asked[0].subject, server.KnownHostsName());
    // The answer Once must not create known_hosts at all.
    EXPECT_FALSE(Exists(knownHosts));

    FixedTrust cancel(TrustAnswer::Cancel);
    session.SetTrust(&cancel);
    // Cancel fails the same way as having no handler, with HostKeyUnknown.
    EXPECT_FALSE(session.Login(o));
    EXPECT_EQ(session.LastFailure(), FtpFailure::HostKeyUnknown);

    FixedTrust always(TrustAnswer::Always);
    session.SetTrust(&always);
    EXPECT_TRUE(session.Login(o)) << reports.errors;
    int status = -1;
    const std::string found = Shell("ssh-keygen -F '" + server.KnownHostsName() + "' -f '" + knownHosts + "'", &status);
    EXPECT_EQ(status, 0);
    EXPECT_THAT(found, HasSubstr("found: line 1"));
    // ssh itself now trusts the host.
    Shell("ssh -o BatchMode=yes -o StrictHostKeyChecking=yes -o UserKnownHostsFile='" + knownHosts
              + "' -o IdentitiesOnly=yes -i '" + server.Key("client_ed25519") + "' -p " + std::to_string(server.port)
              + " " + server.user + "@127.0.0.1 true 2>/dev/null </dev/null",
          &status);
    // ssh exits with 255 on its own errors, such as a rejected host key. Any other status means
    // ssh accepted the line the session wrote.
    EXPECT_NE(status, 255) << "ssh refused the key line the session wrote";

    // With the handler removed, this login proves that the known_hosts entry alone is enough.
    session.SetTrust(nullptr);
    always.asked.clear();
    EXPECT_TRUE(session.Login(o)) << reports.errors; // known now, asked no more
}

TEST_F(SftpServer, ChangedHostKeyIsAHardStopNamingFileAndLine)
{
    TempFolder fresh;
    ::mkdir(fresh.File(".ssh").c_str(), 0700);
    const std::string knownHosts = fresh.File(".ssh/known_hosts");
    Shell("ssh-keygen -q -t ed25519 -N '' -f '" + fresh.File("other") + "'");
    // cut keeps the key type and the base64 fields. Together with the server's name, these make a
    // known_hosts entry for this server with a different key.
    const std::string other = Shell("cut -d' ' -f1,2 '" + fresh.File("other.pub") + "'");
    // The check runs twice, on plain host names and on names hashed by ssh-keygen -H. Matching
    // must work for both forms.
    for (bool hashed : {false, true}) {
        SCOPED_TRACE(hashed ? "hashed" : "plain");
        WriteFileBytes(knownHosts, "# the old key of the test server\nexample.org ssh-ed25519 AAAA\n"
                                       + server.KnownHostsName() + " " + other);
        if (hashed) Shell("ssh-keygen -q -H -f '" + knownHosts + "' 2>/dev/null");
        // The handler would answer Always, yet `asked` must stay empty: a changed key is never put
        // to the handler.
        FixedTrust always(TrustAnswer::Always);
        session.SetTrust(&always);
        // Cleared so that each round checks only its own message.
        reports.errors.clear();
        EXPECT_FALSE(session.Login(server.KeyLogin(fresh.Path())));
        EXPECT_EQ(session.LastFailure(), FtpFailure::HostKeyChanged);
        EXPECT_TRUE(always.asked.empty()); // no answer overrides it
        EXPECT_THAT(reports.errors, HasSubstr(knownHosts + " の 3 行目"));
        EXPECT_THAT(reports.errors, HasSubstr(server.HostFingerprint()));
    }
}

TEST_F(SftpServer, ConnectionRefusedAndNoAnswerSayWhere)
{
    // A port that listens but never speaks, and one that nobody listens on.
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    // Binding to port 0 lets the kernel pick a free port; getsockname then reads back which one it
    // chose.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The socket listens, so the kernel completes connections, but nothing ever writes an SSH
    // greeting. The login therefore can only time out.
    ASSERT_EQ(::listen(silent, 4), 0);
    ::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length);
    const int silentPort = ntohs(address.sin_port);
    // This socket is bound but never listens, so connecting to it is refused. The port stays
    // reserved while the socket is open.
    const int closed = ::socket(AF_INET, SOCK_STREAM, 0);
    // `address` still holds the silent port, so the port is reset to 0 to get a second free one.
    address.sin_port = 0;
    ::bind(closed, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(closed, reinterpret_cast<sockaddr*>(&address), &length);
    const int closedPort = ntohs(address.sin_port);

    SftpConnectOptions o = server.KeyLogin(home.Path());
    // A timeout of 1000 keeps the wait short. The 1 passed to NoAnswer is the figure the message
    // is expected to show for it.
    session.SetTimeout(1000);
    o.port = silentPort;
    EXPECT_FALSE(session.Login(o));
    EXPECT_EQ(session.LastFailure(), FtpFailure::TimedOut);
    EXPECT_THAT(reports.errors, HasSubstr(sftptext::NoAnswer("127.0.0.1:" + std::to_string(silentPort), 1)));
    o.port = closedPort;
    EXPECT_FALSE(session.Login(o));
    EXPECT_EQ(session.LastFailure(), FtpFailure::Refused);
    EXPECT_THAT(reports.errors, HasSubstr(sftptext::ConnectRefused("127.0.0.1:" + std::to_string(closedPort))));
    ::close(silent);
    ::close(closed);
}

TEST_F(SftpServer, NamesWithBlanksJapaneseDotFilesAndLinksComeBackExactly)
{
    LogIn();
    // The names cover runs of spaces, non-ASCII text, a leading dot and a leading dash.
    const std::vector<std::string> names{"a b  c.txt", "日本語のファイル.html", ".htaccess", "-dash"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        // File i has size 1000 + i and seed i, so each name's size in the listing identifies its
        // upload.
        WriteFileBytes(local.File("f"), Bytes(1000 + i, static_cast<unsigned>(i)));
        ASSERT_TRUE(session.Upload(local.File("f"), names[i], true, 0, {})) << names[i] << reports.errors;
    }
    ASSERT_TRUE(session.MakeDir("フォルダ 1"));
    // The links are made straight on disk, since `remote` is the same path on the server. One
    // points to the folder by absolute path; the other points to the file by relative name.
    ASSERT_EQ(::symlink((remote + "/フォルダ 1").c_str(), (remote + "/to folder").c_str()), 0);
    ASSERT_EQ(::symlink("a b  c.txt", (remote + "/to file").c_str()), 0);
    server.GiveToUser(remote);

    ASSERT_TRUE(session.List()) << reports.errors;
    std::map<std::string, FtpDirEntry> seen;
    for (const FtpDirEntry& e : session.Entries()) seen[e.name] = e;
    // Four files, the folder and two links; no "." or ".." entries may appear.
    ASSERT_EQ(seen.size(), names.size() + 3);
    for (std::size_t i = 0; i < names.size(); ++i) {
        ASSERT_TRUE(seen.count(names[i])) << names[i];
        EXPECT_EQ(seen[names[i]].size, static_cast<std::int64_t>(1000 + i));
        EXPECT_EQ(seen[names[i]].permissions.substr(0, 1), "-");
        EXPECT_EQ(seen[names[i]].owner, server.user);
        EXPECT_TRUE(seen[names[i]].exactTime);
    }
    EXPECT_TRUE(seen["フォルダ 1"].IsDirectory());
    EXPECT_FALSE(seen["フォルダ 1"].IsLink());
    EXPECT_TRUE(seen["to folder"].IsLink());
    // A link to a folder must report both as a link and as a directory.
    EXPECT_TRUE(seen["to folder"].IsDirectory());
    EXPECT_TRUE(seen["to file"].IsLink());
    EXPECT_FALSE(seen["to file"].IsDirectory());
    // linkTarget must be the link's relative text exactly as stored, not a resolved path.
    EXPECT_EQ(seen["to file"].linkTarget, "a b  c.txt");

    ASSERT_TRUE(session.Download("日本語のファイル.html", local.File("日本語.html"), false, true, {}));
    // This name was the second upload, written with Bytes(1001, 1).
    EXPECT_EQ(ReadFileBytes(local.File("日本語.html")), Bytes(1001, 1));
    EXPECT_TRUE(session.Rename("a b  c.txt", "b c.txt"));
    EXPECT_TRUE(session.Chmod("b c.txt", 0604));
    struct stat st;
    ASSERT_EQ(::stat((remote + "/b c.txt").c_str(), &st), 0);
    // Masking with 07777 keeps only the permission bits of st_mode.
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    // The time is 1000000000 seconds after the epoch, and it must read back unchanged.
    EXPECT_TRUE(session.SetModificationTime("b c.txt", 1000000000));
    EXPECT_EQ(session.ModificationTime("b c.txt"), 1000000000);
    // A name that starts with a dash must be deleted as a plain name.
    EXPECT_TRUE(session.DeleteFile("-dash"));
    EXPECT_FALSE(Exists(remote + "/-dash"));
}

TEST_F(SftpServer, RecursiveRemovalTakesLinksButNeverWhatTheyLeadTo)
{
    const std::string outside = remote + "/outside";
    const std::string tree = remote + "/tree";
    // Builds tree/sub/.hidden/x, a link tree/sub/link-to-outside pointing at `outside`, and
    // tree/file-link pointing at outside/keep.txt.
    Shell("mkdir -p '" + outside + "/deep' '" + tree + "/sub/.hidden' && echo keep > '" + outside + "/keep.txt' && "
          "echo x > '" + tree + "/sub/.hidden/x' && ln -s '" + outside + "' '" + tree + "/sub/link-to-outside' && "
          "ln -s '" + outside + "/keep.txt' '" + tree + "/file-link'");
    server.GiveToUser(remote);
    LogIn();
    // The recursive removal is aimed at a symlink, and it must refuse rather than empty the folder
    // behind the link.
    EXPECT_FALSE(session.RemoveDir("tree/sub/link-to-outside", true)); // a link is no folder to empty
    EXPECT_FALSE(session.RemoveDir("tree", false));                    // not empty
    EXPECT_TRUE(session.RemoveDir("tree", true)) << reports.errors;
    EXPECT_FALSE(Exists(tree));
    // Only the links were removed; what they point to is untouched.
    EXPECT_EQ(ReadFileBytes(outside + "/keep.txt"), "keep\n");
    EXPECT_TRUE(Exists(outside + "/deep"));
}

TEST_F(SftpServer, CancelLeavesOldFilesAndTheSessionUsable)
{
    LogIn();
    // 8 << 20 is 8388608 bytes.
    const std::string big = Bytes(8 << 20, 7);
    WriteFileBytes(local.File("big"), big);
    WriteFileBytes(remote + "/target", "old remote");
    WriteFileBytes(local.File("old"), "old local");
    server.GiveToUser(remote);
    // The first progress report sets the session's cancel flag, so the transfer stops after its
    // first reported chunk.
    const FtpProgressFn cancel = [this](std::uint64_t) { session.SetCancel(true); };

    EXPECT_FALSE(session.Upload(local.File("big"), "target", true, 0, cancel));
    EXPECT_EQ(session.LastFailure(), FtpFailure::Cancelled);
    // After a cancelled upload, the old target must be intact and no ".part-" name may remain in
    // the folder.
    EXPECT_EQ(ReadFileBytes(remote + "/target"), "old remote");
    EXPECT_TRUE(Leftovers(remote).empty());
    // The flag is session state and stays set until cleared, so it is reset before each following
    // call.
    session.SetCancel(false);

    ASSERT_TRUE(session.Upload(local.File("big"), "big", true, 0, {}));
    EXPECT_FALSE(session.Download("big", local.File("old"), false, true, cancel));
    EXPECT_EQ(session.LastFailure(), FtpFailure::Cancelled);
    EXPECT_EQ(ReadFileBytes(local.File("old")), "old local");
    EXPECT_TRUE(Leftovers(local.Path()).empty());
    session.SetCancel(false);

    // Replies still in flight from the cancelled transfers must not be
    // taken for the answers to these requests.
    EXPECT_TRUE(session.List());
    ASSERT_TRUE(session.Download("big", local.File("old"), false, true, {})) << reports.errors;
    EXPECT_EQ(ReadFileBytes(local.File("old")), big);
    ASSERT_TRUE(session.Upload(local.File("old"), "target", true, 0, {}));
    EXPECT_EQ(ReadFileBytes(remote + "/target"), big);
}

TEST_F(SftpServer, ServerStoppedMidTransferLeavesOldFiles)
{
    LogIn();
    // 32 << 20 is 33554432 bytes.
    const std::string big = Bytes(32 << 20, 9);
    WriteFileBytes(local.File("big"), big);
    WriteFileBytes(remote + "/big", big);
    WriteFileBytes(remote + "/target", "old remote");
    WriteFileBytes(local.File("target"), "old local");
    server.GiveToUser(remote);
    bool dropped = false;
    // The connections are dropped once, on the first progress report. `dropped` keeps later
    // reports from dropping them again.
    const FtpProgressFn drop = [&](std::uint64_t) {
        if (!dropped) server.DropConnections();
        dropped = true;
    };

    EXPECT_FALSE(session.Download("big", local.File("target"), false, true, drop));
    // A dropped connection leaves the session disconnected, with the failure classed as
    // ServerClosed.
    EXPECT_FALSE(session.IsConnected());
    EXPECT_EQ(session.LastFailure(), FtpFailure::ServerClosed);
    EXPECT_EQ(ReadFileBytes(local.File("target")), "old local");
    EXPECT_TRUE(Leftovers(local.Path()).empty());

    // Reset so that the drop fires again during the upload. LogIn opens a new session first.
    dropped = false;
    LogIn();
    EXPECT_FALSE(session.Upload(local.File("big"), "target", true, 0, drop));
    EXPECT_EQ(session.LastFailure(), FtpFailure::ServerClosed);
    EXPECT_EQ(ReadFileBytes(remote + "/target"), "old remote");
}

TEST_F(SftpServer, BigFilesArriveIntactBothWays)
{
    LogIn();
    // Not a multiple of the block size, so the last request is a short one.
    const std::string content = Bytes((5 << 20) + 12345, 3);
    WriteFileBytes(local.File("up"), content);
    std::uint64_t last = 0;
    // The remote name is empty, and the check below finds the file as "up", so the local file's
    // name is used.
    ASSERT_TRUE(session.Upload(local.File("up"), "", true, 0, [&](std::uint64_t n) { last = n; }));
    // The last progress value equals the total number of bytes.
    EXPECT_EQ(last, content.size());
    EXPECT_EQ(ReadFileBytes(remote + "/up"), content);
    ASSERT_TRUE(session.Download("up", local.File("down"), false, true, {}));
    EXPECT_EQ(ReadFileBytes(local.File("down")), content);
    // An empty file replaces "up". SetNextUploadTime applies to that next upload, and the time
    // reads back afterwards.
    WriteFileBytes(local.File("empty"), "");
    session.SetNextUploadTime(1000000000);
    ASSERT_TRUE(session.Upload(local.File("empty"), "up", true, 0, {}));
    EXPECT_EQ(ReadFileBytes(remote + "/up"), "");
    EXPECT_EQ(session.ModificationTime("up"), 1000000000);
    EXPECT_TRUE(Leftovers(remote).empty());
}

} // namespace
