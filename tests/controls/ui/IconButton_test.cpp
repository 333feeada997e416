// CIconButton: grey while idle, in colour under the pointer, and clicks as a
// push button does.
#include "controls/ui/IconButton.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Returns a 2×1 icon whose first pixel is (200, 100, 50) and whose second is black, so each test
// can check a coloured pixel and a black one after conversion.
QPixmap TwoColourIcon()
{
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgb(200, 100, 50));
    image.setPixel(1, 0, qRgb(0, 0, 0));
    return QPixmap::fromImage(image);
}

TEST(IconButton, GreyAndDarkIdleIconsKeepBlack)
{
    const QImage grey = CIconButton::Grey(TwoColourIcon().toImage());
    // Luma-weighted sum traced for the first pixel: 59.8 + 58.7 + 5.7 = 124.2, which the cast
    // truncates.
    const int level = static_cast<int>(0.299 * 200 + 0.587 * 100 + 0.114 * 50); // 124
    EXPECT_EQ(grey.pixel(0, 0), qRgb(level, level, level));
    EXPECT_EQ(grey.pixel(1, 0), qRgb(0, 0, 0));
    const QImage dark = CIconButton::Darkened(TwoColourIcon().toImage());
    // The expected darkened channels are three quarters of the originals, truncated: 200 → 150,
    // 100 → 75, 50 → 37.5 → 37; black stays black in both conversions.
    EXPECT_EQ(dark.pixel(0, 0), qRgb(150, 75, 37));
    EXPECT_EQ(dark.pixel(1, 0), qRgb(0, 0, 0));
}

TEST(IconButton, ShowsTheColourIconOnlyWhileThePointerIsOver)
{
    CIconButton button;
    button.SetIcons(TwoColourIcon());
    button.SetTipText(QStringLiteral("参照"));
    button.resize(button.sizeHint());
    button.show();
    EXPECT_EQ(button.toolTip(), QStringLiteral("参照"));
    // Before any enter event, the shown icon's first pixel must equal the grey conversion, not the
    // original colour.
    EXPECT_EQ(button.ShownIcon().toImage().pixel(0, 0), CIconButton::Grey(TwoColourIcon().toImage()).pixel(0, 0));
    // The enter event is sent straight to the button with the same local, scene and global point,
    // so the result does not depend on where the real cursor is.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(&button, &enter);
    EXPECT_TRUE(button.MouseOver());
    EXPECT_EQ(button.ShownIcon().toImage().pixel(0, 0), qRgb(200, 100, 50));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
    EXPECT_FALSE(button.MouseOver());
}

TEST(IconButton, ADoubleClickCountsAsTwoClicks)
{
    CIconButton button;
    button.SetIcons(TwoColourIcon());
    button.resize(24, 24);
    button.show();
    QSignalSpy clicks(&button, &QPushButton::clicked);
    // What the window system sends for a fast second click: press, release,
    // double-click, release.
    QTest::mouseClick(&button, Qt::LeftButton);
    // The double-click event arrives between two releases; the expected count of two holds only if
    // the button treats it as a second press.
    QTest::mouseEvent(QTest::MouseDClick, &button, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks.count(), 2);
}

TEST(IconButton, ADisabledButtonPaintsItsIconDimmed)
{
    // The FTP page disables its buttons while a command runs; painting them
    // so must work in every style.
    QImage big(16, 16, QImage::Format_ARGB32);
    // A solid 16×16 icon is used because the test samples only the centre pixel (12, 12) of the
    // 24×24 grab. It checks only that disabling changes that pixel, not how.
    big.fill(qRgb(200, 100, 50));
    CIconButton button;
    button.SetIcons(QPixmap::fromImage(big));
    button.resize(24, 24);
    // grab() renders the widget even though it was never shown.
    const QRgb enabledCentre = button.grab().toImage().pixel(12, 12);
    button.setEnabled(false);
    const QRgb disabledCentre = button.grab().toImage().pixel(12, 12);
    EXPECT_NE(disabledCentre, enabledCentre);
}

} // namespace
