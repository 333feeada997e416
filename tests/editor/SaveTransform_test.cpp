/*
 * Checks the two steps of saving. ReplaceLineBreaks rewrites the CR LF pairs of the editor's text
 * to the chosen line end. BuildSaveBytes converts the Shift_JIS text into the chosen code and
 * compares the result with fixture files. When the converter state or the code number cannot
 * serve, it falls back to Shift_JIS bytes. Every check compares whole byte strings, so a single
 * changed byte of output fails it.
 */
#include "editor/SaveTransform.h"

#include "editor/KanjiConverter.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// Reads a file under the test data's codes folder as raw bytes, with no line-end or code handling.
std::string Fixture(const std::string& name) { return ReadFileBytes(TestDataPath("codes/" + name)); }

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    // The search resumes after the inserted text, not at `at`. So a `to` that contains `from` is
    // never replaced again. Replacing "\r\n" by "\r\n" would otherwise loop forever on its own
    // output.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Only CR LF pairs are rewritten. A lone CR or LF stays as it is, and a mode outside the kBreak
// values leaves the text alone. For kBreakCr, "c\r\n\r\r\n" has pairs at the first "\r\n" and at
// the last two bytes, which gives "c\r\r\r". The lone CR between them is kept, and LF CR never
// counts as a pair.
TEST(SaveTransform, LineBreaks)
{
    struct Case {
        const char* name;
        std::string text;
        int brMode;
        std::string expected;
    } const cases[] = {
        {"CR LF kept", "a\r\nb\r\n", kBreakCrLf, "a\r\nb\r\n"},
        {"to CR", "a\r\nb\r\n", kBreakCr, "a\rb\r"},
        {"to LF", "a\r\nb\r\n", kBreakLf, "a\nb\n"},
        {"unknown mode", "a\r\nb\r\n", 5, "a\r\nb\r\n"},
        {"lone CR and LF kept, CR", "a\rb\nc\r\n\r\r\n\n\r", kBreakCr, "a\rb\nc\r\r\r\n\r"},
        {"lone CR and LF kept, LF", "a\rb\nc\r\n\r\r\n\n\r", kBreakLf, "a\rb\nc\n\r\n\n\r"},
        {"LF CR is no pair", "a\n\rb", kBreakLf, "a\n\rb"},
        {"empty", "", kBreakLf, ""},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        ReplaceLineBreaks(text, c.brMode);
        EXPECT_EQ(text, c.expected) << c.name;
    }
}

// The fixtures are iconv(1)'s output for the Shift_JIS page (make-fixtures.sh).
TEST(SaveTransform, EachCodeAndLineEndMatchesIconv)
{
    const std::string sjis = Fixture("sample.sjis.txt");
    // byCode and lineEnds are indexed by the code and break-mode numbers themselves. Their order
    // therefore follows kCodeSjis to kCodeUnicode and kBreakCrLf to kBreakLf.
    const std::string byCode[] = {sjis, Fixture("sample.eucjp.txt"), Fixture("sample.jis.txt"),
                                  Fixture("sample.sjis-as-utf8.txt")};
    const char* const lineEnds[] = {"\r\n", "\r", "\n"};
    for (int code = kCodeSjis; code <= kCodeUnicode; ++code) {
        for (int brMode = kBreakCrLf; brMode <= kBreakLf; ++brMode) {
            // The input is always the Shift_JIS fixture. The fixtures end lines with CR LF, so
            // ReplaceAll turns each expected file into the one for the line end under test.
            EXPECT_EQ(BuildSaveBytes(sjis, code, brMode, kNkfFull), ReplaceAll(byCode[code], "\r\n", lineEnds[brMode]))
                << "code " << code << " line end " << brMode;
        }
    }
}

// With the converter missing, every non-Shift_JIS code saves plain Shift_JIS. Without UTF-8
// support only Unicode falls back, while JIS still converts. Code numbers 7 and -1 lie outside the
// known codes and also give Shift_JIS.
TEST(SaveTransform, FallsBackToShiftJisWhereTheConverterCannot)
{
    const std::string sjis = Fixture("sample.sjis.txt");
    const std::string sjisLf = ReplaceAll(sjis, "\r\n", "\n");
    struct Case {
        int code, nkfState;
        std::string expected;
    } const cases[] = {
        {kCodeEuc, kNkfMissing, sjisLf},
        {kCodeJis, kNkfMissing, sjisLf},
        {kCodeUnicode, kNkfMissing, sjisLf},
        {kCodeUnicode, kNkfNoUtf8, sjisLf},
        {kCodeJis, kNkfNoUtf8, ReplaceAll(Fixture("sample.jis.txt"), "\r\n", "\n")},
        {7, kNkfFull, sjisLf},
        {-1, kNkfFull, sjisLf},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BuildSaveBytes(sjis, c.code, kBreakLf, c.nkfState), c.expected)
            << "code " << c.code << " state " << c.nkfState;
    }
}

// A byte that is no code page 932 character must reach the file, and the
// line-end replacement must not see a CR LF that a conversion put together.
TEST(SaveTransform, RawBytesAndLineEndsTogether)
{
    const std::string text = "\x82\xa0\r\n\x80\r\r\n\x88";
    // Trace for Unicode and CR: the first character becomes three UTF-8 bytes, and the first CR LF
    // becomes CR. The raw 0x80 is copied, the lone CR stays, and the last CR LF becomes CR.
    EXPECT_EQ(BuildSaveBytes(text, kCodeUnicode, kBreakCr, kNkfFull), "\xe3\x81\x82\r\x80\r\r\x88");
    // For JIS and LF, the lone CR followed by a converted LF yields "\r\n" in the output. That CR
    // LF must stay, because line ends are replaced once over the source and never rescanned.
    EXPECT_EQ(BuildSaveBytes(text, kCodeJis, kBreakLf, kNkfFull), "\x1b$B$\"\x1b(B\n\x80\r\n\x88");
}

} // namespace
