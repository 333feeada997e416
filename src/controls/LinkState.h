// The hyperlink control's look and texts without any widget: which colour and
// font the text takes for the hover and visited states, how the shown text
// and the address stand in for each other, and the failure report. Pure
// functions, any thread. Colours are COLORREF values (0x00BBGGRR).
#pragma once
#include "controls/ColourTable.h"

#include <string>

namespace linkstatic {

constexpr unsigned kLinkColour = colourpicker::Rgb(0, 0, 255);
constexpr unsigned kVisitedColour = colourpicker::Rgb(160, 32, 240);
constexpr unsigned kHoverColour = colourpicker::Rgb(255, 0, 0);

constexpr int kUnderlineWhileHovered = -1;
constexpr int kUnderlineNever = 0;
constexpr int kUnderlineAlways = 1;

// Hover wins over visited, visited over the plain link colour.
unsigned TextColour(bool over, bool visited);
// Any mode other than 0 and 1 counts as "while hovered".
bool Underlined(int underlineMode, bool over);

struct Texts {
    std::string text;    // shown
    std::string address; // opened, and the tooltip
    bool operator==(const Texts&) const = default;
};
// An empty address takes the text; an empty text then shows the address.
Texts Settle(const Texts& given);

// The message box text when the desktop does not open the address. The
// desktop's opener answers only yes or no, so there is one reason.
std::string FailureText();

} // namespace linkstatic
