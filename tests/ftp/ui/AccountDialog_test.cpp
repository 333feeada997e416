// The account dialogs on the offscreen platform: the fields reach the
// account and come back, the checks stop OK in order, and the list dialog
// adds, changes, deletes and chooses accounts in the settings record.
#include "ftp/ui/AccountDialog.h"
#include "controls/ui/IconButton.h"
#include "ftp/ui/AccountListDialog.h"

#include "base/SettingsRecord.h"
#include "ftp/AccountSecrets.h"
#include "support/ScriptedPrompt.h"
#include "support/ftp/MemorySecretStore.h"
#include "support/TempFolder.h"
#include "support/ui/Shots.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;

namespace {

// Sets every field of the account to a non-default value, so a round trip through the dialog
// catches any field that is dropped. StartAtInitialFolders 0 shows as UseLastFolders checked.
FtpAccount Filled()
{
    FtpAccount a;
    a.StartAtInitialFolders = 0;
    a.Passive = 1;
    a.SettingName = "私のサーバ";
    a.Server = "ftp.example.jp";
    a.UserName = "yamada";
    a.Password = "secret";
    a.LocalInitialFolder = "/home/y/site/";
    a.RemoteInitialFolder = "/public_html/";
    a.LastLocalFolder = "/home/y/site/img/";
    a.LastRemoteFolder = "/public_html/img/";
    a.Protocol = 1;
    a.Port = 2121;
    a.Excludes = "*.psd\ndrafts/*";
    return a;
}

TEST(AccountDialog, ShowsTheAccountAndGivesItBackUnchanged)
{
    ScriptedPrompt prompt;
    // Pictures of the dialog for each protocol.
    for (int protocol : {0, 1, 2}) {
        FtpAccount shown = Filled();
        shown.Protocol = protocol;
        shown.Port = DefaultPort(protocol);
        if (protocol == 2) shown.KeyFile = "/home/y/.ssh/id_ed25519";
        AccountDialog pictured(shown, QStringLiteral("変更"), "/opt/", prompt);
        pictured.adjustSize();
        SaveShot(&pictured, QStringLiteral("159-account-") + QStringList{"ftp", "ftps", "sftp"}[protocol]);
    }
    AccountDialog dialog(Filled(), QStringLiteral("変更"), "/opt/", prompt);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("変更"));
    EXPECT_EQ(dialog.SettingName->text(), QStringLiteral("私のサーバ"));
    EXPECT_EQ(dialog.Password->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(dialog.UseLastFolders->isChecked());
    EXPECT_TRUE(dialog.PassiveMode->isChecked());
    EXPECT_EQ(dialog.Protocol->currentIndex(), 1);
    EXPECT_EQ(dialog.Port->value(), 2121);
    EXPECT_EQ(dialog.Browse->toolTip(), QStringLiteral("参照"));
    // Every required field is filled, so accept passes all checks. The empty `prompt.asked` below
    // shows that no message appeared.
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Account(), Filled()); // the last folders come back too
    EXPECT_THAT(prompt.asked, ::testing::IsEmpty());
}

TEST(AccountDialog, OkStopsAtTheFirstMissingFieldInOrder)
{
    ScriptedPrompt prompt;
    // Starts from an empty account. Each accept with a field missing shows one message and leaves
    // the dialog open. The fields are checked in this order: server, user, password.
    AccountDialog dialog(FtpAccount{}, QStringLiteral("追加"), "/opt/", prompt);
    dialog.accept();
    dialog.Server->setText(QStringLiteral("host"));
    dialog.accept();
    dialog.UserName->setText(QStringLiteral("me"));
    dialog.accept();
    EXPECT_THAT(prompt.Messages(),
                ElementsAre("サーバ名(アドレス)がありません", "アカウント名がありません", "パスワードがありません"));
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    dialog.Password->setText(QStringLiteral("pw"));
    // The remote folder is given without a trailing slash and comes back with one.
    dialog.RemoteFolder->setText(QStringLiteral("/public_html"));
    dialog.Excludes->setPlainText(QStringLiteral("*.bak"));
    dialog.UseLastFolders->setChecked(false);
    dialog.Protocol->setCurrentIndex(1);
    dialog.Port->setValue(990);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const FtpAccount& a = dialog.Account();
    // The setting name was left empty, so it takes the server's text, "host".
    EXPECT_EQ(a.SettingName, "host");
    EXPECT_EQ(a.RemoteInitialFolder, "/public_html/");
    // Unchecking UseLastFolders stores 1 in StartAtInitialFolders.
    EXPECT_EQ(a.StartAtInitialFolders, 1);
    EXPECT_EQ(a.Protocol, 1);
    EXPECT_EQ(a.Port, 990);
    EXPECT_EQ(a.Excludes, "*.bak");
}

