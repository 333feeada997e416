// Find, replace, jump and bookmark rules of a page, over the page text as the
// editor hands it out: code page 932 bytes with CR LF, editor offsets counting
// bytes from 1 (offset o stands before the byte at index o - 1). Pure
// functions, no editor and no widgets; SearchCommands applies the results.
//
// A match always starts and ends on a character boundary of the whole text,
// so a search never hits the trail byte of a double-byte character (the
// trail of "ア" is 'A'). Ignoring case lowers ASCII letters only.
#pragma once
#include "base/PageModes.h"
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace search {

// Flags of the find/replace dialogs and of their notification; the values of
// the system dialog the program was written against.
constexpr unsigned FR_DOWN = 0x00000001;
constexpr unsigned FR_WHOLEWORD = 0x00000002;
constexpr unsigned FR_MATCHCASE = 0x00000004;
constexpr unsigned FR_FINDNEXT = 0x00000008;
constexpr unsigned FR_REPLACE = 0x00000010;
constexpr unsigned FR_REPLACEALL = 0x00000020;
constexpr unsigned FR_DIALOGTERM = 0x00000040;
constexpr unsigned FR_HIDEUPDOWN = 0x00004000;
constexpr unsigned FR_HIDEMATCHCASE = 0x00008000;
constexpr unsigned FR_HIDEWHOLEWORD = 0x00010000;

constexpr unsigned kFindDialogFlags = FR_DOWN | FR_HIDEWHOLEWORD;
constexpr unsigned kReplaceDialogFlags = FR_DOWN | FR_HIDEMATCHCASE | FR_HIDEWHOLEWORD;

constexpr std::size_t npos = std::string_view::npos;

// First match of `needle` starting at index `from` or later. npos when none
// or when `needle` is empty.
std::size_t FindForward(std::string_view text, std::string_view needle, std::size_t from);

// The match that starts last among those lying wholly before index `limit`
// (matches may overlap). npos when none or when `needle` is empty.
std::size_t FindLastBefore(std::string_view text, std::string_view needle, std::size_t limit);

struct ReplaceAllResult {
    std::string text;
    std::size_t count = 0;
};
// Every match of `find`, left to right without overlap, case-sensitively;
// built in one pass. An empty `find` replaces nothing.
ReplaceAllResult ReplaceAll(std::string_view text, std::string_view find, std::string_view replacement);

// An editor selection, offsets from 1.
struct Selection {
    int start = 0;
    int end = 0;
    friend bool operator==(const Selection&, const Selection&) = default;
};

// Find next. `text` is the whole editor text (taken by value so the caller
// can move its one fetched copy in; lowered in place when FR_MATCHCASE is
// off), `selStart` the current selection's start offset, `flags` the
// notification's flags (FR_DOWN, FR_MATCHCASE). The selection to make, or no
// value when the selection stays as it is. When nothing is found the result
// is the `needle`-long span at the old selection start.
std::optional<Selection> FindNext(std::string text, std::string_view needle, int selStart, unsigned flags);

// Replace, first half: whether the bytes at the selection start equal `find`
// exactly (case-sensitively), which is when the selection gets replaced.
// False when the notification does not apply (selection start at or past the
// text end).
bool ReplaceApplies(std::string_view text, std::string_view find, int selStart);

// Replace, second half, after the replacement (if any) was made. `text` is
// the editor text now, `replacedLength` the byte length of the replacement or
// no value when nothing was replaced. The next case-sensitive match after the
// replacement (or after the selection start), else the replacement itself,
// else no value (the selection stays).
std::optional<Selection> ReplaceFollowUp(std::string_view text, std::string_view find, int selStart,
                                         std::optional<std::size_t> replacedLength);

// Jump to line: the dialog's edit text read as a decimal number the way the C
// library's atoi reads it (leading blanks, a sign, digits up to the first
// non-digit; no digits gives 0), clamped to int. No value for a negative
// number, which is ignored.
std::optional<int> JumpLine(std::string_view editText);

// Five bookmark slots per page: a line number, or -1 when empty.
constexpr int kBookmarkCount = 5;
constexpr int kNoBookmark = -1;
using BookmarkSlots = std::array<int, kBookmarkCount>;
constexpr BookmarkSlots kEmptyBookmarks{kNoBookmark, kNoBookmark, kNoBookmark, kNoBookmark, kNoBookmark};

// One marker change for the editor, applied in order.
struct MarkChange {
    int line = 0;
    bool set = false;
    friend bool operator==(const MarkChange&, const MarkChange&) = default;
};

// Set bookmark k (0..4) on the caret line: toggles it off when the line is
// bookmark k already, moves bookmark k there otherwise (taking the line over
// from another bookmark that held it). Updates `slots`; returns the marker
// changes. An out-of-range k changes nothing.
std::vector<MarkChange> SetBookmark(BookmarkSlots& slots, int k, int caretLine, bool caretLineMarked);

// The line of bookmark k, or no value when it is empty or k is out of range.
std::optional<int> BookmarkLine(const BookmarkSlots& slots, int k);

// Enable rules. `viewMode`: kViewSource, kViewPreview or kViewPageEdit.
using ::kViewSource, ::kViewPreview, ::kViewPageEdit;
// Replace, jump, the five set-bookmark entries (and the view's
// convert-and-paste entry, which shares the rule).
bool SourceCommandEnabled(bool ftpPage, int viewMode);
bool GoToBookmarkEnabled(bool ftpPage, int viewMode, const BookmarkSlots& slots, int k);
// Find stays enabled in page editing, where the browser's own find runs.
bool FindEnabled(bool ftpPage, int viewMode);

} // namespace search
