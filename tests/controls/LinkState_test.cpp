/*
 * Checks the link-state helpers without any window. It covers the text colour chosen from hover
 * and visited state, whether the text is underlined under each underline mode, how an empty text
 * or address is filled from the other, and the opening of the failure message.
 */
#include "controls/LinkState.h"

#include <gtest/gtest.h>

using namespace linkstatic;

namespace {

TEST(LinkState, ColourAndUnderlineFollowHoverVisitedAndMode)
{
    // One row per expectation: the pointer and visited state with the underline mode, then the
    // colour and underline the helpers must return.
    struct Case {
        bool over, visited;
        int mode;
        unsigned colour;
        bool underlined;
    } const cases[] = {
        {false, false, kUnderlineWhileHovered, colourpicker::Rgb(0, 0, 255), false},
        {true, false, kUnderlineWhileHovered, colourpicker::Rgb(255, 0, 0), true},
        {true, true, kUnderlineWhileHovered, colourpicker::Rgb(255, 0, 0), true},
        {false, true, kUnderlineWhileHovered, colourpicker::Rgb(160, 32, 240), false},
        {false, false, kUnderlineAlways, kLinkColour, true},
        {true, false, kUnderlineNever, kHoverColour, false},
        {true, false, 7, kHoverColour, true}, // unknown modes act as "while hovered"
    };
    for (const auto& c : cases) {
        // TextColour takes only hover and visited, so the mode can change the underline but never
        // the colour.
        EXPECT_EQ(TextColour(c.over, c.visited), c.colour) << c.over << c.visited << c.mode;
        EXPECT_EQ(Underlined(c.mode, c.over), c.underlined) << c.over << c.visited << c.mode;
    }
}

TEST(LinkState, TextAndAddressStandInForEachOther)
{
    EXPECT_EQ(Settle({"", "mailto:a@example.org"}), (Texts{"mailto:a@example.org", "mailto:a@example.org"}));
    EXPECT_EQ(Settle({"https://example.org/", ""}), (Texts{"https://example.org/", "https://example.org/"}));
    // When both are given, neither replaces the other, even if they differ.
    EXPECT_EQ(Settle({"a@example.org", "mailto:a@example.org"}), (Texts{"a@example.org", "mailto:a@example.org"}));
}

TEST(LinkState, TheFailureNamesOneFixedReason)
{
    const std::string text = FailureText();
    // rfind starting at position 0 can only match at the start, so this checks that the text
    // begins with the prefix.
    EXPECT_EQ(text.rfind("Unable to open hyperlink:\n\n", 0), 0u);
    // Something must follow the prefix: the reason cannot be empty.
    EXPECT_GT(text.size(), std::string("Unable to open hyperlink:\n\n").size());
}

} // namespace
