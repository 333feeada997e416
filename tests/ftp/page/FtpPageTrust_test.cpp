// The FTP page against a TLS server whose certificate (made by the server's
// start script) no trusted authority signed: the trust question reaches the
// page's prompt from the worker, and its answer decides. "常に信頼する"
// keeps the fingerprint with the account and the next login asks nothing;
// "今回のみ" asks again next time; "キャンセル" stops before the user name;
// a certificate other than the trusted one asks again, marked as changed.
// Runs against the -tls servers only.
#include "base/SettingsRecord.h"
#include "ftp/ui/FtpPanel.h"

#include "support/ScriptedPrompt.h"
#include "support/TempFolder.h"
#include "support/ftp/FtpServerState.h"
#include "support/ui/BrowserWait.h"

#include <QListWidget>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using ::testing::HasSubstr;

namespace {

class FtpPageTrust : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        server = FtpServerState::Load(why);
        ASSERT_NE(server.port, 0) << why;
        ASSERT_TRUE(server.tls);
        ::unsetenv("SSL_CERT_FILE"); // the system store does not know the certificate
        settings = std::make_unique<SettingsRecord>(program.File("tagloom2"), 1);
        FtpAccount& a = settings->Accounts[0];
        a.SettingName = "tls";
        a.Server = server.host;
        a.Port = server.port;
        a.Protocol = static_cast<int>(FtpProtocol::Ftps);
        a.UserName = server.user;
        a.Password = server.password;
        a.Passive = 1;
        a.StartAtInitialFolders = 1;
        a.LocalInitialFolder = local.Path();
        a.RemoteInitialFolder = server.remote;
        settings->ACCOUNT_NUM = 1;
        settings->SEL_POS = 0;
    }

    // Connects with `answers` scripted; true when the page got connected.
    bool ConnectWith(std::initializer_list<TrustAnswer> answers)
    {
        prompt.trustAnswers.assign(answers);
        prompt.trustAsked.clear();
        auto panel = std::make_unique<FtpPanel>(*settings, prompt);
        if (!panel->ConnectCurrent()) return false;
        const bool idle = WaitUntil([&] { return !panel->Busy(); }, 30000);
        EXPECT_TRUE(idle);
        // A connected page also lists over a protected data connection.
        if (panel->Connected()) {
            EXPECT_TRUE(WaitUntil([&] { return !panel->Busy() && !panel->RemoteFolder().empty(); }, 30000));
        }
        log.clear();
        for (int i = 0; i < panel->Log->count(); ++i) log += panel->Log->item(i)->text().toStdString() + "\n";
        EXPECT_TRUE(prompt.trustAnswers.empty()) << "a scripted answer was not asked for";
        return panel->Connected();
    }

    FtpServerState server;
    TempFolder local;
    TempFolder program;
    ScriptedPrompt prompt;
    std::unique_ptr<SettingsRecord> settings;
    std::string log;
};

TEST_F(FtpPageTrust, TheQuestionShowsTheCertificateAndCancelStopsBeforeTheUserName)
{
    EXPECT_FALSE(ConnectWith({TrustAnswer::Cancel}));
    ASSERT_EQ(prompt.trustAsked.size(), 1u);
    const TrustRequest& asked = prompt.trustAsked[0];
    EXPECT_EQ(asked.kind, TrustKind::TlsCertificate);
    EXPECT_THAT(asked.subject, HasSubstr("CN = localhost"));
    EXPECT_THAT(asked.issuer, HasSubstr("CN = localhost"));
    EXPECT_THAT(asked.validFrom, ::testing::MatchesRegex("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} UTC"));
    EXPECT_THAT(asked.validUntil, ::testing::MatchesRegex("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} UTC"));
    EXPECT_LT(asked.validFrom, asked.validUntil);
    EXPECT_EQ(asked.fingerprint, server.fingerprint);
    EXPECT_THAT(asked.reason, HasSubstr("self-signed"));
    EXPECT_FALSE(asked.changed);
    EXPECT_THAT(log, ::testing::Not(HasSubstr("USER ")));
    EXPECT_EQ(settings->Accounts[0].TrustedCert, "");
}

TEST_F(FtpPageTrust, OnceConnectsAndAsksAgainAlwaysIsKeptWithTheAccount)
{
    EXPECT_TRUE(ConnectWith({TrustAnswer::Once})) << log;
    EXPECT_EQ(prompt.trustAsked.size(), 1u);
    EXPECT_THAT(log, HasSubstr("PROT P"));
    EXPECT_EQ(settings->Accounts[0].TrustedCert, "");

    EXPECT_TRUE(ConnectWith({TrustAnswer::Always})) << log;
    EXPECT_EQ(prompt.trustAsked.size(), 1u);
    EXPECT_EQ(settings->Accounts[0].TrustedCert, server.fingerprint);

    // The trusted certificate connects without a question, also after the
    // settings went through the file.
    ASSERT_TRUE(settings->Save());
    settings = std::make_unique<SettingsRecord>(program.File("tagloom2"), 1);
    settings->Load();
    EXPECT_EQ(settings->Accounts[0].TrustedCert, server.fingerprint);
    EXPECT_TRUE(ConnectWith({})) << log;
    EXPECT_TRUE(prompt.trustAsked.empty());
}

TEST_F(FtpPageTrust, AnotherCertificateThanTheTrustedOneAsksAgainSayingItChanged)
{
    const std::string before = "01:02:03:04:05:06:07:08:09:0A:0B:0C:0D:0E:0F:10:11:12:13:14:15:16:17:18:19:1A:1B:1C:1D:1E:1F:20";
    settings->Accounts[0].TrustedCert = before;
    EXPECT_FALSE(ConnectWith({TrustAnswer::Cancel}));
    ASSERT_EQ(prompt.trustAsked.size(), 1u);
    EXPECT_TRUE(prompt.trustAsked[0].changed);
    EXPECT_EQ(prompt.trustAsked[0].fingerprint, server.fingerprint);
    EXPECT_EQ(settings->Accounts[0].TrustedCert, before);

    EXPECT_TRUE(ConnectWith({TrustAnswer::Always})) << log;
    EXPECT_TRUE(prompt.trustAsked.at(0).changed);
    EXPECT_EQ(settings->Accounts[0].TrustedCert, server.fingerprint);
}

} // namespace
