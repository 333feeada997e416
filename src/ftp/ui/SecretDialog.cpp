/*
 * Asks for an account's password or key passphrase in a masked field, with a box to remember it
 * for this run. Ask runs the dialog modally and returns the text and the box together only when
 * the dialog was accepted.
 */
#include "ftp/ui/SecretDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

SecretDialog::SecretDialog(const FtpAccount& account, SecretKind kind, QWidget* parent) : QDialog(parent)
{
    const bool passphrase = kind == SecretKind::Passphrase;
    setWindowTitle(passphrase ? QStringLiteral("パスフレーズの入力") : QStringLiteral("パスワードの入力"));
    // The account is named in the label as UserName@Server.
    const QString who = QString::fromStdString(account.UserName + "@" + account.Server);
    auto* label = new QLabel(passphrase ? QStringLiteral("%1 の鍵のパスフレーズ").arg(who)
                                        : QStringLiteral("%1 のパスワード").arg(who),
                             this);
    Secret = new QLineEdit(this);
    Secret->setEchoMode(QLineEdit::Password);
    Remember = new QCheckBox(QStringLiteral("この実行中は記憶する"), this);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("ｷｬﾝｾﾙ"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(Secret);
    layout->addWidget(Remember);
    layout->addWidget(buttons);
}

// Reads the field and box as they stand, so it means something only after exec; Ask calls it only
// on acceptance.
SecretAnswer SecretDialog::Answer() const { return {Secret->text().toStdString(), Remember->isChecked()}; }

std::optional<SecretAnswer> SecretDialog::Ask(const FtpAccount& account, SecretKind kind, QWidget* parent)
{
    SecretDialog dialog(account, kind, parent);
    // Cancel, Esc and the close box all end with a result other than Accepted, and each gives
    // nullopt.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Answer();
}
