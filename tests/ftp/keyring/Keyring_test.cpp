// Passwords in a real Secret Service (gnome-keyring-daemon on the tests'
// own session bus): the store keeps, replaces and removes them; the
// passwords of an older settings file move there and leave the file; and
// tagloom2-ftp --account logs in to the TLS server with the password from
// the keyring and the certificate the account trusts, from another process.
#include "base/SettingsRecord.h"
#include "ftp/AccountSecrets.h"
#include "ftp/keyring/KeychainStore.h"

#include "cli/CliRun.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

extern std::string g_keyringError;

using ::testing::HasSubstr;

namespace {

class Keyring : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(g_keyringError, "");
        ASSERT_TRUE(store.Available());
    }
    // A service name of the test's own, so tests never see each other's entries.
    KeychainStore store{std::string("Tagloom2 test ") + ::testing::UnitTest::GetInstance()->current_test_info()->name()};
};

TEST_F(Keyring, KeepsReplacesAndRemovesASecret)
{
    const std::string key = "ftps://yamada@ftp.example.jp:21";
    std::string read;
    EXPECT_EQ(store.Read(key, read), SecretStatus::NotFound);
    ASSERT_EQ(store.Write(key, "パス#KUGIRI#word"), SecretStatus::Ok);
    ASSERT_EQ(store.Read(key, read), SecretStatus::Ok);
    EXPECT_EQ(read, "パス#KUGIRI#word");
    ASSERT_EQ(store.Write(key, "second"), SecretStatus::Ok);
    ASSERT_EQ(store.Read(key, read), SecretStatus::Ok);
    EXPECT_EQ(read, "second");
    EXPECT_EQ(store.Read(key + "x", read), SecretStatus::NotFound);
    EXPECT_EQ(store.Remove(key), SecretStatus::Ok);
    EXPECT_EQ(store.Read(key, read), SecretStatus::NotFound);
}

// A settings file written by an older version holds the passwords shifted
// by 8. After the move the keyring holds them, the record's field is empty,
// and the file saved next has an empty password field, the rest unchanged.
TEST_F(Keyring, PasswordsOfAnOldSettingsFileMoveToTheKeyringAndLeaveTheFile)
{
    TempFolder program;
    {
        SettingsRecord old(program.File("tagloom2"), 1);
        old.ACCOUNT_NUM = 2;
        old.Accounts[0] = FtpAccount{1, 0, "site", "ftp.example.jp", "yamada", "abc", "/l/", "/r/", "/l/", "/r/"};
        old.Accounts[1] = FtpAccount{1, 0, "other", "ssh.example.jp", "sato", "秘密", "/l/", "/r/", "/l/", "/r/"};
        old.Accounts[1].Protocol = static_cast<int>(FtpProtocol::Sftp);
        old.Accounts[1].Port = 22;
        ASSERT_TRUE(old.Save());
    }
    EXPECT_THAT(ReadFileBytes(program.File("tagloom2.ini")), HasSubstr("#KUGIRI#ijk#KUGIRI#"));

    SettingsRecord r(program.File("tagloom2"), 1);
    r.Load();
    ASSERT_EQ(r.Accounts[0].Password, "abc");
    const MoveResult moved = MovePasswordsToStore(r.Accounts.data(), r.ACCOUNT_NUM, store);
    EXPECT_EQ(moved.moved, 2);
    EXPECT_EQ(moved.failed, 0);
    EXPECT_EQ(r.Accounts[0].Password, "");
    ASSERT_TRUE(r.Save());
    const std::string text = ReadFileBytes(program.File("tagloom2.ini"));
    EXPECT_THAT(text, HasSubstr("ACCOUNT_INFO_01=1#KUGIRI#0#KUGIRI#site#KUGIRI#ftp.example.jp#KUGIRI#yamada#KUGIRI##KUGIRI#"));
    EXPECT_THAT(text, ::testing::Not(HasSubstr("ijk")));

    SettingsRecord again(program.File("tagloom2"), 1);
    again.Load();
    AccountSecrets secrets(&store);
    std::string password;
    ASSERT_EQ(secrets.Find(again.Accounts[0], SecretKind::Password, password), SecretStatus::Ok);
    EXPECT_EQ(password, "abc");
    ASSERT_EQ(secrets.Find(again.Accounts[1], SecretKind::Password, password), SecretStatus::Ok);
    EXPECT_EQ(password, "秘密");
    for (int i = 0; i < 2; ++i) store.Remove(SecretKey(again.Accounts[i], SecretKind::Password));
}

