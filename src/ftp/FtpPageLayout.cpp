#include "ftp/FtpPageLayout.h"

#include <algorithm>

namespace ftplayout {

namespace {

// The fixed rows: path fields with their two buttons on top, the progress
// bar at the bottom.
constexpr int kRowHeight = 22;
constexpr int kButtonWidth = 22;
constexpr int kListTop = kRowHeight + 2;
constexpr int kProgressHeight = 16;

} // namespace

bool AddSplitterMove(SplitterMoves& moves, int controlId, int delta)
{
    switch (controlId) {
    case kCtlVSplitter: moves.vertical += delta; return true;
    case kCtlHSplitter: moves.horizontal += delta; return true;
    default: return false;
    }
}

namespace {

int Clamp(int value, int low, int high) { return std::max(low, std::min(value, high)); }

int VerticalFor(int w, int permille)
{
    if (permille <= 0) permille = 500;
    // Each list keeps its minimum width where the page is wide enough for both.
    return Clamp(w * permille / 1000, std::min(kMinListWidth, w / 2), std::max(w - kMinListWidth, w / 2));
}

int HorizontalFor(int h, int bottom)
{
    if (bottom <= 0) bottom = h / 3;
    // The log and the progress bar first, then the lists' minimum.
    bottom = Clamp(bottom, kMinBottomHeight, std::max(kMinBottomHeight, h - kListTop - kMinListHeight));
    return std::max(0, h - bottom);
}

} // namespace

SplitPositions PositionsFor(int w, int h, const SplitShares& shares)
{
    return SplitPositions{VerticalFor(w, shares.listPermille), HorizontalFor(h, shares.bottomHeight)};
}

Placement Place(int w, int h, const SplitterMoves& moves, SplitShares& shares)
{
    // A bar's move becomes the new share, kept within the minimums, so the
    // division follows the page's size from then on.
    const SplitPositions before = PositionsFor(w, h, shares);
    if (moves.vertical != 0 && w > 0) {
        const int at = VerticalFor(w, std::max(1, ((before.vertical + moves.vertical) * 1000 + w / 2) / w));
        shares.listPermille = std::max(1, (at * 1000 + w / 2) / w);
    }
    if (moves.horizontal != 0) shares.bottomHeight = h - HorizontalFor(h, std::max(1, h - before.horizontal - moves.horizontal));
    const SplitPositions positions = PositionsFor(w, h, shares);
    const int vp = positions.vertical;
    const int hp = positions.horizontal;
    Placement out;
    const int listHeight = hp - kHalfGap - kListTop;
    out.localUp = ClampedRect(0, 0, kButtonWidth, kRowHeight);
    out.localBrowse = ClampedRect(kButtonWidth, 0, kButtonWidth, kRowHeight);
    out.localPath = ClampedRect(2 * kButtonWidth, 0, vp - kHalfGap - 2 * kButtonWidth, kRowHeight);
    out.localList = ClampedRect(0, kListTop, vp - kHalfGap, listHeight);

    out.vSplitter = ClampedRect(vp - kHalfGap, 0, kSplitterThickness, hp - kHalfGap);

    const int right = vp + kHalfGap;
    out.remoteUp = ClampedRect(right, 0, kButtonWidth, kRowHeight);
    out.remoteGo = ClampedRect(right + kButtonWidth, 0, kButtonWidth, kRowHeight);
    out.remotePath = ClampedRect(right + 2 * kButtonWidth, 0, w - right - 2 * kButtonWidth, kRowHeight);
    out.remoteList = ClampedRect(right, kListTop, w - right, listHeight);

    out.hSplitter = ClampedRect(0, hp - kHalfGap, w, kSplitterThickness);
    out.log = ClampedRect(0, hp + kHalfGap, w, h - kProgressHeight - 2 - (hp + kHalfGap));
    out.progress = ClampedRect(0, h - kProgressHeight, w, kProgressHeight);
    return out;
}

} // namespace ftplayout
