// What the live preview needs to know of the page's source text: where each
// element starts and ends (so that the preview can map its elements back to
// source offsets and the caret to an element), and whether an edit can be
// patched into the shown page or needs a full reload. A light tag scanner,
// not a parser: it follows comments, quoted attribute values and the raw
// text of script and style, which is all the two questions need.
// Pure functions on UTF-8 text; offsets are byte offsets from 0 (the
// editor's own positions). Any thread; no Qt.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace preview {

// The attribute that carries an element's source range, "start-end", in the
// text handed to the preview's patch. The preview keeps the ranges beside
// the shown document, so neither it nor the preview file carries the
// attribute (and the page-editing browser leaves it out of the source it
// hands back).
constexpr const char* kSourceRangeAttribute = "data-tagloom2-src";

struct SourceElement {
    std::string name;              // lower case
    std::size_t start = 0;         // the '<' of the start tag
    std::size_t nameEnd = 0;       // just after the tag name
    std::size_t tagEnd = 0;        // just after the start tag's '>'
    std::size_t end = 0;           // just after the end tag; the parent's end when not closed
    std::size_t contentStart = 0;  // raw-text elements (script, style, ...): their text
    std::size_t contentEnd = 0;
};

struct SourceOutline {
    std::vector<SourceElement> elements; // in the order their start tags appear
    // Where the head part of the page ends: the <body> start tag, else the
    // end of </head>, else the first tag that cannot stand in a head.
    std::size_t headEnd = 0;
};

SourceOutline ScanSource(std::string_view text);

// The text with kSourceRangeAttribute="start-end" added to every start tag,
// right after its name (so it wins over an attribute of the same name that
// the page might carry). The offsets are those of `text`.
std::string WithSourceRanges(std::string_view text);

// True when going from `before` to `after` (the whole texts) changes
// anything a patch of the shown page does not reproduce: text inside or
// around a <script> element, or the head part of the page outside the text
// of a <style> element. Identical texts need none.
bool NeedsReload(std::string_view before, std::string_view after);

// Where one text became another: [start, oldEnd) of the first became
// [start, newEnd) of the second (the longest common head and tail left out).
// `plain` when neither part holds a character that can start or end markup
// (< > & " ' =): every element wholly before or after the part then parses
// as it did, and the preview need not look inside it. `known` is false for
// an edit nobody measured.
struct SourceEdit {
    bool known = false;
    bool plain = false;
    std::size_t start = 0, oldEnd = 0, newEnd = 0;
};

SourceEdit FindEdit(std::string_view before, std::string_view after);
// The one edit that `first` (A to B) and then `second` (B to C) make, A to C.
SourceEdit MergeEdits(const SourceEdit& first, const SourceEdit& second);

} // namespace preview
