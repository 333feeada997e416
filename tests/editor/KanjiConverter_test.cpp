/*
 * Tests CKanjiConverter, which converts Code Page 932 text to EUC, JIS or UTF-8 by code number.
 * The results are compared with iconv through the Iconv helper and with stored fixtures. Other
 * tests check that text in any of these codes is detected and converted back to Code Page 932,
 * that bytes which are not characters pass through unchanged, and that the probed iconv state
 * decides which conversions run at all.
 */
#include "editor/KanjiConverter.h"

#include "support/IconvRun.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

namespace {

// Reads a fixture's raw bytes from the test data folder "codes/".
std::string Fixture(const std::string& name) { return ReadFileBytes(TestDataPath("codes/" + name)); }

// std::getline splits only on LF, so CR LF lines keep their CR. Both sides of a comparison are
// split the same way.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Cp932 text of several lines with no character that ISO-2022-JP lacks.
const std::string kPlainJapanese = "<p>\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x65\x83\x4c\x83\x58\x83\x67</p>\r\n" // 日本語のテキスト
                                   "\x8a\xbf\x8e\x9a\x81\x41\x82\xd0\x82\xe7\x82\xaa\x82\xc8\r\n"               // 漢字、ひらがな
                                   "end";

// Indexed as kTargets[code], so kCodeSjis, kCodeEuc, kCodeJis and kCodeUnicode must keep this
// order.
const char* const kTargets[] = {"CP932", "EUC-JP-MS", "ISO-2022-JP", "UTF-8"};

TEST(KanjiConverter, EucAndUtf8EqualIconv)
{
    const CKanjiConverter conv;
    const std::string sjis = Fixture("sample.sjis.txt");
    for (int code : {kCodeEuc, kCodeUnicode}) {
        SCOPED_TRACE(kTargets[code]);
        EXPECT_EQ(conv.Convert(code, sjis), Iconv("CP932", kTargets[code], sjis));
    }
}

TEST(KanjiConverter, JisEqualsIconvOnTextItCanHold)
{
    // The comparison with iconv holds only because this text has no character that ISO-2022-JP
    // lacks.
    EXPECT_EQ(CKanjiConverter().Convert(kCodeJis, kPlainJapanese), Iconv("CP932", "ISO-2022-JP", kPlainJapanese));
}

// The fixture is iconv(1)'s ISO-2022-JP of the same page with the characters
// JIS lacks already written as references.
TEST(KanjiConverter, JisWritesReferencesForWhatJisLacks)
{
    const std::string jis = CKanjiConverter().Convert(kCodeJis, Fixture("sample.sjis.txt"));
    EXPECT_EQ(jis, Fixture("sample.jis.txt"));
    EXPECT_NE(jis.find("&#9312;&#9313;"), std::string::npos); // ①②
    EXPECT_NE(jis.find("&#65393;"), std::string::npos);       // ｱ
    // "～" and "−" share JIS X 0208 codes with their code page 932 forms.
    EXPECT_EQ(CKanjiConverter().Convert(kCodeJis, "\x81\x60\x81\x7c"), "\x1b$B!A!]\x1b(B");
    // NEC duplicates of JIS X 0208 characters are written as those characters.
    EXPECT_EQ(CKanjiConverter().Convert(kCodeJis, "\x87\x90\x87\x9a\xfa\x5b"), "\x1b$B\"b\"h\"h\x1b(B");
}

TEST(KanjiConverter, JisIsInAsciiModeAtEveryLineEndAndAtTheEnd)
{
    // The appended kanji leaves the text ending in kanji mode, so the converter itself has to
    // write the final ESC ( B.
    const std::string jis = CKanjiConverter().Convert(kCodeJis, Fixture("sample.sjis.txt") + "\x8a\xbf");
    // Tracks the mode by scanning for the two shift sequences, starting in ASCII.
    bool ascii = true;
    for (std::size_t i = 0; i < jis.size(); ++i) {
        if (jis.compare(i, 3, "\x1b$B") == 0) ascii = false;
        if (jis.compare(i, 3, "\x1b(B") == 0) ascii = true;
        if (jis[i] == '\r' || jis[i] == '\n') {
            EXPECT_TRUE(ascii) << "line end in kanji mode at " << i;
        }
    }
    EXPECT_TRUE(ascii);
    EXPECT_EQ(jis.substr(jis.size() - 5), "\x34\x41\x1b(B"); // 漢 then back to ASCII
}

// Bytes that are no code page 932 character (a byte no code uses, a lead
// byte before a byte that cannot trail, a lead byte at the end) go through as
// they are, between the converted pieces.
TEST(KanjiConverter, RawBytesPassThroughEveryCode)
{
    // The flag marks bytes expected to pass through unchanged. Each of the other pieces is
    // converted by iconv on its own, so a stray byte must not change how its neighbours are
    // converted.
    const std::vector<std::pair<std::string, bool>> pieces = {
        {"\x8a\xbf\x8e\x9a" "a", false}, {"\x80", true}, {"\x82\xa9\x82\xc8", false},
        {"\xff\xfd\xa0\x88", true},    {"\r\nb", false}, {"\x88", true}};
    std::string text;
    for (const auto& [bytes, raw] : pieces) text += bytes;
    // Sjis is left out because converting to it returns the text unchanged.
    for (int code : {kCodeEuc, kCodeJis, kCodeUnicode}) {
        SCOPED_TRACE(kTargets[code]);
        std::string expected;
        for (const auto& [bytes, raw] : pieces) expected += raw ? bytes : Iconv("CP932", kTargets[code], bytes);
        EXPECT_EQ(CKanjiConverter().Convert(code, text), expected);
    }
}

// An undefined double-byte code is two stray bytes, whichever byte follows:
// its trail byte must not start a character with that byte (85 E0 then 40
// would give "\xe0\x40", a kanji). Both ways to a JIS save write the same
// bytes, a literal ESC $ B in the Shift_JIS text included.
TEST(KanjiConverter, JisKeepsAnUndefinedCodeAsTwoStrayBytes)
{
    const struct {
        std::string sjis, jis;
    } cases[] = {
        {"\x85\xe0\x40", "\x85\xe0\x40"},
        {"\x81\xed\x40\x82\xa0", "\x81\xed\x40\x1b$B$\"\x1b(B"},
        {"<p>\x1b$B\x85\xe0\x40\x1b(B</p>", "<p>\x1b$B\x85\xe0\x40\x1b(B</p>"},
    };
    const CKanjiConverter conv;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sjis);
        EXPECT_EQ(conv.Convert(kCodeJis, c.sjis), c.jis);
        // The direct Cp932-to-JIS path and the path that goes through UTF-8 must give the same
        // bytes.
        EXPECT_EQ(conv.ConvertUnicode(kCodeJis, conv.DecodeToUtf8(KanjiSource::Cp932, c.sjis)), c.jis);
    }
}

