#include "ftp/FtpPageLayout.h"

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

SplitPositions InitialPositions(int w, int h)
{
    return SplitPositions{w / 2, h * 2 / 3};
}

Placement Place(int w, int h, const SplitterMoves& moves, SplitPositions& positions)
{
    positions.vertical += moves.vertical;
    positions.horizontal += moves.horizontal;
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
