/*
 * Gives every byte of a text a style from a list of rules: words, ranges that end with their line,
 * and ranges that may span lines. The constructor compiles the rules into word tables, a list of
 * ranges and one Context per place (index 0 outside any range, r + 1 inside range r), each holding
 * which bytes can start something there. StyleLines splits the text at line ends and hands each
 * line to a Run, which keeps a stack of open ranges. The open multi-line ranges are packed into an
 * int state, so styling can resume at a line from the state of the line before. Conflicts are
 * settled by Better: higher level first, then longer text, then the later rule.
 */
#include "editor/Emphasis.h"

#include "base/Ascii.h"
#include "base/Cp932.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace emphasis {

namespace {

// Ranges nest by rising level, so the depth is bounded by the levels in use;
// this bound only guards against a rule set with very many levels.
constexpr int kMaxDepth = 16;
// Range indexes from kMaxMultiLineIndex on are never made multi-line, so index + 1 always fits in
// one field of the state.
constexpr int kStateBits = 10;
constexpr unsigned kStateMask = (1u << kStateBits) - 1;
// Line states carry range index + 1 in kStateBits bits.
constexpr std::size_t kMaxMultiLineIndex = kStateMask - 1;
// A plain word longer than this is never looked up; no reserved word is that long.
constexpr std::size_t kMaxPlainWord = 128;

} // namespace

// The styling of one stretch of lines: the open ranges and the output.
class Matcher::Run {
public:
    Run(const Matcher& m, Style* out) : m_(m), out_(out) {}

    // Reads one field per open range, lowest bits first, until a zero field. An id whose range
    // does not exist or is not multi-line is dropped. Example: state 6147 = 3 | 6 << 10 opens
    // range 2 and then range 5.
    void Decode(int state)
    {
        depth_ = 0;
        for (int k = 0; k < kMaxOpenMultiLine; ++k) {
            const unsigned id = (static_cast<unsigned>(state) >> (kStateBits * k)) & kStateMask;
            if (id == 0) break;
            const std::size_t range = id - 1;
            if (range < m_.ranges_.size() && m_.ranges_[range].multiLine) stack_[depth_++] = static_cast<int>(range);
        }
    }

    // Encodes the whole stack. At a line end CloseLine has popped the line-only ranges, and a
    // multi-line range never opens inside a line-only one, so only multi-line ranges are left.
    int Encode() const
    {
        unsigned state = 0;
        for (int k = 0; k < depth_; ++k) state |= static_cast<unsigned>(stack_[k] + 1) << (kStateBits * k);
        return static_cast<int>(state);
    }

    // One line's content (no line end) at `at` in the output.
    void Line(const char* text, std::size_t length, std::size_t at);

    // After a line's content: ranges within a line end with it.
    Style CloseLine()
    {
        while (depth_ > 0 && !m_.ranges_[static_cast<std::size_t>(stack_[depth_ - 1])].multiLine) --depth_;
        // The line-end bytes take the style of the innermost range still open, such as a comment
        // that goes on past the line.
        return depth_ > 0 ? m_.ranges_[static_cast<std::size_t>(stack_[depth_ - 1])].style : kPlainStyle;
    }

private:
    std::size_t CharLength(const char* text, std::size_t length, std::size_t i) const
    {
        // Two bytes form one character only for a marked lead byte that is followed, within the
        // line, by a trail byte.
        return (m_.leadByte_[static_cast<unsigned char>(text[i])] && i + 1 < length
                && cp932::IsTrailByte(static_cast<unsigned char>(text[i + 1])))
                   ? 2
                   : 1;
    }

    static bool Matches(const char* text, std::size_t length, std::size_t i, const std::string& what)
    {
        // The length test comes first, so memcmp never reads past the line.
        return length - i >= what.size() && std::memcmp(text + i, what.data(), what.size()) == 0;
    }

    // Case-blind on single-byte characters only: a trail byte that happens to
    // be a letter is compared as it stands.
    bool MatchesNoCase(const char* text, std::size_t length, std::size_t i, const std::string& lowered) const
    {
        if (length - i < lowered.size()) return false;
        for (std::size_t k = 0; k < lowered.size();) {
            const std::size_t n = CharLength(text, length, i + k);
            if (n == 2) {
                // A two-byte character must meet the same two bytes in the word; a word that ends
                // inside such a character does not match.
                if (k + 1 >= lowered.size() || text[i + k] != lowered[k] || text[i + k + 1] != lowered[k + 1]) return false;
            } else if (ascii::ToLower(text[i + k]) != lowered[k]) {
                return false;
            }
            k += n;
        }
        return true;
    }

