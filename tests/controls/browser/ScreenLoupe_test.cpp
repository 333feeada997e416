// The screen loupe on a real X server (Xvfb): a known test pattern at the top
// left of the screen, where no two neighbouring pixels look alike, seen through the
// loupe as the mouse and the arrow keys move; the colour code dialog picking
// from it. These tests move the real pointer and grab it.
//
// With TAGLOOM2_SHOT_PAUSE_MS set, the dialog test stops at its key moments,
// prints "SHOT <name>" and waits that long, so that a screenshot of the
// display can be taken from outside.
#include "controls/ControlMessages.h"
#include "controls/ui/ColourGridPopup.h"
#include "controls/ui/ColourPicker.h"
#include "controls/ui/ScreenLoupe.h"
#include "html/ui/ColourCodeDialog.h"

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

namespace {

constexpr int kPattern = 256;
// Red steps by 40 along x, green by 40 along y, blue checkers: each pixel of
// the pattern differs from its neighbours, and the magnified squares show.
QColor PatternAt(int x, int y) { return QColor(x * 40 % 256, y * 40 % 256, (x + y) % 2 ? 230 : 30); }

bool ForScreenshots() { return std::getenv("TAGLOOM2_SHOT_PAUSE_MS") != nullptr; }

// Without a window manager a window bypassing it is placed exactly; under
// one (screenshots) ordinary windows show that the loupe stays on top.
Qt::WindowFlags PlacedExactly()
{
    return ForScreenshots() ? Qt::FramelessWindowHint : Qt::FramelessWindowHint | Qt::BypassWindowManagerHint;
}

// A window that paints the pattern (or one solid colour).
class PatternWindow : public QWidget {
public:
    explicit PatternWindow(const QRect& where, QColor solid = {}) : QWidget(nullptr, PlacedExactly()), solid_(solid)
    {
        setGeometry(where);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        if (solid_.isValid()) {
            p.fillRect(rect(), solid_);
            return;
        }
        QImage image(width(), height(), QImage::Format_RGB32);
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x) image.setPixelColor(x, y, PatternAt(x, y));
        p.drawImage(0, 0, image);
    }

private:
    QColor solid_;
};

// Counts the LOUPE_CLOSED events that reach it.
class Owner : public QWidget {
public:
    Owner() : QWidget(nullptr, PlacedExactly())
    {
        setGeometry(900, 700, 200, 100);
    }
    int closed = 0;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == static_cast<QEvent::Type>(LOUPE_CLOSED)) ++closed;
        return QWidget::event(e);
    }
};

QColor ScreenPixel(int x, int y)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, x, y, 1, 1).toImage().pixelColor(0, 0);
}

// Where source pixel i of the 9 lands in the 100-pixel loupe: its middle.
int Middle(int i) { return (i * 100 / 9 + (i + 1) * 100 / 9) / 2; }

// Snapshot pixels per logical pixel. The tests run once more with
// QT_SCALE_FACTOR=2, where the loupe's nine pixels are device pixels, so it
// shows four and a half logical pixels of the pattern across.
double Ratio() { return QGuiApplication::primaryScreen()->devicePixelRatio(); }

// The colour the loupe shows at a logical point of itself.
QColor Shown(const QImage& shown, int x, int y)
{
    const double r = shown.devicePixelRatio();
    return shown.pixelColor(static_cast<int>(x * r), static_cast<int>(y * r));
}

// The pattern pixel behind source pixel (i, j) of the square around a cursor.
QColor Behind(QPoint cursor, int i, int j)
{
    const double r = Ratio();
    const auto at = [r](int c, int k) { return static_cast<int>(std::floor((std::floor(c * r) - 4 + k) / r)); };
    return PatternAt(at(cursor.x(), i), at(cursor.y(), j));
}

