/*
 * Implements a splitter bar placed among sibling controls of one owner. A left press works out how
 * far the bar may move from its leading and trailing controls and the two minimums. It then grabs
 * mouse and keyboard and shows a rubber band. Moves clamp the offset into that range and shift the
 * band. A release, Escape, a right press, hiding or losing activation all go through EndDrag.
 * EndDrag drops the band and the grabs and, for a non-zero offset, moves the bar, resizes the
 * controls on both sides and emits moved.
 */
#include "controls/ui/SplitBar.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QRubberBand>

#include <algorithm>

SplitBarBase::SplitBarBase(Qt::Orientation barOrientation, QWidget* parent)
    : QWidget(parent), axis_(barOrientation == Qt::Vertical ? Qt::Horizontal : Qt::Vertical)
{
    setCursor(Horizontal() ? Qt::SplitHCursor : Qt::SplitVCursor);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    // With no focus policy, keys reach the bar only through the keyboard grab taken during a drag.
    setFocusPolicy(Qt::NoFocus);
}

SplitBarBase::~SplitBarBase() = default;

void SplitBarBase::AttachToControl(QWidget* owner, int controlId)
{
    // DragLimits and ApplyLayout compare the bar's geometry directly with the controls' geometry,
    // so both are taken in this owner's coordinates.
    setParent(owner);
    controlId_ = controlId;
    show();
}

void SplitBarBase::SetMinimums(int leading, int trailing)
{
    leadingMinimum_ = leading;
    trailingMinimum_ = trailing;
}

void SplitBarBase::SetLeadingControls(const QList<QWidget*>& controls)
{
    leading_.clear();
    // The controls are kept as QPointers, so a control deleted later is skipped by DragLimits and
    // ApplyLayout.
    for (QWidget* w : controls) leading_.append(w);
}

void SplitBarBase::SetTrailingControls(const QList<QWidget*>& controls)
{
    trailing_.clear();
    for (QWidget* w : controls) trailing_.append(w);
}

std::optional<std::pair<int, int>> SplitBarBase::DragLimits() const
{
    const QWidget* owner = parentWidget();
    if (!owner) return std::nullopt;
    const QRect bar = geometry();
    const int barStart = Horizontal() ? bar.x() : bar.y();
    const int barSize = Horizontal() ? bar.width() : bar.height();

    // Edges are exclusive at the far end, so a side never gets less than its
    // minimum however far the mouse goes.
    int low = leadingMinimum_;
    for (const QPointer<QWidget>& w : leading_) {
        if (!w) continue;
        // Example: a leading control at x 5 with minimum 10 keeps the bar's start at 15 or more.
        low = std::max(low, (Horizontal() ? w->x() : w->y()) + leadingMinimum_);
    }
    // Example: owner width 300 and trailing minimum 10 give 290; a trailing control ending at 280
    // lowers it to 270.
    int high = (Horizontal() ? owner->width() : owner->height()) - trailingMinimum_;
    for (const QPointer<QWidget>& w : trailing_) {
        if (!w) continue;
        const QRect g = w->geometry();
        high = std::min(high, (Horizontal() ? g.x() + g.width() : g.y() + g.height()) - trailingMinimum_);
    }
    // The result is in offsets from the bar's current start. With the bar at x 100 and width 4,
    // low 15 and high 270, the limits are -85 and 166. No room at all gives no drag.
    if (high - barSize <= low) return std::nullopt;
    return std::make_pair(low - barStart, high - barSize - barStart);
}

void SplitBarBase::ApplyLayout()
{
    const QRect bar = geometry();
    for (const QPointer<QWidget>& w : leading_) {
        if (!w) continue;
        QRect g = w->geometry();
        // Leading controls end one pixel before the bar, with width never below 0; with the bar at
        // 120 and a control at 5, the width becomes 114.
        if (Horizontal())
            g.setWidth(std::max(0, bar.x() - 1 - g.x()));
        else
            g.setHeight(std::max(0, bar.y() - 1 - g.y()));
        w->setGeometry(g);
    }
    for (const QPointer<QWidget>& w : trailing_) {
        if (!w) continue;
        const QRect g = w->geometry();
        if (Horizontal()) {
            // Trailing controls keep their far edge and start one pixel past the bar; with the bar
            // at 120, width 4, and a control ending at 280, the control becomes x 125, width 155.
            const int left = bar.x() + bar.width() + 1;
            w->setGeometry(left, g.y(), std::max(0, g.x() + g.width() - left), g.height());
        } else {
            const int top = bar.y() + bar.height() + 1;
            w->setGeometry(g.x(), top, g.width(), std::max(0, g.y() + g.height() - top));
        }
    }
    if (parentWidget()) parentWidget()->update();
}

