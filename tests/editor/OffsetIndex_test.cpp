/*
 * Checks OffsetIndex, which keeps each line's start in the editor's UTF-8 text and in its code
 * page 932 form. StringSource is a slow reference TextSource that rescans its string on every
 * query. ExpectMatchesBruteForce compares every line start, line end and total with a full
 * textcodec conversion. Cp932Length is checked character by character and Utf8PrefixFor offset by
 * offset. Build is checked on small texts and on texts large enough to be scanned in halves.
 * Update is checked after scripted and random edits, each reported with the text after the edit,
 * the position, the inserted length and the change in line count.
 */
#include "editor/OffsetIndex.h"

#include "base/TextCodec.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// The editor's text as a plain string, with lines found the slow way.
class StringSource : public OffsetIndex::TextSource {
public:
    std::string text;

    // A line ends at CR LF, a lone CR or a lone LF; a CR followed by LF skips ahead so the pair
    // gives one start. "a\r\nb" gives {0, 3}, and an empty text gives {0}, one line.
    std::vector<std::size_t> Starts() const
    {
        std::vector<std::size_t> starts{0};
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            if (text[i] == '\r' || text[i] == '\n') starts.push_back(i + 1);
        }
        return starts;
    }
    std::size_t Length() const override { return text.size(); }
    std::size_t LineCount() const override { return Starts().size(); }
    std::size_t LineOf(std::size_t pos) const override
    {
        const auto starts = Starts();
        // Finds the last line start at or before pos by a linear walk; a pos past the end lands on
        // the last line.
        std::size_t line = 0;
        while (line + 1 < starts.size() && starts[line + 1] <= pos) ++line;
        return line;
    }
    // Every query rebuilds Starts, so the source is slow but depends on nothing in OffsetIndex.
    std::size_t LineStart(std::size_t line) const override { return Starts()[line]; }
    std::string_view Range(std::size_t start, std::size_t end) const override
    {
        // The range is [start, end) in UTF-8 bytes.
        return std::string_view(text).substr(start, end - start);
    }
};

// Every line start, line end and total checked against a full conversion.
void ExpectMatchesBruteForce(const OffsetIndex& index, const StringSource& src)
{
    const auto starts = src.Starts();
    ASSERT_EQ(index.LineCount(), starts.size());
    ASSERT_EQ(index.Utf8Size(), src.text.size());
    ASSERT_EQ(index.Cp932Size(), textcodec::Utf8ToCp932(src.text).size());
    std::size_t cpStart = 0;
    for (std::size_t line = 0; line < starts.size(); ++line) {
        // The last line runs to the end of the text.
        const std::size_t end = line + 1 < starts.size() ? starts[line + 1] : src.text.size();
        const std::string lineText = src.text.substr(starts[line], end - starts[line]);
        std::size_t eol = 0;
        // The line end is CR LF (2), a lone CR or LF (1), or none on the last line (0).
        if (lineText.ends_with("\r\n")) eol = 2;
        else if (lineText.ends_with("\r") || lineText.ends_with("\n")) eol = 1;
        const std::size_t cpLength = textcodec::Utf8ToCp932(lineText).size();
        ASSERT_EQ(index.Utf8LineStart(line), starts[line]) << "line " << line;
        ASSERT_EQ(index.Cp932LineStart(line), cpStart) << "line " << line;
        ASSERT_EQ(index.LineEndLength(line), eol) << "line " << line;
        // The content length leaves out the line end, whose bytes are the same in both encodings.
        ASSERT_EQ(index.Cp932ContentLength(line), cpLength - eol) << "line " << line;
        ASSERT_EQ(index.LineOfUtf8(starts[line]), line);
        ASSERT_EQ(index.LineOfCp932(cpStart), line);
        // The last byte of a line is checked only when the line is longer than one byte, so it
        // differs from the start already checked.
        if (end > starts[line] + 1) {
            ASSERT_EQ(index.LineOfUtf8(end - 1), line);
            ASSERT_EQ(index.LineOfCp932(cpStart + cpLength - 1), line);
        }
        // cpStart adds up the converted lengths of the whole lines before it, line end included.
        cpStart += cpLength;
    }
    // An offset past the end of the code page 932 text maps to the last line.
    ASSERT_EQ(index.LineOfCp932(index.Cp932Size() + 5), starts.size() - 1);
}

struct LengthCase {
    const char* name;
    std::string utf8;
    std::size_t cp932;
};

