/*
 * Paints a horizontal progress bar as a gradient from start_ to end_ over background_, calling
 * update() whenever a setter changes its state. A position outside the range shows the button face
 * instead. While the wait timer runs, each 40 ms tick advances waitStep_, and paintEvent draws a
 * gradient block bouncing across the widget.
 */
#include "ftp/ui/GradientProgressCtrl.h"

#include <QLinearGradient>
#include <QPainter>
#include <QTimerEvent>

#include <algorithm>

GradientProgressCtrl::GradientProgressCtrl(QWidget* parent) : QWidget(parent)
{
    // paintEvent fills every pixel itself in both of its branches, so Qt need not clear the widget
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumHeight(12);
}

void GradientProgressCtrl::SetRange(int minimum, int maximum)
{
    // Out-of-range limits are pinned, not refused: SetRange(-5, 70000) keeps 0 and 65535.
    minimum_ = std::clamp(minimum, 0, 65535);
    maximum_ = std::clamp(maximum, 0, 65535);
    update();
}

void GradientProgressCtrl::SetPos(int position)
{
    if (position == position_) return;
    position_ = position;
    update();
}

void GradientProgressCtrl::SetColours(QColor start, QColor end, QColor background)
{
    start_ = start;
    end_ = end;
    background_ = background;
    update();
}

void GradientProgressCtrl::SetWaiting(bool waiting)
{
    // Waiting() is derived from waitTimer_, so the timer id is the only waiting flag, and a
    // repeated call starts no second timer.
    if (waiting == Waiting()) return;
    if (waiting) {
        waitStep_ = 0;
        waitTimer_ = startTimer(40);
    } else {
        killTimer(waitTimer_);
        waitTimer_ = 0;
    }
    update();
}

void GradientProgressCtrl::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != waitTimer_) return QWidget::timerEvent(event);
    ++waitStep_;
    update();
}

int GradientProgressCtrl::BarLength(int width) const
{
    // The maximum_ <= 0 test keeps the division below from dividing by zero. For example, position
    // 50, maximum 100 and width 200 give 100 pixels.
    if (position_ <= minimum_ || position_ > maximum_ || maximum_ <= 0) return 0;
    return static_cast<int>(static_cast<double>(position_) / maximum_ * width);
}

void GradientProgressCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (position_ <= minimum_ || position_ > maximum_) {
        painter.fillRect(rect(), palette().button());
        if (Waiting()) {
            // A block a fifth of the bar wide, there and back in about three seconds.
            const int block = std::max(8, width() / 5);
            const int travel = std::max(1, width() - block);
            // At width 300 the block is 60 wide and travel is 240, so one round trip is 480
            // pixels, or 80 ticks at 6 pixels each. A value of at = 300 is drawn at 2 × 240 − 300
            // = 180 on the way back.
            const int at = waitStep_ * 6 % (2 * travel);
            QLinearGradient gradient(0, 0, width(), 0);
            gradient.setColorAt(0, start_);
            gradient.setColorAt(1, end_);
            painter.fillRect(QRect(at < travel ? at : 2 * travel - at, 0, block, height()), gradient);
        }
        return;
    }
    const int length = BarLength(width());
    QLinearGradient gradient(0, 0, width(), 0);
    gradient.setColorAt(0, start_);
    gradient.setColorAt(1, end_);
    painter.fillRect(QRect(0, 0, length, height()), gradient);
    painter.fillRect(QRect(length, 0, width() - length, height()), background_);
}
