/*
 * Keeps three arrays for the editor's UTF-8 text: each line's UTF-8 byte length, its code page 932
 * byte length and its line-end length. Two Fenwick trees over the two length arrays let the index
 * find the start of a line, or the line that holds an offset, in logarithmic time. Build scans a
 * whole text, scanning the two halves of a large text side by side. Replace re-measures a run of
 * lines, and Update works out that run from an edit and falls back to Build when the counts
 * disagree. Each change ends in Rebuild or in matching Add calls, so the trees, the totals and the
 * arrays agree.
 */
#include "editor/OffsetIndex.h"

#include "base/RunBeside.h"
#include "base/TextCodec.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// Code page 932 length of every BMP character, taken from the codec itself so
// that the index can never disagree with the text EdCtl_GetText returns.
class LengthTable {
public:
    // Entries 0..0x7F stay 1 and every other BMP code point is asked of the codec once, giving a
    // 64 KiB table.
    LengthTable() : lengths_(0x10000, 1)
    {
        for (char32_t c = 0x80; c < 0x10000; ++c) lengths_[c] = static_cast<std::uint8_t>(textcodec::Cp932Length(c));
    }
    std::size_t Of(char32_t c) const
    {
        if (c < 0x10000) return lengths_[c];
        return textcodec::Cp932Length(c);
    }

private:
    std::vector<std::uint8_t> lengths_;
};

const LengthTable& Lengths()
{
    // A function-local static, built on first use; C++ makes that first initialisation happen once
    // even across threads.
    static const LengthTable table;
    return table;
}


// UTF-8 and code page 932 lengths of the character at `i` (not ASCII).
inline void NonAscii(std::string_view s, std::size_t i, const LengthTable& t, std::size_t& utf8, std::size_t& cp932)
{
    // Kana and kanji are three bytes led by E1-EC, EE or EF, where any two
    // continuation bytes make a character (E0 and ED have narrower ranges):
    // decoded here, as the bulk of a Japanese page, without the full check.
    const unsigned char b0 = static_cast<unsigned char>(s[i]);
    // E1-EC, EE and EF lead bytes only; the E0/ED ranges and four-byte forms go to the full
    // decoder below.
    if (((b0 >= 0xE1 && b0 <= 0xEC) || b0 >= 0xEE) && b0 <= 0xEF && i + 2 < s.size()) {
        const unsigned char b1 = static_cast<unsigned char>(s[i + 1]);
        const unsigned char b2 = static_cast<unsigned char>(s[i + 2]);
        if ((b1 & 0xC0) == 0x80 && (b2 & 0xC0) == 0x80) {
            utf8 = 3;
            // Takes four bits from the lead byte and six from each continuation byte: E3 81 82
            // gives 0x3000 | 0x40 | 0x02 = U+3042.
            cp932 = t.Of(static_cast<char32_t>((b0 & 0x0F) << 12 | (b1 & 0x3F) << 6 | (b2 & 0x3F)));
            return;
        }
    }
    char32_t c;
    utf8 = textcodec::DecodeUtf8(s, i, c);
    // A byte that does not decode counts as one byte in both codes, as a single stray byte.
    if (utf8 == 0) {
        utf8 = 1;
        cp932 = 1;
    } else {
        cp932 = t.Of(c);
    }
}

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighs = 0x8080808080808080ULL;

// True when none of the eight bytes is CR, LF or above 0x7F: a run the scan
// can skip, since such bytes have the same length in both codes.
inline bool PlainWord(const char* p)
{
    std::uint64_t w;
    // memcpy makes the unaligned eight-byte read well defined.
    std::memcpy(&w, p, sizeof w);
    auto hasByte = [w](std::uint64_t b) {
        const std::uint64_t x = w ^ (b * kOnes);
        // A byte of `x` is zero exactly where `w` holds `b`, and (x - ones) & ~x & highs is
        // nonzero only when some byte of `x` is zero. Since all bytes are known to be below 0x80
        // here, the yes/no answer is exact.
        return ((x - kOnes) & ~x & kHighs) != 0;
    };
    return (w & kHighs) == 0 && !hasByte('\r') && !hasByte('\n');
}

} // namespace

