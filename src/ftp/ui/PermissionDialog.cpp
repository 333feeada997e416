/*
 * Shows a file's permission bits as nine check boxes and a read-only octal field. mode_ starts as
 * the given mode masked to permissions::kAllBits. Each click flips only that box's bit and then
 * rewrites the field. Choice() pairs the dialog's result with mode_, and marks StopAll when 以降全て中止
 * closed the dialog.
 */
#include "ftp/ui/PermissionDialog.h"

#include "base/ui/DialogButtons.h"
#include "ftp/Permissions.h"
#include "ftp/ui/FileOpDialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PermissionDialog::PermissionDialog(const QString& name, unsigned mode, QWidget* parent)
    : QDialog(parent), mode_(mode & permissions::kAllBits)
{
    setWindowTitle(QStringLiteral("パーミッションの変更"));
    static const char* const kGroups[3] = {"オーナー", "グループ", "その他"};
    static const char* const kBoxes[3] = {"呼出", "書込", "実行"};

    auto* groups = new QHBoxLayout;
    for (int g = 0; g < 3; ++g) {
        auto* box = new QGroupBox(QString::fromUtf8(kGroups[g]), this);
        auto* column = new QVBoxLayout(box);
        for (int i = 0; i < 3; ++i) {
            // Boxes run owner read, write and execute, then group, then other: group execute is 1
            // × 3 + 2 = 5.
            const int index = g * 3 + i;
            QCheckBox* check = new QCheckBox(QString::fromUtf8(kBoxes[i]), box);
            // setChecked emits no clicked signal, so filling the boxes leaves mode_ untouched.
            check->setChecked(mode_ & permissions::BoxBit(index));
            connect(check, &QCheckBox::clicked, this, [this, index](bool on) { BoxClicked(index, on); });
            column->addWidget(check);
            Boxes[static_cast<std::size_t>(index)] = check;
        }
        groups->addWidget(box);
    }
    ModeField = new QLineEdit(QString::fromStdString(permissions::ModeText(mode_)), this);
    ModeField->setReadOnly(true);
    auto* value = new QGroupBox(QStringLiteral("対応する属性値"), this);
    (new QVBoxLayout(value))->addWidget(ModeField);

    QDialogButtonBox* buttons = OkCancelButtons(this);
    StopAll = buttons->addButton(QStringLiteral("以降全て中止"), QDialogButtonBox::ActionRole);
    connect(StopAll, &QPushButton::clicked, this, [this] {
        stopAll_ = true;
        accept();
    });

    auto* layout = new QVBoxLayout(this);
    auto* item = new QLabel(name, this);
    // Plain text keeps a file name that contains markup from being rendered as rich text.
    item->setTextFormat(Qt::PlainText);
    layout->addWidget(item);
    layout->addLayout(groups);
    layout->addWidget(value);
    layout->addWidget(buttons);
}

void PermissionDialog::BoxClicked(int index, bool checked)
{
    const unsigned bit = permissions::BoxBit(index);
    // Only the clicked box's bit changes, so bits outside the nine boxes survive every click.
    mode_ = checked ? (mode_ | bit) : (mode_ & ~bit);
    ModeField->setText(QString::fromStdString(permissions::ModeText(mode_)));
}

ItemChoice PermissionDialog::Choice() const
{
    ItemChoice choice;
    choice.answer = ItemAnswerOf(result(), stopAll_ ? ItemAnswer::StopAll : ItemAnswer::Ok);
    choice.mode = mode_;
    return choice;
}
