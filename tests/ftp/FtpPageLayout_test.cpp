#include "ftp/FtpPageLayout.h"

#include <gtest/gtest.h>

using namespace ftplayout;

namespace {
PaneRect R(int x, int y, int w, int h) { return PaneRect{x, y, w, h}; }
} // namespace

TEST(FtpPageLayout, ListsAndLogAreDividedAtTheSplitters)
{
    SplitShares shares;
    const SplitPositions pos = PositionsFor(800, 600, shares);
    EXPECT_EQ(pos.vertical, 400);
    EXPECT_EQ(pos.horizontal, 400);
    SplitterMoves moves;
    EXPECT_TRUE(AddSplitterMove(moves, kCtlVSplitter, -100));
    EXPECT_TRUE(AddSplitterMove(moves, kCtlHSplitter, 50));
    EXPECT_FALSE(AddSplitterMove(moves, 1057, 10)); // the editing page's bar
    const Placement p = Place(800, 600, moves, shares);
    EXPECT_EQ(shares, (SplitShares{375, 150}));

    EXPECT_EQ(p.vSplitter, R(297, 0, 6, 447));
    EXPECT_EQ(p.hSplitter, R(0, 447, 800, 6));
    // Neighbours meet the bars without overlap or gap.
    EXPECT_EQ(p.localList.x + p.localList.w, p.vSplitter.x);
    EXPECT_EQ(p.localPath.x + p.localPath.w, p.vSplitter.x);
    EXPECT_EQ(p.remoteList.x, p.vSplitter.x + 6);
    EXPECT_EQ(p.remoteUp.x, p.vSplitter.x + 6);
    EXPECT_EQ(p.remotePath.x + p.remotePath.w, 800);
    EXPECT_EQ(p.localList.y + p.localList.h, p.hSplitter.y);
    EXPECT_EQ(p.log.y, p.hSplitter.y + 6);
    EXPECT_LE(p.log.y + p.log.h, p.progress.y);
    EXPECT_EQ(p.progress.y + p.progress.h, 600);
}

// A resize keeps the lists' shares of the width and the log's height; a
// small page keeps the log's minimum, and a bar dragged past a minimum stops.
TEST(FtpPageLayout, TheDivisionFollowsThePageAndKeepsItsMinimums)
{
    SplitShares shares{250, 200};
    Placement p = Place(1200, 800, {}, shares);
    EXPECT_EQ(p.vSplitter.x + kHalfGap, 300);
    EXPECT_EQ(p.hSplitter.y + kHalfGap, 600);
    p = Place(400, 500, {}, shares);
    EXPECT_EQ(p.vSplitter.x + kHalfGap, 100);
    EXPECT_EQ(p.hSplitter.y + kHalfGap, 300);

    struct Case { int w, h; SplitShares shares; int vertical, horizontal; };
    const Case cases[] = {
        {300, 600, {}, 150, 400},           // narrow: both lists get half
        {700, 400, {}, 350, 250},           // low: the log keeps its minimum
        {700, 200, {}, 350, 50},            // lower still: the log wins over the lists
        {700, 520, {990, 5000}, 620, 84},   // stored shares beyond the minimums
        {100, 520, {100, 0}, 50, 347},      // narrower than two minimums: halves
    };
    for (const Case& c : cases) {
        SplitShares s = c.shares;
        const SplitPositions at = PositionsFor(c.w, c.h, s);
        EXPECT_EQ(at.vertical, c.vertical) << c.w << "x" << c.h;
        EXPECT_EQ(at.horizontal, c.horizontal) << c.w << "x" << c.h;
        p = Place(c.w, c.h, {}, s);
        EXPECT_GE(p.log.h + p.progress.h, std::min(kMinBottomHeight, c.h) - 2 * kHalfGap - 2) << c.w << "x" << c.h;
    }

    shares = {};
    SplitterMoves down;
    AddSplitterMove(down, kCtlHSplitter, 300);
    AddSplitterMove(down, kCtlVSplitter, -1000);
    p = Place(800, 600, down, shares);
    EXPECT_EQ(shares.bottomHeight, kMinBottomHeight);
    EXPECT_EQ(p.localList.w, kMinListWidth - kHalfGap);
}
