/*
 * The Qt side of the colour grid popup. The constructor lays out the grid with LayoutGrid, moves
 * the window into the available area of a screen, and finds the item that holds the initial
 * colour. Mouse moves and keys go through OnKey and SelectItem, which moves the highlight and
 * emits selChange. End and Finish settle the choice through EndChoice and emit one end signal.
 * ended_ is set on the first Finish, so the close that follows, and any later End or closeEvent,
 * does not finish a second time.
 */
#include "controls/ui/ColourGridPopup.h"

#include "base/ui/ColourValue.h"

#include <QApplication>
#include <QCloseEvent>
#include <qdrawutil.h>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QToolTip>

using namespace colourpicker;

namespace {

// Rect keeps an exclusive right and bottom, so FromQRect builds them as left plus width rather
// than from QRect::right(), which is one pixel less.
QRect ToQRect(const Rect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }
Rect FromQRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

// Return and keypad Enter both give Enter; every key not listed becomes Other for OnKey to judge.
PopupKey KeyOf(int key)
{
    switch (key) {
    case Qt::Key_Up: return PopupKey::Up;
    case Qt::Key_Down: return PopupKey::Down;
    case Qt::Key_Left: return PopupKey::Left;
    case Qt::Key_Right: return PopupKey::Right;
    case Qt::Key_Return:
    case Qt::Key_Enter: return PopupKey::Enter;
    case Qt::Key_Space: return PopupKey::Space;
    case Qt::Key_Escape: return PopupKey::Escape;
    default: return PopupKey::Other;
    }
}

// An empty caption gives no size, so LayoutGrid gets nothing to measure for that box; otherwise
// the width is the text's advance and the height is one line.
std::optional<Size> Measure(const QFontMetrics& fm, const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    return Size{fm.horizontalAdvance(text), fm.height()};
}

} // namespace

CColourGridPopup::CColourGridPopup(QPoint screenPos, unsigned initialColour, QWidget* picker,
                                   const QString& defaultText, const QString& customText)
    : QWidget(picker, Qt::Popup | Qt::FramelessWindowHint),
      picker_(picker),
      defaultText_(defaultText),
      customText_(customText),
      initial_(initialColour),
      chosen_(initialColour)
{
    // The popup frees itself once closed, which is why End and Finish check a QPointer after
    // anything that can close it.
    setAttribute(Qt::WA_DeleteOnClose);
    // Tracking delivers mouse moves with no button held, so the highlight follows the pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    setFont(QApplication::font("QMessageBox"));

    const int margin = PickerMetrics{}.edgeX; // the 3-D edge, as the picker has it
    const QFontMetrics fm(font());
    layout_ = LayoutGrid(screenPos.x(), screenPos.y(), margin, Measure(fm, defaultText_),
                         Measure(fm, customText_));

    // The screen under the wanted corner is tried first, then the picker's screen, then the
    // primary one; with none at all, the window keeps its laid-out place.
    QScreen* screen = QGuiApplication::screenAt(screenPos);
    if (!screen && picker)
        screen = picker->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const int pickerHeight = picker ? picker->height() : 0;
        layout_.window = KeepOnScreen(layout_.window, FromQRect(screen->availableGeometry()), pickerHeight);
    }
    setGeometry(ToQRect(layout_.window));

    chosenIndex_ = ChosenIndexFor(initial_, layout_.hasDefault, layout_.hasCustom);

    // Another application taking the focus ends the choice, as a click outside does.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // Only a shown popup reacts; Finish hides the popup before the colour dialog runs.
        if (state != Qt::ApplicationActive && isVisible())
            End(false);
    });
}

CColourGridPopup::~CColourGridPopup() = default;

GridShape CColourGridPopup::Shape() const
{
    return {layout_.count, layout_.columns, layout_.hasDefault, layout_.hasCustom};
}

