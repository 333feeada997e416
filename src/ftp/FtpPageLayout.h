// Where the FTP page's controls go: the two lists with their path rows, the
// log list and the progress bar, divided by a vertical and a horizontal
// splitter bar. Pure functions of the page's size and the bars' positions;
// the FTP page applies the rectangles to its widgets. No Qt, any thread.
#pragma once
#include "base/PaneRect.h"

namespace ftplayout {

constexpr int kSplitMinimum = 10; // both sides of either bar

// Control ids of the page's controls; a splitter bar reports its move with its id.
constexpr int kCtlLocalPath = 1043;
constexpr int kCtlRemotePath = 1044;
constexpr int kCtlLog = 1045;
constexpr int kCtlLocalList = 1046;
constexpr int kCtlRemoteList = 1047;
constexpr int kCtlLocalUp = 1048;
constexpr int kCtlLocalBrowse = 1049;
constexpr int kCtlRemoteUp = 1050;
constexpr int kCtlRemoteGo = 1051;
constexpr int kCtlVSplitter = 1052;
constexpr int kCtlHSplitter = 1053;
constexpr int kCtlProgress = 1054;

constexpr int kMinBottomHeight = 150; // the log with its tabs, and the progress row
constexpr int kMinListHeight = 60;
constexpr int kMinListWidth = 80;

// How the page is divided, kept as shares that survive a resize (and the
// settings file): the local list's part of the width in thousandths, and the
// height of the area below the horizontal bar (log and progress bar) in
// pixels; 0 for either means the start-up division.
struct SplitShares {
    int listPermille = 0;
    int bottomHeight = 0;
    bool operator==(const SplitShares&) const = default;
};

// The bars' positions in pixels from the page's left (vertical bar) and top
// (horizontal bar).
struct SplitPositions {
    int vertical = 0;
    int horizontal = 0;
};

// Signed movements reported by the bars since the last placement.
struct SplitterMoves {
    int vertical = 0;   // 1052
    int horizontal = 0; // 1053
};

// Adds `delta` to the movement of the bar `controlId`; false for an id that
// is not one of the page's bars.
bool AddSplitterMove(SplitterMoves& moves, int controlId, int delta);

// Where the bars stand on a page of `w` by `h` with `shares`: the lists
// divided in the middle and the log in the lower third by default. The
// area below the horizontal bar keeps kMinBottomHeight and each list
// kMinListWidth as far as the page allows; the log wins over the lists.
SplitPositions PositionsFor(int w, int h, const SplitShares& shares);

struct Placement {
    PaneRect localUp, localBrowse, localPath, localList;
    PaneRect remoteUp, remoteGo, remotePath, remoteList;
    PaneRect vSplitter, hSplitter, log, progress;
};

// `w` and `h` are the page's size. The bars' movements are added to the
// positions `shares` give, the result is kept within the minimums and
// written back to `shares`. A rectangle that the arithmetic would give a
// negative width or height gets 0 instead.
Placement Place(int w, int h, const SplitterMoves& moves, SplitShares& shares);

} // namespace ftplayout
