/*
 * Shows the accounts of an AccountList built over the settings record; each row of Names sits at
 * the same index as its account in the list. Add and Change both go through Edit. Edit fills in
 * the stored secrets, runs the edit callback or an AccountDialog, and then hands the new secrets
 * to AccountSecrets. Remove asks first, then removes the account from the list and from the
 * widget. Connect makes the selected account current and accepts the dialog.
 */
#include "ftp/ui/AccountListDialog.h"

#include "base/Prompt.h"
#include "ftp/AccountList.h"
#include "ftp/AccountSecrets.h"
#include "ftp/ui/AccountDialog.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

AccountListDialog::AccountListDialog(SettingsRecord& settings, std::string programFolder, Prompt& prompt,
                                     EditAccount edit, QWidget* parent)
    : QDialog(parent), list_(std::make_unique<AccountList>(settings)), programFolder_(std::move(programFolder)),
      prompt_(prompt), edit_(std::move(edit))
{
    setWindowTitle(QStringLiteral("接続先設定"));
    Names = new QListWidget(this);
    for (int i = 0; i < list_->Count(); ++i) Names->addItem(QString::fromStdString(list_->At(i).SettingName));
    // The account that is current in the settings is selected at start.
    if (std::optional<int> current = list_->Current()) Select(*current);

    Add = new QPushButton(QStringLiteral("追加"), this);
    Change = new QPushButton(QStringLiteral("変更"), this);
    Remove = new QPushButton(QStringLiteral("削除"), this);
    Connect = new QPushButton(QStringLiteral("接続"), this);
    Close = new QPushButton(QStringLiteral("ｳｨﾝﾄﾞｳを閉じる"), this);
    Connect->setDefault(true);
    connect(Add, &QPushButton::clicked, this, &AccountListDialog::OnAdd);
    connect(Change, &QPushButton::clicked, this, &AccountListDialog::OnChange);
    connect(Remove, &QPushButton::clicked, this, &AccountListDialog::OnRemove);
    connect(Connect, &QPushButton::clicked, this, &AccountListDialog::OnConnect);
    connect(Close, &QPushButton::clicked, this, &QDialog::reject);
    // A double click edits the account like the change button.
    connect(Names, &QListWidget::itemDoubleClicked, this, &AccountListDialog::OnChange);

    auto* side = new QVBoxLayout;
    for (QPushButton* button : {Add, Change, Remove}) side->addWidget(button);
    side->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(Names);
    top->addLayout(side);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(Connect);
    bottom->addWidget(Close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(bottom);
}

AccountListDialog::~AccountListDialog() = default;

std::optional<FtpAccount> AccountListDialog::Edit(const FtpAccount& account, const QString& title)
{
    FtpAccount shown = account;
    std::string passphrase;
    // Without secrets_ the account is shown with whatever password it already holds.
    if (secrets_) {
        secrets_->Find(account, SecretKind::Password, shown.Password);
        if (!account.KeyFile.empty()) secrets_->Find(account, SecretKind::Passphrase, passphrase);
    }
    std::optional<FtpAccount> edited;
    // A supplied edit callback replaces the dialog, and the passphrase found above is then kept as
    // it is.
    if (edit_) {
        edited = edit_(shown, title);
    } else {
        AccountDialog dialog(shown, title, programFolder_, prompt_, this);
        dialog.SetPassphrase(passphrase);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        edited = dialog.Account();
        passphrase = dialog.Passphrase();
    }
    // Without secrets_ the password stays in the returned account.
    if (!edited || !secrets_) return edited;
    // The secrets go to the keyring under the edited account's entry; the
    // record keeps none.
    for (SecretKind kind : {SecretKind::Password, SecretKind::Passphrase})
        if (SecretKey(account, kind) != SecretKey(*edited, kind)) secrets_->Keep(account, kind, {});
    const SecretStatus kept = secrets_->Keep(*edited, SecretKind::Password, edited->Password);
    if (!edited->KeyFile.empty()) secrets_->Keep(*edited, SecretKind::Passphrase, passphrase);
    // Only the password's result is reported to the user; the passphrase's result is not checked.
    if (kept == SecretStatus::Refused) prompt_.Message(accounttext::kKeyringRefused, PromptIcon::Warning);
    else if (kept == SecretStatus::Unavailable && secrets_->ShouldTellUnavailable())
        prompt_.Message(accounttext::kNoKeyring, PromptIcon::Warning);
    // A password the settings file held before, which the keyring would not
    // take, stays there (the user was told at start-up) rather than being lost
    // at the next start; any other one lives in the keyring or this run only.
    if (kept == SecretStatus::Ok || account.Password.empty()) edited->Password.clear();
    return edited;
}

void AccountListDialog::Select(int row)
{
    // A row out of range leaves the selection as it is.
    if (row >= 0 && row < Names->count()) Names->setCurrentRow(row);
}

void AccountListDialog::OnAdd()
{
    if (list_->IsFull()) {
        prompt_.Message(accounttext::kFull, PromptIcon::Warning);
        return;
    }
    const std::optional<FtpAccount> added = Edit(list_->Proposal(programFolder_), QStringLiteral("追加"));
    if (!added) return;
    // When Add gives no index, the widget is not changed.
    if (std::optional<int> index = list_->Add(*added)) {
        Names->addItem(QString::fromStdString(added->SettingName));
        Select(*index);
    }
}

void AccountListDialog::OnChange()
{
    const int row = Names->currentRow();
    // With no selection, currentRow is -1 and nothing happens.
    if (row < 0 || row >= list_->Count()) return;
    const std::optional<FtpAccount> changed = Edit(list_->At(row), QStringLiteral("変更"));
    if (!changed) return;
    list_->Replace(row, *changed);
    Names->item(row)->setText(QString::fromStdString(changed->SettingName));
    Select(row);
}

void AccountListDialog::OnRemove()
{
    const int row = Names->currentRow();
    if (row < 0 || row >= list_->Count()) return;
    if (!prompt_.YesNo(accounttext::ConfirmRemove(list_->At(row).SettingName))) return;
    // Remove gives the row to select next, or no value when there is none.
    const std::optional<int> next = list_->Remove(row);
    // takeItem hands the item back to the caller, so it must be deleted here.
    delete Names->takeItem(row);
    if (next) Select(*next);
}

void AccountListDialog::OnConnect()
{
    const int row = Names->currentRow();
    if (row < 0 || row >= list_->Count()) {
        // With no selected account, "接続" closes the dialog as if it were cancelled.
        reject();
        return;
    }
    list_->SetCurrent(row);
    accept();
}
