/*
 * Checks the settings-file reader and writer: parsing and lookup with case-blind sections and
 * keys, blank trimming and removal of one pair of quotes, integers read with wrapping, and edits
 * that leave every untouched line as it was. It also checks which values cannot be written so that
 * they read back unchanged, how the text code is recognised, and loading and saving real files.
 * Serialize always writes CR LF line ends. Load tells a missing file, which reads as empty, apart
 * from one that cannot be read.
 */
#include "base/IniFile.h"

#include "support/TempFolder.h"

#include <climits>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

namespace {

// An expected value of nullopt means the key must not be found at all, which is not the same as an
// empty value.
struct ReadCase {
    const char* name;
    std::string file;
    std::string section;
    std::string key;
    std::optional<std::string> expected;
};

class IniRead : public testing::TestWithParam<ReadCase> {};

TEST_P(IniRead, FollowsTheProfileRules)
{
    const ReadCase& c = GetParam();
    // Comparing optionals keeps "not found" apart from a key with an empty value.
    EXPECT_EQ(IniFile::Parse(c.file).Find(c.section, c.key), c.expected);
}

// The name field of each case becomes the test's name through the naming lambda at the end.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniRead,
    testing::Values(
        ReadCase{"SectionAndKeyIgnoreCase", "[Window]\r\nWin_Mode=2\r\n", "WINDOW", "win_mode", "2"},
        ReadCase{"BlanksAroundKeyAndValue", "[W]\r\n \t KEY  =  a b \t\r\n", "W", "KEY", "a b"},
        ReadCase{"LfOnlyLines", "[W]\nA=1\nB=2\n", "W", "B", "2"},
        ReadCase{"LastLineWithoutLineEnd", "[W]\r\nA=x", "W", "A", "x"},
        ReadCase{"DoubleQuotesRemoved", "[W]\r\nA=\"  x  \"\r\n", "W", "A", "  x  "},
        ReadCase{"SingleQuotesRemoved", "[W]\r\nA='x'\r\n", "W", "A", "x"},
        ReadCase{"OnlyOnePairRemoved", "[W]\r\nA=\"\"x\"\"\r\n", "W", "A", "\"x\""},
        ReadCase{"UnmatchedQuotesKept", "[W]\r\nA=\"x'\r\n", "W", "A", "\"x'"},
        ReadCase{"LoneQuoteKept", "[W]\r\nA=\"\r\n", "W", "A", "\""},
        ReadCase{"EqualsInsideValue", "[W]\r\nA=b=c\r\n", "W", "A", "b=c"},
        ReadCase{"EmptyValue", "[W]\r\nA=\r\n", "W", "A", ""},
        ReadCase{"CommentIsNoKey", "[W]\r\n;A=1\r\n", "W", "A", std::nullopt},
        ReadCase{"KeyBeforeAnySectionIgnored", "A=1\r\n[W]\r\n", "W", "A", std::nullopt},
        ReadCase{"KeyOfOtherSectionNotFound", "[X]\r\nA=1\r\n[W]\r\nB=2\r\n", "W", "A", std::nullopt},
        ReadCase{"FirstDuplicateKeyWins", "[W]\r\nA=1\r\na=2\r\n", "W", "A", "1"},
        ReadCase{"FirstDuplicateSectionWins", "[W]\r\nA=1\r\n[w]\r\nA=2\r\n", "W", "A", "1"},
        ReadCase{"BlankSectionName", "[ W ]\r\nA=1\r\n", "W", "A", "1"},
        ReadCase{"TextAfterBracketIgnored", "[W] ; note\r\nA=1\r\n", "W", "A", "1"},
        // 0x83 0x5D is one double-byte character whose trail byte is ']'.
        ReadCase{"BracketTrailByteInSectionName", "[\x83\x5D]\r\nA=1\r\n", "\x83\x5D", "A", "1"},
        // Trail bytes 'A' and 'a' make different characters: never folded.
        ReadCase{"TrailBytesNotCaseFolded", "[W]\r\n\x83\x41=1\r\n", "W", "\x83\x61", std::nullopt},
        ReadCase{"Utf8BomSkipped", "\xEF\xBB\xBF[W]\r\nA=1\r\n", "W", "A", "1"}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(IniFile, IntegersReadAsTheProfileApiReadsThem)
{
    const struct {
        std::string text;
        int expected;
    } cases[] = {
        {"12", 12}, {"  -7", -7}, {"+3", 3}, {"12abc", 12}, {"abc", 0}, {"", 0}, {"-", 0}, {"1 2", 1},
        {"2147483647", INT_MAX}, {"2147483648", INT_MIN}, {"4294967297", 1}, {"0x10", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(IniFile::ParseInt(c.text), c.expected) << c.text;

    const IniFile ini = IniFile::Parse("[W]\r\nEMPTY=\r\nN= 42 \r\n");
    EXPECT_EQ(ini.GetInt("W", "MISSING", 9), 9);
    // A key that is present with an empty value reads as 0, not as the default; only a missing key
    // gives the default.
    EXPECT_EQ(ini.GetInt("W", "EMPTY", 9), 0);
    EXPECT_EQ(ini.GetInt("W", "N", 9), 42);
    EXPECT_EQ(ini.GetString("W", "MISSING", "def"), "def");
}

TEST(IniFile, WriteChangesOnlyTheKeyItWrites)
{
    IniFile ini = IniFile::Parse("; head\n[WINDOW]\nwin_mode = 1\n  ODD  =  x  \nOTHER=\"q\"\n\n; about FILE\n"
                                 "[FILE]\nA=1\n[UNKNOWN]\nK=v\n");
    // Section and key are found case-blind; the line keeps its key spelling "win_mode" and is
    // rewritten as key=value without spaces.
    ini.SetInt("window", "WIN_MODE", 5);    // existing key: keeps its spelling, loses its spacing
    // When the stored value already reads back as the new one, the line is left exactly as it was,
    // quotes and padding included.
    ini.SetString("WINDOW", "ODD", "x");    // same value: the line stays as it stands
    ini.SetString("WINDOW", "OTHER", "q");  // reads as q already
    ini.SetString("WINDOW", "ODD", "\"x\""); // reads as x too
    // A new key goes after the section's last key, so the blank line and the comment that belongs
    // to the next section stay in front of that section.
    ini.SetString("WINDOW", "NEW", "n");    // after the last key, before the blank line
    ini.SetString("FILE", "B", "2");        // at the end of a section followed by another
    ini.SetString("EDITOR", "FONT", "f");   // new section at the end
    ini.SetString("EDITOR", "PAD", "\" p \""); // quotes keep the blanks
    // The input used LF only, yet every line comes out with CR LF.
    EXPECT_EQ(ini.Serialize(), "; head\r\n[WINDOW]\r\nwin_mode=5\r\n  ODD  =  x  \r\nOTHER=\"q\"\r\nNEW=n\r\n\r\n"
                               "; about FILE\r\n[FILE]\r\nA=1\r\nB=2\r\n[UNKNOWN]\r\nK=v\r\n[EDITOR]\r\nFONT=f\r\n"
                               "PAD=\" p \"\r\n");
    EXPECT_EQ(ini.Find("EDITOR", "PAD"), " p ");
    // "' p '" reads back as " p ", the same as the stored "\" p \"", so the line keeps its double
    // quotes.
    ini.SetString("EDITOR", "PAD", "' p '"); // reads the same: the line stays
    EXPECT_NE(ini.Serialize().find("PAD=\" p \"\r\n"), std::string::npos);
    EXPECT_EQ(ini.Find("EDITOR", "FONT"), "f");
    EXPECT_EQ(ini.GetInt("WINDOW", "WIN_MODE", 0), 5);
}

TEST(IniFile, ValuesThatWouldReadBackChangedAreRecognised)
{
    const struct {
        std::string value;
        bool changed;
    } cases[] = {
        {"plain", false}, {"", false}, {"a b", false}, {"\"", false}, {"\"a'", false}, {"a\"b\"", false},
        {" lead", true}, {"trail\t", true}, {"\"q\"", true}, {"'q'", true}, {"a\nb", true}, {"a\rb", true},
        {std::string("a\0b", 3), true},
    };
    for (const auto& c : cases) {
        // Leading or trailing blanks, one outer pair of matching quotes, CR, LF or NUL would not
        // survive a write and a read; lone or mismatched quotes would.
        EXPECT_EQ(IniFile::ReadsBackChanged(c.value), c.changed) << c.value;
        if (c.changed) continue;
        // What is said to read back unchanged really does.
        IniFile ini;
        ini.SetString("S", "K", c.value);
        // Each value said to be safe is written, serialized, parsed again and must read back
        // unchanged.
        EXPECT_EQ(IniFile::Parse(ini.Serialize()).Find("S", "K"), c.value);
    }
}

TEST(IniFile, TextCodeIsRecognised)
{
    EXPECT_FALSE(IniFile::Parse(ReadFileBytes(TestDataPath("ini/windows.ini"))).IsUtf8());
    EXPECT_FALSE(IniFile::Parse("[W]\r\nA=\xc3\xbd\r\n").IsUtf8()); // half-width katakana "ﾃｽ" in cp932
    EXPECT_TRUE(IniFile::Parse("[W]\nA=\xe5\x80\xa4\n").IsUtf8());   // 値 in UTF-8
    EXPECT_TRUE(IniFile::Parse("\xEF\xBB\xBF[W]\nA=b\n").IsUtf8());
    // Plain ASCII without a BOM does not count as UTF-8, while a BOM alone is enough.
    EXPECT_FALSE(IniFile::Parse("[W]\nA=b\n").IsUtf8());
}

TEST(IniFile, LoadAndSaveRealFiles)
{
    TempFolder dir;
    // A missing file loads as an empty IniFile, while a path that exists but cannot be read as a
    // file gives no value.
    const std::optional<IniFile> missing = IniFile::Load(dir.File("none.ini"));
    ASSERT_TRUE(missing.has_value());
    EXPECT_EQ(missing->Serialize(), "");
    EXPECT_FALSE(IniFile::Load(dir.Path()).has_value()); // a folder cannot be read as a file

    const std::string fixture = ReadFileBytes(TestDataPath("ini/windows.ini"));
    WriteFileBytes(dir.File("a.ini"), fixture);
    const std::optional<IniFile> loaded = IniFile::Load(dir.File("a.ini"));
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->Serialize(), fixture); // CR LF file: nothing changes
    // Save returns an empty string when it succeeds, and the file gets exactly the mode it is
    // given, with no other permission bits set.
    EXPECT_EQ(loaded->Save(dir.File("b.ini"), 0600), "");
    EXPECT_EQ(ReadFileBytes(dir.File("b.ini")), fixture);
    struct stat st;
    ASSERT_EQ(::stat(dir.File("b.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

} // namespace
