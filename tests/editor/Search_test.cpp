/*
 * Tests the editor's search helpers on code page 932 bytes, where a trail byte can look like ASCII
 * or like a lead byte. FindNext's selection moves are checked downward and upward. FindForward,
 * FindLastBefore and ReplaceAll are checked against a slow character walk on random text. Single
 * replace with its follow-up selection, the jump-to-line parser, the bookmark slots with their
 * line markers, and the command enable rules are checked too. Selection and selStart are one-based
 * with end = start + needle length, while FindForward, FindLastBefore and ReplaceAll take
 * zero-based byte offsets.
 */
#include "editor/Search.h"

#include "base/Cp932.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <set>

using namespace search;

namespace search {
// Declared inside namespace search so that gtest finds it by argument-dependent lookup and prints
// a Selection as {start, end} in failure messages.
void PrintTo(const Selection& s, std::ostream* os) { *os << "{" << s.start << ", " << s.end << "}"; }
} // namespace search

namespace {

// Code page 932 pieces. The trail bytes of "ア" and "ャ" are the ASCII
// letters 'A' and 'a'; the trail of "亜" could itself start a character.
const std::string kA = "\x83\x41";       // ア
const std::string kSmallYa = "\x83\x61"; // ャ
const std::string kAi = "\x88\x9f";      // 亜
const std::string kHyo = "\x95\x5c";     // 表 (trail is a backslash)
const std::string kWideA = "\x82\x60";   // Ａ
const std::string kWideSmallA = "\x82\x81"; // ａ

// One FindNext call. selStart is the one-based start of the current selection, flags combine
// FR_DOWN and FR_MATCHCASE, and expected is nullopt where FindNext leaves the selection alone.
struct FindCase {
    const char* name;
    std::string text;
    std::string needle;
    int selStart;
    unsigned flags;
    std::optional<Selection> expected;
};

// Lets gtest print a parameter as its case name instead of dumping its bytes.
void PrintTo(const FindCase& c, std::ostream* os) { *os << c.name; }

class FindNextTest : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindNextTest, SelectsTheExpectedSpan)
{
    const FindCase& c = GetParam();
    EXPECT_EQ(FindNext(c.text, c.needle, c.selStart, c.flags), c.expected) << c.name;
}

const unsigned kDown = FR_DOWN;
const unsigned kDownCase = FR_DOWN | FR_MATCHCASE;
// Upward is simply the absence of FR_DOWN, so the upward masks carry no direction bit.
const unsigned kUp = 0;
const unsigned kUpCase = FR_MATCHCASE;

