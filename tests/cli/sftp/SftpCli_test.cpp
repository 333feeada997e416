// tagloom2-ftp with sftp:// against the real OpenSSH server: host keys from
// the command line, ~/.ssh/config, the file commands, folder commands over
// several connections, and mirror.
#include "../CliRun.h"

#include "support/TempFolder.h"
#include "support/ssh/SshServerState.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <utime.h>

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Each test gets its own home folder, and the server's files are reached both through the CLI and
// straight through the local file system, which is how tests plant and check remote files.
class SftpCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        // ForTest fills remote with this test's folder on the server; a port of 0 means setup
        // failed, and why carries the reason into the assertion message.
        server = SshServerState::ForTest(home.Path(), "c_", remote, why);
        ASSERT_NE(server.port, 0) << why;
        // The URL carries only user, host and port; every command names its remote path as a
        // separate argument.
        url = "sftp://" + server.user + "@127.0.0.1:" + std::to_string(server.port);
    }
    // The path is quoted so that blanks in folder names survive the shell.
    void TearDown() override { Shell("rm -rf '" + remote + "'"); }

    // An empty homeFolder means the fixture's home, whose .ssh holds the server's host key;
    // SSH_AUTH_SOCK is blanked so the --identity key is the only one the test controls.
    CliResult Run(std::vector<std::string> args, const std::string& homeFolder = {})
    {
        std::vector<std::string> all{"--identity", server.Key("client_ed25519"), url};
        all.insert(all.end(), args.begin(), args.end());
        return RunCli(all, {"HOME=" + (homeFolder.empty() ? home.Path() : homeFolder), "SSH_AUTH_SOCK="});
    }

    SshServerState server;
    TempFolder home;
    TempFolder local;
    // This test's folder on the server, reachable as a local path as well.
    std::string remote;
    std::string url;
};

// A fresh HOME has no known_hosts, so the first ls must fail with status 1 and print the ED25519
// fingerprint in the form ssh-keygen uses.
TEST_F(SftpCli, UnknownHostIsRefusedWithSshKeygensFingerprintUnlessAccepted)
{
    TempFolder fresh;
    CliResult r = Run({"ls", remote}, fresh.Path());
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, HasSubstr("ED25519 " + server.HostFingerprint()));

    // Called through RunCli directly because --accept-new-host-key must come before the URL, which
    // Run would put first.
    r = RunCli({"--accept-new-host-key", "--identity", server.Key("client_ed25519"), url, "ls", remote},
               {"HOME=" + fresh.Path(), "SSH_AUTH_SOCK="});
    EXPECT_EQ(r.status, 0) << r.err;
    int status = -1;
    EXPECT_THAT(Shell("ssh-keygen -F '" + server.KnownHostsName() + "' -f '" + fresh.File(".ssh/known_hosts") + "'", &status),
                HasSubstr("found: line 1"));
    EXPECT_EQ(Run({"ls", remote}, fresh.Path()).status, 0);
}

TEST_F(SftpCli, ConfigGivesHostNamePortUserIdentityFileAndKnownHostsFile)
{
    // The host's key sits where the config's UserKnownHostsFile says.
    ASSERT_EQ(::rename(home.File(".ssh/known_hosts").c_str(), home.File(".ssh/elsewhere").c_str()), 0);
    // The alias t2test supplies host, port, user, identity and known-hosts file, so the command
    // line gives none of them; moving known_hosts away beforehand makes success depend on
    // UserKnownHostsFile being read.
    std::ofstream(home.File(".ssh/config")) << "Host t2test\n  HostName 127.0.0.1\n  Port " << server.port
                                            << "\n  User " << server.user << "\n  IdentityFile "
                                            << server.Key("client_ed25519") << "\n  UserKnownHostsFile "
                                            << home.File(".ssh/elsewhere") << "\n";
    WriteFileBytes(remote + "/seen.txt", "x");
    CliResult r = RunCli({"sftp://t2test", "ls", remote}, {"HOME=" + home.Path(), "SSH_AUTH_SOCK="});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("seen.txt"));
    // The further connections of a folder command resolve the alias alike.
    ::mkdir(local.File("up").c_str(), 0755);
    // Six files give putdir enough work to open connections beyond the first, each of which must
    // resolve the alias on its own.
    for (int i = 0; i < 6; ++i) WriteFileBytes(local.File("up/" + std::to_string(i)), std::to_string(i));
    r = RunCli({"sftp://t2test", "putdir", local.File("up"), remote}, {"HOME=" + home.Path(), "SSH_AUTH_SOCK="});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFileBytes(remote + "/5"), "5");
}

