#include "app/Cascade.h"

#include <gtest/gtest.h>

using cascade::Place;
using cascade::Rect;

TEST(Cascade, PagesKeepAUsableSizeEachOneStepBelowTheLast)
{
    const std::vector<Rect> two = Place(2, 1000, 600, 24, 320, 240);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0], (Rect{0, 0, 750, 450}));
    EXPECT_EQ(two[1], (Rect{24, 24, 750, 450}));
}

TEST(Cascade, TheRowStartsAgainBeforeAPageWouldLeaveTheArea)
{
    // 1000 x 600: a page is 750 x 450, so steps of 24 fit 150 / 24 = 6 times.
    const std::vector<Rect> many = Place(9, 1000, 600, 24, 320, 240);
    ASSERT_EQ(many.size(), 9u);
    EXPECT_EQ(many[6], (Rect{144, 144, 750, 450}));
    EXPECT_EQ(many[7], (Rect{0, 0, 750, 450}));
    for (const Rect& r : many) {
        EXPECT_LE(r.x + r.w, 1000);
        EXPECT_LE(r.y + r.h, 600);
    }
}

TEST(Cascade, SmallAreasAndOddInput)
{
    // The minimum size wins over three quarters, the area over the minimum.
    EXPECT_EQ(Place(1, 400, 300, 20, 320, 240)[0], (Rect{0, 0, 320, 240}));
    EXPECT_EQ(Place(1, 200, 100, 20, 320, 240)[0], (Rect{0, 0, 200, 100}));
    const std::vector<Rect> tight = Place(3, 200, 100, 20, 320, 240);
    for (const Rect& r : tight) EXPECT_EQ(r, (Rect{0, 0, 200, 100}));
    EXPECT_TRUE(Place(0, 1000, 600, 24, 320, 240).empty());
    EXPECT_TRUE(Place(2, 0, 600, 24, 320, 240).empty());
    EXPECT_EQ(Place(2, 1000, 600, 0, 320, 240)[1], (Rect{1, 1, 750, 450})); // a step of at least one pixel
}