// Cases are named case0, case1 and so on, since gtest names must be plain identifiers; the
// readable name reaches messages through PrintTo. Worked numbers: "abc abc" with selStart 1
// searches from offset 1 and finds offset 4, giving {5, 8}. Searching "zzzz" in "abc" from 2 finds
// nothing, and the new selection is clipped at the text end, giving {2, 4}. Upward from 5 in
// "aaaa" takes the last match ending by offset 4, which starts at offset 2 and gives {3, 5}.
INSTANTIATE_TEST_SUITE_P(
    Search, FindNextTest,
    ::testing::Values(
        // Downward the search starts one byte into the selection.
        FindCase{"caret at start skips a match at the first byte", "abc abc", "abc", 1, kDown, Selection{5, 8}},
        FindCase{"selection on a hit moves to the next", "ab ab ab", "ab", 4, kDown, Selection{7, 9}},
        FindCase{"last hit stays selected", "ab ab", "ab", 4, kDown, Selection{4, 6}},
        FindCase{"nothing found selects needle length at the old start", "abcdef", "zz", 2, kDown, Selection{2, 4}},
        FindCase{"selection never runs past the text end", "abc", "zzzz", 2, kDown, Selection{2, 4}},
        FindCase{"start at the text end does nothing", "abc", "a", 3, kDown, std::nullopt},
        FindCase{"empty needle does nothing", "abc", "", 1, kDown, std::nullopt},
        FindCase{"ignoring case lowers ASCII", "xx Hello HELLO", "hello", 1, kDown, Selection{4, 9}},
        FindCase{"ignoring case lowers the needle too", "xx hello", "HeLLo", 1, kDown, Selection{4, 9}},
        FindCase{"match case skips other cases", "xHello HELLO hello", "hello", 1, kDownCase, Selection{14, 19}},
        FindCase{"trail byte A is not lowered into a match", "x" + kA + "-a", "a", 1, kDown, Selection{5, 6}},
        FindCase{"trail byte A is not matched case-sensitively", "x" + kA + "A", "A", 1, kDownCase, Selection{4, 5}},
        FindCase{"a selection starting on a double-byte char skips its trail", kA + "A", "A", 1, kDownCase,
                 Selection{3, 4}},
        FindCase{"trail of the needle is not lowered either", "x" + kSmallYa + kA, kA, 1, kDown, Selection{4, 6}},
        FindCase{"full-width letters keep their case", "x" + kWideA + "a", kWideSmallA, 1, kDown, Selection{1, 3}},
        FindCase{"no match across two characters", "x" + kAi + kAi, "\x9f\x88", 1, kDown, Selection{1, 3}},
        FindCase{"backslash trail of a kanji is not a backslash", "x" + kHyo + "\\", "\\", 1, kDownCase,
                 Selection{4, 5}},
        FindCase{"a needle ending in a lead byte does not split a character", "x" + kA + "\x83", "\x83", 1,
                 kDownCase, Selection{4, 5}},
        // Upward: the last match before the selection, overlaps allowed.
        FindCase{"upward from the end takes the last overlapping match", "aaaa", "aa", 5, kUp, Selection{3, 5}},
        FindCase{"upward stops before the selection's first byte", "aaaa", "aa", 3, kUp, Selection{1, 3}},
        FindCase{"upward with nothing before selects at the old start", "aaaa", "aa", 1, kUp, Selection{1, 3}},
        FindCase{"upward from offset 0 does nothing", "aaaa", "aa", 0, kUp, std::nullopt},
        FindCase{"upward not found selects at the old start", "abab", "zz", 3, kUp, Selection{3, 5}},
        FindCase{"upward needs the whole match before the selection", "xabc", "ab", 3, kUp, Selection{3, 5}},
        FindCase{"upward ignores case", "Ab ab AB", "ab", 7, kUp, Selection{4, 6}},
        FindCase{"upward match case", "ab AB Ab", "ab", 9, kUpCase, Selection{1, 3}},
        FindCase{"upward skips trail bytes", "A" + kA + kA, "A", 6, kUpCase, Selection{1, 2}},
        FindCase{"upward overlapping double-byte", kAi + kAi + kAi, kAi + kAi, 7, kUp, Selection{3, 7}},
        FindCase{"upward never matches between characters", kAi + kAi + "x", "\x9f\x88", 5, kUp, Selection{5, 6}}),
    [](const ::testing::TestParamInfo<FindCase>& info) { return "case" + std::to_string(info.index); });

TEST(Search, RepeatedFindNextWalksAllMatchesAndStaysOnTheLast)
{
    // Offsets of the text: "<P>" at 10, the last "<p>" at 21, and nothing between 0 and 10.
    // Without FR_MATCHCASE the upper-case tag counts as a match.
    const std::string text = "<p>A</p>\r\n<P>" + kA + "</p>\r\n<p>";
    std::vector<Selection> walked;
    int start = 1;
    for (int i = 0; i < 5; ++i) {
        const auto sel = FindNext(text, "<p>", start, FR_DOWN);
        ASSERT_TRUE(sel.has_value());
        walked.push_back(*sel);
        // Feeding the selection start back in is what the editor does between presses. From 11 the
        // search finds 21, giving {22, 25}. From 22 nothing remains, so the last hit stays
        // selected for every later press.
        start = sel->start;
    }
    const std::vector<Selection> expected{{11, 14}, {22, 25}, {22, 25}, {22, 25}, {22, 25}};
    EXPECT_EQ(walked, expected);
}

