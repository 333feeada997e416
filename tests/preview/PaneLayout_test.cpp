/*
 * Tests the pure pane-layout functions. InitSplitPositions seeds the split positions for a layout
 * and client size, and AddSplitterMove collects drags. PlacePanes turns a layout kind, a size,
 * pending moves and those positions into a rectangle for each pane, updating the positions in
 * place. Other functions map the layout kind, view tab and engine to the visible panes, the steps
 * of a tab switch, the engine menu state and whether typing refreshes the preview. An empty
 * PaneRect means a pane gets no place.
 */
#include "preview/PaneLayout.h"

#include <gtest/gtest.h>

using namespace preview;

namespace {

PaneRect R(int x, int y, int w, int h) { return PaneRect{x, y, w, h}; }

// The moves default to none, so a plain call places the panes from the stored positions alone.
PanePlacement Place(LayoutKind kind, int w, int h, SplitPositions& pos, SplitterMoves moves = {})
{
    return PlacePanes(kind, w, h, moves, pos);
}

} // namespace

// Init puts the vertical split at 400, half of 800, and the 6-pixel splitter is centred on it. The
// editor therefore ends at 400-3=397, and the browser starts at 403 with 800-403=397 pixels left.
TEST(PaneLayout, VerticalSplitOn800PixelsLeaves397OnEachSide)
{
    SplitPositions pos;
    InitSplitPositions(pos, kLayoutVSplit, 800, 600);
    const PanePlacement p = Place(kLayoutVSplit, 800, 600, pos);
    EXPECT_EQ(p.editor, R(0, 0, 397, 600));
    EXPECT_EQ(p.vSplitter, R(397, 0, 6, 600));
    EXPECT_EQ(p.browser, R(403, 0, 397, 600));
    EXPECT_EQ(p.tabControl, PaneRect{});
    EXPECT_EQ(p.hSplitter, PaneRect{});
}

// 481/2 rounds down to 240, so the editor gets 240-3=237 rows and the splitter covers rows 237 to
// 243. The browser gets the remaining 481-243=238 rows.
TEST(PaneLayout, HorizontalSplitStartsAtHalfTheHeight)
{
    SplitPositions pos;
    InitSplitPositions(pos, kLayoutHSplit, 640, 481);
    EXPECT_EQ(pos.hSplitPos, 240);
    const PanePlacement p = Place(kLayoutHSplit, 640, 481, pos);
    EXPECT_EQ(p.editor, R(0, 0, 640, 237));
    EXPECT_EQ(p.hSplitter, R(0, 237, 640, 6));
    EXPECT_EQ(p.browser, R(0, 243, 640, 238));
}

// Tab mode needs no InitSplitPositions call. The tab control is 796x596 in an 800x600 view, and
// the editor, preview browser and edit browser share one rectangle inside it.
TEST(PaneLayout, TabModeStacksEditorAndBothBrowsersInsideTheTabControl)
{
    SplitPositions pos;
    const PanePlacement p = Place(kLayoutTab, 800, 600, pos);
    EXPECT_EQ(p.tabControl, R(0, 0, 796, 596));
    EXPECT_EQ(p.editor, R(4, 27, 790, 567));
    EXPECT_EQ(p.browser, p.editor);
    EXPECT_EQ(p.editBrowser, p.editor);
    EXPECT_EQ(p.vSplitter, PaneRect{});
}

