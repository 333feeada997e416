/*
 * Drives the vertical and horizontal split bars through synthetic mouse and key events and checks
 * where the bar and its neighbours end up. SplitView places a leading widget, a 6-pixel bar and a
 * trailing widget on an 800 × 600 owner and sends events straight to the bar. MoveLog records each
 * delta the bar emits through moved(). The tests cover a bar that stays put until the drag ends,
 * clamping to the minimum on each side, Escape and the right button ending a drag, silence when
 * the net move is zero, no drag without room or while another widget holds the mouse, and the
 * minimums preset on attach.
 */
#include "controls/ui/SplitBar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A page view with an editor, a bar and a browser as the vertical split lays
// them out on an 800 x 600 view.
struct SplitView {
    std::unique_ptr<QWidget> owner = std::make_unique<QWidget>();
    QWidget* left = new QWidget(owner.get());
    QWidget* right = new QWidget(owner.get());
    // Attaching parents the bar to owner, as the last test checks, so owner deletes it.
    SplitBarBase* bar = nullptr;

    explicit SplitView(bool vertical)
    {
        owner->resize(800, 600);
        if (vertical) {
            auto* v = new CSplitBarV;
            v->AttachToControl(owner.get(), 1057);
            bar = v;
            // Vertical layout: 397 + 6 + 397 = 800 pixels across.
            left->setGeometry(0, 0, 397, 600);
            bar->setGeometry(397, 0, 6, 600);
            right->setGeometry(403, 0, 397, 600);
        } else {
            auto* h = new CSplitBarH;
            h->AttachToControl(owner.get(), 1058);
            bar = h;
            // Horizontal layout: 297 + 6 + 297 = 600 pixels down.
            left->setGeometry(0, 0, 800, 297);
            bar->setGeometry(0, 297, 800, 6);
            right->setGeometry(0, 303, 800, 297);
        }
        bar->SetLeadingControls({left});
        bar->SetTrailingControls({right});
        owner->show();
    }

