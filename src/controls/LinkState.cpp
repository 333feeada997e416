/*
 * Picks a link label's colour and underline from its hover and visited state, and fills an empty
 * text or address from the other.
 */
#include "controls/LinkState.h"

namespace linkstatic {

unsigned TextColour(bool over, bool visited)
{
    // Hovering wins over visited.
    if (over) return kHoverColour;
    return visited ? kVisitedColour : kLinkColour;
}

bool Underlined(int underlineMode, bool over)
{
    if (underlineMode == kUnderlineAlways) return true;
    if (underlineMode == kUnderlineNever) return false;
    return over;
}

// When both are empty, both stay empty.
Texts Settle(const Texts& given)
{
    Texts t = given;
    if (t.address.empty()) t.address = t.text;
    if (t.text.empty()) t.text = t.address;
    return t;
}

std::string FailureText()
{
    return "Unable to open hyperlink:\n\nThe desktop has no program\nthat opens this address.";
}

} // namespace linkstatic
