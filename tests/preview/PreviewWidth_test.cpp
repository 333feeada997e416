/*
 * Tests two width helpers: ViewportWidth turns the content of a viewport meta tag into a layout
 * width, and FrameFor combines a stored width choice, the pane's width and that optional content
 * into a frame with a shown width, a layout width and a zoom. Each case lists the expected
 * numbers.
 */
#include "preview/PreviewWidth.h"

#include <gtest/gtest.h>

using namespace preview;

TEST(PreviewWidth, ViewportContentGivesTheLayoutWidth)
{
    struct Case {
        const char* content;
        std::optional<int> width;
    } cases[] = {
        {"width=device-width, initial-scale=1", 375},
        {" WIDTH = Device-Width ", 375},
        {"initial-scale=1; width=600", 600},
        {"width=50", 200},       // kept within the engine's sensible range
        {"width=999999", 10000},
        {"initial-scale=1", std::nullopt},
        {"width=auto", std::nullopt},
        {"", std::nullopt},
    };
    // The second argument, 375, is the device width that "device-width" resolves to. Per the
    // cases, names and blanks match in any case, ',' and ';' both separate, a number is clamped
    // into 200..10000, and missing or non-numeric widths give nullopt.
    for (const Case& c : cases) EXPECT_EQ(ViewportWidth(c.content, 375), c.width) << c.content;
}

TEST(PreviewWidth, FramesHonourTheViewportAndScaleDownToThePane)
{
    struct Case {
        int choice;
        int pane;
        std::optional<std::string_view> viewport;
        PreviewFrame frame;
    } cases[] = {
        {kWidthFit, 640, std::nullopt, {640, 640, 1.0}},
        {kWidthFit, 640, "width=device-width", {640, 640, 1.0}},
        {kWidthPhone, 640, "width=device-width", {375, 375, 1.0}},
        // No viewport meta: a phone lays the page out as a desktop would.
        {kWidthPhone, 640, std::nullopt, {375, 980, 375.0 / 980}},
        {kWidthTablet, 640, "width=device-width", {640, 768, 640.0 / 768}},
        {kWidthTablet, 1000, "width=900", {768, 900, 768.0 / 900}},
        {kWidthDesktop, 1000, std::nullopt, {1000, 1280, 1000.0 / 1280}},
        {kWidthDesktop, 1600, std::nullopt, {1280, 1280, 1.0}},
        // Below a quarter the engine cannot zoom: the layout gives way.
        {kWidthDesktop, 200, std::nullopt, {200, 800, 0.25}},
        {99, 500, std::nullopt, {500, 500, 1.0}}, // an unknown stored choice fits
    };
    // Example: tablet with a 640 pane and device-width lays out at 768 but shows only 640, so zoom
    // is 640/768. Desktop with a 200 pane would need 200/1280, below the 0.25 floor, so zoom stays
    // 0.25 and the layout widens to 200/0.25 = 800.
    for (const Case& c : cases) {
        const PreviewFrame f = FrameFor(c.choice, c.pane, c.viewport);
        EXPECT_EQ(f.shownWidth, c.frame.shownWidth) << c.choice << " " << c.pane;
        EXPECT_EQ(f.layoutWidth, c.frame.layoutWidth) << c.choice << " " << c.pane;
        // Zooms are quotients such as 375.0/980, so they are compared with a tolerance of a few
        // ULPs rather than exactly.
        EXPECT_DOUBLE_EQ(f.zoom, c.frame.zoom) << c.choice << " " << c.pane;
    }
}
