#include "editor/Search.h"

#include "base/Cp932.h"

#include <climits>
#include <cstdint>

namespace search {
namespace {

// True when `needle`, read on its own, ends in a lead byte with nothing after
// it: in the page that byte may pair with the byte after the match, and the
// match would end inside a double-byte character.
bool EndsWithLoneLead(std::string_view needle)
{
    std::size_t i = 0;
    std::size_t last = 0;
    while (i < needle.size()) {
        last = i;
        i += cp932::CharLengthAt(needle, i);
    }
    return !needle.empty() && last == needle.size() - 1 && cp932::IsLeadByte(static_cast<unsigned char>(needle[last]));
}

// Finds matches left to right and tells character boundaries of the whole
// text without walking it from the start each time: the bytes right before a
// candidate that could be lead bytes pair up from the last known boundary (or
// from the first byte that cannot be a lead), so their count's parity settles
// the candidate. Boundaries found are remembered, so checking every candidate
// of a search costs one pass over the text at most. Candidates must come in
// ascending order.
class Matcher {
public:
    Matcher(std::string_view text, std::string_view needle)
        : text_(text), needle_(needle), endsWithLoneLead_(EndsWithLoneLead(needle))
    {
    }

    // First match starting at `from` or later and ending at `windowEnd` or
    // before; npos when none.
    std::size_t Next(std::size_t from, std::size_t windowEnd)
    {
        if (needle_.empty() || windowEnd > text_.size()) return npos;
        const std::string_view window = text_.substr(0, windowEnd);
        for (std::size_t p = from; (p = window.find(needle_, p)) != npos; ++p) {
            if (StartsCharacter(p) && EndsCharacter(p)) return p;
        }
        return npos;
    }

private:
    bool StartsCharacter(std::size_t p)
    {
        if (p < known_) known_ = 0;
        std::size_t i = p;
        while (i > known_ && cp932::IsLeadByte(static_cast<unsigned char>(text_[i - 1]))) --i;
        const bool oddLead = (p - i) % 2 == 1;
        const bool boundary =
            !oddLead || p >= text_.size() || !cp932::IsTrailByte(static_cast<unsigned char>(text_[p]));
        known_ = boundary ? p : p + 1;
        return boundary;
    }

    bool EndsCharacter(std::size_t p) const
    {
        if (!endsWithLoneLead_) return true;
        const std::size_t end = p + needle_.size();
        return end >= text_.size() || !cp932::IsTrailByte(static_cast<unsigned char>(text_[end]));
    }