TEST(KanjiConverter, SjisAndUnknownCodesLeaveTheTextAsItIs)
{
    const std::string sjis = Fixture("sample.sjis.txt") + "\x80\xff";
    // 7, -1 and 4 are no target code; like Sjis they return the text unchanged, including the
    // stray 80 and FF bytes.
    for (int code : {kCodeSjis, 7, -1, 4}) {
        EXPECT_EQ(CKanjiConverter().Convert(code, sjis), sjis) << "code " << code;
    }
}

TEST(KanjiConverter, StateDecidesWhichCodesConvert)
{
    const std::string sjis = Fixture("sample.sjis.txt");
    const std::string euc = Fixture("sample.eucjp.txt");
    const std::string utf8 = Fixture("sample.sjis-as-utf8.txt");
    struct Case {
        int state, code;
        const std::string& expected;
    } const cases[] = {
        {kNkfMissing, kCodeEuc, sjis}, {kNkfMissing, kCodeJis, sjis}, {kNkfMissing, kCodeUnicode, sjis},
        {kNkfNoUtf8, kCodeEuc, euc},   {kNkfNoUtf8, kCodeUnicode, sjis}, {kNkfFull, kCodeUnicode, utf8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CKanjiConverter(c.state).Convert(c.code, sjis), c.expected) << "state " << c.state << " code " << c.code;
    }
    // In the missing state, even detected EUC text comes back unconverted.
    EXPECT_EQ(CKanjiConverter(kNkfMissing).ConvertToCp932Detected(euc), euc);
}

// Depends on the host's iconv being able to open every conversion in both directions.
TEST(KanjiConverter, ProbeOfThisSystemFindsEveryConversion) { EXPECT_EQ(ProbeNkfState(), kNkfFull); }

TEST(KanjiConverter, ProbeStatesFromWhatIconvCanOpen)
{
    using Pairs = std::set<std::pair<std::string, std::string>>;
    // both() gives the two directions between a code and CP932. The predicate is asked whether a
    // given (to, from) pair can be opened.
    auto both = [](const std::string& other) { return Pairs{{other, "CP932"}, {"CP932", other}}; };
    auto join = [](std::initializer_list<Pairs> parts) {
        Pairs all;
        for (const Pairs& p : parts) all.insert(p.begin(), p.end());
        return all;
    };
    struct Case {
        const char* name;
        Pairs open;
        int state;
    } const cases[] = {
        {"nothing", {}, kNkfMissing},
        {"everything", join({both("EUC-JP-MS"), both("ISO-2022-JP"), both("UTF-8")}), kNkfFull},
        {"no UTF-8", join({both("EUC-JP-MS"), both("ISO-2022-JP")}), kNkfNoUtf8},
        {"plain EUC-JP", join({both("EUC-JP"), both("ISO-2022-JP"), both("UTF-8")}), kNkfFull},
        {"UTF-8 only", both("UTF-8"), kNkfMissing},
        {"JIS one way", join({both("EUC-JP-MS"), {{"ISO-2022-JP", "CP932"}}, both("UTF-8")}), kNkfMissing},
        {"UTF-8 one way", join({both("EUC-JP-MS"), both("ISO-2022-JP"), {{"UTF-8", "CP932"}}}), kNkfNoUtf8},
    };
    for (const Case& c : cases) {
        const int state = ProbeNkfState([&](const char* to, const char* from) { return c.open.count({to, from}) > 0; });
        EXPECT_EQ(state, c.state) << c.name;
    }
}