// CellAt is negative off the colour cells, so the default and custom boxes get no tooltip. The
// name is converted with its explicit length.
QString CColourGridPopup::ToolTipAt(QPoint pos) const
{
    const int cell = layout_.CellAt(pos.x(), pos.y());
    if (cell < 0)
        return {};
    return QString::fromUtf8(ColourTable()[cell].name.data(), ColourTable()[cell].name.size());
}

// The default and custom items count only when the layout has those boxes; any other value outside
// 0..count-1 gives an empty rectangle.
QRect CColourGridPopup::ItemRect(int item) const
{
    if (item == kDefaultItem && layout_.hasDefault)
        return ToQRect(layout_.defaultBox);
    if (item == kCustomItem && layout_.hasCustom)
        return ToQRect(layout_.customBox);
    if (item >= 0 && item < layout_.count)
        return ToQRect(layout_.CellRect(item));
    return {};
}

// Both the old and the new item are repainted so the previous highlight is cleared. OnSelect gives
// the colour to keep and the one to report, and selChange is emitted on every call, even for the
// same item.
void CColourGridPopup::SelectItem(int item)
{
    item = NormaliseItem(item, layout_.count);
    const int previous = current_;
    current_ = item;
    update(ItemRect(previous));
    update(ItemRect(current_));
    const SelectionEffect effect = OnSelect(item, initial_, chosen_);
    chosen_ = effect.chosen;
    emit selChange(effect.reported);
}

void CColourGridPopup::End(bool accept)
{
    if (ended_)
        return;
    // Finish emits signals and may run a modal dialog, during which the popup can be deleted;
    // close() is called only if it still exists, and the closeEvent it causes finds ended_ already
    // set.
    QPointer<CColourGridPopup> self(this);
    Finish(accept);
    if (self)
        close();
}

void CColourGridPopup::Finish(bool accept)
{
    // Set first, so a close or End that arrives while the choice is ending does nothing.
    ended_ = true;
    QPointer<CColourGridPopup> self(this);
    QWidget* owner = picker_ ? picker_->window() : nullptr;
    const Ending ending = EndChoice(accept, current_, initial_, chosen_, [&](unsigned initial) {
        // The popup holds the mouse and keyboard; out of the way, the modal
        // dialog gets them.
        hide();
        // With no dialog function set, the answer is no value, as when the user cancels the
        // dialog.
        return colourDialog_ ? colourDialog_(initial, owner) : std::nullopt;
    });
    // The dialog's event loop may have deleted the popup; no member may be touched then.
    if (!self)
        return;
    chosen_ = ending.colour;
    if (ending.accepted)
        emit selEndOk(ending.colour);
    else
        emit selEndCancel(ending.colour);
}

bool CColourGridPopup::event(QEvent* event)
{
    // Tooltips are handled here: on a cell the colour name is shown, tied to the cell's rectangle;
    // elsewhere any tip is hidden. true is returned either way, so QWidget never shows a tooltip
    // of its own.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = ToolTipAt(help->pos());
        if (tip.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            const int cell = layout_.CellAt(help->pos().x(), help->pos().y());
            QToolTip::showText(help->globalPos(), tip, this, ItemRect(cell));
        }
        return true;
    }
    return QWidget::event(event);
}

void CColourGridPopup::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    // Off every item nothing changes, so the highlight stays on the last item passed over.
    const std::optional<int> item = layout_.ItemAt(pos.x(), pos.y());
    if (item && *item != current_)
        SelectItem(*item);
}

void CColourGridPopup::mousePressEvent(QMouseEvent* event)
{
    // The choice ends on the button's release, inside or outside; a press
    // outside must not close the popup early the way Qt closes popups.
    event->accept();
}

void CColourGridPopup::mouseReleaseEvent(QMouseEvent* event)
{
    // Only the left button ends the choice; a release inside the window accepts, a release outside
    // cancels.
    if (event->button() != Qt::LeftButton)
        return;
    End(rect().contains(event->position().toPoint()));
}