// The port follows the protocol (21, 21, 22) until the user sets one of
// their own; SFTP shows the key file and its passphrase, needs no password,
// and its key file comes from the browse button.
TEST(AccountDialog, ThePortFollowsTheProtocolAndSftpTakesAKeyFileInsteadOfAPassword)
{
    ScriptedPrompt prompt;
    AccountDialog dialog(FtpAccount{}, QStringLiteral("追加"), "/opt/", prompt);
    // The dialog is shown first, because isVisible is false for any widget in a hidden window.
    dialog.show();
    EXPECT_FALSE(dialog.KeyFile->isVisible());
    struct Step {
        int protocol;
        int port;
    } const steps[] = {{2, 22}, {1, 21}, {0, 21}, {2, 22}};
    for (const Step& s : steps) {
        dialog.Protocol->setCurrentIndex(s.protocol);
        EXPECT_EQ(dialog.Port->value(), s.port) << s.protocol;
    }
    // The last step left protocol 2 chosen, so the key file and passphrase fields show.
    EXPECT_TRUE(dialog.KeyFile->isVisible());
    EXPECT_TRUE(dialog.Passphrase_->isVisible());
    EXPECT_EQ(dialog.Passphrase_->echoMode(), QLineEdit::Password);
    // A port of the user's own stays.
    dialog.Port->setValue(2222);
    dialog.Protocol->setCurrentIndex(0);
    EXPECT_EQ(dialog.Port->value(), 2222);
    dialog.Protocol->setCurrentIndex(2);
    EXPECT_EQ(dialog.Port->value(), 2222);

    // Queues the answer for the next file dialog. The recorded options must not allow choosing
    // more than one file.
    prompt.openChoices.push_back({"/home/me/.ssh/id_ed25519"});
    dialog.KeyBrowse->click();
    EXPECT_EQ(dialog.KeyFile->text(), QStringLiteral("/home/me/.ssh/id_ed25519"));
    EXPECT_FALSE(prompt.dialogOptions.back().multiple); // one key file
    dialog.Passphrase_->setText(QStringLiteral("kp"));
    dialog.Server->setText(QStringLiteral("host"));
    dialog.UserName->setText(QStringLiteral("me"));
    dialog.accept(); // no password: the key or the agent logs in
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Account().Protocol, 2);
    EXPECT_EQ(dialog.Account().Port, 2222);
    EXPECT_EQ(dialog.Account().KeyFile, "/home/me/.ssh/id_ed25519");
    // The passphrase is read from the dialog's Passphrase(), not from the returned account.
    EXPECT_EQ(dialog.Passphrase(), "kp");
    EXPECT_THAT(prompt.Messages(), ::testing::IsEmpty());
}

TEST(AccountDialog, BrowseStartsAtTheProgramFolderForANewAccount)
{
    ScriptedPrompt prompt;
    prompt.folderChoices.push_back(std::string("/home/me/www"));
    // A new account with "/opt/tagloom2/" as the folder given to the dialog. Browse asks for a
    // folder, and the chosen one gains a trailing slash.
    AccountDialog dialog(FtpAccount{}, QStringLiteral("追加"), "/opt/tagloom2/", prompt);
    dialog.Browse->click();
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0].text, "移動先を指定して下さい");
    EXPECT_EQ(dialog.LocalFolder->text(), QStringLiteral("/home/me/www/"));
}

class AccountListDialogTest : public ::testing::Test {
protected:
    // Returns the text of each line in the dialog's name list, in order.
    std::vector<QString> Lines(const AccountListDialog& d) const
    {
        std::vector<QString> out;
        for (int i = 0; i < d.Names->count(); ++i) out.push_back(d.Names->item(i)->text());
        return out;
    }
    void AddAccounts(std::initializer_list<const char*> names)
    {
        for (const char* n : names) {
            FtpAccount a = Filled();
            a.SettingName = n;
            // The post-increment puts each new account at the old count, then raises ACCOUNT_NUM.
            s.Accounts[static_cast<std::size_t>(s.ACCOUNT_NUM++)] = a;
        }
    }

    TempFolder folder;
    SettingsRecord s{folder.File("tagloom2"), 1};
    ScriptedPrompt prompt;
    std::vector<QString> titles;
    std::vector<std::string> proposed;
    std::optional<FtpAccount> answer;
    // Records the title and the proposed name, and returns whatever `answer` holds, which stays
    // empty until a test sets it.
    AccountListDialog::EditAccount edit = [this](const FtpAccount& a, const QString& title) {
        titles.push_back(title);
        proposed.push_back(a.SettingName);
        return answer;
    };
};

TEST_F(AccountListDialogTest, AddProposesTheNextNameAndSelectsTheNewLine)
{
    AddAccounts({"a", "b", "c"});
    // SEL_POS 1 makes the dialog open with row 1 current.
    s.SEL_POS = 1;
    AccountListDialog dialog(s, "/opt/", prompt, edit);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("接続先設定"));
    EXPECT_EQ(dialog.Names->currentRow(), 1);
    answer = Filled();
    answer->SettingName = "new";
    dialog.Add->click();
    EXPECT_THAT(titles, ElementsAre(QStringLiteral("追加")));
    // The proposed name is numbered from the count plus one, in two digits: 04 for the fourth
    // account.
    EXPECT_THAT(proposed, ElementsAre("新規項目04"));
    EXPECT_EQ(s.ACCOUNT_NUM, 4);
    // The added account becomes the current row, the fourth line.
    EXPECT_EQ(dialog.Names->currentRow(), 3);
    EXPECT_EQ(Lines(dialog).back(), QStringLiteral("new"));
}

