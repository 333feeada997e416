#include "controls/LoupeGeometry.h"

#include <algorithm>
#include <cmath>

namespace loupe {

int NormaliseSourceSquare(int request)
{
    if (request < 1) return 1;
    if (request % 2 == 0) return request + 1; // INT_MAX is odd, so this cannot overflow
    return request;
}

int NormaliseSize(int request) { return std::max(request, 10); }

SnapshotLayout LayoutFor(const std::vector<Rect>& screens, double scale)
{
    SnapshotLayout layout;
    layout.scale = std::max(scale, 1.0);
    bool first = true;
    int left = 0, top = 0, right = 0, bottom = 0;
    for (const Rect& s : screens) {
        if (s.Empty()) continue;
        if (first) {
            left = s.x, top = s.y, right = s.x + s.width, bottom = s.y + s.height;
            first = false;
            continue;
        }
        left = std::min(left, s.x);
        top = std::min(top, s.y);
        right = std::max(right, s.x + s.width);
        bottom = std::max(bottom, s.y + s.height);
    }
    layout.bounds = {left, top, right - left, bottom - top};
    layout.width = static_cast<int>(std::lround(layout.bounds.width * layout.scale));
    layout.height = static_cast<int>(std::lround(layout.bounds.height * layout.scale));
    return layout;
}

Rect PlaceOf(const SnapshotLayout& layout, const Rect& screen)
{
    const auto at = [&](int logical, int origin) {
        return static_cast<int>(std::lround((logical - origin) * layout.scale));
    };
    const int x = at(screen.x, layout.bounds.x), y = at(screen.y, layout.bounds.y);
    return {x, y, at(screen.x + screen.width, layout.bounds.x) - x, at(screen.y + screen.height, layout.bounds.y) - y};
}

Point ToSnapshot(const SnapshotLayout& layout, Point logical)
{
    return {static_cast<int>(std::floor((logical.x - layout.bounds.x) * layout.scale)),
            static_cast<int>(std::floor((logical.y - layout.bounds.y) * layout.scale))};
}

namespace {
// One axis: the square [origin, origin + n) against [low, low + extent).
// Gives the kept offsets [from, to) within the square.
void Clip(long origin, int n, long low, long extent, long& from, long& to)
{
    from = std::clamp(low - origin, 0L, static_cast<long>(n));
    to = std::clamp(low + extent - origin, from, static_cast<long>(n));
}
} // namespace

View PlanView(Point centre, const Rect& snapshot, int sourceSquare, int size)
{
    const int n = NormaliseSourceSquare(sourceSquare);
    const long c = n / 2;
    const long ox = static_cast<long>(centre.x) - c, oy = static_cast<long>(centre.y) - c;
    long x0, x1, y0, y1;
    Clip(ox, n, snapshot.x, snapshot.width, x0, x1);
    Clip(oy, n, snapshot.y, snapshot.height, y0, y1);
    if (x1 <= x0 || y1 <= y0) return {};
    // Pixel i of the square covers [i * size / n, (i + 1) * size / n) of the
    // window, so the edges of a clipped part fall where they would unclipped.
    const auto edge = [&](long i) { return static_cast<int>(i * size / n); };
    View v;
    v.source = {static_cast<int>(ox + x0), static_cast<int>(oy + y0), static_cast<int>(x1 - x0),
                static_cast<int>(y1 - y0)};
    v.dest = {edge(x0), edge(y0), edge(x1) - edge(x0), edge(y1) - edge(y0)};
    return v;
}

} // namespace loupe
