/*
 * Builds the overwrite question as a modal dialog: a headline, selectable details, a note when
 * replacing means deleting first, and one button per kChoices entry. Each button stores its answer
 * in answer_ and accepts. Answer() after exec() therefore gives the clicked choice, or いいえ from
 * answer_'s starting value when the dialog is rejected.
 */
#include "ftp/ui/OverwriteDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
struct Choice {
    OverwriteAnswer answer;
    const char* text;
    const char* name;
};
// The order matters: buttons_[i] is made from kChoices[i], index 1 is the default いいえ, and
// Button() maps answers back through the same order.
constexpr Choice kChoices[] = {
    {OverwriteAnswer::Yes, "はい(&Y)", "overwriteYes"},
    {OverwriteAnswer::No, "いいえ(&N)", "overwriteNo"},
    {OverwriteAnswer::YesToAll, "すべて上書き(&A)", "overwriteAll"},
    {OverwriteAnswer::NoToAll, "すべてスキップ(&S)", "overwriteNone"},
    {OverwriteAnswer::IfNewer, "新しい場合のみ(&W)", "overwriteIfNewer"},
};
} // namespace

OverwriteDialog::OverwriteDialog(const OverwriteQuestion& q, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("上書きの確認"));
    auto* layout = new QVBoxLayout(this);
    auto* headline = new QLabel(QString::fromStdString(overwritetext::Headline(q.name)), this);
    headline->setWordWrap(true);
    layout->addWidget(headline);
    auto* details = new QLabel(QString::fromStdString(overwritetext::Details(q)), this);
    details->setObjectName(QStringLiteral("overwriteDetails"));
    details->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(details);
    if (q.replaceByDelete) {
        auto* note = new QLabel(QString::fromUtf8(overwritetext::kReplaceByDelete), this);
        note->setWordWrap(true);
        layout->addWidget(note);
    }
    auto* row = new QHBoxLayout;
    for (int i = 0; i < 5; ++i) {
        const Choice& c = kChoices[i];
        auto* button = new QPushButton(QString::fromUtf8(c.text), this);
        button->setObjectName(QString::fromLatin1(c.name));
        // With auto-default off, a focused button does not take over Enter, so Enter stays on the
        // default いいえ.
        button->setAutoDefault(false);
        buttons_[i] = button;
        row->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, answer = c.answer] {
            answer_ = answer;
            accept();
        });
    }
    buttons_[1]->setDefault(true);
    buttons_[1]->setFocus();
    layout->addLayout(row);
}

QPushButton* OverwriteDialog::Button(OverwriteAnswer answer) const
{
    for (int i = 0; i < 5; ++i)
        if (kChoices[i].answer == answer) return buttons_[i];
    // Reached only for an answer that no entry of kChoices holds.
    return nullptr;
}