std::size_t OffsetIndex::Cp932Length(std::string_view utf8)
{
    const LengthTable& t = Lengths();
    std::size_t total = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        if (static_cast<unsigned char>(utf8[i]) < 0x80) {
            ++total;
            ++i;
            continue;
        }
        std::size_t u, c;
        NonAscii(utf8, i, t, u, c);
        total += c;
        i += u;
    }
    return total;
}

// Returns the longest UTF-8 prefix whose code page 932 length does not exceed `cp932Bytes`, never
// splitting a character. For "a" followed by a character of code page 932 length 2, a limit of 2
// stops after "a" and gives 1.
std::size_t OffsetIndex::Utf8PrefixFor(std::string_view utf8, std::size_t cp932Bytes)
{
    const LengthTable& t = Lengths();
    std::size_t cp = 0;
    std::size_t i = 0;
    while (i < utf8.size()) {
        std::size_t u = 1, c = 1;
        if (static_cast<unsigned char>(utf8[i]) >= 0x80) NonAscii(utf8, i, t, u, c);
        if (cp + c > cp932Bytes) break;
        cp += c;
        i += u;
    }
    return i;
}

OffsetIndex::OffsetIndex()
{
    // An empty text still yields one empty line, so LineCount() is at least 1 from the start.
    Build({});
}

void OffsetIndex::SplitLines(std::string_view s, bool toEnd, std::vector<Line>& out)
{
    const LengthTable& t = Lengths();
    const std::size_t n = s.size();
    std::size_t lineStart = 0;
    std::ptrdiff_t extra = 0; // UTF-8 bytes minus code page 932 bytes so far in this line
    std::size_t i = 0;
    auto endLine = [&](std::size_t end, std::uint8_t eol) {
        const std::size_t u = end - lineStart;
        // The code page 932 length is derived as the UTF-8 length minus the accumulated
        // difference, so ASCII bytes never need to be counted one by one.
        out.push_back({u, static_cast<std::size_t>(static_cast<std::ptrdiff_t>(u) - extra), eol});
        lineStart = end;
        extra = 0;
    };
    while (i < n) {
        while (i + 8 <= n && PlainWord(s.data() + i)) i += 8;
        if (i >= n) break;
        const unsigned char b = static_cast<unsigned char>(s[i]);
        if (b == '\r') {
            // CR LF ends a line with a line end of 2, and a lone CR ends a line with a line end of
            // 1.
            const std::uint8_t eol = (i + 1 < n && s[i + 1] == '\n') ? 2 : 1;
            i += eol;
            endLine(i, eol);
        } else if (b == '\n') {
            ++i;
            endLine(i, 1);
        } else if (b < 0x80) {
            ++i;
        } else {
            std::size_t u, c;
            NonAscii(s, i, t, u, c);
            extra += static_cast<std::ptrdiff_t>(u) - static_cast<std::ptrdiff_t>(c);
            i += u;
        }
    }
    // Without toEnd the text should end in a line end; a tail without one is
    // kept as a line so that no byte goes uncounted.
    if (toEnd || lineStart < n) endLine(n, 0);
}

