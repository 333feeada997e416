// Pages in every code and line end, made from our own corpus by iconv(1):
// opening finds the code and line end and shows the real characters, and
// saving the text unchanged gives back the same bytes.
#include "editor/CharsetDeclaration.h"
#include "editor/PageCodec.h"
#include "editor/PageText.h"

#include "support/IconvRun.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

std::string Corpus(const std::string& name) { return ReadFileBytes(TestDataPath("pages/" + name + ".txt")); }

std::string WithLineEnds(const std::string& lfText, const std::string& lineEnd)
{
    std::string out;
    for (char c : lfText) {
        if (c == '\n') out += lineEnd;
        else out += c;
    }
    return out;
}

struct Code {
    int code;
    const char* iconvName;
};
constexpr Code kSjis{kCodeSjis, "CP932"}, kEuc{kCodeEuc, "EUC-JP-MS"}, kJis{kCodeJis, "ISO-2022-JP"},
    kJisKana{kCodeJis, "ISO-2022-JP-3"}, kUtf8{kCodeUnicode, "UTF-8"};

struct PageCase {
    const char* page;
    std::vector<Code> codes;
};

// The fallback names a code and a line end no page below has, so a page
// that takes them shows it.
const PageFormat kFallback{kCodeEuc, kBreakCr};

} // namespace

TEST(PageCodec, EveryPageRoundTripsInEachCodeAndLineEnd)
{
    const PageCase pages[] = {
        {"company", {kSjis, kEuc, kUtf8}},        // NEC row 13, IBM extensions
        {"menu_kana", {kSjis, kEuc, kJisKana, kUtf8}}, // half-width kana
        {"diary", {kSjis, kEuc, kJis, kUtf8}},
        {"hello", {kSjis, kEuc, kJis, kUtf8}},
        {"emoji", {kUtf8}},                      // characters code page 932 lacks
    };
    struct LineEnd {
        int lineBreak;
        const char* bytes;
    } const lineEnds[] = {{kBreakCrLf, "\r\n"}, {kBreakCr, "\r"}, {kBreakLf, "\n"}};
    for (const PageCase& p : pages) {
        const std::string source = Corpus(p.page);
        for (const Code& code : p.codes) {
            for (const LineEnd& end : lineEnds) {
                for (bool bom : {false, true}) {
                    if (bom && code.code != kCodeUnicode) continue;
                    SCOPED_TRACE(std::string(p.page) + " " + code.iconvName + " " + std::to_string(end.lineBreak)
                                 + (bom ? " BOM" : ""));
                    const std::string bytes = (bom ? "\xef\xbb\xbf" : "")
                                              + WithLineEnds(Iconv("UTF-8", code.iconvName, source), end.bytes);
                    const DecodedPage page = DecodePage(bytes, kFallback, kNkfFull);
                    EXPECT_EQ(page.format.charaCode, code.code);
                    EXPECT_EQ(page.format.lineBreak, end.lineBreak);
                    EXPECT_EQ(page.format.bom, bom);
                    EXPECT_EQ(page.utf8, WithLineEnds(source, "\r\n")); // every character as itself
                    EXPECT_EQ(EncodePage(page.utf8, page.format, kNkfFull), bytes);
                }
            }
        }
    }
}

TEST(PageCodec, PlainAsciiAndLineEndlessPagesTakeTheDefaults)
{
    const std::string ascii = Corpus("ascii");
    const DecodedPage page = DecodePage(ascii, kFallback, kNkfFull);
    EXPECT_EQ(page.format.charaCode, kFallback.charaCode);
    EXPECT_EQ(page.format.lineBreak, kBreakLf);
    EXPECT_EQ(EncodePage(page.utf8, page.format, kNkfFull), ascii);

    const DecodedPage oneLine = DecodePage("\x82\xa0", kFallback, kNkfFull);
    EXPECT_EQ(oneLine.format.charaCode, kCodeSjis);
    EXPECT_EQ(oneLine.format.lineBreak, kFallback.lineBreak);
    EXPECT_EQ(oneLine.utf8, "\xe3\x81\x82"); // no line end added
}

// A CR file read and saved as CR stays as it was; saved as CR LF each line
// ends once.
TEST(PageCodec, CrOnlyFilesKeepTheirLines)
{
    const DecodedPage page = DecodePage("A\rB", kFallback, kNkfFull);
    EXPECT_EQ(page.utf8, "A\r\nB");
    EXPECT_EQ(EncodePage(page.utf8, page.format, kNkfFull), "A\rB");
    EXPECT_EQ(EncodePage(page.utf8, PageFormat{kCodeSjis, kBreakCrLf}, kNkfFull), "A\r\nB");
}

