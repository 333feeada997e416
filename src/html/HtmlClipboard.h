// The "HTML Format" clipboard data: a header of byte offsets, a minimal
// document and the copied fragment between two comments. Pure functions, any
// thread.
//
// The fragment is taken as UTF-8. The format counts offsets in bytes and
// declares its content UTF-8; the page-editing browser hands out its
// selection as UTF-8 too, so no conversion is needed on either side.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace htmlclip {

struct HtmlFormatOffsets {
    unsigned startHtml = 0;      // offset of the first "<html>"
    unsigned endHtml = 0;        // length of the whole data
    unsigned startFragment = 0;  // just after "<!--StartFragment -->"
    unsigned endFragment = 0;    // offset of "<!--EndFragment-->"
    bool operator==(const HtmlFormatOffsets&) const = default;
};

// The bytes to offer as "HTML Format" (no terminating NUL). The header fields
// hold eight decimal digits each, so data longer than 99,999,999 bytes cannot
// be described: the result is then empty rather than a header whose offsets
// overrun their fields.
std::string BuildHtmlFormat(std::string_view fragmentUtf8);

// Reads the four offsets back from "HTML Format" data, as a program pasting it
// would. No value when a field is missing or an offset lies outside the data.
std::optional<HtmlFormatOffsets> ParseHtmlFormatHeader(std::string_view data);

} // namespace htmlclip