void OffsetIndex::Build(std::string_view utf8)
{
    std::vector<Line> lines;
    lines.reserve(utf8.size() / 32 + 1);
    // A large text's halves are scanned at once: every line is measured on
    // its own, so the halves' lines are the whole's.
    if (const std::size_t cut = runbeside::HalvesCut(utf8)) {
        const std::string_view head = utf8.substr(0, cut), tail = utf8.substr(cut);
        std::vector<Line> tailLines;
        runbeside::Run(
            tail.size(),
            [&tailLines, tail] {
                tailLines.reserve(tail.size() / 32 + 1);
                // The tail is scanned with toEnd so it supplies the text's final line. The head is
                // scanned without it so that no empty line is added at the cut.
                SplitLines(tail, true, tailLines);
            },
            [&lines, head] { SplitLines(head, false, lines); });
        // Head lines come first, then tail lines, in text order.
        lines.insert(lines.end(), tailLines.begin(), tailLines.end());
    } else {
        SplitLines(utf8, true, lines);
    }
    utf8Len_.resize(lines.size());
    cp932Len_.resize(lines.size());
    eol_.resize(lines.size());
    for (std::size_t k = 0; k < lines.size(); ++k) {
        utf8Len_[k] = lines[k].utf8;
        cp932Len_[k] = lines[k].cp932;
        eol_[k] = lines[k].eol;
    }
    Rebuild();
}

void OffsetIndex::Replace(std::size_t first, std::size_t oldCount, std::string_view utf8Lines)
{
    const std::size_t count = LineCount();
    first = std::min(first, count);
    // Clamps the range to the existing lines, so an out-of-range request replaces nothing past the
    // end.
    oldCount = std::min(oldCount, count - first);
    // Only a run reaching the last line takes the final line without a line end from the new text.
    const bool toEnd = first + oldCount == count;
    std::vector<Line> lines;
    SplitLines(utf8Lines, toEnd, lines);
    if (lines.size() == oldCount) { // the common edit inside lines: update the trees in place
        for (std::size_t k = 0; k < oldCount; ++k) {
            const std::size_t at = first + k;
            // The size_t subtraction wraps and the cast brings back the signed difference, so a
            // shorter line gives a negative delta.
            Add(utf8Tree_, at, static_cast<std::ptrdiff_t>(lines[k].utf8 - utf8Len_[at]));
            Add(cp932Tree_, at, static_cast<std::ptrdiff_t>(lines[k].cp932 - cp932Len_[at]));
            utf8Total_ += lines[k].utf8 - utf8Len_[at];
            cp932Total_ += lines[k].cp932 - cp932Len_[at];
            utf8Len_[at] = lines[k].utf8;
            cp932Len_[at] = lines[k].cp932;
            eol_[at] = lines[k].eol;
        }
        return;
    }
    auto splice = [&](auto& v, auto field) {
        using T = typename std::remove_reference_t<decltype(v)>::value_type;
        std::vector<T> fresh;
        fresh.reserve(lines.size());
        for (const Line& l : lines) fresh.push_back(static_cast<T>(l.*field));
        // Erases the old run and inserts the new values at `first`, so the three arrays stay the
        // same length.
        v.erase(v.begin() + static_cast<std::ptrdiff_t>(first), v.begin() + static_cast<std::ptrdiff_t>(first + oldCount));
        v.insert(v.begin() + static_cast<std::ptrdiff_t>(first), fresh.begin(), fresh.end());
    };
    splice(utf8Len_, &Line::utf8);
    splice(cp932Len_, &Line::cp932);
    splice(eol_, &Line::eol);
    if (utf8Len_.empty()) { // only a caller that replaced every line with nothing gets here
        utf8Len_.push_back(0);
        cp932Len_.push_back(0);
        eol_.push_back(0);
    }
    Rebuild();
}

