/*
 * Builds the user-tag editor, which writes straight into the settings' UserTags array, indexed by
 * the combo box's row. Choosing a row clears the form; for a registered slot it then fills the
 * form, relabels the register button as a change button and enables delete. Register checks the
 * name and start text with usertags::RegisterProblem, then either warns or stores the whole slot.
 * Delete clears the form and marks the slot free. Close only accepts the dialog, so nothing is
 * undone.
 */
#include "html/ui/UserTagDialog.h"

#include "base/Prompt.h"
#include "base/SettingsRecord.h"
#include "html/UserTags.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

UserTagDialog::UserTagDialog(SettingsRecord& settings, Prompt& prompt, QWidget* parent)
    : QDialog(parent), settings_(settings), prompt_(prompt)
{
    setWindowTitle(QStringLiteral("ユーザ定義タグ・定型文の登録/編集"));
    Slots = new QComboBox(this);
    // The entries are added in slot order, so row n-1 is slot n and the row number can index
    // UserTags directly.
    for (int n = 1; n <= SettingsRecord::kUserTagCount; ++n) Slots->addItem(QString::fromStdString(usertags::SlotText(n)));
    Name = new QLineEdit(this);
    Start = new QPlainTextEdit(this);
    Start->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Start->setTabChangesFocus(true);
    Start->setMinimumSize(360, 120);
    End = new QLineEdit(this);
    Register = new QPushButton(QStringLiteral("登録"), this);
    Delete = new QPushButton(QStringLiteral("削除"), this);
    Close = new QPushButton(QStringLiteral("ｳｨﾝﾄﾞｳを閉じる"), this);
    // Enter in the single-line fields must not close the dialog.
    for (QPushButton* b : {Register, Delete, Close}) b->setAutoDefault(false);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("登録名"), Name);
    form->addRow(new QLabel(QStringLiteral("開始タグ・定型文"), this));
    form->addRow(Start);
    form->addRow(QStringLiteral("終了タグ"), End);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Register);
    buttons->addWidget(Delete);
    buttons->addStretch(1);
    buttons->addWidget(Close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Slots);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // Clearing comes first so that fields left over from the previous slot never show on a free
    // slot.
    connect(Slots, &QComboBox::currentIndexChanged, this, [this](int index) {
        ClearForm();
        ShowSlot(index);
    });
    connect(Register, &QPushButton::clicked, this, &UserTagDialog::OnRegister);
    connect(Delete, &QPushButton::clicked, this, &UserTagDialog::OnDelete);
    connect(Close, &QPushButton::clicked, this, &QDialog::accept);

    ClearForm();
    // The combo is already at row 0 and the signal was connected only after the rows were added,
    // so setting the index fires nothing; slot 1 is therefore shown by hand.
    Slots->setCurrentIndex(0);
    ShowSlot(0);
}

void UserTagDialog::ClearForm()
{
    Name->clear();
    Start->clear();
    End->clear();
    Register->setText(QStringLiteral("登録"));
    Delete->setEnabled(false);
}

void UserTagDialog::ShowSlot(int index)
{
    if (index < 0 || index >= SettingsRecord::kUserTagCount) return;
    const UserTag& tag = settings_.UserTags[static_cast<std::size_t>(index)];
    // A free slot leaves the form exactly as ClearForm left it.
    if (tag.Registered == 0) return;
    Name->setText(QString::fromStdString(tag.Name));
    // The field shows CR LF as one line end; Qt keeps it as LF.
    Start->setPlainText(QString::fromStdString(tag.Start).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    End->setText(QString::fromStdString(tag.End));
    Register->setText(QStringLiteral("変更"));
    Delete->setEnabled(true);
}

void UserTagDialog::OnRegister()
{
    const int index = Slots->currentIndex();
    // The index is -1 only when the combo box has no rows.
    if (index < 0) return;
    const std::string name = Name->text().toStdString();
    const std::string start = Start->toPlainText().toStdString();
    // An empty problem text means the name and start text are acceptable.
    const std::string problem = usertags::RegisterProblem(name, start);
    if (!problem.empty()) {
        prompt_.Message(problem, PromptIcon::Warning);
        return;
    }
    Register->setText(QStringLiteral("変更"));
    // The start text is stored with the LF line ends the field returns; InsertUserTag applies
    // WithCrLf when the tag is inserted.
    settings_.UserTags[static_cast<std::size_t>(index)] = usertags::Registered(name, start, End->text().toStdString());
    prompt_.Message("登録しました。", PromptIcon::Information);
}

void UserTagDialog::OnDelete()
{
    const int index = Slots->currentIndex();
    ClearForm();
    // Only the Registered flag is cleared; the name and texts stay in the record but are no longer
    // shown or inserted.
    if (index >= 0) settings_.UserTags[static_cast<std::size_t>(index)].Registered = 0;
}