class Cp932LengthTest : public ::testing::TestWithParam<LengthCase> {};

TEST_P(Cp932LengthTest, AgreesWithTheCodec)
{
    const LengthCase& c = GetParam();
    EXPECT_EQ(OffsetIndex::Cp932Length(c.utf8), c.cp932);
    EXPECT_EQ(OffsetIndex::Cp932Length(c.utf8), textcodec::Utf8ToCp932(c.utf8).size());
}

// Every character the editor can hold, one at a time: the index's lengths
// are the codec's, also for the characters written as "&#N;".
TEST(Cp932Length, EveryCharacterAgreesWithTheCodec)
{
    // Encodes a code point as UTF-8 by hand, so the input does not depend on the codec under test.
    auto utf8 = [](char32_t c) {
        std::string s;
        if (c < 0x80) {
            s += static_cast<char>(c);
        } else if (c < 0x800) {
            s += static_cast<char>(0xC0 | (c >> 6));
            s += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            s += static_cast<char>(0xE0 | (c >> 12));
            s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            s += static_cast<char>(0xF0 | (c >> 18));
            s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (c & 0x3F));
        }
        return s;
    };
    std::size_t checked = 0;
    // Every BMP code point is checked, then every 0x3FF-th code point above it. Surrogates are
    // skipped because UTF-8 cannot hold them, which leaves well over 0xF000 code points checked.
    for (char32_t c = 1; c <= 0x10FFFF; c += c < 0x10000 ? 1 : 0x3FF) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const std::string s = utf8(c);
        ASSERT_EQ(OffsetIndex::Cp932Length(s), textcodec::Utf8ToCp932(s).size()) << "U+" << std::hex << unsigned(c);
        ++checked;
    }
    EXPECT_GT(checked, 0xF000u);
}

