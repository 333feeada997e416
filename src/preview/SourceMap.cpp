/*
 * Scans HTML source into a flat outline of elements with byte ranges and the offset where the head
 * part ends. ScanSource walks from one '<' to the next, skipping comments and declarations and
 * jumping over the text of raw-text elements. It keeps a stack of open elements that end tags
 * close. WithSourceRanges writes each range into its start tag. NeedsReload measures the edit with
 * FindEdit and checks it against the outlines of both texts, and MergeEdits joins two edits made
 * one after the other.
 */
#include "preview/SourceMap.h"

#include "base/Ascii.h"

#include <algorithm>
#include <array>

namespace preview {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

template <std::size_t N>
bool OneOf(std::string_view name, const std::array<std::string_view, N>& names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Elements whose content the browser takes as text, up to their end tag.
constexpr std::array<std::string_view, 9> kRawText = {"script", "style", "textarea", "title", "xmp",
                                                     "iframe", "noembed", "noframes", "plaintext"};
constexpr std::array<std::string_view, 15> kVoid = {"area", "base", "br", "col", "embed", "hr", "img", "input",
                                                   "keygen", "link", "meta", "param", "source", "track", "wbr"};
// Start tags that may stand before the body; any other start tag marks the head's end when neither
// <body> nor </head> does.
constexpr std::array<std::string_view, 10> kHeadTags = {"html", "head", "title", "meta", "link", "base",
                                                       "style", "script", "noscript", "template"};

// One past the '>' that ends the tag whose attributes start at `i`, quoted
// values skipped; the text's end when it never ends.
std::size_t TagClose(std::string_view text, std::size_t i)
{
    while (i < text.size()) {
        const char c = text[i];
        if (c == '>') return i + 1;
        // After '=' a quoted value is skipped whole, so <a title="x>y"> ends at its last '>'. An
        // unclosed quote runs to the text's end, and a quote not after '=' is an ordinary
        // character.
        if (c == '=') {
            ++i;
            while (i < text.size() && IsSpace(text[i])) ++i;
            if (i < text.size() && (text[i] == '"' || text[i] == '\'')) {
                const std::size_t close = text.find(text[i], i + 1);
                if (close == std::string_view::npos) return text.size();
                i = close + 1;
                continue;
            }
            continue;
        }
        ++i;
    }
    return text.size();
}

std::size_t NameEnd(std::string_view text, std::size_t i)
{
    while (i < text.size() && !IsSpace(text[i]) && text[i] != '/' && text[i] != '>') ++i;
    return i;
}

// Where "</name" followed by a blank, '/' or '>' begins at or after `from`.
std::size_t FindEndTag(std::string_view text, std::size_t from, std::string_view name)
{
    for (std::size_t at = text.find("</", from); at != std::string_view::npos; at = text.find("</", at + 2)) {
        const std::size_t after = at + 2 + name.size();
        if (after > text.size()) return std::string_view::npos;
        if (!ascii::EqualNoCase(text.substr(at + 2, name.size()), name)) continue;
        // So "</scripts" does not end a script, while "</SCRIPT >" does.
        if (after == text.size() || IsSpace(text[after]) || text[after] == '/' || text[after] == '>') return at;
    }
    return std::string_view::npos;
}

struct ChangedRange {
    std::size_t from = 0, to = 0; // [from, to) of one text
};

// True when the change [from, to) reaches into [a, b): a change of text
// overlaps it, a pure insertion or deletion lies strictly inside it.
bool Touches(const ChangedRange& r, std::size_t a, std::size_t b)
{
    // For element [10, 20): an insertion at 15 touches it, while one at 10 or 20 does not. A
    // replacement of [5, 11) touches it; one of [20, 25) does not.
    if (r.from == r.to) return a < r.from && r.from < b;
    return r.from < b && r.to > a;
}

bool ChangeNeedsReload(const SourceOutline& outline, const ChangedRange& r)
{
    // A touched script always needs a reload. Otherwise a change touching the head part needs one,
    // unless it lies wholly in a style element's text, its boundaries included.
    bool inStyleText = false;
    for (const SourceElement& e : outline.elements) {
        if (e.name == "script" && Touches(r, e.start, e.end)) return true;
        if (e.name == "style" && r.from >= e.contentStart && r.to <= e.contentEnd) inStyleText = true;
    }
    return Touches(r, 0, outline.headEnd) && !inStyleText;
}

} // namespace

SourceOutline ScanSource(std::string_view text)
{
    SourceOutline out;
    std::vector<std::size_t> open; // indexes into out.elements
    std::size_t bodyStart = std::string_view::npos, headClose = std::string_view::npos,
                firstBodyThing = std::string_view::npos;
    // Ends every element above `depth` on the stack at `implicitEnd` and drops it. That end is the
    // '<' of an end tag closing an outer element, or the text's end.
    auto closeTo = [&](std::size_t depth, std::size_t implicitEnd) {
        while (open.size() > depth) {
            out.elements[open.back()].end = implicitEnd;
            open.pop_back();
        }
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t lt = text.find('<', i);
        // Until something of the body is found, the first non-blank character between tags counts
        // as such. Text skipped as a comment, declaration or raw-text content is never looked at
        // here.
        if (firstBodyThing == std::string_view::npos) {
            const std::size_t stop = lt == std::string_view::npos ? text.size() : lt;
            for (std::size_t k = i; k < stop; ++k)
                if (!IsSpace(text[k])) {
                    firstBodyThing = k;
                    break;
                }
        }
        if (lt == std::string_view::npos || lt + 1 >= text.size()) break;
        const char next = text[lt + 1];
        if (text.compare(lt, 4, "<!--") == 0) {
            const std::size_t close = text.find("-->", lt + 4);
            i = close == std::string_view::npos ? text.size() : close + 3;
        } else if (next == '!' || next == '?') {
            const std::size_t close = text.find('>', lt + 2);
            i = close == std::string_view::npos ? text.size() : close + 1;
        } else if (next == '/' && lt + 2 < text.size() && IsLetter(text[lt + 2])) {
            const std::size_t nameEnd = NameEnd(text, lt + 2);
            const std::string name = ascii::Lowered(text.substr(lt + 2, nameEnd - lt - 2));
            const std::size_t close = TagClose(text, nameEnd);
            if (name == "head" && headClose == std::string_view::npos) headClose = close;
            // The innermost open element of that name is closed, and those opened inside it end
            // where this end tag starts. In "<div><p>x</div>" the p ends at 9 and the div at 15.
            // An end tag matching no open element changes nothing.
            for (std::size_t d = open.size(); d-- > 0;)
                if (out.elements[open[d]].name == name) {
                    closeTo(d + 1, lt);
                    out.elements[open[d]].end = close;
                    open.pop_back();
                    break;
                }
            i = close;
        } else if (IsLetter(next)) {
            SourceElement e;
            e.start = lt;
            e.nameEnd = NameEnd(text, lt + 1);
            e.name = ascii::Lowered(text.substr(lt + 1, e.nameEnd - lt - 1));
            e.tagEnd = TagClose(text, e.nameEnd);
            e.end = e.tagEnd;
            if (e.name == "body" && bodyStart == std::string_view::npos) bodyStart = lt;
            if (firstBodyThing == std::string_view::npos && !OneOf(e.name, kHeadTags)) firstBodyThing = lt;
            i = e.tagEnd;
            // A '/' just before the '>' and at or after the name's end counts as self-closing:
            // "<br/>", with name end 3 and tag end 5, does.
            const bool selfClosed = e.tagEnd >= 2 && text[e.tagEnd - 2] == '/' && e.tagEnd - 1 > e.nameEnd;
            // Raw-text names are checked first, so "<script/>" still takes its content up to
            // "</script>". The scan resumes after that end tag. Without one, which is always so
            // for plaintext, content and element run to the text's end.
            if (OneOf(e.name, kRawText)) {
                e.contentStart = e.tagEnd;
                const std::size_t endTag = e.name == "plaintext" ? std::string_view::npos
                                                                 : FindEndTag(text, e.tagEnd, e.name);
                e.contentEnd = endTag == std::string_view::npos ? text.size() : endTag;
                e.end = endTag == std::string_view::npos ? text.size() : TagClose(text, endTag + 2);
                i = e.end;
                out.elements.push_back(std::move(e));
            } else if (OneOf(e.name, kVoid) || selfClosed) {
                out.elements.push_back(std::move(e));
            } else {
                out.elements.push_back(std::move(e));
                open.push_back(out.elements.size() - 1);
            }
        } else {
            i = lt + 1;
        }
    }
    closeTo(0, text.size());
    if (bodyStart != std::string_view::npos) out.headEnd = bodyStart;
    else if (headClose != std::string_view::npos) out.headEnd = headClose;
    else out.headEnd = firstBodyThing == std::string_view::npos ? text.size() : firstBodyThing;
    return out;
}

std::string WithSourceRanges(std::string_view text)
{
    const SourceOutline outline = ScanSource(text);
    std::string out;
    out.reserve(text.size() + outline.elements.size() * 32);
    std::size_t copied = 0;
    for (const SourceElement& e : outline.elements) {
        // Start tags come in text order, so one forward copy inserts each attribute at its name's
        // end. "<p>x</p>" gets "0-8" in its <p>, with offsets counting the unmarked text.
        out.append(text.substr(copied, e.nameEnd - copied));
        out += ' ';
        out += kSourceRangeAttribute;
        out += "=\"" + std::to_string(e.start) + '-' + std::to_string(e.end) + '"';
        // "<br/>" would otherwise read as an attribute value ending in '/'.
        if (e.nameEnd < text.size() && text[e.nameEnd] == '/') out += ' ';
        copied = e.nameEnd;
    }
    out.append(text.substr(copied));
    return out;
}

bool NeedsReload(std::string_view before, std::string_view after)
{
    if (before == after) return false;
    const SourceEdit edit = FindEdit(before, after);
    const SourceOutline oldOutline = ScanSource(before);
    const SourceOutline newOutline = ScanSource(after);
    const auto touches = [&](std::size_t start, std::size_t oldEnd, std::size_t newEnd) {
        return ChangeNeedsReload(oldOutline, {start, oldEnd}) || ChangeNeedsReload(newOutline, {start, newEnd});
    };
    // The placement FindEdit chose is checked first: the old span against the old outline and the
    // new span against the new.
    if (!touches(edit.start, edit.oldEnd, edit.newEnd)) return false;
    // An insertion or a deletion of a run can often be placed in more than
    // one way: "<p>x</p>" inserted just before "<script>" also reads as
    // "p>x</p><" inserted after its "<". The texts are the same whichever
    // way, so one placement that leaves scripts and the head alone is enough.
    const bool insertion = edit.oldEnd == edit.start;
    const bool deletion = edit.newEnd == edit.start;
    if (insertion == deletion) return true; // a replacement has one placement
    const std::string_view text = insertion ? after : before;
    const std::size_t length = (insertion ? edit.newEnd : edit.oldEnd) - edit.start;
    const auto touchesAt = [&](std::size_t start) {
        return insertion ? touches(start, start, start + length) : touches(start, start + length, start);
    };
    constexpr std::size_t kMostSteps = 256; // each step checks the outlines once
    // The run moves left while the character before it equals its last character, and right while
    // the one after it equals its first; each move gives the same texts. Up to 256 moves each way
    // are tried, and the first placement that touches nothing settles it.
    for (std::size_t start = edit.start, steps = 0;
         start > 0 && steps < kMostSteps && text[start - 1] == text[start - 1 + length]; ++steps)
        if (!touchesAt(--start)) return false;
    for (std::size_t start = edit.start, steps = 0;
         start + length < text.size() && steps < kMostSteps && text[start] == text[start + length]; ++steps)
        if (!touchesAt(++start)) return false;
    return true;
}

SourceEdit FindEdit(std::string_view before, std::string_view after)
{
    std::size_t prefix = 0;
    const std::size_t shorter = std::min(before.size(), after.size());
    while (prefix < shorter && before[prefix] == after[prefix]) ++prefix;
    std::size_t suffix = 0;
    while (suffix < shorter - prefix && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) ++suffix;
    SourceEdit edit;
    edit.known = true;
    edit.start = prefix;
    edit.oldEnd = before.size() - suffix;
    edit.newEnd = after.size() - suffix;
    constexpr std::string_view kMarkup = "<>&\"'=";
    edit.plain = before.substr(edit.start, edit.oldEnd - edit.start).find_first_of(kMarkup) == std::string_view::npos
                 && after.substr(edit.start, edit.newEnd - edit.start).find_first_of(kMarkup) == std::string_view::npos;
    return edit;
}

SourceEdit MergeEdits(const SourceEdit& first, const SourceEdit& second)
{
    // An unmeasured edit makes the result unmeasured.
    if (!first.known || !second.known) return {};
    // The changed span in the middle text, carried back to the first text
    // and on to the last.
    const std::size_t end = std::max(first.newEnd, second.oldEnd);
    SourceEdit edit;
    edit.known = true;
    edit.plain = first.plain && second.plain;
    edit.start = std::min(first.start, second.start);
    // Text after `end` in the middle text lies past both changed spans, so it maps back by the
    // first edit's change of length and on by the second's. "abc" to "abXc" (2, 2, 3), then to
    // "aYbXc" (1, 1, 2), gives start 1, end 3, oldEnd 2 and newEnd 4, so "b" became "YbX".
    edit.oldEnd = end - first.newEnd + first.oldEnd;
    edit.newEnd = end - second.oldEnd + second.newEnd;
    return edit;
}

} // namespace preview
