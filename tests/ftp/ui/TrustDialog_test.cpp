// The trust dialog and the password question on the offscreen platform:
// what each kind of request shows, which button gives which answer, that
// Enter and closing refuse, and what the password question hands back.
#include "ftp/ui/SecretDialog.h"
#include "ftp/ui/TrustDialog.h"

#include "support/ui/Shots.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// A TLS certificate request with every shown field filled. Setting changed gives the
// changed-certificate case, which the first test expects to show a changed notice along with the
// fingerprint.
TrustRequest Certificate(bool changed)
{
    TrustRequest r;
    r.kind = TrustKind::TlsCertificate;
    r.subject = "CN = www.example.jp";
    r.issuer = "CN = Example Private CA";
    r.validFrom = "2026-01-01 00:00:00 UTC";
    r.validUntil = "2027-01-01 00:00:00 UTC";
    r.fingerprint = "3A:9F:00:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:EE:FF:01:23:45:67:89:AB:CD:EF:10:32:54:76:98:BA";
    r.reason = "self-signed certificate";
    r.changed = changed;
    return r;
}

// An SSH host-key request whose subject carries the port in brackets; the known-hosts path is one
// of the texts the dialog must show.
TrustRequest HostKey()
{
    TrustRequest r;
    r.kind = TrustKind::SshHostKey;
    r.subject = "[ssh.example.jp]:2222";
    r.keyType = "ED25519";
    r.fingerprint = "SHA256:uNiVztksCsDhcc0u9e8BujQXVUpKZIDTMczCvj3tD2s";
    r.knownHosts = "/home/yamada/.ssh/known_hosts";
    return r;
}

// Every text of the dialog's labels, one per line.
std::string Shown(const QDialog& dialog)
{
    // The texts are joined in findChildren order. Callers only search the result for substrings,
    // so label order does not matter, and a prefix of the fingerprint is enough to match.
    std::string out;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) out += label->text().toStdString() + "\n";
    return out;
}

TEST(TrustDialog, ShowsWhatTheRequestSaysAndEachButtonAnswers)
{
    struct Case {
        const char* shot;
        TrustRequest request;
        const char* title;
        std::vector<std::string> shown;
    } const cases[] = {
        {"trust-certificate", Certificate(false), "サーバ証明書の確認",
         {"CN = www.example.jp", "CN = Example Private CA", "2026-01-01 00:00:00 UTC 〜 2027-01-01 00:00:00 UTC",
          "3A:9F:00:11", "self-signed certificate", "検証できませんでした"}},
        {"trust-certificate-changed", Certificate(true), "サーバ証明書の確認", {"変わっています", "3A:9F:00:11"}},
        {"trust-host-key", HostKey(), "ホスト鍵の確認",
         {"[ssh.example.jp]:2222", "ED25519", "SHA256:uNiVztksCsDhcc0u9e8BujQXVUpKZIDTMczCvj3tD2s",
          "/home/yamada/.ssh/known_hosts", "known_hosts にありません"}},
    };
    for (const Case& c : cases) {
        // Names the failing case, so a missing text can be told apart among the three requests.
        SCOPED_TRACE(c.shot);
        TrustDialog dialog(c.request);
        SaveShot(&dialog, QString::fromLatin1(c.shot));
        EXPECT_EQ(dialog.windowTitle().toStdString(), c.title);
        const std::string shown = Shown(dialog);
        for (const std::string& text : c.shown) EXPECT_NE(shown.find(text), std::string::npos) << text;
        EXPECT_EQ(dialog.Always->text(), QStringLiteral("常に信頼する"));
        EXPECT_EQ(dialog.Once->text(), QStringLiteral("今回のみ"));
        EXPECT_EQ(dialog.Cancel->text(), QStringLiteral("キャンセル"));
        // Enter lands on the refusal.
        EXPECT_TRUE(dialog.Cancel->isDefault());
        // An autoDefault button becomes the default while it has focus, so Always must be neither.
        // Otherwise Enter could trust permanently after tabbing to it.
        EXPECT_FALSE(dialog.Always->isDefault() || dialog.Always->autoDefault());
    }

    // Pointers to the button members let one loop click each button, each time on a fresh dialog,
    // so no earlier answer is read back.
    const std::pair<QPushButton* TrustDialog::*, TrustAnswer> buttons[] = {
        {&TrustDialog::Always, TrustAnswer::Always},
        {&TrustDialog::Once, TrustAnswer::Once},
        {&TrustDialog::Cancel, TrustAnswer::Cancel},
    };
    for (const auto& [button, answer] : buttons) {
        TrustDialog dialog(Certificate(false));
        (dialog.*button)->click();
        EXPECT_EQ(dialog.Answer(), answer);
    }
    TrustDialog closed(Certificate(false));
    // No button was clicked, yet Answer must read Cancel here just as it does after the Cancel
    // button.
    closed.reject(); // the window's close box
    EXPECT_EQ(closed.Answer(), TrustAnswer::Cancel);
}

TEST(SecretDialog, GivesTheMaskedPasswordAndTheRememberBox)
{
    FtpAccount a;
    a.UserName = "yamada";
    a.Server = "ftp.example.jp";
    SecretDialog dialog(a, SecretKind::Password);
    SaveShot(&dialog, QStringLiteral("password-question"));
    EXPECT_EQ(dialog.Secret->echoMode(), QLineEdit::Password);
    EXPECT_NE(Shown(dialog).find("yamada@ftp.example.jp のパスワード"), std::string::npos);
    EXPECT_EQ(dialog.Remember->text(), QStringLiteral("この実行中は記憶する"));
    EXPECT_FALSE(dialog.Remember->isChecked());
    dialog.Secret->setText(QStringLiteral("pw"));
    dialog.Remember->setChecked(true);
    // Answer is read after the field and the box have changed, so it reflects their state when
    // called rather than when the dialog was built.
    EXPECT_EQ(dialog.Answer().secret, "pw");
    EXPECT_TRUE(dialog.Answer().rememberForRun);
}

} // namespace
