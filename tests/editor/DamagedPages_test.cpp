// Pages with damage: real Japanese prose (Debian's Japanese manual pages) in
// each code, damaged once with a fixed seed, is still read in its own code,
// and a save keeps every byte of it; small pages show the codes that have two
// forms of one character and the edits beside a stray byte.
#include "editor/PageCodec.h"

#include "support/ProseCorpus.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <unicode/translit.h>

namespace {

constexpr PageFormat kFallback{kCodeSjis, kBreakCrLf};

DecodedPage Open(const std::string& bytes) { return DecodePage(bytes, kFallback, kNkfFull); }

// A save of `utf8` for a page opened from `bytes`.
std::string Save(const std::string& bytes, const DecodedPage& page, const std::string& utf8)
{
    return EncodePage(utf8, page.format, kNkfFull, PageOrigin{bytes, page.utf8, page.format});
}

} // namespace

TEST(DamagedPages, RealPagesKeepTheirCodeAndEveryByte)
{
    const std::vector<std::string> pages = prose::Pages(50);
    ASSERT_EQ(pages.size(), 50u) << "the Japanese manual pages (manpages-ja) are not installed";
    const std::map<std::string, int> codes = {
        {"UTF-8", kCodeUnicode}, {"EUC-JP-MS", kCodeEuc}, {"CP932", kCodeSjis}, {"ISO-2022-JP", kCodeJis}};
    for (const prose::DamageCase& c : prose::DamageCases()) {
        for (const prose::Damage d : c.damages) {
            int found = 0, kept = 0;
            for (std::size_t i = 0; i < pages.size(); ++i) {
                const std::string bytes = prose::Damaged(pages[i], c.iconvCode, d, static_cast<std::uint32_t>(i + 1));
                const DecodedPage page = Open(bytes);
                found += page.format.charaCode == codes.at(c.iconvCode);
                kept += Save(bytes, page, page.utf8) == bytes;
            }
            std::printf("%-12s %-15s found %2d/50, kept %2d/50\n", c.iconvCode, prose::NameOf(d), found, kept);
            EXPECT_GE(found, 49) << c.iconvCode << " " << prose::NameOf(d);
            EXPECT_EQ(kept, 50) << c.iconvCode << " " << prose::NameOf(d);
        }
    }
}

// Short Shift_JIS pages of a full-width katakana word and a half-width one
// are Shift_JIS, though their half-width kana pair up as EUC-JP.
TEST(DamagedPages, ShortShiftJisPagesWithHalfWidthKana)
{
    EXPECT_EQ(Open("\x83\x65\x83\x58\x83\x67 \xb6\xc0\xb6\xc5").format.charaCode, kCodeSjis); // テスト ｶﾀｶﾅ
    const std::vector<std::string> words = prose::KatakanaWords(300);
    ASSERT_EQ(words.size(), 300u);
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::Transliterator> toHalf(
        icu::Transliterator::createInstance("Fullwidth-Halfwidth", UTRANS_FORWARD, status));
    ASSERT_TRUE(U_SUCCESS(status));
    int right = 0;
    for (std::size_t i = 0; i < words.size(); ++i) {
        icu::UnicodeString half = icu::UnicodeString::fromUTF8(words[(i + 1) % words.size()]);
        toHalf->transliterate(half);
        std::string halfUtf8;
        half.toUTF8String(halfUtf8);
        const std::string page = prose::InCode(words[i] + " " + halfUtf8, "CP932");
        right += Open(page).format.charaCode == kCodeSjis;
    }
    EXPECT_EQ(right, 300);
}

// The NEC row 13 and IBM codes that repeat other characters, in the forms
// the pages wrote them, stay as they were written, also after an edit in
// another line.
TEST(DamagedPages, DuplicateCodesStayAsWritten)
{
    struct Case {
        const char* what;
        std::string bytes;
    } const cases[] = {
        {"NEC-selected IBM in Shift_JIS", "\xed\x40\xee\xef\xee\xf9\r\n\x82\xa0\r\n"},  // 纊 ⅰ ￢
        {"IBM in Shift_JIS", "\xfa\x40\xfa\x55\xfb\xfc\r\n\x82\xa0\r\n"},               // ⅰ ￤ 髙
        {"NEC row 13 for JIS X 0208", "\x87\x90\x87\x91\x87\x9a\r\n\x82\xa0\r\n"},      // ≒ ≡ ∵
        {"IBM for NEC row 13", "\xfa\x4a\xfa\x58\r\n\x82\xa0\r\n"},                      // Ⅰ ㈱
        {"NEC row 13 in EUC-JP", "\xad\xf0\xad\xf1\xa4\xa2\r\n\xa4\xa2\r\n"},            // ≒ ≡
        {"IBM in EUC-JP", "\x8f\xf3\xf3\x8f\xf4\xa1\xa4\xa2\r\n\xa4\xa2\r\n"},
    };
    for (const Case& c : cases) {
        const DecodedPage page = Open(c.bytes);
        EXPECT_EQ(Save(c.bytes, page, page.utf8), c.bytes) << c.what;
        std::string edited = page.utf8 + "x";
        EXPECT_EQ(Save(c.bytes, page, edited), c.bytes + "x") << c.what;
    }
}

