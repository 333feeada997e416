// The FTP page with an SFTP account against OpenSSH's sshd on loopback,
// logging in with the account's key file: an unknown host key is asked
// about through the page's prompt ("常に信頼する" writes known_hosts as ssh
// does, "今回のみ" does not, "キャンセル" stops); a changed key is refused
// without a question, naming the known_hosts line to remove.
#include "base/SettingsRecord.h"
#include "ftp/KnownHosts.h"
#include "ftp/ui/FtpPanel.h"

#include "support/ScriptedPrompt.h"
#include "support/TempFolder.h"
#include "support/ftp/MemorySecretStore.h"
#include "support/ssh/SshServerState.h"
#include "support/ui/BrowserWait.h"

#include <QListWidget>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sys/stat.h>

using ::testing::HasSubstr;

namespace {

class FtpPageSftp : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        server = SshServerState::Load(why);
        ASSERT_NE(server.port, 0) << why;
        ::unsetenv("SSH_AUTH_SOCK"); // the account's key file, not an agent of the machine
        remote = server.FreshFolder("page_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        settings = std::make_unique<SettingsRecord>(program.File("tagloom2"), 1);
        FtpAccount& a = settings->Accounts[0];
        a.SettingName = "ssh";
        a.Server = "127.0.0.1";
        a.Port = server.port;
        a.Protocol = static_cast<int>(FtpProtocol::Sftp);
        a.UserName = server.user;
        a.KeyFile = server.Key("client_ed25519");
        a.StartAtInitialFolders = 1;
        a.LocalInitialFolder = local.Path();
        a.RemoteInitialFolder = remote + "/";
        settings->ACCOUNT_NUM = 1;
        settings->SEL_POS = 0;
        // A keyring that holds nothing for the account: an SFTP login by key
        // needs no password, so none is asked for.
        secrets = std::make_unique<AccountSecrets>(&store);
    }

    std::string KnownHosts() const { return home.File(".ssh/known_hosts"); }

    bool ConnectWith(std::initializer_list<TrustAnswer> answers)
    {
        prompt.trustAnswers.assign(answers);
        prompt.trustAsked.clear();
        auto panel = std::make_unique<FtpPanel>(*settings, prompt);
        panel->SetSecrets(secrets.get());
        panel->SetSshHome(home.Path());
        panel->AskSecret = [](const FtpAccount&, SecretKind) -> std::optional<SecretAnswer> {
            ADD_FAILURE() << "asked for a password";
            return std::nullopt;
        };
        if (!panel->ConnectCurrent()) return false;
        EXPECT_TRUE(WaitUntil([&] { return !panel->Busy(); }, 30000));
        if (panel->Connected()) {
            EXPECT_TRUE(WaitUntil([&] { return !panel->Busy() && !panel->RemoteFolder().empty(); }, 30000));
        }
        log.clear();
        for (int i = 0; i < panel->Log->count(); ++i) log += panel->Log->item(i)->text().toStdString() + "\n";
        EXPECT_TRUE(prompt.trustAnswers.empty()) << "a scripted answer was not asked for";
        if (panel->Connected()) {
            EXPECT_EQ(panel->RemoteFolder(), remote + "/");
        }
        return panel->Connected();
    }

    SshServerState server;
    std::string remote;
    TempFolder home;
    TempFolder local;
    TempFolder program;
    ScriptedPrompt prompt;
    std::unique_ptr<SettingsRecord> settings;
    MemorySecretStore store;
    std::unique_ptr<AccountSecrets> secrets;
    std::string log;
};

TEST_F(FtpPageSftp, AnUnknownHostKeyIsAskedAndOnlyAlwaysWritesKnownHosts)
{
    EXPECT_FALSE(ConnectWith({TrustAnswer::Cancel}));
    ASSERT_EQ(prompt.trustAsked.size(), 1u);
    const TrustRequest& asked = prompt.trustAsked[0];
    EXPECT_EQ(asked.kind, TrustKind::SshHostKey);
    EXPECT_EQ(asked.subject, server.KnownHostsName());
    EXPECT_EQ(asked.keyType, "ED25519");
    EXPECT_EQ(asked.fingerprint, server.HostFingerprint());
    EXPECT_EQ(asked.knownHosts, KnownHosts());
    EXPECT_TRUE(knownhosts::Find(KnownHosts(), server.KnownHostsName()).empty());

    EXPECT_TRUE(ConnectWith({TrustAnswer::Once})) << log;
    EXPECT_EQ(prompt.trustAsked.size(), 1u);
    EXPECT_TRUE(knownhosts::Find(KnownHosts(), server.KnownHostsName()).empty());

    EXPECT_TRUE(ConnectWith({TrustAnswer::Always})) << log;
    EXPECT_EQ(prompt.trustAsked.size(), 1u);
    const std::vector<knownhosts::Match> lines = knownhosts::Find(KnownHosts(), server.KnownHostsName());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].keyType, "ssh-ed25519");
    // ssh itself now knows the host: the line is in its own format.
    int status = -1;
    Shell("ssh-keygen -F '" + server.KnownHostsName() + "' -f '" + KnownHosts() + "' >/dev/null", &status);
    EXPECT_EQ(status, 0);

    EXPECT_TRUE(ConnectWith({})) << log; // trusted: no question
    EXPECT_TRUE(prompt.trustAsked.empty());
}

TEST_F(FtpPageSftp, AChangedHostKeyIsRefusedWithoutAQuestionNamingTheLine)
{
    ::mkdir(home.File(".ssh").c_str(), 0700);
    Shell("ssh-keygen -q -t ed25519 -N '' -f '" + home.File("other") + "'");
    const std::string other = Shell("cut -d' ' -f1,2 '" + home.File("other.pub") + "'");
    WriteFileBytes(KnownHosts(), "# an old key\n" + server.KnownHostsName() + " " + other);
    EXPECT_FALSE(ConnectWith({}));
    EXPECT_TRUE(prompt.trustAsked.empty());
    EXPECT_THAT(log, HasSubstr(KnownHosts() + " の 2 行目"));
    EXPECT_THAT(log, HasSubstr(server.HostFingerprint()));
}

} // namespace
