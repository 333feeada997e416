/*
 * Layout arithmetic for a page view. Splitter movements are collected per bar, added to the stored
 * split positions when the panes are placed, and turned into rectangles for the active layout.
 * Separate functions decide which panes are visible, what a tab switch must do, how the engine
 * menu entries look and when an editor change refreshes the preview. PlacePanes takes the moves as
 * const, so the caller must clear them after each placement, or the same movement is added again.
 */
#include "preview/PaneLayout.h"

namespace preview {

bool AddSplitterMove(SplitterMoves& moves, int controlId, int delta)
{
    switch (controlId) {
    case kCtlVSplitter: moves.vertical += delta; return true;
    case kCtlHSplitter: moves.horizontal += delta; return true;
    // An unknown id leaves both movements untouched, so the caller can handle that control some
    // other way.
    default: return false;
    }
}

void InitSplitPositions(SplitPositions& positions, LayoutKind kind, int w, int h)
{
    switch (kind) {
    // For example, an 800-wide view starts its vertical bar at 400; the other position keeps its
    // old value.
    case kLayoutVSplit: positions.vSplitPos = w / 2; break;
    case kLayoutHSplit: positions.hSplitPos = h / 2; break;
    case kLayoutTab:
    case kLayoutFtp: break;
    }
}

PanePlacement PlacePanes(LayoutKind kind, int w, int h, const SplitterMoves& moves, SplitPositions& positions)
{
    PanePlacement out;
    switch (kind) {
    case kLayoutTab: {
        // The tab control stops 4 px short of the right and bottom edges, and the three panes
        // share one inner rectangle. In an 800×600 view that rectangle is at 4,27 and measures
        // 790×567.
        out.tabControl = ClampedRect(0, 0, w - 4, h - 4);
        const PaneRect inner = ClampedRect(4, 27, w - 10, h - 33);
        out.editor = inner;
        out.browser = inner;
        out.editBrowser = inner;
        break;
    }
    case kLayoutVSplit: {
        // The movement is added to the stored position for good. The editor ends kHalfGap before
        // the bar's centre, the bar spans kSplitterThickness from there, and the browser starts
        // kHalfGap past the centre and fills the rest.
        positions.vSplitPos += moves.vertical;
        const int p = positions.vSplitPos;
        out.editor = ClampedRect(0, 0, p - kHalfGap, h);
        out.vSplitter = ClampedRect(p - kHalfGap, 0, kSplitterThickness, h);
        out.browser = ClampedRect(p + kHalfGap, 0, w - p - kHalfGap, h);
        break;
    }
    case kLayoutHSplit: {
        positions.hSplitPos += moves.horizontal;
        const int p = positions.hSplitPos;
        out.editor = ClampedRect(0, 0, w, p - kHalfGap);
        out.hSplitter = ClampedRect(0, p - kHalfGap, w, kSplitterThickness);
        out.browser = ClampedRect(0, p + kHalfGap, w, h - p - kHalfGap);
        break;
    }
    case kLayoutFtp: break; // the FTP page places its own controls
    }
    return out;
}

PaneVisibility VisiblePanes(LayoutKind kind, int viewMode, bool useGecko)
{
    PaneVisibility v;
    switch (kind) {
    // In tab mode only the current tab's pane is shown beside the tab control, and on the preview
    // tab just the engine's own browser.
    case kLayoutTab:
        v.tabControl = true;
        v.editor = viewMode == kViewSource;
        v.ieBrowser = viewMode == kViewPreview && !useGecko;
        v.geckoBrowser = viewMode == kViewPreview && useGecko;
        v.editBrowser = viewMode == kViewPageEdit;
        break;
    case kLayoutVSplit:
    case kLayoutHSplit:
        v.editor = true;
        v.ieBrowser = !useGecko;
        v.geckoBrowser = useGecko;
        v.vSplitter = kind == kLayoutVSplit;
        v.hSplitter = kind == kLayoutHSplit;
        break;
    case kLayoutFtp:
        v.ftpControls = true;
        break;
    }
    return v;
}

TabSwitchPlan PlanTabSwitch(int fromViewMode, int toViewMode)
{
    TabSwitchPlan plan;
    // Leaving page edit pulls the edited HTML back into the editor before the preview is written.
    // Leaving the source writes the preview and points the edit browser at it. Leaving the preview
    // tab does neither.
    if (fromViewMode == kViewPageEdit) {
        plan.takeSourceFromEditBrowser = true;
        plan.writePreview = true;
    } else if (fromViewMode == kViewSource) {
        plan.writePreview = true;
        plan.navigateEditBrowser = true;
    }
    plan.showMode = toViewMode;
    plan.refreshPreviewBrowser = toViewMode == kViewPreview;
    plan.designModeOn = toViewMode == kViewPageEdit;
    return plan;
}

EngineMenuState EngineMenu(LayoutKind kind, int viewMode, bool useGecko, bool realTime)
{
    // The entries are inert on the FTP page, on the page-edit tab and on the source tab of tab
    // mode, where no preview browser is shown. Their checks still follow the engine and the
    // refresh mode, and the real-time entry is also disabled under Gecko.
    const bool inert = kind == kLayoutFtp || viewMode == kViewPageEdit ||
                       (kind == kLayoutTab && viewMode == kViewSource);
    EngineMenuState s;
    s.ieChecked = !useGecko;
    s.geckoChecked = useGecko;
    s.realTimeChecked = realTime;
    s.altRChecked = !realTime;
    s.ieEnabled = !inert;
    s.geckoEnabled = !inert;
    s.realTimeEnabled = !inert && !useGecko;
    s.altREnabled = !inert;
    return s;
}

bool RefreshOnEditorChange(LayoutKind kind, bool useGecko, bool realTime, bool initialised)
{
    return !useGecko && (kind == kLayoutVSplit || kind == kLayoutHSplit) && realTime && initialised;
}

} // namespace preview
