#include "ftp/ui/AccountDialog.h"

#include "base/Prompt.h"
#include "ftp/AccountList.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QLineEdit* Field(const std::string& text, QWidget* parent) { return new QLineEdit(QString::fromStdString(text), parent); }

std::string Text(const QLineEdit* edit) { return edit->text().toStdString(); }

constexpr const char* kBrowsePrompt = "移動先を指定して下さい";

} // namespace

AccountDialog::AccountDialog(const FtpAccount& account, const QString& title, const std::string& browseStart,
                             Prompt& prompt, QWidget* parent)
    : QDialog(parent), account_(account), browseStart_(browseStart), prompt_(prompt)
{
    setWindowTitle(title);
    SettingName = Field(account.SettingName, this);
    Server = Field(account.Server, this);
    UserName = Field(account.UserName, this);
    Password = Field(account.Password, this);
    Password->setEchoMode(QLineEdit::Password);
    LocalFolder = Field(account.LocalInitialFolder, this);
    RemoteFolder = Field(account.RemoteInitialFolder, this);
    Browse = new QToolButton(this);
    Browse->setText(QStringLiteral("..."));
    Browse->setToolTip(QStringLiteral("参照"));
    UseLastFolders = new QCheckBox(QStringLiteral("最後にアクセスしたディレクトリを使用"), this);
    UseLastFolders->setChecked(account.StartAtInitialFolders == 0);
    PassiveMode = new QCheckBox(QStringLiteral("パッシブモードで接続"), this);
    PassiveMode->setChecked(account.Passive == 1);
    Ftps = new QCheckBox(QStringLiteral("FTPS (明示的TLS)"), this);
    Ftps->setChecked(account.Ftps == 1);
    Port = new QSpinBox(this);
    Port->setRange(1, 65535);
    Port->setValue(account.Port);
    connect(Browse, &QToolButton::clicked, this, &AccountDialog::BrowseLocal);

    auto* local = new QHBoxLayout;
    local->addWidget(LocalFolder);
    local->addWidget(Browse);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("設定名"), SettingName);
    form->addRow(QStringLiteral("サーバ名(アドレス)"), Server);
    form->addRow(QStringLiteral("ポート"), Port);
    form->addRow(QStringLiteral("アカウント名"), UserName);
    form->addRow(QStringLiteral("パスワード"), Password);
    form->addRow(QStringLiteral("ローカル初期ディレクトリ"), local);
    form->addRow(QStringLiteral("リモート初期ディレクトリ"), RemoteFolder);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("ｷｬﾝｾﾙ"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &AccountDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    for (QCheckBox* box : {UseLastFolders, PassiveMode, Ftps}) layout->addWidget(box);
    layout->addWidget(buttons);
}

void AccountDialog::BrowseLocal()
{
    const std::string start = LocalFolder->text().isEmpty() ? browseStart_ : Text(LocalFolder);
    if (std::optional<std::string> folder = prompt_.ChooseFolder(kBrowsePrompt, start)) {
        if (!folder->empty() && folder->back() != '/') *folder += '/';
        LocalFolder->setText(QString::fromStdString(*folder));
    }
}

void AccountDialog::accept()
{
    FtpAccount edited = account_;
    edited.SettingName = Text(SettingName);
    edited.Server = Text(Server);
    edited.UserName = Text(UserName);
    edited.Password = Text(Password);
    edited.LocalInitialFolder = Text(LocalFolder);
    edited.RemoteInitialFolder = Text(RemoteFolder);
    edited.StartAtInitialFolders = UseLastFolders->isChecked() ? 0 : 1;
    edited.Passive = PassiveMode->isChecked() ? 1 : 0;
    edited.Ftps = Ftps->isChecked() ? 1 : 0;
    edited.Port = Port->value();
    if (std::optional<std::string> missing = CompleteAccount(edited)) {
        prompt_.Message(*missing, PromptIcon::Warning);
        return;
    }
    account_ = edited;
    QDialog::accept();
}