// Moves add up per splitter, and a browser control is not a splitter, so adding it is refused. On
// a vertical page only the vertical move applies: the split goes from 400 to 440, the editor
// widens to 437 and the splitter sits at 437. The horizontal position keeps its starting value of
// 0.
TEST(PaneLayout, SplitterMovesAccumulateOnlyForTheirOwnLayout)
{
    SplitPositions pos;
    InitSplitPositions(pos, kLayoutVSplit, 800, 600);
    SplitterMoves moves;
    ASSERT_TRUE(AddSplitterMove(moves, kCtlVSplitter, 40));
    ASSERT_TRUE(AddSplitterMove(moves, kCtlHSplitter, 25));
    EXPECT_FALSE(AddSplitterMove(moves, kCtlIeBrowser, 7));

    PanePlacement p = Place(kLayoutVSplit, 800, 600, pos, moves);
    EXPECT_EQ(p.editor.w, 397 + 40);
    EXPECT_EQ(p.browser.w, 397 - 40);
    EXPECT_EQ(p.vSplitter.x, 437);
    EXPECT_EQ(pos.vSplitPos, 440);
    EXPECT_EQ(pos.hSplitPos, 0) << "a horizontal move must not touch a vertical page";

    // A resize with no move keeps the dragged position.
    p = Place(kLayoutVSplit, 1000, 600, pos);
    EXPECT_EQ(p.editor.w, 437);
    // Widening the view to 1000 keeps the split at 440, so the browser starts at 443 and gets
    // 1000-443=557 pixels.
    EXPECT_EQ(p.browser, R(443, 0, 557, 600));
}

// The stored split of 400 is kept even in a 300-wide view. The browser starts at 403, past the
// edge, and its width is clamped to 0 instead of 300-403=-103.
TEST(PaneLayout, ViewNarrowerThanTheSplitPositionGivesEmptyNotNegativePanes)
{
    SplitPositions pos;
    InitSplitPositions(pos, kLayoutVSplit, 800, 600);
    const PanePlacement p = Place(kLayoutVSplit, 300, 600, pos);
    EXPECT_EQ(p.editor.w, 397);
    EXPECT_EQ(p.browser.x, 403);
    EXPECT_EQ(p.browser.w, 0);
}

TEST(PaneLayout, FtpPageGetsNoneOfTheEditingPanes)
{
    SplitPositions pos;
    InitSplitPositions(pos, kLayoutFtp, 800, 600);
    const PanePlacement p = Place(kLayoutFtp, 800, 600, pos);
    EXPECT_EQ(p.editor, PaneRect{});
    EXPECT_EQ(p.browser, PaneRect{});
    EXPECT_EQ(p.tabControl, PaneRect{});
}