    std::string_view text_;
    std::string_view needle_;
    bool endsWithLoneLead_;
    std::size_t known_ = 0; // a character boundary at or before every candidate still to come
};

Selection SpanAt(std::size_t index, std::size_t length, std::size_t textLength)
{
    // The editor cannot select past the end of the text; offsets stop at N + 1.
    const std::size_t last = textLength + 1;
    const std::size_t start = index + 1 < last ? index + 1 : last;
    const std::size_t end = start + length < last ? start + length : last;
    return {static_cast<int>(start), static_cast<int>(end)};
}

} // namespace

std::size_t FindForward(std::string_view text, std::string_view needle, std::size_t from)
{
    if (from > text.size()) return npos;
    return Matcher(text, needle).Next(from, text.size());
}

std::size_t FindLastBefore(std::string_view text, std::string_view needle, std::size_t limit)
{
    if (needle.empty() || limit > text.size() || needle.size() > limit) return npos;
    Matcher matcher(text, needle);
    std::size_t last = npos;
    for (std::size_t p = matcher.Next(0, limit); p != npos; p = matcher.Next(p + 1, limit)) last = p;
    return last;
}

ReplaceAllResult ReplaceAll(std::string_view text, std::string_view find, std::string_view replacement)
{
    ReplaceAllResult result;
    result.text.reserve(text.size());
    Matcher matcher(text, find);
    std::size_t done = 0;
    for (std::size_t p = matcher.Next(0, text.size()); p != npos; p = matcher.Next(done, text.size())) {
        result.text.append(text.data() + done, p - done);
        result.text.append(replacement);
        done = p + find.size();
        ++result.count;
    }
    result.text.append(text.data() + done, text.size() - done);
    return result;
}

std::optional<Selection> FindNext(std::string text, std::string_view needle, int selStart, unsigned flags)
{
    if (needle.empty() || selStart < 0) return std::nullopt;
    const std::size_t s = static_cast<std::size_t>(selStart);
    const std::size_t n = text.size();
    const bool down = (flags & FR_DOWN) != 0;
    if (down ? s >= n : s < 1) return std::nullopt;

    std::string lowered;
    if ((flags & FR_MATCHCASE) == 0) {
        cp932::LowerAsciiInPlace(text);
        lowered.assign(needle);
        cp932::LowerAsciiInPlace(lowered);
        needle = lowered;
    }
    // Downward the search begins one byte into the selection, so the current
    // hit is skipped; upward it covers everything before the selection.
    const std::size_t found = down ? FindForward(text, needle, s) : FindLastBefore(text, needle, s - 1);
    const std::size_t p = found != npos ? found + 1 : s;
    if (p == 0) return std::nullopt;
    return SpanAt(p - 1, needle.size(), n);
}

bool ReplaceApplies(std::string_view text, std::string_view find, int selStart)
{
    if (find.empty() || selStart < 1 || static_cast<std::size_t>(selStart) >= text.size()) return false;
    return text.substr(static_cast<std::size_t>(selStart) - 1, find.size()) == find;
}

std::optional<Selection> ReplaceFollowUp(std::string_view text, std::string_view find, int selStart,
                                         std::optional<std::size_t> replacedLength)
{
    if (selStart < 1) return std::nullopt;
    const std::size_t s = static_cast<std::size_t>(selStart);
    const std::size_t q = replacedLength ? s + *replacedLength - 1 : s;
    const std::size_t found = FindForward(text, find, q);
    if (found != npos) return SpanAt(found, find.size(), text.size());
    if (replacedLength) return SpanAt(s - 1, *replacedLength, text.size());
    return std::nullopt;
}

std::optional<int> JumpLine(std::string_view editText)
{
    std::size_t i = 0;
    auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; };
    while (i < editText.size() && isBlank(editText[i])) ++i;
    bool negative = false;
    if (i < editText.size() && (editText[i] == '+' || editText[i] == '-')) negative = editText[i++] == '-';
    std::int64_t value = 0;
    for (; i < editText.size() && editText[i] >= '0' && editText[i] <= '9'; ++i) {
        value = value * 10 + (editText[i] - '0');
        if (value > INT_MAX) value = INT_MAX; // a longer number stays the largest line there is
    }
    if (negative && value != 0) return std::nullopt;
    return static_cast<int>(value);
}

std::vector<MarkChange> SetBookmark(BookmarkSlots& slots, int k, int caretLine, bool caretLineMarked)
{
    std::vector<MarkChange> changes;
    if (k < 0 || k >= kBookmarkCount) return changes;
    int& slot = slots[static_cast<std::size_t>(k)];
    if (caretLineMarked) {
        changes.push_back({caretLine, false});
        int freed = -1;
        for (int j = 0; j < kBookmarkCount; ++j) {
            if (slots[static_cast<std::size_t>(j)] == caretLine) {
                slots[static_cast<std::size_t>(j)] = kNoBookmark;
                freed = j;
                break;
            }
        }
        if (freed == k) return changes; // bookmark k toggled off
    }
    // Bookmark k leaves its old line; without this its marker would stay
    // behind, owned by no slot and out of reach of every bookmark command.
    if (slot != kNoBookmark && slot != caretLine) changes.push_back({slot, false});
    changes.push_back({caretLine, true});
    slot = caretLine;
    return changes;
}

std::optional<int> BookmarkLine(const BookmarkSlots& slots, int k)
{
    if (k < 0 || k >= kBookmarkCount) return std::nullopt;
    const int line = slots[static_cast<std::size_t>(k)];
    if (line == kNoBookmark) return std::nullopt;
    return line;
}

bool SourceCommandEnabled(bool ftpPage, int viewMode)
{
    return !ftpPage && viewMode != kViewPreview && viewMode != kViewPageEdit;
}

bool GoToBookmarkEnabled(bool ftpPage, int viewMode, const BookmarkSlots& slots, int k)
{
    return SourceCommandEnabled(ftpPage, viewMode) && BookmarkLine(slots, k).has_value();
}

bool FindEnabled(bool ftpPage, int viewMode)
{
    return !ftpPage && viewMode != kViewPreview;
}

} // namespace search
