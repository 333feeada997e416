// Where the panes of a page go: editor, browsers, tab control and splitter
// bars for the tab mode and the two split modes (the FTP page places its own
// controls, ftp/FtpPageLayout.h). Pure functions of the view's size, the splitter positions and the tab
// state; the page view applies the rectangles to its widgets. No Qt, any
// thread.
#pragma once
#include "base/PageModes.h"
#include "base/PaneRect.h"

namespace preview {

using ::LayoutKind;
using ::ViewModeTab;
using ::kLayoutTab, ::kLayoutVSplit, ::kLayoutHSplit, ::kLayoutFtp;
using ::kViewSource, ::kViewPreview, ::kViewPageEdit;
using ::PaneRect, ::kHalfGap, ::kSplitterThickness;

constexpr int kSplitMinimum = 50;      // both sides of a two-pane bar

// Control ids of the view's panes; a splitter reports its move with its id.
constexpr int kCtlIeBrowser = 1056;
constexpr int kCtlVSplitter = 1057;
constexpr int kCtlHSplitter = 1058;
constexpr int kCtlEditBrowser = 1082;
constexpr int kCtlGeckoBrowser = 40000;

// Splitter positions in pixels from the view's left (vertical bars) or top
// (horizontal bars). They live as long as the page and are not saved.
struct SplitPositions {
    int vSplitPos = 0;
    int hSplitPos = 0;
};

// Signed movements reported by the bars since the last placement.
struct SplitterMoves {
    int vertical = 0;       // 1057
    int horizontal = 0;     // 1058
};

// Adds `delta` to the movement that belongs to the bar `controlId`; false for
// an id that is not a splitter bar of the view.
bool AddSplitterMove(SplitterMoves& moves, int controlId, int delta);

// The positions a freshly built layout starts with: half the view's width
// (vertical split) or height (horizontal split). The positions of other
// kinds are left as they were.
void InitSplitPositions(SplitPositions& positions, LayoutKind kind, int w, int h);

struct PanePlacement {
    // Editing page. `browser` is the current engine's preview browser.
    PaneRect tabControl, editor, browser, editBrowser, vSplitter, hSplitter;
};

// `PlacePanes`: w and h are the view's width and height. The movements of the
// bars that belong to `kind` are added to `positions` first; the rectangles of
// panes the kind does not show stay empty. A rectangle that the arithmetic
// would give a negative width or height gets 0 instead (a view shrunk below a
// splitter position).
PanePlacement PlacePanes(LayoutKind kind, int w, int h, const SplitterMoves& moves, SplitPositions& positions);

struct PaneVisibility {
    bool tabControl = false;
    bool editor = false;
    bool ieBrowser = false;
    bool geckoBrowser = false;
    bool editBrowser = false;
    bool vSplitter = false;
    bool hSplitter = false;
    bool ftpControls = false;
    bool operator==(const PaneVisibility&) const = default;
};

// Which panes are shown for a layout, the tab shown (`ViewMode`, tab mode
// only) and the page's engine (`UseGecko`).
PaneVisibility VisiblePanes(LayoutKind kind, int viewMode, bool useGecko);

// What a tab switch does, in this order: take the page-editing browser's HTML
// into the editor, write and show the preview, navigate the page-editing
// browser to the preview file; then show the new tab's pane with the focus,
// refreshing the preview browser or switching design mode on.
struct TabSwitchPlan {
    bool takeSourceFromEditBrowser = false;
    bool writePreview = false;
    bool navigateEditBrowser = false;
    int showMode = 0;
    bool refreshPreviewBrowser = false;
    bool designModeOn = false;
};
TabSwitchPlan PlanTabSwitch(int fromViewMode, int toViewMode);

// Menu state of the four per-page engine and refresh-mode entries.
struct EngineMenuState {
    bool ieChecked = false, ieEnabled = false;
    bool geckoChecked = false, geckoEnabled = false;
    bool realTimeChecked = false, realTimeEnabled = false;
    bool altRChecked = false, altREnabled = false;
};
EngineMenuState EngineMenu(LayoutKind kind, int viewMode, bool useGecko, bool realTime);

// True when an editor change notification rewrites and refreshes the preview:
// the Internet Explorer engine, a split layout, real-time refresh and a view
// that has finished its initial update.
bool RefreshOnEditorChange(LayoutKind kind, bool useGecko, bool realTime, bool initialised);

} // namespace preview