TEST(KanjiConverter, DetectsAndConvertsEachCodeOfThePage)
{
    const std::string sjis = Fixture("sample.sjis.txt");
    const std::string jis = Fixture("sample.jis.txt");
    struct Case {
        const char* file;
        KanjiSource source;
        std::string expected;
    } const cases[] = {
        {"sample.sjis.txt", KanjiSource::Cp932, sjis},
        {"sample.eucjp.txt", KanjiSource::Euc, sjis},
        {"sample.utf8.txt", KanjiSource::Utf8, sjis},
        {"sample.utf8bom.txt", KanjiSource::Utf8, sjis},
        {"sample.jis.txt", KanjiSource::Jis, Iconv("ISO-2022-JP", "CP932", jis)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string text = Fixture(c.file);
        EXPECT_EQ(CKanjiConverter::DetectSourceCode(text), c.source);
        EXPECT_EQ(CKanjiConverter().ConvertToCp932Detected(text), c.expected);
    }
}

TEST(KanjiConverter, DetectsShortTexts)
{
    const std::vector<std::string> sjis = Lines(Fixture("short.sjis.txt"));
    struct Case {
        const char* file;
        KanjiSource source;
    } const cases[] = {
        {"short.sjis.txt", KanjiSource::Cp932},
        {"short.eucjp.txt", KanjiSource::Euc},
        {"short.utf8.txt", KanjiSource::Utf8},
        {"short.jis.txt", KanjiSource::Jis},
    };
    for (const Case& c : cases) {
        // Each line must be detected on its own, with only a few characters to go on.
        const std::vector<std::string> lines = Lines(Fixture(c.file));
        ASSERT_EQ(lines.size(), sjis.size()) << c.file;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE(std::string(c.file) + " line " + std::to_string(i + 1));
            EXPECT_EQ(CKanjiConverter::DetectSourceCode(lines[i]), c.source);
            EXPECT_EQ(CKanjiConverter().ConvertToCp932Detected(lines[i]), sjis[i]);
        }
    }
}

TEST(KanjiConverter, DetectionCases)
{
    struct Case {
        const char* name;
        std::string text;
        KanjiSource source;
        std::string expected;
    } const cases[] = {
        {"ASCII", "<p>plain</p>\r\n", KanjiSource::Ascii, "<p>plain</p>\r\n"},
        {"ESC that starts no JIS shift", "a\x1b[1mb", KanjiSource::Cp932, "a\x1b[1mb"},
        {"wave dash of JIS origin", "\xe3\x80\x9c", KanjiSource::Utf8, "\x81\x60"},
        {"UTF-8 outside code page 932", "caf\xc3\xa9 \xf0\x9f\x98\x80", KanjiSource::Utf8, "caf&#233; &#128512;"},
        {"JIS half-width kana", "a\x1b(I12\x1b(Bb", KanjiSource::Jis, "a\xb1\xb2" "b"},
        {"8-bit byte inside JIS text", "\x1b$B$\"\x1b(B\x80x\x1b$B$\"", KanjiSource::Jis, "\x82\xa0\x80x\x82\xa0"},
        {"JIS roman and old kanji shift", "\x1b(Jx\x1b$@4A\x1b(B", KanjiSource::Jis, "x\x8a\xbf"},
        {"JIS X 0212 characters", "\x1b$(D0!Tc\x1b(B", KanjiSource::Jis, "&#19970;" + Iconv("UTF-8", "CP932", "\xe7\xba\x8a")},
        {"EUC-JP half-width kana", "\x8e\xb1\xa4\xa2\xa4\xa4", KanjiSource::Euc, "\xb1\x82\xa0\x82\xa2"},
        {"as likely Shift_JIS as EUC-JP", "\x8e\xb1\x8e\xb2\xa4\xa2", KanjiSource::Cp932, "\x8e\xb1\x8e\xb2\xa4\xa2"},
        {"Shift_JIS that is no EUC-JP", "\x93\xfa\x96\x7b", KanjiSource::Cp932, "\x93\xfa\x96\x7b"},
        {"short EUC-JP hiragana", "<p>\xa4\xb3\xa4\xf3\xa4\xcb\xa4\xc1\xa4\xcf</p>", KanjiSource::Euc,
         "<p>\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd</p>"},
        {"EUC-JP with JIS X 0212", "caf\x8f\xab\xb1", KanjiSource::Euc, "caf&#233;"},
        {"UTF-8 yen sign and overline", "\xc2\xa5\xe2\x80\xbe", KanjiSource::Utf8, "&#165;&#8254;"},
        {"UTF-8 cut inside its last character", "\xe3\x81\x93\xe3\x82\x93\xe3\x81", KanjiSource::Utf8,
         "\x82\xb1\x82\xf1\xe3\x81"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CKanjiConverter::DetectSourceCode(c.text), c.source);
        EXPECT_EQ(CKanjiConverter().ConvertToCp932Detected(c.text), c.expected);
    }
}

} // namespace
