/*
 * Builds a button row parented to the dialog, so the dialog deletes it, with its two roles wired
 * to accept and reject.
 */
#include "base/ui/DialogButtons.h"

#include <QDialog>
#include <QDialogButtonBox>

QDialogButtonBox* OkCancelButtons(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(dialog);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("ｷｬﾝｾﾙ"), QDialogButtonBox::RejectRole);
    // The roles given above pick the signals: AcceptRole emits accepted, RejectRole emits
    // rejected.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}
