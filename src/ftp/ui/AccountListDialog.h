// "接続先設定" (dialog 164): the stored accounts by setting name, with
// add, change and delete, and "接続", which makes the selected account the
// current one (SEL_POS) and closes with Accepted. Changes act on the
// settings record in memory at once. Interface thread.
#pragma once
#include "base/SettingsTypes.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class AccountList;
class AccountSecrets;
class Prompt;
class QListWidget;
class QPushButton;
class SettingsRecord;

class AccountListDialog : public QDialog {
    Q_OBJECT
public:
    // Edits one account with the given window title ("追加" or "変更");
    // no value when cancelled. Empty: the account dialog.
    using EditAccount = std::function<std::optional<FtpAccount>(const FtpAccount&, const QString& title)>;

    AccountListDialog(SettingsRecord& settings, std::string programFolder, Prompt& prompt, EditAccount edit = {},
                      QWidget* parent = nullptr);
    ~AccountListDialog() override;
    // Where the passwords and passphrases typed here go (the keyring, or
    // this run's memory); the settings record then keeps none. Without it
    // the password stays in the account.
    void SetSecrets(AccountSecrets* secrets) { secrets_ = secrets; }

    QListWidget* Names;   // 1045
    QPushButton* Add;     // 1048
    QPushButton* Change;  // 1049
    QPushButton* Remove;  // 1050
    QPushButton* Connect; // OK
    QPushButton* Close;   // cancel

private:
    void OnAdd();
    void OnChange();
    void OnRemove();
    void OnConnect();
    std::optional<FtpAccount> Edit(const FtpAccount& account, const QString& title);
    void Select(int row);

    std::unique_ptr<AccountList> list_;
    std::string programFolder_;
    Prompt& prompt_;
    EditAccount edit_;
    AccountSecrets* secrets_ = nullptr;
};