// tagloom2-ftp --account: the server, protocol, port, user and remote
// folder from the settings file, the password from the keyring (through
// the same bus, in its own process), the certificate from the account. A
// certificate other than the trusted one, or no password in the keyring,
// fails without a question.
// A pyftpdlib that requires TLS with a self-signed certificate, started by
// the test with the fixture scripts and stopped at its end.
class TlsServer {
public:
    TlsServer() { started_ = Run("bash " TAGLOOM2_FTP_TOOLS "/start-pyftpdlib-tls.sh " + State()); }
    ~TlsServer() { Run("bash " TAGLOOM2_FTP_TOOLS "/stop.sh " + State()); }
    bool Started() const { return started_; }
    std::string Value(const std::string& name) const
    {
        std::ifstream in(State() + "/" + name);
        std::string line;
        std::getline(in, line);
        return line;
    }
    std::string host = "127.0.0.1";

private:
    std::string State() const { return folder_.Path() + "server"; }
    static bool Run(const std::string& script) { return std::system((script + " >/dev/null 2>&1").c_str()) == 0; }
    TempFolder folder_;
    bool started_ = false;
};

TEST_F(Keyring, TheCommandLineLogsInWithAnAccountItsKeyringPasswordAndTrustedCertificate)
{
    const TlsServer tls;
    ASSERT_TRUE(tls.Started());
    struct {
        std::string host, user, password, remote, fingerprint;
        int port;
    } const server{tls.host, tls.Value("user"), tls.Value("password"), tls.Value("remote"), tls.Value("fingerprint"),
                   std::atoi(tls.Value("port").c_str())};
    ASSERT_NE(server.port, 0);
    ASSERT_FALSE(server.fingerprint.empty());
    ::unsetenv("SSL_CERT_FILE"); // the store knows nothing of the server's certificate
    TempFolder program;
    SettingsRecord r(program.File("tagloom2"), 1);
    r.ACCOUNT_NUM = 1;
    FtpAccount& a = r.Accounts[0];
    a = FtpAccount{1, 1, "テスト", server.host, server.user, "", "/", server.remote, "/", server.remote};
    a.Protocol = static_cast<int>(FtpProtocol::Ftps);
    a.Port = server.port;
    a.TrustedCert = server.fingerprint;
    ASSERT_TRUE(r.Save());
    // The program files its entries under its own name.
    KeychainStore program_store;
    const std::string key = SecretKey(a, SecretKind::Password);
    ASSERT_EQ(program_store.Write(key, server.password), SecretStatus::Ok);

    const std::string ini = program.File("tagloom2.ini");
    CliResult run = RunCli({"--ini", ini, "--account", "テスト", "pwd"});
    EXPECT_EQ(run.status, 0) << run.err;
    std::string remote = server.remote;
    EXPECT_EQ(run.out, remote + "\n");
    EXPECT_THAT(run.err, HasSubstr("AUTH TLS"));
    EXPECT_THAT(run.err, HasSubstr("PASS *****"));
    EXPECT_THAT(run.err + run.out, ::testing::Not(HasSubstr(server.password)));

    // Another certificate trusted: refused, with its fingerprint named.
    a.TrustedCert = std::string(95, 'A');
    for (std::size_t i = 2; i < a.TrustedCert.size(); i += 3) a.TrustedCert[i] = ':';
    ASSERT_TRUE(r.Save());
    run = RunCli({"--ini", ini, "--account", "テスト", "pwd"});
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err, HasSubstr(server.fingerprint));

    // No password in the keyring.
    a.TrustedCert = server.fingerprint;
    ASSERT_TRUE(r.Save());
    ASSERT_EQ(program_store.Remove(key), SecretStatus::Ok);
    run = RunCli({"--ini", ini, "--account", "テスト", "pwd"});
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err, HasSubstr("--password-env"));
    // An unknown account is a usage error.
    run = RunCli({"--ini", ini, "--account", "nothing", "pwd"});
    EXPECT_EQ(run.status, 2);
}

} // namespace