// A slow reference: every position on a character boundary (walked from the
// text start) whose bytes equal the needle and whose end is a boundary too.
std::vector<std::size_t> ReferenceMatches(const std::string& text, const std::string& needle)
{
    std::vector<std::size_t> out;
    if (needle.empty()) return out;
    for (std::size_t p = 0; p + needle.size() <= text.size(); ++p) {
        if (cp932::IsCharBoundary(text, p) && cp932::IsCharBoundary(text, p + needle.size())
            && text.compare(p, needle.size(), needle) == 0)
            out.push_back(p);
    }
    return out;
}

TEST(Search, MatchesAgreeWithACharacterWalkOnRandomText)
{
    // Few distinct bytes, heavy on ones that can be both lead and trail, so
    // long runs of ambiguous bytes and near-misses are common.
    const unsigned char alphabet[] = {0x41, 0x61, 0x83, 0x88, 0x9f, 0xe0, 0x5c, 0x20, 0xa0};
    // A fixed seed makes every run draw the same texts, so a failing round number can be replayed.
    std::mt19937 rng(932);
    auto pick = [&] { return static_cast<char>(alphabet[rng() % sizeof alphabet]); };
    for (int round = 0; round < 3000; ++round) {
        // Texts are 0 to 39 bytes long and needles 1 to 3. An empty needle is left to the
        // table-driven cases.
        std::string text(rng() % 40, '\0');
        for (char& c : text) c = pick();
        std::string needle(1 + rng() % 3, '\0');
        for (char& c : needle) c = pick();
        const std::vector<std::size_t> expected = ReferenceMatches(text, needle);

        // For empty text `from` is 0, since the modulo of zero is not taken; otherwise it lies in
        // [0, size).
        const std::size_t from = text.empty() ? 0 : rng() % text.size();
        std::size_t firstFrom = npos;
        for (std::size_t p : expected)
            if (p >= from) { firstFrom = p; break; }
        ASSERT_EQ(FindForward(text, needle, from), firstFrom) << round;

        // `limit` may equal the text size. A match counts only when its whole span ends at or
        // before `limit`.
        const std::size_t limit = rng() % (text.size() + 1);
        std::size_t lastBefore = npos;
        for (std::size_t p : expected)
            if (p + needle.size() <= limit) lastBefore = p;
        ASSERT_EQ(FindLastBefore(text, needle, limit), lastBefore) << round;

        // Builds the expected replace-all result as leftmost, non-overlapping matches: a match
        // that starts inside the previous one is skipped. In "aaaa" with "aa", the matches at 0, 1
        // and 2 keep 0 and 2, giving "##" with count 2.
        std::string replaced;
        std::size_t count = 0, done = 0;
        for (std::size_t p : expected) {
            if (p < done) continue;
            replaced += text.substr(done, p - done) + "#";
            done = p + needle.size();
            ++count;
        }
        replaced += text.substr(done);
        const ReplaceAllResult all = ReplaceAll(text, needle, "#");
        ASSERT_EQ(all.text, replaced) << round;
        ASSERT_EQ(all.count, count) << round;
    }
}

struct ReplaceAllCase {
    std::string text, find, replacement, expected;
    std::size_t count;
};

