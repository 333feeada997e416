// Where "重ねて表示" puts the page windows: each one step (a title bar)
// below and to the right of the one before, all of one usable size, starting
// again at the top-left corner when the next one would leave the area.
#pragma once
#include <vector>

namespace cascade {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Rect&) const = default;
};

// `count` windows in an area of `areaW` x `areaH`, offset by `step` pixels.
// Every window is three quarters of the area but never smaller than
// `minW` x `minH` (when the area allows) and never larger than the area.
std::vector<Rect> Place(int count, int areaW, int areaH, int step, int minW, int minH);

} // namespace cascade
