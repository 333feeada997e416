#include "controls/ui/ScreenLoupe.h"

#include "controls/ControlMessages.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>

namespace {
loupe::Rect ToRect(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }
QRect ToQRect(const loupe::Rect& r) { return {r.x, r.y, r.width, r.height}; }
} // namespace

ScreenLoupe::ScreenLoupe(int size, int sourceSquare, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      side_(loupe::NormaliseSize(size)), sourceSquare_(loupe::NormaliseSourceSquare(sourceSquare))
{
    setFixedSize(side_, side_);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // The grab taken while the window is still being mapped may not hold, and
    // then a pointer that leaves the window at once (a first move of more
    // than half its side) sends it no move. Looking at the pointer keeps the
    // loupe on it whatever the grab does, and takes the grab again.
    follow_ = new QTimer(this);
    follow_->setInterval(20);
    connect(follow_, &QTimer::timeout, this, [this] {
        if (!active_) return;
        if (QWidget::mouseGrabber() != this) grabMouse();
        const QPoint now = QCursor::pos();
        if (now != cursor_) Follow(now);
    });
}

ScreenLoupe::~ScreenLoupe()
{
    if (active_) {
        releaseKeyboard();
        releaseMouse();
    }
}

void ScreenLoupe::TakeSnapshot()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    std::vector<loupe::Rect> places;
    double scale = 1.0;
    for (QScreen* s : screens) {
        places.push_back(ToRect(s->geometry()));
        scale = std::max(scale, s->devicePixelRatio());
    }
    layout_ = loupe::LayoutFor(places, scale);
    // Where no screen lies the snapshot stays transparent: nothing to pick
    // there and nothing drawn.
    snapshot_ = QImage(layout_.width, layout_.height, QImage::Format_ARGB32_Premultiplied);
    snapshot_.fill(Qt::transparent);
    QPainter painter(&snapshot_);
    for (QScreen* s : screens) {
        QImage picture = s->grabWindow(0).toImage();
        if (picture.isNull()) continue;
        // All of its device pixels into its place, whatever ratio it reports.
        picture.setDevicePixelRatio(1.0);
        painter.drawImage(ToQRect(loupe::PlaceOf(layout_, ToRect(s->geometry()))), picture);
    }
}

bool ScreenLoupe::Show()
{
    if (QGuiApplication::screens().isEmpty()) return false;
    if (active_) Hide();
    TakeSnapshot();
    ending_ = Ending::None;
    taken_.reset();
    wasActivated_ = false;
    Follow(QCursor::pos());
    show();
    Follow(QCursor::pos()); // a window manager may have placed it elsewhere
    raise();
    activateWindow();
    setFocus(Qt::OtherFocusReason);
    active_ = true;
    Grab();
    follow_->start();
    return true;
}

void ScreenLoupe::Grab()
{
    grabMouse();
    grabKeyboard();
}

void ScreenLoupe::Hide()
{
    if (!active_) return;
    active_ = false;
    follow_->stop();
    releaseKeyboard();
    releaseMouse();
    hide();
    snapshot_ = QImage();
    if (QWidget* owner = parentWidget()) {
        owner->activateWindow();
        owner->setFocus(Qt::OtherFocusReason);
    }
}

void ScreenLoupe::End(Ending how)
{
    if (!active_) return;
    ending_ = how;
    taken_ = how == Ending::Taken ? ColourAt(cursor_) : std::nullopt;
    Hide();
    if (QWidget* owner = parentWidget())
        QCoreApplication::postEvent(owner, new QEvent(static_cast<QEvent::Type>(LOUPE_CLOSED)));
}

std::optional<QColor> ScreenLoupe::ColourAt(const QPoint& logical) const
{
    if (!active_ || snapshot_.isNull()) return std::nullopt;
    const loupe::Point p = loupe::ToSnapshot(layout_, {logical.x(), logical.y()});
    if (!snapshot_.rect().contains(p.x, p.y)) return std::nullopt;
    const QColor colour = snapshot_.pixelColor(p.x, p.y);
    if (colour.alpha() == 0) return std::nullopt;
    return colour;
}

void ScreenLoupe::Follow(const QPoint& logical)
{
    cursor_ = logical;
    move(logical - QPoint(side_ / 2, side_ / 2));
    if (isVisible()) repaint();
}

void ScreenLoupe::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!snapshot_.isNull()) {
        const loupe::Point centre = loupe::ToSnapshot(layout_, {cursor_.x(), cursor_.y()});
        const loupe::View view =
            loupe::PlanView(centre, {0, 0, snapshot_.width(), snapshot_.height()}, sourceSquare_, side_);
        // Pixels are copied as they are: no smoothing between them.
        if (!view.source.Empty()) painter.drawImage(ToQRect(view.dest), snapshot_, ToQRect(view.source));
    }
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ScreenLoupe::mouseMoveEvent(QMouseEvent*)
{
    if (!active_) return;
    if (QWidget::mouseGrabber() != this) grabMouse();
    // The pointer as it is now: a late event (one queued for another of our
    // windows before the grab, then redirected here) must not pull the
    // loupe back to where the pointer was.
    Follow(QCursor::pos());
}

void ScreenLoupe::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) End(Ending::Taken);
}

void ScreenLoupe::keyPressEvent(QKeyEvent* event)
{
    QPoint step;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: End(Ending::Taken); return;
    case Qt::Key_Escape: End(Ending::Cancelled); return;
    case Qt::Key_Left: step = {-1, 0}; break;
    case Qt::Key_Right: step = {1, 0}; break;
    case Qt::Key_Up: step = {0, -1}; break;
    case Qt::Key_Down: step = {0, 1}; break;
    default: QWidget::keyPressEvent(event); return;
    }
    // The warp makes a mouse move of its own; following here as well keeps
    // the loupe in step when the server reports none (no pointer motion on
    // an offscreen or nested display).
    const QPoint target = QCursor::pos() + step;
    QCursor::setPos(target);
    Follow(target);
}

void ScreenLoupe::changeEvent(QEvent* event)
{
    // Another window taking over (the grab broken by the window manager or
    // another program) ends the pick as a lost capture does.
    if (event->type() == QEvent::ActivationChange && active_) {
        if (isActiveWindow()) wasActivated_ = true;
        else if (wasActivated_) End(Ending::Taken);
    }
    QWidget::changeEvent(event);
}
