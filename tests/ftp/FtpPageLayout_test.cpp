#include "ftp/FtpPageLayout.h"

#include <gtest/gtest.h>

using namespace ftplayout;

namespace {
PaneRect R(int x, int y, int w, int h) { return PaneRect{x, y, w, h}; }
} // namespace

TEST(FtpPageLayout, ListsAndLogAreDividedAtTheSplitters)
{
    SplitPositions pos = InitialPositions(800, 600);
    EXPECT_EQ(pos.vertical, 400);
    EXPECT_EQ(pos.horizontal, 400);
    SplitterMoves moves;
    EXPECT_TRUE(AddSplitterMove(moves, kCtlVSplitter, -100));
    EXPECT_TRUE(AddSplitterMove(moves, kCtlHSplitter, 50));
    EXPECT_FALSE(AddSplitterMove(moves, 1057, 10)); // the editing page's bar
    const Placement p = Place(800, 600, moves, pos);
    EXPECT_EQ(pos.vertical, 300);
    EXPECT_EQ(pos.horizontal, 450);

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

TEST(FtpPageLayout, APageNarrowerThanItsBarLeavesTheFarSideEmpty)
{
    SplitPositions pos = InitialPositions(800, 600);
    const Placement p = Place(300, 600, {}, pos);
    EXPECT_EQ(p.remoteList.w, 0);
    EXPECT_EQ(p.remotePath.w, 0);
    EXPECT_EQ(p.localList.w, 397);
}
