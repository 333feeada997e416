/*
 * Builds the account form from a copy of an FtpAccount, with every field filled in from it. The
 * protocol box drives ProtocolChosen, which moves a default port to the new protocol's default and
 * shows the key file and passphrase rows only for SFTP. The browse buttons ask Prompt for a key
 * file or a local folder. accept() copies the fields into a new account and checks it with
 * CompleteAccount. Only when that succeeds does it store the account in account_ and close.
 */
#include "ftp/ui/AccountDialog.h"

#include "controls/ui/IconButton.h"

#include "base/Prompt.h"
#include "ftp/AccountList.h"

#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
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
    Browse = MakeBrowseButton(this);
    UseLastFolders = new QCheckBox(QStringLiteral("最後にアクセスしたディレクトリを使用"), this);
    // The check box is the inverse of the stored flag: StartAtInitialFolders 0 shows as checked.
    UseLastFolders->setChecked(account.StartAtInitialFolders == 0);
    PassiveMode = new QCheckBox(QStringLiteral("パッシブモードで接続"), this);
    PassiveMode->setChecked(account.Passive == 1);
    Protocol = new QComboBox(this);
    Protocol->addItems({QStringLiteral("FTP"), QStringLiteral("FTPS (明示的TLS)"), QStringLiteral("SFTP")});
    // A stored protocol outside 0..2 is shown as FTP. shownProtocol_ remembers which protocol's
    // default port the port field is compared against.
    shownProtocol_ = account.Protocol >= 0 && account.Protocol <= 2 ? account.Protocol : 0;
    Protocol->setCurrentIndex(shownProtocol_);
    Port = new QSpinBox(this);
    Port->setRange(1, 65535);
    // QSpinBox clamps a stored port outside 1..65535 into that range.
    Port->setValue(account.Port);
    KeyFile = Field(account.KeyFile, this);
    KeyFile->setPlaceholderText(QStringLiteral("空欄: ssh-agent と既定の鍵"));
    KeyBrowse = MakeBrowseButton(this);
    Passphrase_ = new QLineEdit(this);
    Passphrase_->setEchoMode(QLineEdit::Password);
    Excludes = new QPlainTextEdit(QString::fromStdString(account.Excludes), this);
    Excludes->setPlaceholderText(QStringLiteral("例: *.psd\ndrafts/*"));
    // The box is four text lines tall plus 12 pixels for its frame and margins.
    Excludes->setFixedHeight(Excludes->fontMetrics().lineSpacing() * 4 + 12);
    connect(Browse, &QPushButton::clicked, this, &AccountDialog::BrowseLocal);
    connect(KeyBrowse, &QPushButton::clicked, this, &AccountDialog::BrowseKey);
    // setCurrentIndex ran before this connection, so no signal fired during construction; the
    // constructor therefore calls ProtocolChosen itself at its end.
    connect(Protocol, &QComboBox::currentIndexChanged, this, &AccountDialog::ProtocolChosen);

    auto* local = new QHBoxLayout;
    local->addWidget(LocalFolder);
    local->addWidget(Browse);
    auto* key = keyRow_ = new QHBoxLayout;
    key->addWidget(KeyFile);
    key->addWidget(KeyBrowse);
    auto* form = new QFormLayout;
    form_ = form;
    form->addRow(QStringLiteral("設定名"), SettingName);
    form->addRow(QStringLiteral("プロトコル"), Protocol);
    form->addRow(QStringLiteral("サーバ名(アドレス)"), Server);
    form->addRow(QStringLiteral("ポート"), Port);
    form->addRow(QStringLiteral("アカウント名"), UserName);
    form->addRow(QStringLiteral("パスワード"), Password);
    form->addRow(QStringLiteral("鍵ファイル"), key);
    form->addRow(QStringLiteral("鍵のパスフレーズ"), Passphrase_);
    form->addRow(QStringLiteral("ローカル初期ディレクトリ"), local);
    form->addRow(QStringLiteral("リモート初期ディレクトリ"), RemoteFolder);
    form->addRow(QStringLiteral("公開しないファイル\n(1行に1パターン)"), Excludes);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("ｷｬﾝｾﾙ"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &AccountDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    for (QCheckBox* box : {UseLastFolders, PassiveMode}) layout->addWidget(box);
    layout->addWidget(buttons);
    // This sets the SFTP rows and the passive check box for the initial protocol. Because
    // shownProtocol_ already equals the protocol, the port is left as it is.
    ProtocolChosen(shownProtocol_);
}

void AccountDialog::ProtocolChosen(int protocol)
{
    // A port the user left at the old protocol's default follows the new one.
    if (Port->value() == DefaultPort(shownProtocol_)) Port->setValue(DefaultPort(protocol));
    shownProtocol_ = protocol;
    const bool sftp = protocol == static_cast<int>(FtpProtocol::Sftp);
    // QFormLayout::setRowVisible hides the label together with the field.
    form_->setRowVisible(keyRow_, sftp);
    form_->setRowVisible(Passphrase_, sftp);
    // Passive mode applies only to FTP and FTPS, so it is disabled for SFTP; its checked state is
    // kept and still saved by accept().
    PassiveMode->setEnabled(!sftp);
}

void AccountDialog::SetPassphrase(const std::string& passphrase) { Passphrase_->setText(QString::fromStdString(passphrase)); }

std::string AccountDialog::Passphrase() const
{
    // For FTP and FTPS the passphrase is empty even if the hidden field holds text.
    return Protocol->currentIndex() == static_cast<int>(FtpProtocol::Sftp) ? Text(Passphrase_) : std::string();
}

void AccountDialog::BrowseKey()
{
    FileDialogOptions options;
    options.title = "鍵ファイルの選択";
    options.multiple = false;
    // An empty start folder leaves the starting place to the prompt.
    options.startFolder = KeyFile->text().isEmpty() ? std::string() : Text(KeyFile);
    const std::vector<std::string> chosen = prompt_.ChooseOpenFiles(options);
    if (!chosen.empty()) KeyFile->setText(QString::fromStdString(chosen.front()));
}

void AccountDialog::BrowseLocal()
{
    const std::string start = LocalFolder->text().isEmpty() ? browseStart_ : Text(LocalFolder);
    if (std::optional<std::string> folder = prompt_.ChooseFolder(kBrowsePrompt, start)) {
        // The chosen folder is stored with a trailing slash, so "/home/a" becomes "/home/a/".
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
    // The flag is inverted back from the check box.
    edited.StartAtInitialFolders = UseLastFolders->isChecked() ? 0 : 1;
    edited.Passive = PassiveMode->isChecked() ? 1 : 0;
    edited.Protocol = Protocol->currentIndex();
    edited.Port = Port->value();
    edited.Excludes = Excludes->toPlainText().toStdString();
    // Only SFTP keeps a key file; for other protocols it is cleared, and the list dialog then
    // stores no passphrase.
    edited.KeyFile = edited.Protocol == static_cast<int>(FtpProtocol::Sftp) ? Text(KeyFile) : std::string();
    // CompleteAccount names the first missing field. The dialog shows it, stays open and leaves
    // account_ unchanged.
    if (std::optional<std::string> missing = CompleteAccount(edited)) {
        prompt_.Message(*missing, PromptIcon::Warning);
        return;
    }
    account_ = edited;
    QDialog::accept();
}
