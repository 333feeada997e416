/*
 * Draws the column scale for an EditorControl by reading Scintilla's margins, digit width and
 * horizontal scroll into a Placement, then painting from it. Refresh compares a fresh Placement
 * with the one last painted or requested and calls update only when they differ. paintEvent
 * records what it paints in the same slot.
 */
#include "editor/ui/Ruler.h"

#include "base/ui/ColourValue.h"
#include "editor/ui/EditorControl.h"

#include <QPainter>

Ruler::Ruler(EditorControl* editor) : QWidget(editor), editor_(editor)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

int Ruler::PreferredHeight() const
{
    QFont small = font();
    // The scale font is 70% of the editor font, never below 6 points; for example, 10 pt gives 7
    // pt. paintEvent computes the same font, so the two must stay in step.
    small.setPointSizeF(std::max(6.0, editor_->EditorFont().pointSizeF() * 0.7));
    return QFontMetrics(small).height() + 6;
}

Ruler::Placement Ruler::Measure() const
{
    Placement at;
    at.left = static_cast<int>(editor_->SendScintilla(QsciScintillaBase::SCI_GETMARGINLEFT));
    // The text starts after the left padding plus the widths of margins 0 to 4.
    for (int m = 0; m < 5; ++m)
        at.left += static_cast<int>(editor_->SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, m));
    // A column is as wide as the digit 0 in the default style, and at least 1 so that the division
    // in paintEvent never divides by zero.
    at.columnWidth = std::max(
        1, static_cast<int>(editor_->SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH, QsciScintillaBase::STYLE_DEFAULT, "0")));
    at.xOffset = static_cast<int>(editor_->SendScintilla(QsciScintillaBase::SCI_GETXOFFSET));
    at.caretColumn = editor_->CaretColumnCp932();
    return at;
}

void Ruler::Refresh()
{
    const Placement at = Measure();
    if (shown_ == at) return;
    shown_ = at;
    update();
}

void Ruler::paintEvent(QPaintEvent*)
{
    shown_ = Measure();
    const auto [left, columnWidth, xOffset, caretColumn] = *shown_;
    QPainter p(this);
    p.fillRect(rect(), ColourToQColor(editor_->ElementColour(EditorControl::kRulerBack)));
    p.setClipRect(QRect(left, 0, width() - left, height()));

    const int caretX = left + caretColumn * columnWidth - xOffset;
    p.fillRect(QRect(caretX, 0, columnWidth, height()), ColourToQColor(editor_->ElementColour(EditorControl::kRulerCaret)));

    QFont small = font();
    small.setPointSizeF(std::max(6.0, editor_->EditorFont().pointSizeF() * 0.7));
    p.setFont(small);
    p.setPen(ColourToQColor(editor_->ElementColour(EditorControl::kRulerScale)));
    const int bottom = height() - 1;
    p.drawLine(left, bottom, width(), bottom);
    // Starts at the first column that is at least partly scrolled out. For example, with xOffset
    // 25 and width 8 it starts at column 3, at x = left - 1, which the clip trims.
    for (int column = std::max(0, xOffset / columnWidth);; ++column) {
        const int x = left + column * columnWidth - xOffset;
        if (x > width()) break;
        // A long tick every 10 columns, a half-height one every 5, and a quarter-height one
        // otherwise.
        const int tick = column % 10 == 0 ? height() - 2 : column % 5 == 0 ? height() / 2 : height() / 4;
        p.drawLine(x, bottom, x, bottom - tick);
        // Column 0 gets no figure.
        if (column % 10 == 0 && column > 0)
            p.drawText(QRect(x + 2, 0, columnWidth * 8, height() - 2), Qt::AlignLeft | Qt::AlignTop, QString::number(column));
    }
}
