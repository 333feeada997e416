/*
 * Implements a flat push button that shows a pixmap, plus an idle pixmap made from it, grey or
 * darkened, that is shown while the pointer is away. mouseOver_ is set on enter and cleared on
 * leave, loss of focus, disabling and window deactivation, and each change repaints. paintEvent
 * draws a raised edge while hovered, a sunken one while pressed, and the icon centred, one pixel
 * lower and further right while pressed. Two factory functions build such a button with a
 * pointing-hand cursor and a tooltip.
 */
#include "controls/ui/IconButton.h"
#include <QCursor>

#include <QApplication>
#include <QEnterEvent>
#include <QPainter>
#include <QStyleOption>
#include <QStyle>
#include <QStyleOptionButton>

namespace {
constexpr int kPressedOffset = 1;
constexpr int kPadding = 4;

// The image is converted to ARGB32 so each scan line can be read as QRgb values; pure black
// pixels, whatever their alpha, are left as they are, so outlines survive.
template <class PixelRule>
QImage MapPixels(const QImage& source, PixelRule rule)
{
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            if (qRed(p) == 0 && qGreen(p) == 0 && qBlue(p) == 0) continue; // black stays black
            line[x] = rule(p);
        }
    }
    return image;
}
} // namespace

CIconButton::CIconButton(QWidget* parent) : QPushButton(parent)
{
    setFlat(true);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
}

QImage CIconButton::Grey(const QImage& source)
{
    return MapPixels(source, [](QRgb p) {
        // Luminance weights: for (200, 100, 50), 59.8 + 58.7 + 5.7 = 124.2, which truncates to
        // 124. Alpha is kept.
        const int g = static_cast<int>(0.299 * qRed(p) + 0.587 * qGreen(p) + 0.114 * qBlue(p));
        return qRgba(g, g, g, qAlpha(p));
    });
}

QImage CIconButton::Darkened(const QImage& source)
{
    return MapPixels(source, [](QRgb p) {
        // Keeps 75 percent with truncation: 200 gives 150, and 3 gives 2.
        auto keep = [](int c) { return static_cast<int>(c - 0.25 * c); };
        return qRgba(keep(qRed(p)), keep(qGreen(p)), keep(qBlue(p)), qAlpha(p));
    });
}

void CIconButton::SetIcons(const QPixmap& icon, int idle)
{
    hoverIcon_ = icon;
    // An idle value other than the two known ones leaves idleIcon_ null, so ShownIcon always
    // returns the hover icon.
    if (idle == kGreyIdleIcon) idleIcon_ = QPixmap::fromImage(Grey(icon.toImage()));
    else if (idle == kDarkIdleIcon) idleIcon_ = QPixmap::fromImage(Darkened(icon.toImage()));
    else idleIcon_ = QPixmap();
    // sizeHint depends on the hover icon, so layouts must ask again.
    updateGeometry();
    update();
}

void CIconButton::SetHoverCursor(const QCursor& cursor)
{
    setCursor(cursor);
}

void CIconButton::SetTipText(const QString& text, bool activate)
{
    // When activate is false, any earlier tooltip is cleared.
    setToolTip(activate ? text : QString());
}

QPixmap CIconButton::ShownIcon() const
{
    if (mouseOver_ || isDown() || idleIcon_.isNull()) return hoverIcon_;
    return idleIcon_;
}

QSize CIconButton::sizeHint() const
{
    // With no icon, 16 by 16 is assumed; the padding and the edge add 2 * 4 + 2 pixels, so 16
    // becomes 26.
    const QSize icon = hoverIcon_.isNull() ? QSize(16, 16) : hoverIcon_.deviceIndependentSize().toSize();
    return icon + QSize(2 * kPadding + 2, 2 * kPadding + 2);
}

void CIconButton::SetMouseOver(bool on)
{
    if (mouseOver_ == on) return;
    mouseOver_ = on;
    update();
}

void CIconButton::enterEvent(QEnterEvent* event)
{
    // Moving onto the button with the left button already held elsewhere
    // does not highlight it.
    if (!(QApplication::mouseButtons() & Qt::LeftButton)) SetMouseOver(true);
    QPushButton::enterEvent(event);
}

void CIconButton::leaveEvent(QEvent* event)
{
    SetMouseOver(false);
    QPushButton::leaveEvent(event);
}

void CIconButton::focusOutEvent(QFocusEvent* event)
{
    SetMouseOver(false);
    QPushButton::focusOutEvent(event);
}

void CIconButton::changeEvent(QEvent* event)
{
    // A disabled button drops its highlight, and if it held the focus, passes it on.
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        SetMouseOver(false);
        if (hasFocus()) focusNextChild(); // the focus goes on to the next control
    } else if (event->type() == QEvent::ActivationChange && !isActiveWindow()) {
        SetMouseOver(false);
    }
    QPushButton::changeEvent(event);
}

void CIconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect r = rect();
    painter.fillRect(r, palette().button());
    const bool pressed = isDown();
    if (pressed || mouseOver_) {
        // Sunken while pressed, raised while hovered.
        const QColor topLeft = pressed ? palette().color(QPalette::Dark) : palette().color(QPalette::Light);
        const QColor bottomRight = pressed ? palette().color(QPalette::Light) : palette().color(QPalette::Dark);
        painter.setPen(topLeft);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(bottomRight);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    }
    QPixmap icon = ShownIcon();
    if (icon.isNull()) return;
    if (!isEnabled()) {
        // Styles read the palette from the option: without one Fusion crashes.
        QStyleOption option;
        option.initFrom(this);
        icon = style()->generatedIconPixmap(QIcon::Disabled, icon, &option);
    }
    const QSize size = icon.deviceIndependentSize().toSize();
    // Halving with integers puts any odd leftover pixel on the right or bottom.
    QPoint at((r.width() - size.width()) / 2, (r.height() - size.height()) / 2);
    if (pressed) at += QPoint(kPressedOffset, kPressedOffset);
    painter.drawPixmap(at, icon);
}

CIconButton* MakeIconButton(QWidget* parent, const QPixmap& icon, const QString& tip)
{
    auto* button = new CIconButton(parent);
    button->SetIcons(icon);
    button->SetHoverCursor(QCursor(Qt::PointingHandCursor));
    button->SetTipText(tip);
    // The tip also serves as the accessible name, so screen readers get the same text.
    button->setAccessibleName(tip);
    return button;
}

CIconButton* MakeBrowseButton(QWidget* parent)
{
    // The style's standard folder icon at 16 by 16, with its caption as both tooltip and
    // accessible name.
    return MakeIconButton(parent, QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon).pixmap(16, 16),
                          QStringLiteral("参照"));
}