// A byte next to which the user types stays the byte it was, and a line
// left alone keeps its bytes whatever the lines around it hold.
TEST(DamagedPages, EditsKeepStrayBytesAndUntouchedLines)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::string typed;    // typed at the start of the first line
        std::string expected; // the saved page
    } const cases[] = {
        {"Shift_JIS", "\x82\xa0\x80\x82\xa2\r\n", "X", "X\x82\xa0\x80\x82\xa2\r\n"},
        {"Shift_JIS cut at the end", "\x82\xa0\r\n\x82", "X", "X\x82\xa0\r\n\x82"},
        {"EUC-JP lead before ASCII", "\xa4\xa2\xa4\xa4\x8e" "A\xa4\xa6\r\n", "X", "X\xa4\xa2\xa4\xa4\x8e" "A\xa4\xa6\r\n"},
        {"EUC-JP C1 byte", "\xa4\xa2\xa4\xa4\x83\xa4\xa6\r\n", "X", "X\xa4\xa2\xa4\xa4\x83\xa4\xa6\r\n"},
        {"UTF-8", "\xe3\x81\x82\xe3\x81\x84\x80\xe3\x81\x86\r\n", "X", "X\xe3\x81\x82\xe3\x81\x84\x80\xe3\x81\x86\r\n"},
        {"UTF-8 private use U+F780", "\xe3\x81\x82\xe3\x81\x84\xef\x9e\x80\r\n", "X",
         "X\xe3\x81\x82\xe3\x81\x84\xef\x9e\x80\r\n"},
        {"JIS with a high byte before ASCII", "\x1b$B$\"$$\x1b(B\x89" "A\r\n", "X", "X\x1b$B$\"$$\x1b(B\x89" "A\r\n"},
        {"JIS lone ESC", "\x1b$B$\"$$\x1b(B\x1b" "A\r\n", "X", "X\x1b$B$\"$$\x1b(B\x1b" "A\r\n"},
        {"JIS in kanji mode over a line end", "a\r\n\x1b$B$\"\r\n$$\x1b(B\r\nb\r\n", "X",
         "Xa\r\n\x1b$B$\"\r\n$$\x1b(B\r\nb\r\n"},
        {"JIS shift with no character after it", "\x1b$@", "X\r\n", "X\r\n\x1b$@"},
        {"mixed line ends", "\x82\xa0\r\n\x82\xa2\n\x82\xa4\r", "X", "X\x82\xa0\r\n\x82\xa2\n\x82\xa4\r"},
        {"UTF-8 BOM", "\xef\xbb\xbf\xe3\x81\x82\n", "X", "\xef\xbb\xbfX\xe3\x81\x82\n"},
    };
    for (const Case& c : cases) {
        const DecodedPage page = Open(c.bytes);
        EXPECT_EQ(Save(c.bytes, page, page.utf8), c.bytes) << c.what;
        EXPECT_EQ(Save(c.bytes, page, c.typed + page.utf8), c.expected) << c.what;
    }
    // The JIS line in kanji mode at its start is written afresh with the
    // lines it hangs on; the lines before and after keep their bytes.
    const std::string jis = "a\r\n\x1b$B$\"\r\n$$\x1b(B\r\nb\r\n";
    const DecodedPage page = Open(jis);
    std::string edited = page.utf8;
    edited.insert(edited.find("\r\n") + 2 + 3, "X");
    const std::string saved = Save(jis, page, edited);
    EXPECT_EQ(saved.substr(0, 3), "a\r\n");
    EXPECT_EQ(saved.substr(saved.size() - 3), "b\r\n");
    EXPECT_EQ(Open(saved).utf8, edited);
}

TEST(DamagedPages, StrayBytesAreCounted)
{
    EXPECT_EQ(CountStrayBytes(Open("\x82\xa0\x80\x82\xa2\xff").utf8), 2u);
    EXPECT_EQ(CountStrayBytes(Open("\xe3\x81\x82\xe3\x81\x84").utf8), 0u);
    EXPECT_EQ(CountStrayBytes(Open("\x1b$B$\"\x1b(B\x1bz").utf8), 1u);
}
