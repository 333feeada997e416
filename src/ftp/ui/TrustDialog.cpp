/*
 * Lays out a trust question with an icon beside a heading, a form of selectable values and three
 * buttons. The icon is a warning, or a critical icon when the request is marked changed. The
 * form's rows depend on whether the request is an SSH host key or a TLS certificate. The answer
 * starts as Cancel, and only the two trust buttons change it before accepting, so Escape, closing
 * the window and the Cancel button all leave Cancel. QtTrustQuestion runs the dialog modally and
 * returns that answer.
 */
#include "ftp/ui/TrustDialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

QLabel* Value(const std::string& text, QWidget* parent)
{
    auto* label = new QLabel(QString::fromStdString(text), parent);
    // The values are selectable so that a fingerprint or a name can be copied for checking.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    return label;
}

QString HeadingText(const TrustRequest& r)
{
    // For a host key the changed flag does not alter the heading; only certificates have a
    // separate wording for it, although the icon still follows the flag.
    if (r.kind == TrustKind::SshHostKey)
        return QStringLiteral("このホストの鍵は known_hosts にありません。\n"
                              "初めて接続するサーバであれば、鍵のフィンガープリントをサーバの管理者に確認してください。");
    if (r.changed)
        return QStringLiteral("サーバ証明書が、このアカウントで信頼していた証明書から変わっています。\n"
                              "サーバが証明書を更新したのでなければ、通信が横取りされているおそれがあります。");
    return QStringLiteral("サーバ証明書をシステムの証明書ストアで検証できませんでした。\n"
                          "内容を確認し、信頼できる場合のみ接続してください。");
}

} // namespace

TrustDialog::TrustDialog(const TrustRequest& r, QWidget* parent) : QDialog(parent)
{
    const bool ssh = r.kind == TrustKind::SshHostKey;
    setWindowTitle(ssh ? QStringLiteral("ホスト鍵の確認") : QStringLiteral("サーバ証明書の確認"));
    Heading = new QLabel(HeadingText(r), this);
    Heading->setWordWrap(true);
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(r.changed ? QStyle::SP_MessageBoxCritical : QStyle::SP_MessageBoxWarning)
                        .pixmap(32, 32));
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addWidget(Heading, 1);

    auto* form = new QFormLayout;
    if (ssh) {
        form->addRow(QStringLiteral("ホスト"), Value(r.subject, this));
        form->addRow(QStringLiteral("鍵の種類"), Value(r.keyType, this));
        form->addRow(QStringLiteral("フィンガープリント"), Value(r.fingerprint, this));
        form->addRow(QStringLiteral("保存先"), Value(r.knownHosts, this));
    } else {
        form->addRow(QStringLiteral("サブジェクト"), Value(r.subject, this));
        form->addRow(QStringLiteral("発行者"), Value(r.issuer, this));
        // Both validity dates go on one row, joined by a range sign.
        form->addRow(QStringLiteral("有効期間"), Value(r.validFrom + " 〜 " + r.validUntil, this));
        form->addRow(QStringLiteral("SHA-256"), Value(r.fingerprint, this));
        form->addRow(QStringLiteral("理由"), Value(r.reason, this));
    }

    Always = new QPushButton(QStringLiteral("常に信頼する"), this);
    Once = new QPushButton(QStringLiteral("今回のみ"), this);
    Cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    // Enter must not trust a server by accident.
    for (QPushButton* b : {Always, Once}) b->setAutoDefault(false);
    // With Cancel as the default and autoDefault off on the trust buttons, Enter answers Cancel
    // even while a trust button has focus.
    Cancel->setDefault(true);
    // answer_ is set before accept so that Answer() can read it after exec returns.
    connect(Always, &QPushButton::clicked, this, [this] {
        answer_ = TrustAnswer::Always;
        accept();
    });
    connect(Once, &QPushButton::clicked, this, [this] {
        answer_ = TrustAnswer::Once;
        accept();
    });
    // reject leaves answer_ at its starting value, Cancel.
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {Always, Once, Cancel}) buttons->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(560);
}

TrustAnswer QtTrustQuestion::AskTrust(const TrustRequest& request)
{
    // The dialog is parented to parent_ for modality and placement, and it is destroyed on return
    // after its answer has been copied out.
    TrustDialog dialog(request, parent_);
    // exec's result is not used, because answer_ already tells the three outcomes apart.
    dialog.exec();
    return dialog.Answer();
}
