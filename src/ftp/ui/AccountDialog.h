// "クライアントの追加" (dialog 159): edits a copy of one FtpAccount. The
// window title is "追加" or "変更". The protocol chooses FTP, FTPS or SFTP;
// the port follows it unless the user changed the port; SFTP shows a key
// file with a browse button and its passphrase. OK checks the account
// (server, user, a password unless SFTP) through the prompt and stays open
// on the first missing field; Account() then gives the completed copy, its
// password as typed (the caller moves it to the keyring). Interface thread.
#pragma once
#include "base/SettingsTypes.h"

#include <QDialog>

class Prompt;
class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QLineEdit;
class QSpinBox;
class CIconButton;

class AccountDialog : public QDialog {
    Q_OBJECT
public:
    // `browseStart`: where the folder browser opens when the local folder field is empty.
    AccountDialog(const FtpAccount& account, const QString& title, const std::string& browseStart, Prompt& prompt,
                  QWidget* parent = nullptr);

    const FtpAccount& Account() const { return account_; }
    // `passphrase`: the key file's, as the keyring holds it; shown masked.
    void SetPassphrase(const std::string& passphrase);
    std::string Passphrase() const;

    // The controls, named by their ids, for the page and for tests.
    QLineEdit* SettingName;        // 1043
    QLineEdit* Server;             // 1044
    QLineEdit* UserName;           // 1059
    QLineEdit* Password;           // 1060, masked
    QLineEdit* LocalFolder;        // 1061
    CIconButton* Browse;           // 1048
    QLineEdit* RemoteFolder;       // 1062
    QCheckBox* UseLastFolders;     // 1063: shows start-at-initial-folders inverted
    QCheckBox* PassiveMode;        // 1064
    QComboBox* Protocol;           // FTP, FTPS (explicit TLS), SFTP
    QSpinBox* Port;
    QLineEdit* KeyFile;            // SFTP
    CIconButton* KeyBrowse;
    QLineEdit* Passphrase_;        // SFTP, masked
    QPlainTextEdit* Excludes;      // publish: glob patterns, one per line

public slots:
    void accept() override;

private:
    void BrowseLocal();
    void BrowseKey();
    void ProtocolChosen(int protocol);

    FtpAccount account_;
    std::string browseStart_;
    Prompt& prompt_;
    int shownProtocol_ = 0;
    class QFormLayout* form_ = nullptr;
    class QHBoxLayout* keyRow_ = nullptr;
};
