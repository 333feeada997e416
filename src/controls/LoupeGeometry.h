// The screen loupe's arithmetic without any widget: the one snapshot that
// holds every screen at its place, the cursor's pixel in it, and which part
// of the snapshot the loupe shows where. Pure functions, any thread.
//
// Screens are placed by their logical (device-independent) geometry, as the
// cursor position is given; the snapshot holds `scale` pixels per logical
// unit, the highest device pixel ratio of the screens, so no screen loses
// detail.
#pragma once
#include <vector>

namespace loupe {

struct Point {
    int x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool Empty() const { return width <= 0 || height <= 0; }
    bool Contains(Point p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    bool operator==(const Rect&) const = default;
};

// Pixels across the source square: odd, at least 1 (an even request is
// raised by one).
int NormaliseSourceSquare(int request);
// Side of the loupe window: at least 10.
int NormaliseSize(int request);

struct SnapshotLayout {
    Rect bounds;        // logical: the union of all screens
    double scale = 1.0; // snapshot pixels per logical unit
    int width = 0;      // of the snapshot, in pixels
    int height = 0;
};

// `screens` are logical screen rectangles; `scale` below 1 counts as 1.
SnapshotLayout LayoutFor(const std::vector<Rect>& screens, double scale);
// Where one screen's picture goes in the snapshot.
Rect PlaceOf(const SnapshotLayout& layout, const Rect& screen);
// The snapshot pixel under a logical position (it may lie outside the
// snapshot when the position is off every screen).
Point ToSnapshot(const SnapshotLayout& layout, Point logical);

// What to draw: `source` pixels of the snapshot into `dest` of the loupe's
// window (size x size). The square of n pixels centred on `centre` always
// maps onto the whole window at size / n per pixel; the part of it outside
// the snapshot, on any edge, is left out, so what remains keeps that scale
// and its place. An empty source means nothing is drawn.
struct View {
    Rect source;
    Rect dest;
    bool operator==(const View&) const = default;
};
View PlanView(Point centre, const Rect& snapshot, int sourceSquare, int size);

} // namespace loupe