    void Mouse(QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        // The global position is mapped from the bar, so points outside it, including negative
        // ones, still pair a consistent local and global position.
        QMouseEvent e(type, QPointF(local), QPointF(bar->mapToGlobal(local)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(bar, &e);
    }
    // The default press point (3, 3) lies inside the 6-pixel bar on either axis.
    void Press(QPoint at = {3, 3}) { Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
    // A move reports no button that changed, but the left button is still held.
    void MoveTo(QPoint at) { Mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
    void Release(QPoint at) { Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }
    void Key(int key)
    {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(bar, &e);
    }
};

// Records every moved() the bar emits.
struct MoveLog {
    std::vector<int> deltas;
    explicit MoveLog(SplitBarBase* bar)
    {
        QObject::connect(bar, &SplitBarBase::moved, [this](int d) { deltas.push_back(d); });
    }
    bool isEmpty() const { return deltas.empty(); }
};

const std::vector<int>& Moves(const MoveLog& log) { return log.deltas; }

} // namespace

TEST(SplitBar, DragRightMovesBarAndFitsNeighbours)
{
    SplitView v(true);
    MoveLog spy(v.bar);
    // Only the axis the bar moves along counts. Pressed at x = 3 and released at x = 43 gives a
    // delta of 40; the y changes are ignored.
    v.Press({3, 100});
    EXPECT_TRUE(v.bar->IsDragging());
    v.MoveTo({20, 120});
    v.MoveTo({43, 90});
    EXPECT_EQ(v.bar->x(), 397) << "the bar stays put until the drag ends";
    v.Release({43, 90});

    EXPECT_EQ(Moves(spy), std::vector<int>{40});
    // The bar moves to 397 + 40 = 437. The left widget ends one pixel before it (width 436), and
    // the right widget starts one pixel after the bar's end at 443, so at x = 444 with width 800 −
    // 444 = 356.
    EXPECT_EQ(v.bar->geometry(), QRect(437, 0, 6, 600));
    EXPECT_EQ(v.left->geometry(), QRect(0, 0, 436, 600));
    EXPECT_EQ(v.right->geometry(), QRect(444, 0, 356, 600));
    EXPECT_FALSE(v.bar->IsDragging());
    EXPECT_EQ(v.bar->ControlId(), 1057);
}

TEST(SplitBar, DragStopsAtTheMinimumOnEitherSide)
{
    struct Case {
        bool vertical;
        int mouseDelta;
        int want;
    } cases[] = {
        {true, 1000, 800 - 50 - 6 - 397},   // browser keeps 50
        {true, -1000, 50 - 397},            // editor keeps 50
        {false, 1000, 600 - 50 - 6 - 297},
        {false, -1000, 50 - 297},
        {true, 25, 25},
    };
    // Worked limits: vertical maximum 800 − 50 − 6 − 397 = 347 and minimum 50 − 397 = −347;
    // horizontal 247 and −247. The delta of 25 lies within the limits and passes unchanged.
    for (const Case& c : cases) {
        SplitView v(c.vertical);
        v.bar->SetMinimums(50, 50);
        MoveLog spy(v.bar);
        const QPoint start(3, 3);
        // The mouse delta is applied along the bar's moving axis only.
        const QPoint end = c.vertical ? start + QPoint(c.mouseDelta, 0) : start + QPoint(0, c.mouseDelta);
        v.Press(start);
        v.MoveTo(end);
        v.Release(end);
        EXPECT_EQ(Moves(spy), std::vector<int>{c.want}) << c.vertical << " " << c.mouseDelta;
        const QRect bar = v.bar->geometry();
        if (c.vertical) {
            EXPECT_GE(bar.x(), 50);
            EXPECT_GE(800 - (bar.x() + bar.width()), 50);
        } else {
            EXPECT_GE(bar.y(), 50);
            EXPECT_GE(600 - (bar.y() + bar.height()), 50);
        }
    }
}

TEST(SplitBar, LeadingControlEdgeRaisesTheLowLimit)
{
    SplitView v(true);
    // The left widget now starts at x = 100, so the low limit becomes 100 + 50 − 397 = −247
    // instead of 50 − 397.
    v.left->setGeometry(100, 0, 297, 600);
    v.bar->SetMinimums(50, 50);
    const auto limits = v.bar->DragLimits();
    ASSERT_TRUE(limits);
    EXPECT_EQ(limits->first, 150 - 397);
    EXPECT_EQ(limits->second, 800 - 50 - 6 - 397);
}

TEST(SplitBar, EscapeKeepsTheDraggedPositionLikeARelease)
{
    SplitView v(false);
    MoveLog spy(v.bar);
    v.Press({5, 2});
    // Pressed at y = 2 and moved to y = −28 gives a delta of −30: the bar goes to 297 − 30 = 267,
    // the top widget gets height 266, and the bottom one starts at 274 with height 600 − 274 =
    // 326.
    v.MoveTo({5, -28});
    // Other keys are swallowed during a drag without ending it; Escape then ends it at the current
    // point.
    v.Key(Qt::Key_A); // swallowed, the drag goes on
    EXPECT_TRUE(v.bar->IsDragging());
    v.Key(Qt::Key_Escape);
    EXPECT_FALSE(v.bar->IsDragging());
    // The drag has already ended, so this release must not emit a second move.
    v.Release({5, -28}); // after the drag: nothing more
    EXPECT_EQ(Moves(spy), std::vector<int>{-30});
    EXPECT_EQ(v.bar->geometry(), QRect(0, 267, 800, 6));
    EXPECT_EQ(v.left->geometry(), QRect(0, 0, 800, 266));
    EXPECT_EQ(v.right->geometry(), QRect(0, 274, 800, 326));
}

TEST(SplitBar, RightButtonEndsTheDrag)
{
    SplitView v(true);
    MoveLog spy(v.bar);
    v.Press({3, 3});
    // Moved from x = 3 to x = −7, a delta of −10, which the right-button press commits.
    v.MoveTo({-7, 3});
    v.Mouse(QEvent::MouseButtonPress, {-7, 3}, Qt::RightButton, Qt::LeftButton | Qt::RightButton);
    EXPECT_FALSE(v.bar->IsDragging());
    EXPECT_EQ(Moves(spy), std::vector<int>{-10});
}

TEST(SplitBar, DragEndingWhereItStartedSendsNothing)
{
    SplitView v(true);
    MoveLog spy(v.bar);
    v.Press({3, 3});
    v.MoveTo({60, 3});
    // The drag detours to x = 60 but ends at x = 3 again, so the net delta is zero and no signal
    // is emitted.
    v.MoveTo({3, 50});
    v.Release({3, 50});
    EXPECT_TRUE(spy.isEmpty());
    EXPECT_EQ(v.bar->geometry(), QRect(397, 0, 6, 600));
    EXPECT_EQ(v.left->geometry(), QRect(0, 0, 397, 600));
    EXPECT_EQ(v.right->geometry(), QRect(403, 0, 397, 600));
}

TEST(SplitBar, NoRoomOnEitherSideStartsNoDrag)
{
    SplitView v(true);
    // 50 + 6 + 50 = 106. With minimums of 50, the low limit 50 − 50 and the high limit 106 − 50 −
    // 6 − 50 are both 0, so there is no range and DragLimits reports none.
    v.owner->resize(106, 600);
    v.left->setGeometry(0, 0, 50, 600);
    v.bar->setGeometry(50, 0, 6, 600);
    v.right->setGeometry(56, 0, 50, 600);
    v.bar->SetMinimums(50, 50);
    EXPECT_FALSE(v.bar->DragLimits());
    MoveLog spy(v.bar);
    v.Press({3, 3});
    EXPECT_FALSE(v.bar->IsDragging());
    v.MoveTo({-30, 3});
    v.Release({-30, 3});
    EXPECT_TRUE(spy.isEmpty());
    EXPECT_EQ(v.bar->x(), 50);
}

TEST(SplitBar, ClickIsIgnoredWhileAnotherWidgetHoldsTheMouse)
{
    SplitView v(true);
    QWidget other;
    other.show();
    // While another widget holds the mouse grab, a press on the bar must not start a drag.
    other.grabMouse();
    v.Press({3, 3});
    EXPECT_FALSE(v.bar->IsDragging());
    other.releaseMouse();
    v.Press({3, 3});
    EXPECT_TRUE(v.bar->IsDragging());
    v.Release({3, 3});
}

TEST(SplitBar, AttachingPresetsMinimumsOnlyForTheVerticalBar)
{
    QWidget owner;
    CSplitBarV v;
    CSplitBarH h;
    // Only the vertical bar gets minimums preset to 10 on attach; the horizontal bar keeps 0 on
    // both sides.
    v.AttachToControl(&owner, 1052);
    h.AttachToControl(&owner, 1053);
    EXPECT_EQ(v.parentWidget(), &owner);
    EXPECT_EQ(v.LeadingMinimum(), 10);
    EXPECT_EQ(v.TrailingMinimum(), 10);
    EXPECT_EQ(h.LeadingMinimum(), 0);
    EXPECT_EQ(h.TrailingMinimum(), 0);
    EXPECT_EQ(h.ControlId(), 1053);
    v.setParent(nullptr);
    h.setParent(nullptr);
}
