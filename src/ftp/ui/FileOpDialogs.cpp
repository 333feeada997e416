/*
 * Small modal dialogs for file operations: a folder name, a delete confirmation and a rename. The
 * caller runs exec() and then reads the outcome through Name, Answer or Choice. Flag buttons
 * record a choice for all remaining items and then close the dialog like OK. ItemAnswerOf turns
 * every result other than Accepted into Skip.
 */
#include "ftp/ui/FileOpDialogs.h"

#include "base/ui/DialogButtons.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace {

// A button that sets its dialog's flag and closes the dialog like OK.
QPushButton* FlagButton(QDialog* dialog, QDialogButtonBox* row, const char* text, std::function<void()> set)
{
    QPushButton* button = row->addButton(QString::fromUtf8(text), QDialogButtonBox::ActionRole);
    // set() runs before accept(), so the flag is already in place when exec() returns.
    QObject::connect(button, &QPushButton::clicked, dialog, [dialog, set = std::move(set)] {
        set();
        dialog->accept();
    });
    return button;
}

} // namespace

ItemAnswer ItemAnswerOf(int result, ItemAnswer okAnswer)
{
    // Any result other than Accepted, including closing the window, counts as Skip.
    return result == QDialog::Accepted ? okAnswer : ItemAnswer::Skip;
}

FolderNameDialog::FolderNameDialog(const QString& title, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(title);
    NameField = new QLineEdit(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(NameField);
    layout->addWidget(OkCancelButtons(this));
    setMinimumWidth(320);
}

std::optional<std::string> FolderNameDialog::Name() const
{
    // An empty name counts as a cancel.
    if (result() != QDialog::Accepted || NameField->text().isEmpty()) return std::nullopt;
    return NameField->text().toStdString();
}

DeleteItemDialog::DeleteItemDialog(const QString& question, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("アイテム削除"));
    Question = new QLabel(question, this);
    Question->setWordWrap(true);
    QDialogButtonBox* buttons = OkCancelButtons(this);
    // Plain OK answers with flag_ as it was before any flag button was pressed.
    StopAll = FlagButton(this, buttons, "以降全て中止", [this] { flag_ = ItemAnswer::StopAll; });
    DeleteAll = FlagButton(this, buttons, "以降確認ダイアログを出さずに全て削除",
                           [this] { flag_ = ItemAnswer::AllWithoutAsking; });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Question);
    layout->addWidget(buttons);
}

ItemAnswer DeleteItemDialog::Answer() const { return ItemAnswerOf(result(), flag_); }

RenameDialog::RenameDialog(const QString& title, const QString& oldName, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(title);
    OldName = new QLineEdit(oldName, this);
    OldName->setReadOnly(true);
    NewName = new QLineEdit(this);
    auto* arrow = new QLabel(QStringLiteral("↓"), this);
    arrow->setAlignment(Qt::AlignCenter);
    QDialogButtonBox* buttons = OkCancelButtons(this);
    StopAll = FlagButton(this, buttons, "以降全て中止", [this] { stopAll_ = true; });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(OldName);
    layout->addWidget(arrow);
    layout->addWidget(NewName);
    layout->addWidget(buttons);
    setMinimumWidth(360);
    NewName->setFocus();
}

ItemChoice RenameDialog::Choice() const
{
    ItemChoice choice;
    // Stop-all takes the place of Ok, but a rejected dialog still gives Skip.
    choice.answer = ItemAnswerOf(result(), stopAll_ ? ItemAnswer::StopAll : ItemAnswer::Ok);
    if (choice.answer == ItemAnswer::Ok) {
        choice.name = NewName->text().toStdString();
        if (choice.name.empty()) choice.answer = ItemAnswer::Skip; // an empty name counts as cancel
    }
    return choice;
}
