// The HTML element, attribute and attribute-value lists behind completion
// and the checks' attribute filter, read from the table the build makes from
// res/htmldata. Names are lower case. Pure functions; any thread.
#pragma once
#include <string_view>
#include <vector>

namespace htmltable {

// Every known element name, sorted.
const std::vector<std::string_view>& Elements();

// The attributes `element` may carry: its own and the global ones, sorted,
// each once. An unknown element gets the global ones.
std::vector<std::string_view> AttributesOf(std::string_view element);

// True when HTML allows `attribute` on `element` (either in any case): one
// of AttributesOf, a data-* or aria-* attribute, or role.
bool AllowsAttribute(std::string_view element, std::string_view attribute);

// The values offered for `attribute` of `element`, in the table's order
// (the element's own list before the attribute's general one); none when
// the table has none.
std::vector<std::string_view> ValuesOf(std::string_view element, std::string_view attribute);

// Elements without content or end tag (br, img, ...).
bool IsVoid(std::string_view element);

} // namespace htmltable