void CColourGridPopup::keyPressEvent(QKeyEvent* event)
{
    // Accept and Cancel end the choice and stop here; Select and PassOn go on to QWidget's
    // handler.
    const KeyOutcome outcome = OnKey(current_, KeyOf(event->key()), Shape());
    switch (outcome.kind) {
    case KeyOutcome::Accept:
        End(true);
        return;
    case KeyOutcome::Cancel:
        End(false);
        return;
    case KeyOutcome::Select:
        SelectItem(outcome.item);
        break;
    case KeyOutcome::PassOn:
        break;
    }
    QWidget::keyPressEvent(event);
}

void CColourGridPopup::closeEvent(QCloseEvent* event)
{
    // Closed from outside (a click elsewhere, the window system): a cancel.
    if (!ended_)
        Finish(false);
    // Accepted so the close goes ahead, which then frees the popup.
    event->accept();
}

void CColourGridPopup::changeEvent(QEvent* event)
{
    // Every colour painted here comes from the palette, so a palette change needs a full repaint.
    if (event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}

void CColourGridPopup::PaintItemEdge(QPainter& p, const QRect& r, int item) const
{
    // The highlighted item is drawn raised and the chosen item sunken; when one item is both, it
    // is drawn raised.
    if (item == current_)
        qDrawShadePanel(&p, r, palette(), false, 1);
    else if (item == chosenIndex_)
        qDrawShadePanel(&p, r, palette(), true, 1);
}

void CColourGridPopup::PaintCell(QPainter& p, int index) const
{
    const QRect r = ItemRect(index);
    const bool chosenNotCurrent = index == chosenIndex_ && index != current_;
    // The chosen cell, when not highlighted, gets the light background.
    p.fillRect(r, chosenNotCurrent ? palette().light() : palette().button());
    PaintItemEdge(p, r, index);

    const int inset = layout_.margin + 1;
    const QRect swatch = r.adjusted(inset, inset, -inset, -inset);
    p.fillRect(swatch, ColourToQColor(ColourTable()[index].colour));
    p.setPen(palette().color(QPalette::Dark));
    p.setBrush(Qt::NoBrush);
    // An outlined rectangle reaches one pixel further right and down than its size, so it is
    // shrunk by one to stay inside the swatch.
    p.drawRect(swatch.adjusted(0, 0, -1, -1));
}

void CColourGridPopup::PaintTextBox(QPainter& p, int item) const
{
    const int m = layout_.margin;
    const bool isDefault = item == kDefaultItem;
    QRect box = ItemRect(item);
    // The custom box gets an etched separator across its top, a dark line above a light one, and
    // its content starts 2 * margin lower.
    if (!isDefault) {
        const int top = box.top();
        p.setPen(palette().color(QPalette::Dark));
        p.drawLine(2 * m, top, width() - 2 * m, top);
        p.setPen(palette().color(QPalette::Light));
        p.drawLine(2 * m, top + 1, width() - 2 * m, top + 1);
        box.setTop(top + 2 * m);
    }
    p.fillRect(box, palette().button());
    const bool chosenNotCurrent = item == chosenIndex_ && item != current_;
    p.fillRect(box.adjusted(1, 1, -1, -1), chosenNotCurrent ? palette().midlight() : palette().button());
    if (isDefault) {
        // The default box carries an inner frame, inset 2 * margin + 1 from the box.
        const int inset = 2 * m + 1;
        p.setPen(palette().color(QPalette::Dark));
        p.setBrush(Qt::NoBrush);
        p.drawRect(box.adjusted(inset, inset, -inset - 1, -inset - 1));
    }
    PaintItemEdge(p, box, item);
    p.setPen(palette().color(QPalette::ButtonText));
    p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, isDefault ? defaultText_ : customText_);
}

void CColourGridPopup::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setFont(font());
    // Painted top to bottom: the default box, the cells in index order, the custom box, and last
    // the raised outer frame over the edges.
    if (layout_.hasDefault)
        PaintTextBox(p, kDefaultItem);
    for (int i = 0; i < layout_.count; ++i)
        PaintCell(p, i);
    if (layout_.hasCustom)
        PaintTextBox(p, kCustomItem);
    qDrawWinPanel(&p, rect(), palette(), false);
}
