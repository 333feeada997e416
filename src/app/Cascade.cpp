#include "app/Cascade.h"

#include <algorithm>

namespace cascade {

std::vector<Rect> Place(int count, int areaW, int areaH, int step, int minW, int minH)
{
    std::vector<Rect> rects;
    if (count <= 0 || areaW <= 0 || areaH <= 0) return rects;
    step = std::max(step, 1);
    const int w = std::min(areaW, std::max(areaW * 3 / 4, minW));
    const int h = std::min(areaH, std::max(areaH * 3 / 4, minH));
    // How many steps fit before a window would cross the right or bottom edge.
    const int stepsX = (areaW - w) / step;
    const int stepsY = (areaH - h) / step;
    const int cycle = std::max(std::min(stepsX, stepsY), 0) + 1;
    for (int i = 0; i < count; ++i) {
        const int k = i % cycle;
        rects.push_back({k * step, k * step, w, h});
    }
    return rects;
}

} // namespace cascade
