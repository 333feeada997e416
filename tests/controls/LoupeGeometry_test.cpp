#include "controls/LoupeGeometry.h"

#include <gtest/gtest.h>

using namespace loupe;

namespace {

TEST(LoupeGeometry, SourceSquareIsOddAndPositiveAndTheWindowAtLeastTen)
{
    const std::pair<int, int> squares[] = {{9, 9}, {8, 9}, {0, 1}, {-4, 1}, {1, 1}, {2, 3}};
    for (auto [in, out] : squares) EXPECT_EQ(NormaliseSourceSquare(in), out) << in;
    const std::pair<int, int> sizes[] = {{100, 100}, {5, 10}, {10, 10}, {-1, 10}};
    for (auto [in, out] : sizes) EXPECT_EQ(NormaliseSize(in), out) << in;
}

// The dialog's loupe: 100 pixels across, 9 source pixels.
struct ViewCase {
    const char* where;
    Point centre;
    View view;
};

TEST(LoupeGeometry, EveryEdgeOfTheSnapshotClipsAtTheSameScale)
{
    const Rect screen{0, 0, 1280, 1024};
    const ViewCase cases[] = {
        {"middle", {640, 512}, {{636, 508, 9, 9}, {0, 0, 100, 100}}},
        // The last column: its c + 1 = 5 columns, left side of the window.
        {"last column", {1279, 512}, {{1275, 508, 5, 9}, {0, 0, 55, 100}}},
        {"last row", {640, 1023}, {{636, 1019, 9, 5}, {0, 0, 100, 55}}},
        // The first column: the same five columns, drawn where they belong.
        {"first column", {0, 512}, {{0, 508, 5, 9}, {44, 0, 56, 100}}},
        {"first row", {640, 0}, {{636, 0, 9, 5}, {0, 44, 100, 56}}},
        {"top left corner", {0, 0}, {{0, 0, 5, 5}, {44, 44, 56, 56}}},
        {"two in from the left", {2, 512}, {{0, 508, 7, 9}, {22, 0, 78, 100}}},
        {"bottom right corner", {1279, 1023}, {{1275, 1019, 5, 5}, {0, 0, 55, 55}}},
        {"off to the left", {-5, 512}, {}},
        {"off below", {640, 1028}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(PlanView(c.centre, screen, 9, 100), c.view) << c.where;
}

TEST(LoupeGeometry, ASecondMonitorOnEitherSideIsPartOfTheSnapshot)
{
    // A 1280 x 1024 primary and a 1920 x 1080 monitor to its right, then one
    // to its left (negative logical positions).
    for (const int secondX : {1280, -1920}) {
        const SnapshotLayout layout = LayoutFor({{0, 0, 1280, 1024}, {secondX, 0, 1920, 1080}}, 1.0);
        EXPECT_EQ(layout.width, 3200);
        EXPECT_EQ(layout.height, 1080);
        // In the middle of the second monitor the whole square is shown.
        const Point cursor = ToSnapshot(layout, {secondX + 960, 540});
        EXPECT_EQ(PlanView(cursor, {0, 0, layout.width, layout.height}, 9, 100).dest, (Rect{0, 0, 100, 100}))
            << secondX;
        const Rect second = PlaceOf(layout, {secondX, 0, 1920, 1080});
        EXPECT_EQ(second, (Rect{secondX > 0 ? 1280 : 0, 0, 1920, 1080}));
        EXPECT_TRUE(second.Contains(cursor));
    }
}

TEST(LoupeGeometry, DevicePixelRatioScalesPlacesAndTheCursor)
{
    const SnapshotLayout layout = LayoutFor({{0, 0, 640, 512}, {640, 0, 640, 512}}, 2.0);
    EXPECT_EQ(layout.width, 2560);
    EXPECT_EQ(layout.height, 1024);
    EXPECT_EQ(PlaceOf(layout, {640, 0, 640, 512}), (Rect{1280, 0, 1280, 1024}));
    EXPECT_EQ(ToSnapshot(layout, {641, 3}), (Point{1282, 6}));
    // A fractional ratio rounds the screen edges and floors the cursor.
    const SnapshotLayout odd = LayoutFor({{0, 0, 101, 50}}, 1.5);
    EXPECT_EQ(odd.width, 152);
    EXPECT_EQ(ToSnapshot(odd, {101, 1}), (Point{151, 1}));
    EXPECT_EQ(LayoutFor({{0, 0, 10, 10}}, 0.5).scale, 1.0);
}

} // namespace
