/*
 * Tests the rules that decide whether the save-code, line-break and reload-as-SJIS entries are
 * enabled and checked. SaveCodeEntryState takes the entry index, the stored character code as a
 * variable it may rewrite, and the converter state. When the converter cannot write the stored
 * code, it resets that code to 0, and the parameter table checks the code after each call as well
 * as the entry's state. Line-break entries depend only on the mode. Reload-as-SJIS depends on the
 * page, the view and the converter.
 */
#include "editor/CharCodeRules.h"

#include "editor/KanjiConverter.h"

#include <gtest/gtest.h>

namespace {

// Entry index, stored code before the call and converter state, then the expected enabled and
// checked flags and the stored code after the call.
struct SaveCodeCase {
    int entry, charaCode, nkfState;
    bool enabled, checked;
    int charaCodeAfter;
};

class SaveCodeEntry : public testing::TestWithParam<SaveCodeCase> {};

TEST_P(SaveCodeEntry, EnablesChecksAndFallsBack)
{
    const SaveCodeCase& c = GetParam();
    // A local copy is passed because the rule may rewrite the code, which the last expectation
    // compares against charaCodeAfter.
    int charaCode = c.charaCode;
    const EntryState state = SaveCodeEntryState(c.entry, charaCode, c.nkfState);
    EXPECT_EQ(state.enabled, c.enabled);
    EXPECT_EQ(state.checked, c.checked);
    EXPECT_EQ(charaCode, c.charaCodeAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SaveCodeEntry,
    testing::Values(
        // SJIS: always enabled.
        SaveCodeCase{0, 0, kNkfMissing, true, true, 0}, SaveCodeCase{0, 1, kNkfFull, true, false, 1},
        // EUC and JIS: disabled and forcing SJIS without the converter.
        SaveCodeCase{1, 1, kNkfFull, true, true, 1}, SaveCodeCase{1, 2, kNkfFull, true, false, 2},
        SaveCodeCase{2, 2, kNkfNoUtf8, true, true, 2}, SaveCodeCase{1, 1, kNkfMissing, false, false, 0},
        SaveCodeCase{2, 2, kNkfMissing, false, false, 0}, SaveCodeCase{1, 7, kNkfMissing, false, false, 0},
        // UNICODE: only with UTF-8 output.
        SaveCodeCase{3, 3, kNkfFull, true, true, 3}, SaveCodeCase{3, 0, kNkfFull, true, false, 0},
        SaveCodeCase{3, 3, kNkfNoUtf8, false, false, 0}, SaveCodeCase{3, 1, kNkfNoUtf8, false, false, 0},
        SaveCodeCase{3, 3, kNkfMissing, false, false, 0},
        // The SJIS entry, updated first, already shows the fall-back.
        SaveCodeCase{0, 3, kNkfNoUtf8, true, true, 0}, SaveCodeCase{0, 2, kNkfMissing, true, true, 0},
        SaveCodeCase{0, 2, kNkfNoUtf8, true, false, 2},
        // A stored code outside 0..3 is saved as SJIS but not rewritten by SJIS or UNICODE.
        SaveCodeCase{0, 7, kNkfFull, true, false, 7}, SaveCodeCase{3, 7, kNkfFull, true, false, 7},
        // No such entry.
        SaveCodeCase{4, 0, kNkfFull, false, false, 0}));

TEST(CharCodeRules, LineBreakEntries)
{
    // Every entry is enabled in all four modes. Mode 3 matches none of entries 0 to 2, so no entry
    // is checked there.
    for (int brMode : {0, 1, 2, 3}) {
        for (int entry = 0; entry <= 2; ++entry) {
            const EntryState state = LineBreakEntryState(entry, brMode);
            EXPECT_TRUE(state.enabled);
            EXPECT_EQ(state.checked, entry == brMode) << "entry " << entry << " BR_MODE " << brMode;
        }
    }
}

TEST(CharCodeRules, ReloadAsSjis)
{
    struct Case {
        bool pageOpen, isFtpPage;
        int viewMode, nkfState;
        bool enabled;
    } const cases[] = {
        {true, false, 0, kNkfFull, true},   {true, false, 0, kNkfNoUtf8, true}, {false, false, 0, kNkfFull, false},
        {true, true, 0, kNkfFull, false},   {true, false, 1, kNkfFull, false},  {true, false, 2, kNkfFull, false},
        {true, false, 0, kNkfMissing, false},
    };
    // Only the first two rows are enabled: a page is open, it is not an FTP page, the view mode is
    // 0 and the converter is present.
    for (const Case& c : cases) {
        EXPECT_EQ(ReloadAsSjisEnabled(c.pageOpen, c.isFtpPage, c.viewMode, c.nkfState), c.enabled)
            << c.pageOpen << c.isFtpPage << " view " << c.viewMode << " state " << c.nkfState;
    }
}

} // namespace