TEST_F(AccountListDialogTest, AFullListRefusesTheFiftyFirstAccount)
{
    // Fills the list to 50 accounts.
    for (int i = 0; i < 50; ++i) AddAccounts({"x"});
    AccountListDialog dialog(s, "/opt/", prompt, edit);
    dialog.Add->click();
    // Add shows a message without calling the edit callback, and the count stays at 50.
    EXPECT_TRUE(titles.empty());
    EXPECT_THAT(prompt.Messages(), ElementsAre("接続先は50件までしか登録できません"));
    EXPECT_EQ(s.ACCOUNT_NUM, 50);
}

TEST_F(AccountListDialogTest, ChangeAndDeleteKeepTheCurrentAccount)
{
    AddAccounts({"a", "b", "c"});
    // The current account is "c", at index 2.
    s.SEL_POS = 2;
    AccountListDialog dialog(s, "/opt/", prompt, edit);
    dialog.Names->setCurrentRow(0);
    answer = Filled();
    answer->SettingName = "A";
    dialog.Change->click();
    EXPECT_THAT(titles, ElementsAre(QStringLiteral("変更")));
    EXPECT_EQ(s.Accounts[0].SettingName, "A");

    // Answering No to the question keeps all three accounts.
    prompt.answers.push_back(PromptAnswer::No);
    dialog.Remove->click();
    EXPECT_EQ(s.ACCOUNT_NUM, 3);
    prompt.answers.push_back(PromptAnswer::Yes);
    dialog.Remove->click();
    EXPECT_EQ(prompt.asked.back().text, "A を削除しますか？");
    EXPECT_THAT(Lines(dialog), ElementsAre(QStringLiteral("b"), QStringLiteral("c")));
    // After "A" at index 0 is removed, SEL_POS moves from 2 to 1, so it still points at "c".
    EXPECT_EQ(s.SEL_POS, 1); // still "c"
    EXPECT_EQ(dialog.Names->currentRow(), 0);
}

TEST_F(AccountListDialogTest, ConnectChoosesTheSelectedAccountOrCancels)
{
    AddAccounts({"a", "b"});
    {
        AccountListDialog dialog(s, "/opt/", prompt, edit);
        dialog.Names->setCurrentRow(1);
        dialog.Connect->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(s.SEL_POS, 1);
    }
    // With ACCOUNT_NUM 0 the list is empty, and Connect rejects the dialog.
    s.ACCOUNT_NUM = 0;
    AccountListDialog empty(s, "/opt/", prompt, edit);
    empty.Connect->click();
    EXPECT_EQ(empty.result(), QDialog::Rejected);
}

} // namespace

// With the page's secrets, the list dialog shows the keyring's password in
// the account dialog and puts the edited one back there; the settings record
// keeps none. A keyring that refuses keeps it for this run and says so.
TEST(AccountListDialogSecrets, PasswordsGoToTheKeyringNotTheRecord)
{
    // Runs once with a keyring that accepts writes and once with one that refuses them.
    for (const bool refuses : {false, true}) {
        SCOPED_TRACE(refuses ? "refusing keyring" : "keyring");
        TempFolder program;
        SettingsRecord s(program.File("tagloom2"), 1);
        s.ACCOUNT_NUM = 1;
        s.Accounts[0] = Filled();
        // The record holds no password; only the keyring has "old".
        s.Accounts[0].Password.clear();
        MemorySecretStore store;
        store.entries[SecretKey(s.Accounts[0], SecretKind::Password)] = "old";
        if (refuses) store.fault = MemorySecretStore::Fault::RefuseWrites;
        AccountSecrets secrets(&store);
        ScriptedPrompt prompt;
        std::string shown;
        // Captures the password the edit dialog is given and returns the account with "new" as its
        // password.
        AccountListDialog dialog(s, "/opt/", prompt, [&](const FtpAccount& a, const QString&) {
            shown = a.Password;
            FtpAccount edited = a;
            edited.Password = "new";
            return std::optional<FtpAccount>(edited);
        });
        dialog.SetSecrets(&secrets);
        dialog.Names->setCurrentRow(0);
        dialog.Change->click();
        EXPECT_EQ(shown, "old");
        EXPECT_EQ(s.Accounts[0].Password, "");
        std::string now;
        // Find returns "new" in both rounds. With the refusing store, the new password is kept for
        // this run only, the store still holds "old", and one message is shown.
        ASSERT_EQ(secrets.Find(s.Accounts[0], SecretKind::Password, now), SecretStatus::Ok);
        EXPECT_EQ(now, "new");
        EXPECT_EQ(store.entries[SecretKey(s.Accounts[0], SecretKind::Password)], refuses ? "old" : "new");
        EXPECT_EQ(prompt.Messages().size(), refuses ? 1u : 0u);
    }
}