    const Word* FindWord(const Context& c, const char* text, std::size_t length, std::size_t i,
                         std::size_t& wordLength) const;

    // Counts the multi-line ranges on the stack. Line keeps this at most kMaxOpenMultiLine,
    // because each of them needs a field of the state.
    int OpenMultiLine() const
    {
        int n = 0;
        for (int k = 0; k < depth_; ++k) n += m_.ranges_[static_cast<std::size_t>(stack_[k])].multiLine ? 1 : 0;
        return n;
    }

    void Fill(std::size_t from, std::size_t count, Style style) { std::memset(out_ + from, style, count); }

    const Matcher& m_;
    Style* out_;
    int stack_[kMaxDepth] = {};
    int depth_ = 0;
};

const Matcher::Word* Matcher::Run::FindWord(const Context& c, const char* text, std::size_t length, std::size_t i,
                                            std::size_t& wordLength) const
{
    const Word* best = nullptr;
    std::size_t run = i;
    while (run < length && m_.wordChar_[static_cast<unsigned char>(text[run])]) ++run;
    const std::size_t plainLength = run - i;
    // The whole run of word characters is looked up, so a plain word only matches a complete word:
    // with "if" reserved, "ifdef" looks up "ifdef" and fails. Runs longer than kMaxPlainWord are
    // skipped, which also keeps `lowered` within its buffer.
    if (plainLength > 0 && plainLength <= kMaxPlainWord && !m_.plainWords_.empty()) {
        char lowered[kMaxPlainWord];
        for (std::size_t k = 0; k < plainLength; ++k) lowered[k] = ascii::ToLower(text[i + k]);
        const auto it = m_.plainWords_.find(std::string_view(lowered, plainLength));
        if (it != m_.plainWords_.end()) {
            // Each list is sorted best-first, so the first word admitted in this context wins.
            for (const Word& w : it->second) {
                if (m_.WordAdmitted(c, w.level)) {
                    best = &w;
                    wordLength = plainLength;
                    break;
                }
            }
        }
    }
    for (const Word& w : m_.oddWords_) {
        // oddWords_ is sorted best-first too; a word that cannot beat the current best is skipped
        // before the costlier match.
        if (best && !m_.Better(w.level, w.lowered.size(), w.order, best->level, wordLength, best->order)) continue;
        if (!m_.WordAdmitted(c, w.level) || !MatchesNoCase(text, length, i, w.lowered)) continue;
        const std::size_t after = i + w.lowered.size();
        // The whole-word test applies only when the word ends with a word character: odd word
        // "a.b" does not match in "a.bc".
        if (after < length && m_.wordChar_[static_cast<unsigned char>(text[after])]
            && m_.wordChar_[static_cast<unsigned char>(w.lowered.back())])
            continue; // not a whole word
        best = &w;
        wordLength = w.lowered.size();
    }
    return best;
}