// The expected lengths include six bytes for "&#233;" and nine for "&#128512;". Bytes that form no
// valid character count one each.
INSTANTIATE_TEST_SUITE_P(
    Characters, Cp932LengthTest,
    ::testing::Values(LengthCase{"ascii", "a<b>\r\n", 6}, LengthCase{"hiragana", "\xe3\x81\x82", 2},
                      LengthCase{"halfwidth_katakana", "\xef\xbd\xb1", 1},
                      LengthCase{"multiplication_sign", "\xc3\x97", 2},
                      LengthCase{"e_acute_becomes_reference", "\xc3\xa9", 6},       // &#233;
                      LengthCase{"emoji_becomes_reference", "\xf0\x9f\x98\x80", 9}, // &#128512;
                      LengthCase{"raw_byte", "\xef\x9e\x81", 1},                    // U+F781
                      LengthCase{"raw_nul", "\xef\x9c\x80", 1},                     // U+F700
                      LengthCase{"not_utf8", "\xff\xfe", 2}, LengthCase{"cut_short", "\xe3\x81", 2},
                      // Three bytes that look like a character but are none: one each.
                      LengthCase{"surrogate", "\xed\xa0\x80", 3}, LengthCase{"overlong", "\xe0\x80\x80", 3},
                      LengthCase{"second_not_continuation", "\xe3\x41\x82", 3},
                      LengthCase{"third_not_continuation", "\xef\xbd\x41", 3},
                      LengthCase{"nul", std::string("a\0b", 3), 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OffsetIndex, OffsetInsideACharacterLandsBeforeIt)
{
    const std::string text = "a\xe3\x81\x82" "b\xc3\xa9"; // a あ b é (é is "&#233;" in cp932)
    // a is 1 byte in both encodings, あ is 3 in UTF-8 and 2 in code page 932, b is 1 and 1, é is 2
    // and 6. So offset 2, inside あ, gives 1; offsets 5 to 9, inside "&#233;", give 5; offset 11,
    // past the end, gives 7.
    const std::size_t expected[] = {0, 1, 1, 4, 5, 5, 5, 5, 5, 5, 7, 7};
    for (std::size_t cp = 0; cp < std::size(expected); ++cp)
        EXPECT_EQ(OffsetIndex::Utf8PrefixFor(text, cp), expected[cp]) << "cp932 offset " << cp;
}

TEST(OffsetIndex, BuildSplitsLinesLikeTheEditor)
{
    StringSource src;
    src.text = "a\r\n\xe3\x81\x82\xe3\x81\x84\rb\n\nc\xef\xbd\xb1";
    OffsetIndex index;
    index.Build(src.text);
    EXPECT_EQ(index.LineCount(), 5u);
    EXPECT_EQ(index.LineEndLength(0), 2u);
    EXPECT_EQ(index.Cp932LineStart(1), 3u);
    EXPECT_EQ(index.Cp932ContentLength(1), 4u);
    EXPECT_EQ(index.Cp932LineStart(2), 8u);
    EXPECT_EQ(index.LineEndLength(4), 0u);
    EXPECT_EQ(index.Cp932ContentLength(4), 2u);
    ExpectMatchesBruteForce(index, src);

    // An empty text still has one line.
    index.Build("");
    EXPECT_EQ(index.LineCount(), 1u);
    EXPECT_EQ(index.Cp932Size(), 0u);
    index.Build("x\r\n");
    EXPECT_EQ(index.LineCount(), 2u);
    // After "x\r\n" comes an empty second line, starting at offset 3.
    EXPECT_EQ(index.LineOfCp932(3), 1u);
}

// Texts over a megabyte are scanned in two halves at once, cut after the
// first LF past the middle; the whole must come out as one scan's.
TEST(OffsetIndex, ALargeTextScannedInHalvesMatchesABruteForceRecount)
{
    const std::vector<std::string> pieces = {"a<p>", "\r", "\n", "\r\n", "\xe3\x81\x82", "\xef\xbd\xb1",
                                             "\xc3\xa9", "\xf0\x9f\x98\x80", "\xef\x9e\x81"};
    std::mt19937 rng(7);
    std::string mixed;
    while (mixed.size() < (1u << 20) + 4096) mixed += pieces[rng() % pieces.size()];
    const std::size_t middle = mixed.size() / 2;
    std::string crLfAtTheCut = mixed; // the cut falls between a CR and its LF, or right after them
    // The three bytes from middle - 1 become CR, LF and 'x'.
    crLfAtTheCut.replace(middle - 1, 3, "\r\nx");
    std::string loneCrs(1100000, 'x'); // no LF: one scan
    // A CR every 97 bytes from byte 50 gives many lines with no LF.
    for (std::size_t i = 50; i < loneCrs.size(); i += 97) loneCrs[i] = '\r';
    std::string lastByteLf = loneCrs; // the only LF past the middle ends the text: one scan
    lastByteLf.back() = '\n';
    for (const std::string* text : {&mixed, &crLfAtTheCut, &loneCrs, &lastByteLf}) {
        StringSource src;
        src.text = *text;
        OffsetIndex index;
        index.Build(src.text);
        ASSERT_NO_FATAL_FAILURE(ExpectMatchesBruteForce(index, src));
    }
}

struct EditCase {
    const char* name;
    std::string before;
    std::size_t pos;
    std::size_t removeLength;
    std::string insert;
};

// gtest prints a parameter through PrintTo, so a failing case shows its name and not its bytes.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }
void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.name; }

class OffsetIndexEditTest : public ::testing::TestWithParam<EditCase> {};

// One deletion then one insertion, as the editor reports a replacement.
TEST_P(OffsetIndexEditTest, MatchesAFreshBuild)
{
    const EditCase& c = GetParam();
    StringSource src;
    src.text = c.before;
    OffsetIndex index;
    index.Build(src.text);
    if (c.removeLength > 0) {
        const std::size_t linesBefore = src.LineCount();
        src.text.erase(c.pos, c.removeLength);
        // A deletion is reported as an edit with an inserted length of zero, together with the
        // line-count change that the slow source computes.
        const auto added = static_cast<std::ptrdiff_t>(src.LineCount()) - static_cast<std::ptrdiff_t>(linesBefore);
        EXPECT_TRUE(index.Update(src, c.pos, 0, added));
        ExpectMatchesBruteForce(index, src);
    }
    if (!c.insert.empty()) {
        const std::size_t linesBefore = src.LineCount();
        src.text.insert(c.pos, c.insert);
        const auto added = static_cast<std::ptrdiff_t>(src.LineCount()) - static_cast<std::ptrdiff_t>(linesBefore);
        EXPECT_TRUE(index.Update(src, c.pos, c.insert.size(), added));
        ExpectMatchesBruteForce(index, src);
    }
}

// In lf_joins_a_lone_cr, "a\rb" becomes "a\r\nxb" and still has two lines, so the change is 0. In
// delete_between_cr_and_lf_joins_them, "a\rxy\nb" becomes "a\r\nb", going from three lines to two.
INSTANTIATE_TEST_SUITE_P(
    Edits, OffsetIndexEditTest,
    ::testing::Values(
        EditCase{"type_in_japanese_line", "\xe3\x81\x82\xe3\x81\x84\r\nx", 3, 0, "\xe6\xbc\xa2"},
        EditCase{"add_lines_in_the_middle", "ab\r\ncd\r\nef", 5, 0, "1\r\n2\r\n3"},
        EditCase{"remove_lines", "ab\r\ncd\r\nef\r\ngh", 1, 8, ""},
        EditCase{"lf_joins_a_lone_cr", "a\rb", 2, 0, "\nx"},
        EditCase{"insert_parts_cr_lf", "a\r\nb", 2, 0, "x"},
        EditCase{"delete_between_cr_and_lf_joins_them", "a\rxy\nb", 2, 2, ""},
        EditCase{"delete_the_lf_of_cr_lf", "a\r\nb\r\nc", 2, 1, ""},
        EditCase{"replace_everything", "\xe3\x81\x82\r\n\xe3\x81\x82", 0, 8, "new\r\n"},
        EditCase{"append_at_the_end", "a\r\n", 3, 0, "\xc3\xa9\r\n"},
        EditCase{"insert_at_the_start", "\r\n\r\n", 0, 0, "\xef\xbd\xb1\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OffsetIndex, RandomEditsMatchABruteForceRecount)
{
    const std::vector<std::string> pieces = {
        "a", "<p>", "\r", "\n", "\r\n", "\xe3\x81\x82",  "\xe6\xbc\xa2\xe5\xad\x97", "\xef\xbd\xb1",
        "\xc3\xa9", "\xf0\x9f\x98\x80", "\xef\x9e\x81", "\xc3\x97", "\t ", "\r\n\r\n"};
    std::mt19937 rng(20240601);
    StringSource src;
    OffsetIndex index;
    index.Build(src.text);
    // Moves a position back past UTF-8 continuation bytes (10xxxxxx), so every edit starts on a
    // character boundary.
    auto boundary = [&](std::size_t p) {
        while (p > 0 && p < src.text.size() && (static_cast<unsigned char>(src.text[p]) & 0xC0) == 0x80) --p;
        return p;
    };
    for (int step = 0; step < 1500; ++step) {
        const std::size_t linesBefore = src.LineCount();
        const std::size_t pos = boundary(std::uniform_int_distribution<std::size_t>(0, src.text.size())(rng));
        const bool remove = !src.text.empty() && rng() % 3 == 0;
        std::size_t inserted = 0;
        if (remove) {
            // Removes 1 to 12 bytes, moved back to a boundary. If that would leave nothing, one
            // byte is taken, and the end then moves forward past continuation bytes so whole
            // characters are removed.
            std::size_t end = boundary(std::min(src.text.size(), pos + 1 + rng() % 12));
            if (end <= pos) end = std::min(src.text.size(), pos + 1);
            while (end < src.text.size() && (static_cast<unsigned char>(src.text[end]) & 0xC0) == 0x80) ++end;
            src.text.erase(pos, end - pos);
        } else {
            std::string piece;
            for (unsigned n = 1 + rng() % 4; n > 0; --n) piece += pieces[rng() % pieces.size()];
            src.text.insert(pos, piece);
            inserted = piece.size();
        }
        const auto added = static_cast<std::ptrdiff_t>(src.LineCount()) - static_cast<std::ptrdiff_t>(linesBefore);
        ASSERT_TRUE(index.Update(src, pos, inserted, added)) << "step " << step;
        // The full check runs every 25 steps, and once more after the loop, because each check
        // rescans the whole text.
        if (step % 25 == 0) {
            ASSERT_NO_FATAL_FAILURE(ExpectMatchesBruteForce(index, src)) << "step " << step;
        }
    }
    ExpectMatchesBruteForce(index, src);
}

TEST(OffsetIndex, UpdateWithAWrongLineCountRebuildsInsteadOfDrifting)
{
    StringSource src;
    src.text = "ab\r\ncd";
    OffsetIndex index;
    index.Build(src.text);
    src.text.insert(2, "\xe3\x81\x82\r\n");
    // The inserted "あ\r\n" is five bytes and adds a line, but 0 is reported. Update returns false,
    // and the index must still match, which means it rebuilt itself.
    EXPECT_FALSE(index.Update(src, 2, 5, 0)); // the true count went up by one
    ExpectMatchesBruteForce(index, src);
}

} // namespace
