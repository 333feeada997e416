/*
 * Builds the modeless find or replace window and turns each button press into one findReplace
 * signal that carries the current flags and texts. The constructor lays out the fields, the
 * optional direction group and the buttons. Flags, FindWhat and ReplaceWith read the live widget
 * state at the moment Notify emits. Notify is the single exit: it drops everything after the
 * closing notification, and it drops find and replace requests while the search field is empty,
 * which UpdateButtons mirrors by disabling those buttons.
 */
#include "editor/ui/FindReplaceDialog.h"

#include "editor/Search.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace search;

CFindReplaceDialog::CFindReplaceDialog(bool findOnly, const QString& findWhat, const QString& replaceWith,
                                       unsigned flags, QWidget* parent)
    : QDialog(parent), findOnly_(findOnly), createFlags_(flags)
{
    // Closing deletes the dialog, so anything holding it must not keep a plain pointer to it
    // across a close.
    setAttribute(Qt::WA_DeleteOnClose);
    // Non-modal, so the user can keep working in the editor while the window stays open.
    setModal(false);
    setWindowTitle(findOnly ? QStringLiteral("検索") : QStringLiteral("置換"));

    auto* fields = new QGridLayout;
    // Each field is a captioned line edit on its own grid row; the caption's buddy lets the &
    // mnemonic in the caption move focus to the edit.
    auto addField = [fields](int row, const QString& label, const QString& text, const char* name) {
        auto* edit = new QLineEdit(text);
        edit->setObjectName(name);
        auto* caption = new QLabel(label);
        caption->setBuddy(edit);
        fields->addWidget(caption, row, 0);
        fields->addWidget(edit, row, 1);
        return edit;
    };
    findEdit_ = addField(0, QStringLiteral("検索する文字列(&N):"), findWhat, "findWhat");
    // The replace field exists only in the replace dialog; otherwise replaceEdit_ stays null,
    // which ReplaceWith checks.
    if (!findOnly) replaceEdit_ = addField(1, QStringLiteral("置換後の文字列(&P):"), replaceWith, "replaceWith");

    auto* options = new QHBoxLayout;
    matchCase_ = new QCheckBox(QStringLiteral("大文字と小文字を区別する(&C)"));
    matchCase_->setObjectName("matchCase");
    matchCase_->setChecked((flags & FR_MATCHCASE) != 0);
    options->addWidget(matchCase_, 0, Qt::AlignBottom);
    // No whole-word box: the page search has no whole-word mode and both
    // dialogs are created with FR_HIDEWHOLEWORD.
    if (findOnly && (flags & FR_HIDEUPDOWN) == 0) {
        // Direction buttons appear only on the find dialog, and only when they are not hidden.
        // Otherwise up_ and down_ stay null and Flags falls back to the FR_DOWN bit given at
        // creation.
        auto* direction = new QGroupBox(QStringLiteral("検索する方向"));
        auto* directionLayout = new QHBoxLayout(direction);
        up_ = new QRadioButton(QStringLiteral("上へ(&U)"));
        up_->setObjectName("up");
        down_ = new QRadioButton(QStringLiteral("下へ(&D)"));
        down_->setObjectName("down");
        directionLayout->addWidget(up_);
        directionLayout->addWidget(down_);
        ((flags & FR_DOWN) != 0 ? down_ : up_)->setChecked(true);
        options->addWidget(direction);
    }
    options->addStretch();

    auto* left = new QVBoxLayout;
    left->addLayout(fields);
    left->addLayout(options);
    left->addStretch();

    auto* buttons = new QVBoxLayout;
    findNext_ = new QPushButton(QStringLiteral("次を検索(&F)"));
    findNext_->setObjectName("findNext");
    // Pressing Enter in either field triggers Find next.
    findNext_->setDefault(true);
    buttons->addWidget(findNext_);
    connect(findNext_, &QPushButton::clicked, this, [this] { Notify(FR_FINDNEXT); });
    if (!findOnly) {
        replace_ = new QPushButton(QStringLiteral("置換して次に(&R)"));
        replace_->setObjectName("replace");
        replaceAll_ = new QPushButton(QStringLiteral("すべて置換(&A)"));
        replaceAll_->setObjectName("replaceAll");
        buttons->addWidget(replace_);
        buttons->addWidget(replaceAll_);
        connect(replace_, &QPushButton::clicked, this, [this] { Notify(FR_REPLACE); });
        connect(replaceAll_, &QPushButton::clicked, this, [this] { Notify(FR_REPLACEALL); });
    }
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"));
    cancel->setObjectName("cancel");
    // Cancel must not become the default button when it takes focus, so Enter keeps going to Find
    // next.
    cancel->setAutoDefault(false);
    buttons->addWidget(cancel);
    buttons->addStretch();
    connect(cancel, &QPushButton::clicked, this, &CFindReplaceDialog::reject);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    // The box is hidden but still exists, so Flags keeps reporting its initial FR_MATCHCASE state.
    if (flags & FR_HIDEMATCHCASE) matchCase_->hide();
    connect(findEdit_, &QLineEdit::textChanged, this, &CFindReplaceDialog::UpdateButtons);
    // Sets the initial enabled state, since textChanged does not fire for the text given at
    // construction.
    UpdateButtons();
    findEdit_->selectAll();
    findEdit_->setFocus();
}

unsigned CFindReplaceDialog::Flags() const
{
    // Strips the state and action bits from the creation flags, so each notification carries
    // exactly the current state and one action. For example, created with FR_DOWN|FR_HIDEWHOLEWORD
    // and with Up checked, it returns FR_HIDEWHOLEWORD alone.
    unsigned flags = createFlags_ & ~(FR_DOWN | FR_MATCHCASE | FR_FINDNEXT | FR_REPLACE | FR_REPLACEALL | FR_DIALOGTERM);
    if (down_ ? down_->isChecked() : (createFlags_ & FR_DOWN) != 0) flags |= FR_DOWN;
    if (matchCase_->isChecked()) flags |= FR_MATCHCASE;
    return flags;
}

QString CFindReplaceDialog::FindWhat() const
{
    return findEdit_->text();
}

QString CFindReplaceDialog::ReplaceWith() const
{
    return replaceEdit_ ? replaceEdit_->text() : QString();
}

// Cancel, Escape and the close box all come through reject, so the closing notification goes out
// before the dialog closes and deletes itself.
void CFindReplaceDialog::reject()
{
    Notify(FR_DIALOGTERM);
    QDialog::reject();
}

void CFindReplaceDialog::Notify(unsigned action)
{
    // After the closing notification nothing more is sent, even if reject runs again.
    if (terminated_) return;
    if (action == FR_DIALOGTERM) terminated_ = true;
    // An empty search string has nothing to look for; the buttons are off then.
    else if (findEdit_->text().isEmpty()) return;
    emit findReplace(Flags() | action, FindWhat(), ReplaceWith());
}

void CFindReplaceDialog::UpdateButtons()
{
    const bool any = !findEdit_->text().isEmpty();
    findNext_->setEnabled(any);
    if (replace_) replace_->setEnabled(any);
    if (replaceAll_) replaceAll_->setEnabled(any);
}
