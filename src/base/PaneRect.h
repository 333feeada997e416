// A pane's rectangle in its page's coordinates, as the page layouts
// (preview/PaneLayout.h for the editing page, ftp/FtpPageLayout.h for the FTP
// page) compute them for the widgets, and the splitter bar's measures both
// share. Plain data; any thread.
#pragma once
#include <algorithm>

struct PaneRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const PaneRect&) const = default;
};

// Qt widgets cannot take a negative size; a page narrower than its splitter
// position leaves the far pane empty instead.
inline PaneRect ClampedRect(int x, int y, int w, int h)
{
    return PaneRect{x, y, std::max(0, w), std::max(0, h)};
}

constexpr int kHalfGap = 3;           // a pane ends this far before a bar's position
constexpr int kSplitterThickness = 6;