// A UTF-8 page keeps what code page 932 cannot hold; the other codes write
// it as a reference, except JIS X 0212 in EUC-JP.
TEST(PageCodec, EachCodeWritesWhatItCannotHoldAsAReference)
{
    const std::string text = "caf\xc3\xa9 \xf0\x9f\x98\x80 \xc2\xa5\r\n"; // café 😀 ¥
    struct Case {
        int code;
        std::string bytes;
    } const cases[] = {
        {kCodeUnicode, text},
        {kCodeSjis, "caf&#233; &#128512; &#165;\r\n"},
        {kCodeJis, "caf&#233; &#128512; &#165;\r\n"},
        {kCodeEuc, "caf\x8f\xab\xb1 &#128512; &#165;\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(EncodePage(text, PageFormat{c.code, kBreakCrLf}, kNkfFull), c.bytes) << c.code;
}

// Bytes that are no character of the page's code survive open and save.
TEST(PageCodec, StrayBytesSurviveInEveryCode)
{
    const std::string cases[] = {
        "\xa4\xb3\xa4\xf3\x80\xff\xa4\xcb",          // EUC-JP with bytes EUC-JP has no use for
        "\x82\xb1\x82\xf1\x80\xa0\x82\xc9",          // Shift_JIS with 80 and A0
        "\x1b$B$3$s\x1b(B\xff\x1b$B$K\x1b(B",        // an 8-bit byte in JIS text
    };
    for (const std::string& bytes : cases) {
        const DecodedPage page = DecodePage(bytes, kFallback, kNkfFull);
        EXPECT_EQ(EncodePage(page.utf8, page.format, kNkfFull), bytes);
    }
}

TEST(PageCodec, NoConverterMeansShiftJis)
{
    const std::string utf8 = "\xe3\x81\x93\r\n";
    const DecodedPage page = DecodePage(utf8, kFallback, kNkfMissing);
    EXPECT_EQ(page.format.charaCode, kCodeSjis);
    EXPECT_EQ(EncodePage(page.utf8, page.format, kNkfMissing), utf8); // read and written as bytes
    EXPECT_EQ(EncodePage("\xe3\x81\x93", PageFormat{kCodeUnicode, kBreakCrLf}, kNkfNoUtf8), "\x82\xb1");
}

TEST(CharsetDeclaration, FindsEachFormInTheHeadOnly)
{
    struct Case {
        std::string page;
        std::vector<std::string> names;
    } const cases[] = {
        {"<meta charset=\"utf-8\"><body>", {"utf-8"}},
        {"<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; CHARSET=Shift_JIS\">", {"Shift_JIS"}},
        {"<?xml version=\"1.0\" encoding='EUC-JP'?>\n<html><head><meta charset=EUC-JP></head>", {"EUC-JP", "EUC-JP"}},
        {"<meta name=\"description\" content=\"charset\"><body><meta charset=\"x\">", {}},
        {"<p>charset=utf-8</p>", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names;
        for (const charsetdecl::Declaration& d : charsetdecl::Find(c.page)) {
            names.push_back(d.name);
            EXPECT_EQ(c.page.substr(d.pos, d.length), d.name);
        }
        EXPECT_EQ(names, c.names) << c.page;
    }
    EXPECT_EQ(charsetdecl::CodeOfName("x-sjis"), kCodeSjis);
    EXPECT_EQ(charsetdecl::CodeOfName("Windows-31J"), kCodeSjis);
    EXPECT_EQ(charsetdecl::CodeOfName("iso-2022-jp"), kCodeJis);
    EXPECT_EQ(charsetdecl::CodeOfName("ISO-8859-1"), -1);
    EXPECT_EQ(charsetdecl::Mismatched("<meta charset=\"UTF-8\">", kCodeUnicode).size(), 0u);
    EXPECT_EQ(charsetdecl::Mismatched("<meta charset=\"UTF-8\">", kCodeSjis).size(), 1u);
}

// A page of a megabyte and more is decoded in two halves at once, split at
// an LF near the middle: what lies around that LF (a stray byte, a lead byte
// without its trail, a lone CR or LF) must read as it does in one piece.
TEST(PageCodec, LargePagesReadAsInOnePiece)
{
    const struct {
        const char* name;
        std::string line;       // repeated to fill the page
        std::string aroundSplit; // placed where the page is split
        KanjiSource source;
        int code;
    } cases[] = {
        {"Shift_JIS, mixed line ends", "<p>\x93\xfa\x96\x7b\x8c\xea\xb1\xb2</p>\r\n", "\x82\n\x85\xe0\n\x81\xed\r", KanjiSource::Cp932,
         kCodeSjis},
        {"Shift_JIS, CR LF throughout", "<p>\x93\xfa\x96\x7b\x8c\xea</p>\r\n", "\x82\xa0\x80\r\n", KanjiSource::Cp932,
         kCodeSjis},
        {"EUC-JP, LF", "<p>\xc6\xfc\xcb\xdc\xb8\xec\x8e\xb1</p>\n", "\xa4\n\x80\xff\r\n\xa4\xa2\r", KanjiSource::Euc,
         kCodeEuc},
        {"ASCII, CR", "<p>plain text</p>\r", "\r\n\n\r", KanjiSource::Ascii, kCodeUnicode},
        {"UTF-8, CR LF", "<p>\xe6\x97\xa5\xe6\x9c\xac\xef\xbd\xb6</p>\r\n", "x\n\xe3\x81\x82\r\n", KanjiSource::Utf8,
         kCodeUnicode},
        // A lead byte cut by the LF, then a stray-byte character and a stray byte.
        {"UTF-8, strays at the split", "<p>\xe6\x97\xa5\xe6\x9c\xac</p>\n", "\xe6\n\xef\x9c\x80\xff\r\n",
         KanjiSource::Utf8, kCodeUnicode},
        // The second half would start with the mark's bytes, a character here.
        {"UTF-8, U+FEFF after the split", "<p>\xe6\x97\xa5\xe6\x9c\xac</p>\r\n", "x\n\xef\xbb\xbfy\r\n",
         KanjiSource::Utf8, kCodeUnicode},
        // The second half would start with a continuation byte.
        {"UTF-8, continuation byte after the split", "<p>\xe6\x97\xa5\xe6\x9c\xac</p>\r\n", "x\n\x80\x81y\r\n",
         KanjiSource::Utf8, kCodeUnicode},
    };
    for (const auto& c : cases) {
        // Lines, the bytes to look at, lines, and blanks to a size whose
        // middle falls on the first byte after the first of those bytes.
        std::string bytes;
        while (bytes.size() < (1u << 20) / 2) bytes += c.line;
        const std::size_t size = 2 * bytes.size() + 2;
        bytes += c.aroundSplit;
        while (bytes.size() + c.line.size() <= size) bytes += c.line;
        bytes.resize(size, ' ');
        const PageFormat fallback{kCodeUnicode, kBreakLf};
        const DecodedPage page = DecodePage(bytes, fallback, kNkfFull);
        EXPECT_EQ(page.format.charaCode, c.code) << c.name;
        const std::string whole = pagetext::ToEditorLines(CKanjiConverter(kNkfFull).DecodeToUtf8(c.source, bytes));
        // Not EXPECT_EQ: a megabyte's diff would take the test runner minutes.
        const auto differ = std::mismatch(page.utf8.begin(), page.utf8.end(), whole.begin(), whole.end());
        EXPECT_TRUE(page.utf8 == whole) << c.name << ": sizes " << page.utf8.size() << " and " << whole.size()
                                        << ", first difference at " << differ.first - page.utf8.begin();
        EXPECT_EQ(page.strays, CountStrayBytes(whole)) << c.name;
    }
}

// A large page's UTF-8 reading is scanned in halves cut after an LF; bytes
// right after that LF still count as the whole's. Here they are 81 40, a
// full-width space in Shift_JIS and a stray byte in UTF-8, beside one
// well-formed UTF-8 character: the Shift_JIS reading is the clean one.
TEST(PageCodec, ALargePageIsWeighedAsAWholeAcrossItsSplit)
{
    std::string bytes = "<p>caf\xc3\xa9</p>\r\n";
    while (bytes.size() < (1u << 20)) bytes += "<p>plain text</p>\r\n";
    const std::size_t middle = bytes.size();
    bytes += "x\n\x81\x40y\r\n";
    while (bytes.size() < 2 * middle + 2) bytes += "<p>plain text</p>\r\n";
    bytes.resize(2 * middle + 2, ' ');
    ASSERT_EQ(bytes.find('\n', bytes.size() / 2), middle + 1); // the cut falls before 81 40
    EXPECT_EQ(CKanjiConverter::DetectSourceCode(bytes), KanjiSource::Cp932);
}
