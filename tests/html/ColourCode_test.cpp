#include "html/ColourCode.h"

#include "controls/ColourTable.h"

#include <gtest/gtest.h>

using colourpicker::Rgb;

namespace {

struct DecimalCase {
    const char *r, *g, *b;
    std::optional<unsigned> colour;
};

TEST(ColourCode, DecimalFieldsGiveAColourOnlyWhenAllThreeAreBytes)
{
    const DecimalCase cases[] = {
        {"255", "0", "0", Rgb(255, 0, 0)},
        {"0", "0", "0", Rgb(0, 0, 0)},
        {"255", "204", "0", Rgb(255, 204, 0)},
        {"", "abc", " 7", Rgb(0, 0, 7)},        // no number reads as 0, blanks lead
        {"+12", "34px", "0056", Rgb(12, 34, 56)}, // sign, trailing garbage, leading zeros
        {"256", "0", "0", std::nullopt},
        {"0", "-1", "0", std::nullopt},
        {"-0", "0", "0", Rgb(0, 0, 0)},
        {"0", "0", "99999999999999999999", std::nullopt}, // too large for any integer
        {"0", "0", "4294967296", std::nullopt},           // wraps to 0 in 32 bits
    };
    for (const auto& c : cases)
        EXPECT_EQ(colourcode::FromDecimalFields(c.r, c.g, c.b), c.colour) << c.r << "," << c.g << "," << c.b;
}

struct HexCase {
    const char* text;
    std::optional<unsigned> colour;
};

TEST(ColourCode, HexFieldNeedsSixCharactersOfThreeNonNegativePairs)
{
    const HexCase cases[] = {
        {"FFcc00", Rgb(255, 204, 0)},
        {"ff0000", Rgb(255, 0, 0)},
        {"0a0B0c", Rgb(10, 11, 12)},
        {"zz0000", Rgb(0, 0, 0)},   // a pair without digits reads as 0
        {" f+f0x", Rgb(15, 15, 0)}, // a blank or a sign may lead a pair
        {"-10000", std::nullopt},   // a negative pair
        {"ff000", std::nullopt},
        {"ff00000", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(colourcode::FromHexField(c.text), c.colour) << c.text;
}

TEST(ColourCode, TextsAreLowerCaseHexAndPlainDecimal)
{
    EXPECT_EQ(colourcode::HexDigits(Rgb(255, 204, 0)), "ffcc00");
    EXPECT_EQ(colourcode::Code(colourcode::kStartColour), "#ff0000");
    EXPECT_EQ(colourcode::Code(Rgb(1, 2, 171)), "#0102ab");
    EXPECT_EQ(colourcode::Code(CLR_DEFAULT), "#000000"); // the picker's default entry
    EXPECT_EQ(colourcode::DecimalText(colourpicker::GreenOf(Rgb(1, 204, 3))), "204");
    // Round trip through both fields for a spread of colours.
    for (unsigned v = 0; v < 256; v += 51) {
        const unsigned colour = Rgb(v, 255 - v, v / 3);
        EXPECT_EQ(colourcode::FromHexField(colourcode::HexDigits(colour)), colour);
        EXPECT_EQ(colourcode::FromDecimalFields(colourcode::DecimalText(colourpicker::RedOf(colour)),
                                                colourcode::DecimalText(colourpicker::GreenOf(colour)),
                                                colourcode::DecimalText(colourpicker::BlueOf(colour))),
                  colour);
    }
}

} // namespace
