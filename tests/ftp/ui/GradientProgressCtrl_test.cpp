// The progress bar as painted: blue at the left, redder to the right, the
// background past the bar, and the button face when there is no progress.
#include "ftp/ui/GradientProgressCtrl.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

QImage Painted(GradientProgressCtrl& bar)
{
    bar.resize(400, 16);
    return bar.grab().toImage();
}

TEST(GradientProgressCtrl, PaintsTheGradientUpToThePositionOverTheBackground)
{
    GradientProgressCtrl bar;
    bar.SetRange(0, 1000);
    bar.SetPos(500);
    const QImage image = Painted(bar);
    EXPECT_EQ(bar.BarLength(400), 200);
    const QColor left = image.pixelColor(1, 8);
    const QColor middle = image.pixelColor(190, 8);
    EXPECT_GT(left.blue(), 240);
    EXPECT_LT(left.red(), 20);
    // The gradient spans the control, not the bar: just short of halfway red.
    EXPECT_GT(middle.red(), 100);
    EXPECT_LT(middle.red(), 140);
    EXPECT_EQ(image.pixelColor(300, 8), QColor(0xFF, 0xFF, 0xF4));
}

TEST(GradientProgressCtrl, NoProgressShowsTheButtonFace)
{
    GradientProgressCtrl bar;
    bar.SetRange(0, 0);
    bar.SetPos(0);
    const QImage image = Painted(bar);
    EXPECT_EQ(image.pixelColor(5, 8), bar.palette().button().color());
    bar.SetRange(0, 100);
    bar.SetPos(101); // past the maximum
    EXPECT_EQ(bar.BarLength(400), 0);
    EXPECT_EQ(Painted(bar).pixelColor(200, 8), bar.palette().button().color());
}

} // namespace
