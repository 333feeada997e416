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

// The bars' positions in pixels from the page's left (vertical bar) and top
// (horizontal bar). They live as long as the page and are not saved.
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

// The positions a fresh page starts with: the lists divided in the middle,
// the log list in the lower third.
SplitPositions InitialPositions(int w, int h);

struct Placement {
    PaneRect localUp, localBrowse, localPath, localList;
    PaneRect remoteUp, remoteGo, remotePath, remoteList;
    PaneRect vSplitter, hSplitter, log, progress;
};

// `w` and `h` are the page's size. The bars' movements are added to
// `positions` first. A rectangle that the arithmetic would give a negative
// width or height gets 0 instead.
Placement Place(int w, int h, const SplitterMoves& moves, SplitPositions& positions);

} // namespace ftplayout