int SplitBarBase::Along(const QPointF& p) const
{
    return qRound(Horizontal() ? p.x() : p.y());
}

void SplitBarBase::ShowBand(int delta)
{
    QRect r = geometry();
    // The band is the bar's own rectangle shifted along the axis, in the parent's coordinates
    // where the band lives.
    r.translate(Horizontal() ? delta : 0, Horizontal() ? 0 : delta);
    band_->setGeometry(r);
}

void SplitBarBase::mousePressEvent(QMouseEvent* event)
{
    if (dragging_) {
        // The right button ends the drag like a release.
        if (event->button() == Qt::RightButton) EndDrag();
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    QWidget* grabber = QWidget::mouseGrabber();
    // A press while another widget holds the mouse grab does not start a drag.
    if (grabber && grabber != this) return;
    const auto limits = DragLimits();
    if (!limits) return;

    dragging_ = true;
    minDelta_ = limits->first;
    maxDelta_ = limits->second;
    delta_ = 0;
    // Later moves are measured from this global position along the axis, so the offset is pointer
    // travel since the press.
    pressAt_ = Along(event->globalPosition());
    band_ = new QRubberBand(QRubberBand::Rectangle, parentWidget());
    ShowBand(0);
    band_->show();
    // The grabs send moves, the release and keys here even when the pointer leaves the bar.
    grabMouse();
    grabKeyboard();
    event->accept();
}

void SplitBarBase::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_) return;
    // Example: with limits -85 and 166, a pointer 200 pixels past the press gives an offset of
    // 166.
    delta_ = std::clamp(Along(event->globalPosition()) - pressAt_, minDelta_, maxDelta_);
    ShowBand(delta_);
    event->accept();
}

void SplitBarBase::mouseReleaseEvent(QMouseEvent* event)
{
    if (dragging_ && event->button() == Qt::LeftButton) EndDrag();
    event->accept();
}

void SplitBarBase::keyPressEvent(QKeyEvent* event)
{
    if (!dragging_) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Escape keeps the distance dragged so far, exactly as a release would.
    if (event->key() == Qt::Key_Escape) EndDrag();
    event->accept();
}

void SplitBarBase::hideEvent(QHideEvent* event)
{
    // Hiding in mid-drag ends the drag, so the grabs and the band do not outlive the bar's
    // visibility.
    if (dragging_) EndDrag();
    QWidget::hideEvent(event);
}

void SplitBarBase::changeEvent(QEvent* event)
{
    // Losing the active window loses the mouse, which ends a drag.
    if (dragging_ && event->type() == QEvent::ActivationChange && !isActiveWindow()) EndDrag();
    QWidget::changeEvent(event);
}

void SplitBarBase::EndDrag()
{
    // Drag state, band and grabs are cleared before any layout work; a zero offset then returns
    // without moving anything or emitting moved.
    dragging_ = false;
    delete band_;
    band_ = nullptr;
    releaseKeyboard();
    releaseMouse();
    const int delta = delta_;
    delta_ = 0;
    if (delta == 0) return;
    // The bar moves first because ApplyLayout reads its new geometry.
    move(Horizontal() ? x() + delta : x(), Horizontal() ? y() : y() + delta);
    ApplyLayout();
    emit moved(delta);
}

CSplitBarV::CSplitBarV(QWidget* parent) : SplitBarBase(Qt::Vertical, parent) {}

void CSplitBarV::AttachToControl(QWidget* owner, int controlId)
{
    SplitBarBase::AttachToControl(owner, controlId);
    // Attaching sets both minimums to 10 pixels, replacing any set earlier.
    SetMinimums(10, 10);
}

CSplitBarH::CSplitBarH(QWidget* parent) : SplitBarBase(Qt::Horizontal, parent) {}