TEST(Search, ReplaceAllCountsAndReplacesCaseSensitively)
{
    // These rows show that ReplaceAll is case-sensitive ("Aa" and "<BR>" stay), non-overlapping
    // ("aaa" becomes "ba") and character-aware, since trail bytes are never hit. An empty find
    // string changes nothing and counts 0, and an empty replacement deletes the matches.
    const ReplaceAllCase cases[] = {
        {"a-a-a", "a", "bb", "bb-bb-bb", 3},
        {"aaaa", "aa", "b", "bb", 2},
        {"aaa", "aa", "b", "ba", 1},
        {"Aa", "a", "b", "Ab", 1},
        {kA + "A", "A", "x", kA + "x", 1},
        {kHyo + "\\n", "\\", "/", kHyo + "/n", 1},
        {kA + "\x83", "\x83", "X", kA + "X", 1},
        {"<br><BR>", "<br>", "<br />", "<br /><BR>", 1},
        {"abc", "", "x", "abc", 0},
        {"abc", "zz", "x", "abc", 0},
        {"abab", "ab", "", "", 2},
    };
    for (const ReplaceAllCase& c : cases) {
        const ReplaceAllResult r = ReplaceAll(c.text, c.find, c.replacement);
        EXPECT_EQ(r.text, c.expected) << c.text << " / " << c.find;
        EXPECT_EQ(r.count, c.count) << c.text << " / " << c.find;
    }
}

// applies says whether the bytes at the one-based selStart equal `find` exactly, case included.
// `next` is the selection expected after the follow-up search, or nullopt where it stays.
struct ReplaceCase {
    const char* name;
    std::string textBefore;
    std::string find;
    std::string replacement;
    int selStart;
    bool applies;
    std::optional<Selection> next;
};

TEST(Search, ReplaceOnlyWhenTheSelectionMatchesCaseSensitively)
{
    const ReplaceCase cases[] = {
        {"matching selection, next match selected", "foo foo", "foo", "barbaz", 1, true, Selection{8, 11}},
        {"different case is not replaced, next match selected", "Foo foo", "foo", "x", 1, false, Selection{5, 8}},
        {"caret moved away: nothing replaced", "ab foo", "foo", "x", 2, false, Selection{4, 7}},
        {"last match replaced and selected", "a foo", "foo", "XY", 3, true, Selection{3, 5}},
        {"nothing replaced, nothing further: selection stays", "a foo", "zz", "x", 3, false, std::nullopt},
        {"selection start at the end: not applicable", "foo", "foo", "x", 3, false, std::nullopt},
        {"the replacement is not searched again", "foo", "o", "oo", 2, true, Selection{4, 5}},
        {"search starts after the replacement on a double-byte text", kA + "A" + kA + "A", "A", "B", 3, true,
         Selection{6, 7}},
    };
    for (const ReplaceCase& c : cases) {
        ASSERT_EQ(ReplaceApplies(c.textBefore, c.find, c.selStart), c.applies) << c.name;
        std::string after = c.textBefore;
        std::optional<std::size_t> replaced;
        if (c.applies) {
            // The test does the replacement itself at the zero-based offset selStart - 1, as the
            // editor would, then tells ReplaceFollowUp how many bytes were inserted.
            after.replace(static_cast<std::size_t>(c.selStart) - 1, c.find.size(), c.replacement);
            replaced = c.replacement.size();
        }
        // The follow-up search starts after the inserted text. With "foo", find "o", replacement
        // "oo" and selStart 2, the text becomes "fooo" and the search starts at offset 3, finding
        // {4, 5}. The inserted "oo" is not found again. With no replacement the call acts as a
        // plain find next.
        EXPECT_EQ(ReplaceFollowUp(after, c.find, c.selStart, replaced), c.next) << c.name;
    }
}