void Pause(const char* name)
{
    const char* ms = std::getenv("TAGLOOM2_SHOT_PAUSE_MS");
    if (!ms) return;
    std::fprintf(stderr, "SHOT %s\n", name);
    std::fflush(stderr);
    QTest::qWait(std::atoi(ms));
}

class ScreenLoupeTest : public testing::Test {
protected:
    void SetUp() override
    {
        pattern.show();
        owner.show();
        ASSERT_TRUE(QTest::qWaitFor([] { return ScreenPixel(200, 100) == PatternAt(200, 100); }, 5000))
            << "the test pattern never reached the screen";
    }

    // Moves the real pointer and waits until the loupe has followed it.
    void MoveTo(ScreenLoupe& loupe, QPoint p)
    {
        QCursor::setPos(p);
        EXPECT_TRUE(QTest::qWaitFor([&] { return loupe.Cursor() == p; }, 3000)) << p.x() << "," << p.y();
    }

    PatternWindow pattern{QRect(0, 0, kPattern, kPattern)};
    Owner owner;
};

TEST_F(ScreenLoupeTest, FollowsTheMouseShowingTheNineByNineSquareAroundIt)
{
    QCursor::setPos(100, 50);
    ScreenLoupe loupe(100, 9, &owner);
    ASSERT_TRUE(loupe.Show());
    EXPECT_TRUE(loupe.IsActive());
    EXPECT_EQ(loupe.geometry(), QRect(50, 0, 100, 100));
    EXPECT_TRUE(loupe.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(loupe.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(QWidget::mouseGrabber(), &loupe);
    EXPECT_EQ(QWidget::keyboardGrabber(), &loupe);

    QImage shown = loupe.grab().toImage();
    for (int j = 0; j < 9; ++j)
        for (int i = 0; i < 9; ++i)
            ASSERT_EQ(Shown(shown, Middle(i), Middle(j)), Behind({100, 50}, i, j)) << i << "," << j;

    // The real pointer moves; the loupe follows it and shows the new place.
    MoveTo(loupe, {150, 120});
    EXPECT_EQ(loupe.pos(), QPoint(100, 70));
    Pause("loupe-middle");
    shown = loupe.grab().toImage();
    EXPECT_EQ(Shown(shown, 50, 50), PatternAt(150, 120));

    // Arrow keys move the pointer one pixel.
    const std::pair<Qt::Key, QPoint> steps[] = {{Qt::Key_Right, {151, 120}},
                                                {Qt::Key_Down, {151, 121}},
                                                {Qt::Key_Down, {151, 122}},
                                                {Qt::Key_Left, {150, 122}},
                                                {Qt::Key_Up, {150, 121}}};
    for (const auto& [key, where] : steps) {
        QTest::keyClick(&loupe, key);
        EXPECT_EQ(QCursor::pos(), where);
        EXPECT_EQ(loupe.Cursor(), where);
        EXPECT_EQ(loupe.ColourAt(where), PatternAt(where.x(), where.y()));
        EXPECT_EQ(Shown(loupe.grab().toImage(), 50, 50), PatternAt(where.x(), where.y()));
    }

    QTest::keyClick(&loupe, Qt::Key_Return);
    EXPECT_FALSE(loupe.IsActive());
    EXPECT_FALSE(loupe.isVisible());
    EXPECT_EQ(loupe.LastEnding(), ScreenLoupe::Ending::Taken);
    EXPECT_EQ(loupe.TakenColour(), PatternAt(150, 121));
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    QTest::qWait(20);
    EXPECT_EQ(owner.closed, 1);
}

// A grab that does not hold (taken before the window manager has mapped the
// window, or refused while another program holds the pointer) leaves the
// loupe without any mouse move once the pointer is outside it. Another
// client holding the pointer stands in for that here: the loupe must still
// go where a first jump of more than half its side takes the pointer.
TEST_F(ScreenLoupeTest, FollowsAFirstJumpFarOutsideItsWindowWhenItsGrabFails)
{
    QCursor::setPos(100, 50);
    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(other), 0);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
    xcb_grab_pointer_reply_t* grab = xcb_grab_pointer_reply(
        other,
        xcb_grab_pointer(other, 0, root, XCB_EVENT_MASK_POINTER_MOTION, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                         XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
        nullptr);
    ASSERT_NE(grab, nullptr);
    EXPECT_EQ(grab->status, XCB_GRAB_STATUS_SUCCESS);
    std::free(grab);

    ScreenLoupe loupe(100, 9, &owner);
    ASSERT_TRUE(loupe.Show());
    MoveTo(loupe, {200, 230});
    EXPECT_EQ(loupe.pos(), QPoint(150, 180));
    EXPECT_EQ(Shown(loupe.grab().toImage(), 50, 50), PatternAt(200, 230));
    MoveTo(loupe, {20, 200});
    EXPECT_EQ(loupe.pos(), QPoint(-30, 150));
    loupe.Hide();
    xcb_ungrab_pointer(other, XCB_CURRENT_TIME);
    xcb_flush(other);
    xcb_disconnect(other);
}

TEST_F(ScreenLoupeTest, DrawsFromItsSnapshotNotFromWhatOpensLater)
{
    QCursor::setPos(120, 120);
    ScreenLoupe loupe(100, 9, &owner);
    ASSERT_TRUE(loupe.Show());
    // The loupe itself now covers the cursor, and a green window opens over
    // the pattern: neither is in the picture.
    PatternWindow green(QRect(90, 90, 60, 60), QColor(0, 255, 0));
    green.show();
    ASSERT_TRUE(QTest::qWaitFor([] { return ScreenPixel(140, 140) == QColor(0, 255, 0); }, 3000));
    loupe.raise();
    EXPECT_EQ(loupe.ColourAt({120, 120}), PatternAt(120, 120));
    EXPECT_EQ(Shown(loupe.grab().toImage(), 50, 50), PatternAt(120, 120));

    // Hide from the owner posts nothing; the next Show takes a new picture.
    loupe.Hide();
    QTest::qWait(20);
    EXPECT_EQ(owner.closed, 0);
    ASSERT_TRUE(loupe.Show());
    EXPECT_EQ(loupe.ColourAt({120, 120}), QColor(0, 255, 0));
    QTest::keyClick(&loupe, Qt::Key_Escape);
    EXPECT_EQ(loupe.LastEnding(), ScreenLoupe::Ending::Cancelled);
    EXPECT_EQ(loupe.TakenColour(), std::nullopt);
    QTest::qWait(20);
    EXPECT_EQ(owner.closed, 1);
}

TEST_F(ScreenLoupeTest, EveryScreenEdgeClipsAtTheSameScaleLeavingTheRestUnpainted)
{
    ScreenLoupe loupe(100, 9, &owner);
    const QColor unpainted = loupe.palette().color(QPalette::Window);
    ASSERT_NE(unpainted, PatternAt(0, 0));

    // Top left corner: the square's first four columns and rows are off the
    // screen, so 44 pixels stay empty on both sides.
    QCursor::setPos(0, 0);
    ASSERT_TRUE(loupe.Show());
    QImage shown = loupe.grab().toImage();
    EXPECT_EQ(Shown(shown, Middle(4), Middle(4)), PatternAt(0, 0));
    EXPECT_EQ(Shown(shown, Middle(8), Middle(6)), Behind({0, 0}, 8, 6));
    EXPECT_EQ(Shown(shown, 44, 44), PatternAt(0, 0));
    EXPECT_EQ(Shown(shown, 43, 60), unpainted);
    EXPECT_EQ(Shown(shown, 60, 43), unpainted);
    EXPECT_EQ(Shown(shown, 20, 20), unpainted);

    // Bottom right corner: the last columns and rows (five at ratio 1, six
    // at 2, where the last logical pixel is two device pixels), at the left
    // and top of the loupe; the rest is empty.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QPoint last(screen.right(), screen.bottom());
    MoveTo(loupe, last);
    shown = loupe.grab().toImage();
    const int kept = static_cast<int>(std::lround(screen.width() * Ratio()) - (std::floor(last.x() * Ratio()) - 4));
    const int edge = kept * 100 / 9;
    const loupe::Point lastPixel{loupe.Snapshot().width() - 1, loupe.Snapshot().height() - 1};
    EXPECT_EQ(Shown(shown, Middle(4), Middle(4)), loupe.Snapshot().pixelColor(lastPixel.x, lastPixel.y));
    EXPECT_NE(Shown(shown, Middle(4), Middle(4)), unpainted);
    EXPECT_EQ(Shown(shown, edge - 1, edge - 1), Shown(shown, Middle(4), Middle(4)));
    EXPECT_EQ(Shown(shown, edge + 1, 30), unpainted);
    EXPECT_EQ(Shown(shown, 30, edge + 1), unpainted);
    QTest::mouseClick(&loupe, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_FALSE(loupe.IsActive());
    EXPECT_EQ(loupe.LastEnding(), ScreenLoupe::Ending::Taken);
}

TEST_F(ScreenLoupeTest, TheColourCodeDialogPicksFromTheScreen)
{
    ColourCodeDialog dialog;
    dialog.move(600, 400);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const auto fields = [&] {
        return QStringList{dialog.Red->text(), dialog.Green->text(), dialog.Blue->text(), dialog.Hex->text()};
    };
    const auto fieldsOf = [](const QColor& c) {
        return QStringList{QString::number(c.red()), QString::number(c.green()), QString::number(c.blue()),
                           c.name().mid(1)};
    };
    ASSERT_TRUE(dialog.FromScreen->isEnabled());

    // Esc: the fields follow the pointer while picking, then return to red.
    QCursor::setPos(30, 40);
    QTest::mouseClick(dialog.FromScreen, Qt::LeftButton);
    ASSERT_TRUE(dialog.FromScreen->isChecked());
    ScreenLoupe* loupe = dialog.Loupe();
    ASSERT_NE(loupe, nullptr);
    ASSERT_TRUE(loupe->IsActive());
    EXPECT_EQ(loupe->SourceSquare(), 9);
    EXPECT_EQ(loupe->size(), QSize(100, 100));
    EXPECT_TRUE(QTest::qWaitFor([&] { return fields() == fieldsOf(PatternAt(30, 40)); }, 2000));
    EXPECT_EQ(fields(), fieldsOf(PatternAt(30, 40)));
    Pause("loupe");
    QTest::keyClick(loupe, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.FromScreen->isChecked(); }, 2000));
    EXPECT_EQ(fields(), (QStringList{"255", "0", "0", "ff0000"}));
    EXPECT_FALSE(loupe->isVisible());

    // Enter: the pixel under the centre after the arrow keys, even before
    // the next timer tick. (Without a compositor the pattern must first
    // repaint where the loupe was, or the next snapshot still holds it.)
    ASSERT_TRUE(QTest::qWaitFor([] { return ScreenPixel(11, 20) == PatternAt(11, 20); }, 3000));
    QCursor::setPos(10, 20);
    QTest::mouseClick(dialog.FromScreen, Qt::LeftButton);
    ASSERT_TRUE(loupe->IsActive());
    QTest::keyClick(loupe, Qt::Key_Right);
    QTest::keyClick(loupe, Qt::Key_Enter);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.FromScreen->isChecked(); }, 2000));
    const QColor taken = PatternAt(11, 20);
    EXPECT_EQ(fields(), fieldsOf(taken));
    EXPECT_EQ(dialog.Picker->BackgroundColour(), QColorToColour(taken));
    Pause("dialog");
    dialog.accept();
    EXPECT_EQ(dialog.Result(), "#" + taken.name().mid(1).toStdString());
}

} // namespace