void Matcher::Run::Line(const char* text, std::size_t length, std::size_t at)
{
    bool prevWord = false;
    std::size_t i = 0;
    while (i < length) {
        // The context is the innermost open range's, or the top one when none is open.
        const int contextId = depth_ > 0 ? stack_[depth_ - 1] + 1 : 0;
        const Context& c = m_.contexts_[static_cast<std::size_t>(contextId)];
        const Range* open = depth_ > 0 ? &m_.ranges_[static_cast<std::size_t>(stack_[depth_ - 1])] : nullptr;
        const Style base = open ? open->style : kPlainStyle;
        const auto byte = static_cast<unsigned char>(text[i]);

        if (c.interesting[byte]) {
            // The open range's end is tested first, so it closes the range even where something
            // else could begin.
            if (open && open->hasEnd && byte == static_cast<unsigned char>(open->end[0])
                && Matches(text, length, i, open->end)) {
                Fill(at + i, open->end.size(), base);
                i += open->end.size();
                prevWord = m_.wordChar_[static_cast<unsigned char>(open->end.back())];
                --depth_;
                continue;
            }
            const Range* range = nullptr;
            if (c.rangeFirst[byte]) {
                for (const int r : c.ranges) {
                    const Range& candidate = m_.ranges_[static_cast<std::size_t>(r)];
                    if (Matches(text, length, i, candidate.begin)) {
                        range = &candidate;
                        break;
                    }
                }
            }
            const bool wordStart = c.words && !prevWord && m_.wordChar_[byte];
            std::size_t wordLength = 0;
            // Words are sought only where no word character precedes, so the "if" inside "elif" is
            // never found.
            const Word* word = (c.words && !prevWord) ? FindWord(c, text, length, i, wordLength) : nullptr;
            // A word and a range beginning at the same byte are weighed with Better; the range
            // wins ties in nothing, since Better is strict.
            if (word
                && (!range
                    || m_.Better(word->level, wordLength, word->order, range->level, range->begin.size(), range->order))) {
                Fill(at + i, wordLength, word->style);
                i += wordLength;
                prevWord = m_.wordChar_[static_cast<unsigned char>(text[i - 1])];
                continue;
            }
            // A range the stack or the state cannot hold does not open; its first byte then falls
            // through to the single-character step below.
            if (range && depth_ < kMaxDepth && (!range->multiLine || OpenMultiLine() < kMaxOpenMultiLine)) {
                Fill(at + i, range->begin.size(), range->style);
                i += range->begin.size();
                prevWord = m_.wordChar_[static_cast<unsigned char>(range->begin.back())];
                stack_[depth_++] = static_cast<int>(range - m_.ranges_.data());
                continue;
            }
            // Taken only where no begin or end text of this context starts with a word character,
            // so the whole run is styled at once.
            if (wordStart && !range && c.wordRunsInert) {
                // A word that is no reserved word: nothing begins inside it.
                std::size_t j = i + 1;
                while (j < length && m_.wordChar_[static_cast<unsigned char>(text[j])]) ++j;
                Fill(at + i, j - i, base);
                prevWord = true;
                i = j;
                continue;
            }
        }
        // The fast path: a stretch of single bytes that start nothing in this context.
        if (!c.interesting[byte] && !m_.leadByte_[byte]) {
            // Most of a page: a stretch of bytes that start nothing here.
            std::size_t j = i + 1;
            while (j < length && !c.interesting[static_cast<unsigned char>(text[j])]
                   && !m_.leadByte_[static_cast<unsigned char>(text[j])])
                ++j;
            Fill(at + i, j - i, base);
            prevWord = m_.wordChar_[static_cast<unsigned char>(text[j - 1])];
            i = j;
            continue;
        }
        const std::size_t n = CharLength(text, length, i);
        Fill(at + i, n, base);
        // A two-byte character never counts as a word character, so a word may start right after
        // it.
        prevWord = n == 1 && m_.wordChar_[byte];
        i += n;
    }
}

Matcher::Matcher() : contexts_(1)
{
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        // Only ASCII letters, digits, '_' and '-' are word characters, in every encoding.
        wordChar_[static_cast<std::size_t>(b)] =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    }
}

