/*
 * Shows a modal prompt with one line edit for the target line, preselected so that typing replaces
 * it, and hands back the raw text. Ask runs the dialog on the stack and reports a cancel as no
 * value. The text is not checked here, so callers must parse it themselves.
 */
#include "editor/ui/JumpDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CJumpDialog::CJumpDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("指定行へジャンプ"));
    auto* label = new QLabel(QStringLiteral("移動したい行を指定して下さい"));
    edit_ = new QLineEdit(QStringLiteral("0"));
    edit_->setObjectName("line");
    label->setBuddy(edit_);

    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName("ok");
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("ｷｬﾝｾﾙ"), QDialogButtonBox::RejectRole);
    cancel->setObjectName("cancel");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(edit_);
    layout->addWidget(buttons);
    edit_->selectAll();
    edit_->setFocus();
}

QString CJumpDialog::LineText() const
{
    return edit_->text();
}

std::optional<QString> CJumpDialog::Ask(QWidget* parent)
{
    CJumpDialog dialog(parent);
    // Any result other than Accepted, including closing the window, counts as a cancel.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.LineText();
}
