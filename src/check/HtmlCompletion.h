// What to offer at the caret of an HTML source: element names after "<",
// the element's and the global attributes inside a tag, known values inside
// an attribute's value, and the innermost open element after "</". Works on
// the UTF-8 text before the caret and looks back only as far as it must, so
// a caret deep in a large page costs no more than one near its start.
// Pure functions; any thread.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace htmlcomplete {

enum class Kind { None, ElementName, AttributeName, AttributeValue, CloseTag };

struct Context {
    Kind kind = Kind::None;
    std::string element;   // lower case: the tag's element, or the element a "</" closes
    std::string attribute; // lower case, for a value
    std::size_t typed = 0; // bytes of the word the user has typed before the caret
    bool operator==(const Context&) const = default;
};

Context Analyse(std::string_view before);

// The element a "</" at the end of `before` would close: the innermost start
// tag without its end tag, void elements and "<x/>" left out; "" when none.
std::string InnermostOpen(std::string_view before);

// The choices for `context`: element and attribute names in lower case, or
// in upper case when `lowerCase` is off; values as the table writes them,
// in its order.
std::vector<std::string> Choices(const Context& context, bool lowerCase);

} // namespace htmlcomplete