Matcher::Matcher(const std::vector<Rule>& rules, Encoding encoding) : Matcher()
{
    // Lead bytes are filled in only for code page 932.
    if (encoding == Encoding::Cp932)
        for (int b = 0; b < 256; ++b) leadByte_[static_cast<std::size_t>(b)] = cp932::IsLeadByte(static_cast<unsigned char>(b));

    ruleStyles_.assign(rules.size(), kPlainStyle);
    for (std::size_t i = 0; i < rules.size(); ++i) {
        const Rule& r = rules[i];
        if (r.begin.empty()) continue; // an empty word or begin text matches nothing
        if (r.kind == kWordKind) {
            Word w{r.begin, r.level, i, StyleForColour(r.colour)};
            // Word text is lowered once here, and MatchesNoCase lowers only the text's single-byte
            // characters, so both sides compare in lower case.
            if (encoding == Encoding::Cp932)
                cp932::LowerAsciiInPlace(w.lowered);
            else
                std::transform(w.lowered.begin(), w.lowered.end(), w.lowered.begin(), ascii::ToLower);
            ruleStyles_[i] = w.style;
            const bool plain = std::all_of(w.lowered.begin(), w.lowered.end(),
                                           [this](char ch) { return wordChar_[static_cast<unsigned char>(ch)]; });
            // Words made only of word characters go into a map keyed by their lowered text and are
            // found with one lookup per word run; any other word is tried at each position.
            if (plain && w.lowered.size() <= kMaxPlainWord) {
                auto& list = plainWords_[w.lowered];
                list.push_back(std::move(w));
            } else {
                oddWords_.push_back(std::move(w));
            }
        } else if (r.kind == kLineRangeKind || r.kind == kMultiLineRangeKind) {
            // A range without end text runs to its line's end. Only a range that has an end can be
            // multi-line.
            const bool hasEnd = r.end && !r.end->empty();
            Range range{r.begin,
                        hasEnd ? *r.end : std::string(),
                        hasEnd,
                        r.kind == kMultiLineRangeKind && hasEnd && ranges_.size() < kMaxMultiLineIndex,
                        (r.flags & kHoldsHigherLevels) != 0,
                        r.level,
                        i,
                        StyleForColour(r.colour)};
            ruleStyles_[i] = range.style;
            ranges_.push_back(std::move(range));
        }
    }
    const auto betterWord = [this](const Word& a, const Word& b) {
        return Better(a.level, a.lowered.size(), a.order, b.level, b.lowered.size(), b.order);
    };
    // Ordered best-first with Better; FindWord's first-hit and skip rules depend on this order.
    for (auto& entry : plainWords_) std::sort(entry.second.begin(), entry.second.end(), betterWord);
    std::sort(oddWords_.begin(), oddWords_.end(), betterWord);

    // Which rules open where.
    const auto opensInside = [](const Range& inner, const Range& container) {
        // A range opens inside a container of lower level, and a multi-line one only inside a
        // multi-line container.
        return container.container && inner.level > container.level && (!inner.multiLine || container.multiLine);
    };
    // Outside all ranges, words up to the lowest container level count; with no container it stays
    // INT_MAX and every word counts. Example: with a container of level 1, a level-0 word is found
    // outside it and a level-2 word only inside.
    int lowestContainer = INT_MAX;
    for (const Range& r : ranges_)
        if (r.container) lowestContainer = std::min(lowestContainer, r.level);

    contexts_.assign(ranges_.size() + 1, Context());
    Context& top = contexts_[0];
    top.top = true;
    top.words = true;
    top.wordLevel = lowestContainer;
    for (std::size_t r = 0; r < ranges_.size(); ++r) {
        const bool inner = std::any_of(ranges_.begin(), ranges_.end(),
                                       [&](const Range& c) { return &c != &ranges_[r] && opensInside(ranges_[r], c); });
        // A range that could open inside some container is left out of the top context.
        if (!inner) top.ranges.push_back(static_cast<int>(r));
        const Range& self = ranges_[r];
        Context& c = contexts_[r + 1];
        // A range that is no container keeps a context without words or ranges, where only its
        // end's first byte is interesting.
        if (!self.container) continue;
        c.words = true;
        c.wordLevel = self.level;
        for (std::size_t o = 0; o < ranges_.size(); ++o)
            if (o != r && opensInside(ranges_[o], self)) c.ranges.push_back(static_cast<int>(o));
    }

    for (std::size_t id = 0; id < contexts_.size(); ++id) {
        Context& c = contexts_[id];
        // Sorted best-first, so Line takes the first range whose begin matches.
        std::sort(c.ranges.begin(), c.ranges.end(), [this](int a, int b) {
            const Range& x = ranges_[static_cast<std::size_t>(a)];
            const Range& y = ranges_[static_cast<std::size_t>(b)];
            return Better(x.level, x.begin.size(), x.order, y.level, y.begin.size(), y.order);
        });
        for (const int r : c.ranges) {
            const auto first = static_cast<unsigned char>(ranges_[static_cast<std::size_t>(r)].begin[0]);
            c.interesting[first] = c.rangeFirst[first] = true;
            if (wordChar_[first]) c.wordRunsInert = false;
        }
        if (id > 0 && ranges_[id - 1].hasEnd) {
            const auto first = static_cast<unsigned char>(ranges_[id - 1].end[0]);
            c.interesting[first] = true;
            if (wordChar_[first]) c.wordRunsInert = false;
        }
        if (!c.words) continue;
        const bool anyWord = std::any_of(plainWords_.begin(), plainWords_.end(), [&](const auto& e) {
            return std::any_of(e.second.begin(), e.second.end(), [&](const Word& w) { return WordAdmitted(c, w.level); });
        });
        // One admitted plain word makes every word character interesting, since any run may be
        // that word.
        if (anyWord)
            for (int b = 0; b < 256; ++b)
                if (wordChar_[static_cast<std::size_t>(b)]) c.interesting[static_cast<std::size_t>(b)] = true;
        for (const Word& w : oddWords_) {
            if (!WordAdmitted(c, w.level)) continue;
            const auto first = static_cast<unsigned char>(w.lowered[0]);
            c.interesting[first] = true;
            // Odd words match without regard to case, so a lowered first letter marks its
            // upper-case byte too.
            if (first >= 'a' && first <= 'z') c.interesting[first - 'a' + 'A'] = true;
        }
        // Narrowed to whether any word is admitted here, so Line calls FindWord only where one can
        // be found.
        c.words = anyWord || std::any_of(oddWords_.begin(), oddWords_.end(),
                                         [&](const Word& w) { return WordAdmitted(c, w.level); });
    }
}

