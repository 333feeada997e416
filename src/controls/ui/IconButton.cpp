#include "controls/ui/IconButton.h"

#include "controls/IconGrey.h"

#include <QImage>
#include <QMouseEvent>
#include <QPixmap>

CIconButton::CIconButton(QWidget* parent) : QToolButton(parent)
{
    setAutoRaise(true); // flat until hovered
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setIconSize(QSize(16, 16));
}

QImage CIconButton::Greyed(const QImage& image)
{
    QImage grey = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            const QRgb p = line[x];
            const int level = controls::GreyLevel(qRed(p), qGreen(p), qBlue(p));
            line[x] = qRgba(level, level, level, qAlpha(p));
        }
    }
    return grey;
}

void CIconButton::SetIcons(const QIcon& icon)
{
    hover_ = icon;
    idle_ = QIcon();
    for (const QSize& size : icon.availableSizes().isEmpty() ? QList<QSize>{QSize(16, 16)} : icon.availableSizes())
        idle_.addPixmap(QPixmap::fromImage(Greyed(icon.pixmap(size).toImage())));
    ShowState();
}

void CIconButton::enterEvent(QEnterEvent* event)
{
    QToolButton::enterEvent(event);
    hovered_ = true;
    ShowState();
}

void CIconButton::leaveEvent(QEvent* event)
{
    QToolButton::leaveEvent(event);
    hovered_ = false;
    ShowState();
}

void CIconButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click is a press like the first.
    mousePressEvent(event);
}

void CIconButton::ShowState()
{
    setIcon(hovered_ || isDown() ? hover_ : idle_);
}