// Each want row follows the order in the Case comment. In tab mode only the current tab's pane,
// chosen by engine, shows beside the tab control. Split modes show the editor, the engine's
// browser and their splitter, and the FTP kind shows only the FTP pane.
TEST(PaneLayout, VisiblePanesFollowKindTabAndEngine)
{
    struct Case {
        LayoutKind kind;
        int mode;
        bool gecko;
        PaneVisibility want; // tab, editor, ie, gecko, edit, vbar, hbar, ftp
    } cases[] = {
        {kLayoutTab, kViewSource, false, {true, true, false, false, false, false, false, false}},
        {kLayoutTab, kViewPreview, false, {true, false, true, false, false, false, false, false}},
        {kLayoutTab, kViewPreview, true, {true, false, false, true, false, false, false, false}},
        {kLayoutTab, kViewPageEdit, true, {true, false, false, false, true, false, false, false}},
        {kLayoutVSplit, kViewSource, false, {false, true, true, false, false, true, false, false}},
        {kLayoutHSplit, kViewSource, true, {false, true, false, true, false, false, true, false}},
        {kLayoutFtp, kViewSource, false, {false, false, false, false, false, false, false, true}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VisiblePanes(c.kind, c.mode, c.gecko), c.want)
            << "kind " << c.kind << " mode " << c.mode << " gecko " << c.gecko;
}

// Leaving page editing takes the source back from the edit browser and writes the preview.
// Entering page editing writes the preview, navigates the edit browser and turns design mode on.
// Going from preview to source does neither, and source to preview refreshes the preview browser.
TEST(PaneLayout, TabSwitchFromPageEditingTakesTheSourceBack)
{
    const TabSwitchPlan fromEdit = PlanTabSwitch(kViewPageEdit, kViewSource);
    EXPECT_TRUE(fromEdit.takeSourceFromEditBrowser);
    EXPECT_TRUE(fromEdit.writePreview);
    EXPECT_FALSE(fromEdit.navigateEditBrowser);
    EXPECT_EQ(fromEdit.showMode, kViewSource);
    EXPECT_FALSE(fromEdit.designModeOn);

    const TabSwitchPlan fromSource = PlanTabSwitch(kViewSource, kViewPageEdit);
    EXPECT_FALSE(fromSource.takeSourceFromEditBrowser);
    EXPECT_TRUE(fromSource.writePreview);
    EXPECT_TRUE(fromSource.navigateEditBrowser);
    EXPECT_TRUE(fromSource.designModeOn);

    const TabSwitchPlan fromPreview = PlanTabSwitch(kViewPreview, kViewSource);
    EXPECT_FALSE(fromPreview.writePreview);
    EXPECT_FALSE(fromPreview.takeSourceFromEditBrowser);

    EXPECT_TRUE(PlanTabSwitch(kViewSource, kViewPreview).refreshPreviewBrowser);
}

// The engine items are enabled on split pages and on the preview tab, and disabled on the source
// and page-editing tabs and on FTP pages. Check marks follow the engine and real-time flags
// whether or not the items are enabled. In the second row real time is off, so its item is
// disabled while Alt+R stays enabled.
TEST(PaneLayout, EngineMenuIsInertOnFtpPageInPageEditingAndOnTheSourceTab)
{
    struct Case {
        LayoutKind kind;
        int mode;
        bool gecko, realTime;
        bool ieOn, geckoOn, realTimeOn, altROn;
    } cases[] = {
        {kLayoutVSplit, kViewSource, false, true, true, true, true, true},
        {kLayoutVSplit, kViewSource, true, false, true, true, false, true},
        {kLayoutTab, kViewSource, false, true, false, false, false, false},
        {kLayoutTab, kViewPreview, false, true, true, true, true, true},
        {kLayoutTab, kViewPageEdit, false, true, false, false, false, false},
        {kLayoutFtp, kViewPreview, false, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        const EngineMenuState s = EngineMenu(c.kind, c.mode, c.gecko, c.realTime);
        EXPECT_EQ(s.ieEnabled, c.ieOn) << c.kind << "/" << c.mode;
        EXPECT_EQ(s.geckoEnabled, c.geckoOn) << c.kind << "/" << c.mode;
        EXPECT_EQ(s.realTimeEnabled, c.realTimeOn) << c.kind << "/" << c.mode;
        EXPECT_EQ(s.altREnabled, c.altROn) << c.kind << "/" << c.mode;
        EXPECT_EQ(s.ieChecked, !c.gecko);
        EXPECT_EQ(s.geckoChecked, c.gecko);
        EXPECT_EQ(s.realTimeChecked, c.realTime);
        EXPECT_EQ(s.altRChecked, !c.realTime);
    }
}

// A refresh on typing needs a split layout, the IE engine and both of the last two flags true.
// Each false row turns one of these conditions off.
TEST(PaneLayout, TypingRefreshesOnlyARealTimeSplitPageOnTheIeEngine)
{
    EXPECT_TRUE(RefreshOnEditorChange(kLayoutVSplit, false, true, true));
    EXPECT_TRUE(RefreshOnEditorChange(kLayoutHSplit, false, true, true));
    EXPECT_FALSE(RefreshOnEditorChange(kLayoutVSplit, true, true, true)) << "Gecko refreshes on Alt+R only";
    EXPECT_FALSE(RefreshOnEditorChange(kLayoutTab, false, true, true));
    EXPECT_FALSE(RefreshOnEditorChange(kLayoutVSplit, false, false, true));
    EXPECT_FALSE(RefreshOnEditorChange(kLayoutVSplit, false, true, false));
}
