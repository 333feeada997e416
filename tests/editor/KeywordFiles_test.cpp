/*
 * Checks how keyword lists are read: SplitLines cuts file bytes into words, CompareNoCase orders
 * them, and RulesInOrder and LoadEntries read html_attribute.txt and html_tag.txt from a folder.
 * Each word becomes a key with a marker appended, "________flag1" for an attribute and
 * "________flag2" for a tag. RulesInOrder walks those keys in descending CompareNoCase order.
 * LoadEntries gives no value, and RulesInOrder an empty list, unless both files can be read.
 */
#include "editor/KeywordFiles.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using keywordfiles::KeywordRule;

// One SplitLines input and the exact words it must give, in order.
struct LinesCase {
    const char* bytes;
    std::vector<std::string> lines;
};

TEST(KeywordFiles, SplitsLinesAsATextModeRead)
{
    const LinesCase cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\r\nlast", {"a", "last"}},  // no line break after the last word
        {"a\n\nb\n", {"a", "", "b"}}, // an empty line is an empty word
        {"", {}},
        {"x\r", {"x\r"}},              // a CR without LF stays, as text mode keeps it
    };
    // The raw bytes are streamed on failure so the broken case can be told apart.
    for (const LinesCase& c : cases) EXPECT_EQ(keywordfiles::SplitLines(c.bytes), c.lines) << c.bytes;
}

// sign is the expected result of comparing a with b, reduced to -1, 0 or 1.
struct CompareCase {
    const char* a;
    const char* b;
    int sign;
};

TEST(KeywordFiles, ComparesWithoutCaseByCharacter)
{
    const CompareCase cases[] = {
        {"Table", "table", 0},
        {"abc", "ABD", -1},
        {"ab", "abc", -1},
        // Letters fold to lower case, so '_' (5F) sorts before them.
        {"table________flag2", "TableX________flag1", -1},
        {"style________flag1", "style________flag2", -1},
        // Half-width katakana (one byte, B1) sorts before any double-byte character (82A0).
        {"\xB1", "\x82\xA0", -1},
        // A trail byte that is a letter is not folded: 83 41 vs 83 61.
        {"\x83\x41", "\x83\x61", -1},
    };
    for (const CompareCase& c : cases) {
        const int r = keywordfiles::CompareNoCase(c.a, c.b);
        // (r > 0) - (r < 0) keeps only the sign, so any magnitude CompareNoCase returns passes.
        // The reverse call below must give the opposite sign.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " / " << c.b;
        const int back = keywordfiles::CompareNoCase(c.b, c.a);
        EXPECT_EQ((back > 0) - (back < 0), -c.sign) << c.b << " / " << c.a;
    }
}

// Each test gets its own temporary folder, so files written by one test never reach another.
class KeywordFilesFolder : public ::testing::Test {
protected:
    void Write(const char* name, const std::string& bytes) { WriteFileBytes(dir.File(name), bytes); }
    std::string Folder() const { return dir.Path(); }
    TempFolder dir;
};

TEST_F(KeywordFilesFolder, RulesComeInDescendingOrderWithTheirList)
{
    Write("html_tag.txt", "table\r\nstyle\r\nA\r\n");
    Write("html_attribute.txt", "width\r\nstyle\r\nb");
    const std::vector<KeywordRule> want = {
        {"width", false}, {"table", true}, {"style", true}, {"style", false}, {"b", false}, {"A", true}};
    // "style" is in both files; its tag key ends in flag2, which sorts above flag1, so the tag
    // comes first. "A" folds to 'a' and so sorts below "b", at the very end.
    EXPECT_EQ(keywordfiles::RulesInOrder(Folder()), want);
}

TEST_F(KeywordFilesFolder, UnderscoreSortsBeforeLetters)
{
    // "table" + marker against "tablex" + marker: '_' < 'x', so in the
    // descending walk "tablex" comes first.
    Write("html_tag.txt", "table\r\n");
    Write("html_attribute.txt", "TABLEX\r\n");
    const std::vector<KeywordRule> want = {{"TABLEX", false}, {"table", true}};
    EXPECT_EQ(keywordfiles::RulesInOrder(Folder()), want);
}

TEST_F(KeywordFilesFolder, EitherFileMissingOrUnreadableGivesNoRules)
{
    Write("html_tag.txt", "table\r\n");
    EXPECT_TRUE(keywordfiles::RulesInOrder(Folder()).empty());
    EXPECT_FALSE(keywordfiles::LoadEntries(Folder()).has_value());
    // A directory under the file's name exists but cannot be read as a file, so LoadEntries still
    // has no value.
    std::filesystem::create_directory(dir.File("html_attribute.txt")); // exists, cannot be read as a file
    EXPECT_FALSE(keywordfiles::LoadEntries(Folder()).has_value());
    std::filesystem::remove(dir.File("html_attribute.txt"));
    // An empty file counts as read and adds no words, so the tag alone gives a rule.
    Write("html_attribute.txt", "");
    EXPECT_EQ(keywordfiles::RulesInOrder(Folder()), (std::vector<KeywordRule>{{"table", true}}));
}

TEST_F(KeywordFilesFolder, AtMostFiveThousandWordsAttributeFileFirst)
{
    std::string attributes, tags;
    // 4990 attribute words plus 20 tag words is 5010. The attribute file is read first and fills
    // 4990 places, so only t0 to t9 fit, and entries keep file order rather than sorted order.
    for (int i = 0; i < 4990; ++i) attributes += "a" + std::to_string(i) + "\r\n";
    for (int i = 0; i < 20; ++i) tags += "t" + std::to_string(i) + "\r\n";
    Write("html_attribute.txt", attributes);
    Write("html_tag.txt", tags);
    const auto entries = keywordfiles::LoadEntries(Folder());
    ASSERT_TRUE(entries.has_value());
    ASSERT_EQ(entries->size(), keywordfiles::kMaxKeywords);
    EXPECT_EQ(entries->front(), "a0________flag1");
    EXPECT_EQ(entries->back(), "t9________flag2");
}

TEST(KeywordFiles, ShippedListsLoadAndHoldCommonNames)
{
    // The lists are read from the Setting folder under the directory that TAGLOOM2_BUILD_DIR
    // names.
    const std::string folder = std::string(TAGLOOM2_BUILD_DIR) + "/Setting/";
    const std::vector<KeywordRule> rules = keywordfiles::RulesInOrder(folder);
    ASSERT_GT(rules.size(), 200u);
    const auto has = [&](const char* word, bool tag) {
        return std::find(rules.begin(), rules.end(), KeywordRule{word, tag}) != rules.end();
    };
    EXPECT_TRUE(has("table", true));
    EXPECT_TRUE(has("section", true));
    EXPECT_TRUE(has("width", false));
    EXPECT_TRUE(has("href", false));
    EXPECT_FALSE(has("", true)); // no empty lines in the lists
    // Each adjacent pair's keys, marker included, must not increase, which checks the descending
    // order over the whole list.
    for (std::size_t i = 1; i < rules.size(); ++i)
        EXPECT_GE(keywordfiles::CompareNoCase(rules[i - 1].word + (rules[i - 1].tag ? "________flag2" : "________flag1"),
                                              rules[i].word + (rules[i].tag ? "________flag2" : "________flag1")),
                  0);
}

} // namespace
