// The trust question as a dialog: a TLS certificate the system's store
// rejects (subject, issuer, validity, SHA-256, the reason; said plainly when
// it differs from the one the account trusted) or an SSH host key that
// known_hosts does not hold (host, key type, SHA256 fingerprint, the file).
// Answers "常に信頼する", "今回のみ" or "キャンセル"; closing it cancels.
// QtTrustQuestion shows it modally. Interface thread only.
#pragma once
#include "ftp/HostKeyTrust.h"

#include <QDialog>

class QLabel;
class QPushButton;

class TrustDialog : public QDialog {
    Q_OBJECT
public:
    explicit TrustDialog(const TrustRequest& request, QWidget* parent = nullptr);

    TrustAnswer Answer() const { return answer_; }

    QLabel* Heading;
    QPushButton* Always; // "常に信頼する"
    QPushButton* Once;   // "今回のみ"
    QPushButton* Cancel; // "キャンセル"

private:
    TrustAnswer answer_ = TrustAnswer::Cancel;
};

class QtTrustQuestion : public TrustQuestion {
public:
    explicit QtTrustQuestion(QWidget* parent) : parent_(parent) {}
    TrustAnswer AskTrust(const TrustRequest& request) override;

private:
    QWidget* parent_;
};