TEST_F(SftpCli, FileCommandsRoundTrip)
{
    // Non-ASCII content and names with blanks check that bytes and paths pass through unchanged.
    WriteFileBytes(local.File("a.html"), "<p>日本語</p>\n");
    ASSERT_EQ(Run({"mkdir", remote + "/sub dir"}).status, 0);
    ASSERT_EQ(Run({"put", local.File("a.html"), remote + "/sub dir/a b.html"}).status, 0);
    EXPECT_EQ(ReadFileBytes(remote + "/sub dir/a b.html"), "<p>日本語</p>\n");
    ASSERT_EQ(Run({"rename", remote + "/sub dir/a b.html", remote + "/sub dir/ページ.html"}).status, 0);
    ASSERT_EQ(Run({"chmod", "640", remote + "/sub dir/ページ.html"}).status, 0);
    CliResult r = Run({"ls", remote + "/sub dir"});
    EXPECT_EQ(r.status, 0);
    // The ls line is mode, owner and size separated by tabs; 640 gives -rw-r-----, and 17 is the
    // UTF-8 byte count: 3 for "<p>", 9 for the three kanji, 4 for "</p>", 1 for the newline.
    EXPECT_THAT(r.out, HasSubstr("-rw-r-----\t" + server.user + "\t17\t"));
    EXPECT_THAT(r.out, HasSubstr("ページ.html"));
    ASSERT_EQ(Run({"get", remote + "/sub dir/ページ.html", local.File("back.html")}).status, 0);
    EXPECT_EQ(ReadFileBytes(local.File("back.html")), "<p>日本語</p>\n");
    EXPECT_EQ(Run({"rm", remote + "/sub dir/ページ.html"}).status, 0);
    // Fetching a file that was just removed must fail with status 1.
    EXPECT_EQ(Run({"get", remote + "/sub dir/ページ.html", local.File("none")}).status, 1);
    WriteFileBytes(remote + "/sub dir/x", "x");
    // x was written by the test process rather than through the server, so GiveToUser is called on
    // the folder before the CLI is asked to remove it.
    server.GiveToUser(remote);
    EXPECT_EQ(Run({"rmdir", remote + "/sub dir"}).status, 1); // not empty
    EXPECT_EQ(Run({"rmdir", "-r", remote + "/sub dir"}).status, 0);
    struct stat st;
    // stat failing shows that rmdir -r removed the folder itself, not only its contents.
    EXPECT_NE(::stat((remote + "/sub dir").c_str(), &st), 0);
}

