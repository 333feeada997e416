// Asks for an account's password (or key passphrase) that no keyring holds:
// a masked field and "この実行中は記憶する", which keeps it in memory for
// this run and never in the settings file. Interface thread only.
#pragma once
#include "ftp/AccountSecrets.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QLineEdit;

class SecretDialog : public QDialog {
    Q_OBJECT
public:
    SecretDialog(const FtpAccount& account, SecretKind kind, QWidget* parent = nullptr);

    SecretAnswer Answer() const;
    // Shows the dialog; nothing when the user cancels.
    static std::optional<SecretAnswer> Ask(const FtpAccount& account, SecretKind kind, QWidget* parent);

    QLineEdit* Secret;
    QCheckBox* Remember;
};
