#include "preview/PaneLayout.h"

#include <algorithm>

namespace preview {

namespace {

// Qt widgets cannot take a negative size; a view narrower than its splitter
// position leaves the far pane empty instead.
PaneRect Rect(int x, int y, int w, int h)
{
    return PaneRect{x, y, std::max(0, w), std::max(0, h)};
}

// The FTP page's fixed rows: path fields with their two buttons on top, the
// progress bar at the bottom.
constexpr int kFtpRowHeight = 22;
constexpr int kFtpButtonWidth = 22;
constexpr int kFtpListTop = kFtpRowHeight + 2;
constexpr int kFtpProgressHeight = 16;

void PlaceFtp(PanePlacement& out, int w, int h, int vp, int hp)
{
    const int listHeight = hp - kHalfGap - kFtpListTop;
    out.ftpLocalUp = Rect(0, 0, kFtpButtonWidth, kFtpRowHeight);
    out.ftpLocalBrowse = Rect(kFtpButtonWidth, 0, kFtpButtonWidth, kFtpRowHeight);
    out.ftpLocalPath = Rect(2 * kFtpButtonWidth, 0, vp - kHalfGap - 2 * kFtpButtonWidth, kFtpRowHeight);
    out.ftpLocalList = Rect(0, kFtpListTop, vp - kHalfGap, listHeight);

    out.ftpVSplitter = Rect(vp - kHalfGap, 0, kSplitterThickness, hp - kHalfGap);

    const int right = vp + kHalfGap;
    out.ftpRemoteUp = Rect(right, 0, kFtpButtonWidth, kFtpRowHeight);
    out.ftpRemoteGo = Rect(right + kFtpButtonWidth, 0, kFtpButtonWidth, kFtpRowHeight);
    out.ftpRemotePath = Rect(right + 2 * kFtpButtonWidth, 0, w - right - 2 * kFtpButtonWidth, kFtpRowHeight);
    out.ftpRemoteList = Rect(right, kFtpListTop, w - right, listHeight);

    out.ftpHSplitter = Rect(0, hp - kHalfGap, w, kSplitterThickness);
    out.ftpLog = Rect(0, hp + kHalfGap, w, h - kFtpProgressHeight - 2 - (hp + kHalfGap));
    out.ftpProgress = Rect(0, h - kFtpProgressHeight, w, kFtpProgressHeight);
}

} // namespace

bool AddSplitterMove(SplitterMoves& moves, int controlId, int delta)
{
    switch (controlId) {
    case kCtlVSplitter: moves.vertical += delta; return true;
    case kCtlHSplitter: moves.horizontal += delta; return true;
    case kCtlFtpVSplitter: moves.ftpVertical += delta; return true;
    case kCtlFtpHSplitter: moves.ftpHorizontal += delta; return true;
    default: return false;
    }
}

void InitSplitPositions(SplitPositions& positions, LayoutKind kind, int w, int h)
{
    switch (kind) {
    case kLayoutVSplit: positions.vSplitPos = w / 2; break;
    case kLayoutHSplit: positions.hSplitPos = h / 2; break;
    case kLayoutFtp:
        positions.ftpVSplitPos = w / 2;
        positions.ftpHSplitPos = h * 2 / 3;
        break;
    case kLayoutTab: break;
    }
}

PanePlacement PlacePanes(LayoutKind kind, int w, int h, const SplitterMoves& moves, SplitPositions& positions)
{
    PanePlacement out;
    switch (kind) {
    case kLayoutTab: {
        out.tabControl = Rect(0, 0, w - 4, h - 4);
        const PaneRect inner = Rect(4, 27, w - 10, h - 33);
        out.editor = inner;
        out.browser = inner;
        out.editBrowser = inner;
        break;
    }
    case kLayoutVSplit: {
        positions.vSplitPos += moves.vertical;
        const int p = positions.vSplitPos;
        out.editor = Rect(0, 0, p - kHalfGap, h);
        out.vSplitter = Rect(p - kHalfGap, 0, kSplitterThickness, h);
        out.browser = Rect(p + kHalfGap, 0, w - p - kHalfGap, h);
        break;
    }
    case kLayoutHSplit: {
        positions.hSplitPos += moves.horizontal;
        const int p = positions.hSplitPos;
        out.editor = Rect(0, 0, w, p - kHalfGap);
        out.hSplitter = Rect(0, p - kHalfGap, w, kSplitterThickness);
        out.browser = Rect(0, p + kHalfGap, w, h - p - kHalfGap);
        break;
    }
    case kLayoutFtp:
        positions.ftpVSplitPos += moves.ftpVertical;
        positions.ftpHSplitPos += moves.ftpHorizontal;
        PlaceFtp(out, w, h, positions.ftpVSplitPos, positions.ftpHSplitPos);
        break;
    }
    return out;
}

PaneVisibility VisiblePanes(LayoutKind kind, int viewMode, bool useGecko)
{
    PaneVisibility v;
    switch (kind) {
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