bool Matcher::WordAdmitted(const Context& c, int level) const
{
    return c.top ? level <= c.wordLevel : level > c.wordLevel;
}

bool Matcher::Better(int levelA, std::size_t lenA, std::size_t orderA, int levelB, std::size_t lenB,
                     std::size_t orderB) const
{
    // Example: level 2 beats level 1; at equal level "#include" beats "#"; at equal level and
    // length the rule later in the list wins.
    if (levelA != levelB) return levelA > levelB;
    if (lenA != lenB) return lenA > lenB;
    return orderA > orderB;
}

Style Matcher::StyleForColour(unsigned colour)
{
    // Only the low 24 bits count, and rules of the same colour share one style.
    colour &= 0xFFFFFF;
    for (const Style s : styleList_)
        if (styleColours_[s] == colour) return s;
    // Once kMaxStyles styles exist, a new colour gets the plain style.
    if (static_cast<int>(styleList_.size()) >= kMaxStyles) return kPlainStyle;
    // Style numbers rise from 1, skipping the reserved ones.
    int next = styleList_.empty() ? 1 : styleList_.back() + 1;
    while (IsReservedStyle(next)) ++next;
    const auto style = static_cast<Style>(next);
    styleList_.push_back(style);
    styleColours_[style] = colour;
    return style;
}

Style Matcher::StyleOfRule(std::size_t rule) const
{
    return rule < ruleStyles_.size() ? ruleStyles_[rule] : kPlainStyle;
}

int Matcher::StyleLines(std::string_view text, int state, Style* styles, std::vector<int>* lineEndStates) const
{
    if (lineEndStates) lineEndStates->clear();
    Run run(*this, styles);
    run.Decode(state);
    const std::size_t n = text.size();
    std::size_t pos = 0;
    while (pos < n) {
        // Lines are found by LF, and within a line the first CR ends the content. "a\rb\n" gives
        // lines "a" and "b" with a one-byte end after "a"; "x\r\n" gives "x" with a two-byte end.
        const char* lf = static_cast<const char*>(std::memchr(text.data() + pos, '\n', n - pos));
        const std::size_t lfAt = lf ? static_cast<std::size_t>(lf - text.data()) : n;
        const char* cr = static_cast<const char*>(std::memchr(text.data() + pos, '\r', lfAt - pos));
        const std::size_t contentEnd = cr ? static_cast<std::size_t>(cr - text.data()) : lfAt;
        run.Line(text.data() + pos, contentEnd - pos, pos);
        const Style lineEndStyle = run.CloseLine();
        std::size_t endLength = 0;
        if (contentEnd < n) endLength = (text[contentEnd] == '\r' && contentEnd + 1 < n && text[contentEnd + 1] == '\n') ? 2 : 1;
        std::memset(styles + contentEnd, lineEndStyle, endLength);
        // One state per line that has content or a line end; a text that ends with a line end gets
        // no entry for the empty line after it.
        if (lineEndStates && (endLength > 0 || contentEnd > pos)) lineEndStates->push_back(run.Encode());
        pos = contentEnd + endLength;
    }
    // The state after the last line, to pass as `state` when styling the text that follows.
    return run.Encode();
}

std::vector<Style> Matcher::StyleAll(std::string_view text) const
{
    std::vector<Style> styles(text.size());
    // State 0 starts outside every range.
    StyleLines(text, 0, styles.data());
    return styles;
}

} // namespace emphasis