TEST_F(SftpCli, FolderCommandsOverSeveralConnectionsMoveEveryFile)
{
    ::mkdir(local.File("up").c_str(), 0755);
    // Forty files of different sizes, 100 bytes for f0 up to 100 + 39 × 37 = 1543 for f39, each
    // filled with one letter cycling through a to z, so a file swapped or cut short between
    // connections would show up in the diff.
    for (int i = 0; i < 40; ++i)
        WriteFileBytes(local.File("up/f" + std::to_string(i) + ".txt"), std::string(100 + i * 37, static_cast<char>('a' + i % 26)));
    ASSERT_EQ(Run({"mkdir", remote + "/up"}).status, 0);
    CliResult r = Run({"putdir", local.File("up"), remote + "/up"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Shell("cd '" + local.File("up") + "' && ls | wc -l"), Shell("cd '" + remote + "/up' && ls | wc -l"));
    r = Run({"getdir", remote + "/up", local.File("down")});
    ASSERT_EQ(r.status, 0) << r.err;
    int status = -1;
    // diff -r exits with 0 only when both trees hold the same names and bytes; the download is
    // checked against the upload and the upload against the server.
    Shell("diff -r '" + local.File("up") + "' '" + local.File("down") + "'", &status);
    EXPECT_EQ(status, 0);
    Shell("diff -r '" + local.File("up") + "' '" + remote + "/up'", &status);
    EXPECT_EQ(status, 0);
}

TEST_F(SftpCli, MirrorDryRunChangesNothingAndDeleteMakesBothSidesEqual)
{
    // A Japanese folder name and a blank in a file name exercise path handling during mirror.
    Shell("mkdir -p '" + local.File("site/css") + "' '" + local.File("site/画像") + "' && echo a > '" + local.File("site/index.html")
          + "' && echo b > '" + local.File("site/css/s.css") + "' && echo c > '" + local.File("site/画像/i j.png") + "'");
    Shell("mkdir -p '" + remote + "/site/old' && echo x > '" + remote + "/site/extra.html' && echo y > '" + remote
          + "/site/old/z'");
    server.GiveToUser(remote);

    CliResult r = Run({"mirror", "--delete", "--dry-run", local.File("site"), remote + "/site"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("put " + remote + "/site/index.html"));
    EXPECT_THAT(r.out, HasSubstr("delete " + remote + "/site/extra.html"));
    EXPECT_THAT(r.out, HasSubstr("rmdir " + remote + "/site/old"));
    // The sorted find listing equals exactly what the test created, so the dry run printed its
    // plan but touched nothing.
    EXPECT_EQ(Shell("cd '" + remote + "/site' && find . | sort"), ".\n./extra.html\n./old\n./old/z\n");

    r = Run({"mirror", "--delete", local.File("site"), remote + "/site"});
    ASSERT_EQ(r.status, 0) << r.err;
    int status = -1;
    Shell("diff -r '" + local.File("site") + "' '" + remote + "/site'", &status);
    EXPECT_EQ(status, 0);
    // The remote times are the local ones now: a second run has nothing to do.
    r = Run({"mirror", "--delete", local.File("site"), remote + "/site"});
    EXPECT_EQ(r.status, 0);
    // Empty output means the second mirror planned no put, delete or rmdir at all.
    EXPECT_EQ(r.out, "");
}

// publish over SFTP: the first run sends all, an edited page goes alone
// without a listing, a page changed on the server is skipped until forced,
// and --delete removes what was deleted locally.
TEST_F(SftpCli, PublishMovesOnlyWhatChangedAndGuardsServerEdits)
{
    // Tagview0000.html is a preview page; the count of 3 uploaded and the find listing show it is
    // left out of publish.
    Shell("mkdir -p '" + local.File("site/css") + "' && echo a > '" + local.File("site/index.html") + "' && echo b > '"
          + local.File("site/css/s.css") + "' && echo c > '" + local.File("site/about.html") + "' && echo p > '"
          + local.File("site/Tagview0000.html") + "'");
    const std::string target = remote + "/www";
    CliResult r = Run({"publish", local.File("site"), target});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("published: 3 uploaded, 0 deleted, 0 failed\n"));
    EXPECT_EQ(Shell("cd '" + target + "' && find . -type f | sort"), "./about.html\n./css/s.css\n./index.html\n");

    Shell("echo 'a, edited' > '" + local.File("site/index.html") + "'");
    r = Run({"publish", local.File("site"), target});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("published: 1 uploaded"));
    EXPECT_EQ(Shell("cat '" + target + "/index.html'"), "a, edited\n");
    // Sent under a temporary name and renamed over the old page once complete.
    EXPECT_THAT(r.err, HasSubstr("<- put " + target + "/.index.html.tagloom2-part"));
    EXPECT_THAT(r.err, HasSubstr("<- rename " + target + "/.index.html.tagloom2-part " + target + "/index.html"));
    // No ls in the trace shows that the second run planned from the stored record rather than from
    // a listing of the server.
    EXPECT_THAT(r.err, Not(HasSubstr("<- ls ")));

    Shell("echo 'changed there' > '" + target + "/about.html' && echo 'c, edited' > '" + local.File("site/about.html")
          + "'");
    r = Run({"publish", local.File("site"), target});
    // Status 3 is returned when a page was skipped because it changed on the server; the server's
    // copy stays until --force.
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_THAT(r.out, HasSubstr("skipped " + target + "/about.html (changed on the server)\n"));
    EXPECT_EQ(Shell("cat '" + target + "/about.html'"), "changed there\n");
    r = Run({"publish", "--force", local.File("site"), target});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Shell("cat '" + target + "/about.html'"), "c, edited\n");

    Shell("rm '" + local.File("site/css/s.css") + "'");
    // Without --delete a locally removed page would be kept on the server; with it the page goes
    // and only two files remain.
    r = Run({"publish", "--delete", local.File("site"), target});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("delete " + target + "/css/s.css\n"));
    EXPECT_EQ(Shell("cd '" + target + "' && find . -type f | sort"), "./about.html\n./index.html\n");
}

TEST_F(SftpCli, OptionsOfTheOtherProtocolAreUsageErrors)
{
    // Each call mixes options with the wrong protocol: an identity for a plain host, --tls with
    // sftp, a path inside the sftp URL, and --parallel with sftp; all must be rejected with status
    // 2.
    EXPECT_EQ(RunCli({"--identity", "k", "127.0.0.1", "ls"}).status, 2);
    EXPECT_EQ(RunCli({"--tls", url, "ls"}).status, 2);
    EXPECT_EQ(RunCli({"sftp://127.0.0.1/x", "ls"}).status, 2);
    EXPECT_EQ(RunCli({"--parallel", "9", url, "ls"}).status, 2);
}

} // namespace
