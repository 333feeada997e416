/*
 * Shows four check boxes seeded from the settings record, each checked only when its field holds
 * exactly 1. The constructor never writes the record; Store writes 1 or 0 back, so after Store any
 * other stored value has become 0 or 1. The caller chooses when to call Store.
 */
#include "app/ui/GeneralOptionsDialog.h"

#include "base/SettingsRecord.h"
#include "base/ui/DialogButtons.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

GeneralOptionsDialog::GeneralOptionsDialog(const SettingsRecord& settings, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("総合オプション"));
    TopMost = new QCheckBox(QStringLiteral("ウィンドウを常に手前に表示する"), this);
    NoNewDialog = new QCheckBox(QStringLiteral("新規作成ダイアログを表示しない"), this);
    LowerCase = new QCheckBox(QStringLiteral("タグを小文字に変換して挿入する"), this);
    AutoIndent = new QCheckBox(QStringLiteral("自動インデント機能を有効にする"), this);
    TopMost->setChecked(settings.TOPMOST == 1);
    NoNewDialog->setChecked(settings.NEW_MODE == 1);
    LowerCase->setChecked(settings.IS_SMALL == 1);
    AutoIndent->setChecked(settings.AUTINDENT == 1);

    QDialogButtonBox* buttons = OkCancelButtons(this);
    auto* layout = new QVBoxLayout(this);
    // The boxes stack in this order, above the OK and Cancel buttons.
    for (QCheckBox* box : {TopMost, NoNewDialog, LowerCase, AutoIndent}) layout->addWidget(box);
    layout->addWidget(buttons);
}

void GeneralOptionsDialog::Store(SettingsRecord& settings) const
{
    settings.TOPMOST = TopMost->isChecked() ? 1 : 0;
    settings.NEW_MODE = NoNewDialog->isChecked() ? 1 : 0;
    settings.IS_SMALL = LowerCase->isChecked() ? 1 : 0;
    settings.AUTINDENT = AutoIndent->isChecked() ? 1 : 0;
}