bool OffsetIndex::Update(const TextSource& text, std::size_t pos, std::size_t insertedLength,
                         std::ptrdiff_t linesAdded)
{
    const std::size_t length = text.Length();
    const std::size_t lines = text.LineCount();
    const std::size_t end = std::min(pos + insertedLength, length);
    // Starts at the line of the character before `pos`, so an edit right after a line end also
    // re-measures the line that line end closes.
    const std::size_t newFirst = pos > 0 ? text.LineOf(std::min(pos - 1, length)) : 0;
    const std::size_t newLast = std::max(newFirst, text.LineOf(end));
    // The number of old lines this run replaces is the lines now spanned minus the lines the edit
    // added.
    const std::ptrdiff_t oldCount = static_cast<std::ptrdiff_t>(newLast - newFirst + 1) - linesAdded;
    if (oldCount >= 1 && newLast < lines) {
        const std::size_t from = text.LineStart(newFirst);
        const std::size_t to = newLast + 1 < lines ? text.LineStart(newLast + 1) : length;
        Replace(newFirst, static_cast<std::size_t>(oldCount), text.Range(from, to));
        // Returns true only when the patched index matches the text's line count and length.
        // Otherwise the text is indexed from scratch and false is returned.
        if (LineCount() == lines && utf8Total_ == length) return true;
    }
    Build(text.Range(0, length));
    return false;
}

void OffsetIndex::Rebuild()
{
    BuildTree(utf8Len_, utf8Tree_);
    BuildTree(cp932Len_, cp932Tree_);
    utf8Total_ = Prefix(utf8Tree_, utf8Len_.size());
    cp932Total_ = Prefix(cp932Tree_, cp932Len_.size());
}

// Builds the tree in linear time: each node adds its sum into its parent i + lowbit(i), where ~i +
// 1 is -i. For example, node 6 (binary 110) adds into node 8.
void OffsetIndex::BuildTree(const std::vector<std::size_t>& values, std::vector<std::size_t>& tree)
{
    const std::size_t n = values.size();
    tree.assign(n + 1, 0);
    std::copy(values.begin(), values.end(), tree.begin() + 1);
    for (std::size_t i = 1; i <= n; ++i) {
        const std::size_t parent = i + (i & (~i + 1));
        if (parent <= n) tree[parent] += tree[i];
    }
}

void OffsetIndex::Add(std::vector<std::size_t>& tree, std::size_t index, std::ptrdiff_t delta)
{
    if (delta == 0) return;
    // Unsigned wrap-around makes a negative delta subtract.
    for (std::size_t i = index + 1; i < tree.size(); i += i & (~i + 1)) tree[i] += static_cast<std::size_t>(delta);
}

std::size_t OffsetIndex::Prefix(const std::vector<std::size_t>& tree, std::size_t count)
{
    std::size_t sum = 0;
    // Clearing the lowest set bit at each step sums the first `count` values; count 7 reads nodes
    // 7, 6 and 4.
    for (std::size_t i = count; i > 0; i &= i - 1) sum += tree[i];
    return sum;
}

std::size_t OffsetIndex::Find(const std::vector<std::size_t>& tree, std::size_t value)
{
    const std::size_t n = tree.size() - 1;
    std::size_t pos = 0;
    for (std::size_t step = std::bit_floor(n); step > 0; step >>= 1) {
        if (pos + step <= n && tree[pos + step] <= value) {
            pos += step;
            value -= tree[pos];
        }
    }
    return pos;
}

std::size_t OffsetIndex::Utf8LineStart(std::size_t line) const
{
    return Prefix(utf8Tree_, std::min(line, LineCount()));
}

std::size_t OffsetIndex::Cp932LineStart(std::size_t line) const
{
    return Prefix(cp932Tree_, std::min(line, LineCount()));
}

std::size_t OffsetIndex::LineEndLength(std::size_t line) const
{
    return line < LineCount() ? eol_[line] : 0;
}

std::size_t OffsetIndex::Cp932ContentLength(std::size_t line) const
{
    // The line end has the same byte count in both codes, so subtracting it leaves the line's
    // content length.
    return line < LineCount() ? cp932Len_[line] - eol_[line] : 0;
}

std::size_t OffsetIndex::LineOfUtf8(std::size_t pos) const
{
    // An offset at or past the total would give LineCount(), so the result is clamped to the last
    // line.
    return std::min(Find(utf8Tree_, pos), LineCount() - 1);
}

std::size_t OffsetIndex::LineOfCp932(std::size_t offset) const
{
    return std::min(Find(cp932Tree_, offset), LineCount() - 1);
}