// Rows show atoi-like reading. Leading blanks and '+' are skipped, reading stops at the first
// non-digit, and no digits at all gives 0. Overflow clamps to INT_MAX. A negative value gives
// nullopt, but "-0" gives 0 and "- 5" gives 0. A full-width digit is not a digit.
TEST(Search, JumpLineReadsLikeAtoi)
{
    const std::pair<std::string, std::optional<int>> cases[] = {
        {"0", 0},        {"12", 12},  {"  7x", 7},      {"\t+3", 3},   {"-1", std::nullopt},
        {"abc", 0},      {"", 0},     {"- 5", 0},       {"-0", 0},     {"99999999999", INT_MAX},
        {"-99999999999", std::nullopt}, {"12 34", 12}, {"\xef\xbc\x91", 0}, // full-width digit one
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(JumpLine(text), expected) << text;
}

// Bookmarks against a simulated editor: the set holds the marked lines.
struct BookmarkStep {
    int k;
    int caretLine;
};
// marksBefore holds the lines already carrying a marker in the editor; slots holds five lines with
// -1 for an empty slot.
struct BookmarkCase {
    const char* name;
    std::set<int> marksBefore;
    std::vector<BookmarkStep> steps;
    BookmarkSlots slots;
    std::set<int> marks;
};

TEST(Search, BookmarkSlotsAndMarkers)
{
    const BookmarkCase cases[] = {
        {"set", {}, {{1, 10}}, {-1, 10, -1, -1, -1}, {10}},
        {"same bookmark twice on a line toggles it off", {}, {{1, 10}, {1, 10}}, kEmptyBookmarks, {}},
        {"bookmark moves to a new line", {}, {{0, 5}, {0, 8}}, {8, -1, -1, -1, -1}, {8}},
        {"another bookmark takes the line over", {}, {{1, 10}, {2, 10}}, {-1, -1, 10, -1, -1}, {10}},
        {"taking a line over leaves no stray marker", {}, {{3, 5}, {2, 10}, {3, 10}}, {-1, -1, -1, 10, -1}, {10}},
        {"a marked line with no bookmark is adopted", {7}, {{4, 7}}, {-1, -1, -1, -1, 7}, {7}},
        {"five bookmarks", {}, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}}, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
        {"out of range bookmark changes nothing", {}, {{5, 3}, {-1, 3}}, kEmptyBookmarks, {}},
    };
    for (const BookmarkCase& c : cases) {
        BookmarkSlots slots = kEmptyBookmarks;
        std::set<int> marks = c.marksBefore;
        for (const BookmarkStep& step : c.steps) {
            for (const MarkChange& change : SetBookmark(slots, step.k, step.caretLine, marks.count(step.caretLine) > 0)) {
                if (change.set) marks.insert(change.line);
                else marks.erase(change.line);
            }
        }
        EXPECT_EQ(slots, c.slots) << c.name;
        EXPECT_EQ(marks, c.marks) << c.name;
    }
}

TEST(Search, BookmarkLine)
{
    const BookmarkSlots slots{4, -1, 0, -1, 9};
    EXPECT_EQ(BookmarkLine(slots, 0), 4);
    EXPECT_EQ(BookmarkLine(slots, 1), std::nullopt);
    EXPECT_EQ(BookmarkLine(slots, 2), 0);
    EXPECT_EQ(BookmarkLine(slots, 4), 9);
    // An index past the five slots gives nullopt, as an empty slot does.
    EXPECT_EQ(BookmarkLine(slots, 5), std::nullopt);
}

TEST(Search, EnableRules)
{
    const BookmarkSlots slots{3, -1, -1, -1, -1};
    struct Row {
        bool ftp;
        int mode;
        bool source, find, goTo0, goTo1;
    };
    // Rows read as follows. Any mode with ftp on disables everything, and the preview mode
    // disables everything. Page editing keeps only find. goTo1 is always false because slot 1 is
    // empty.
    const Row rows[] = {
        {false, kViewSource, true, true, true, false},
        {false, kViewPreview, false, false, false, false},
        {false, kViewPageEdit, false, true, false, false},
        {true, kViewSource, false, false, false, false},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(SourceCommandEnabled(r.ftp, r.mode), r.source) << r.ftp << r.mode;
        EXPECT_EQ(FindEnabled(r.ftp, r.mode), r.find) << r.ftp << r.mode;
        EXPECT_EQ(GoToBookmarkEnabled(r.ftp, r.mode, slots, 0), r.goTo0) << r.ftp << r.mode;
        EXPECT_EQ(GoToBookmarkEnabled(r.ftp, r.mode, slots, 1), r.goTo1) << r.ftp << r.mode;
    }
}

} // namespace
