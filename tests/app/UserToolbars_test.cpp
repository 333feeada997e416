// The user toolbars of a run: ten slots taken in order, a freed slot taken
// again first, and each command once per toolbar.
#include "app/UserToolbars.h"

#include <gtest/gtest.h>

TEST(UserToolbars, TenSlotsFreedSlotsReusedCommandsOnce)
{
    UserToolbarSet set;
    for (int slot = 0; slot < kUserToolbarCount; ++slot) {
        EXPECT_EQ(set.Add(), slot);
        EXPECT_EQ(set.At(slot).name, "ﾕｰｻﾞ ﾂｰﾙ ﾊﾞｰ" + std::to_string(slot + 1));
        EXPECT_EQ(UserToolbarSet::SlotOf(UserToolbarSet::CommandOf(slot)), slot);
    }
    EXPECT_EQ(set.Add(), -1);
    EXPECT_EQ(set.Count(), kUserToolbarCount);

    set.Remove(3);
    EXPECT_FALSE(set.Used(3));
    EXPECT_EQ(set.Add(), 3);

    set.AddCommand(3, ID_FILE_SAVE);
    set.AddCommand(3, ID_EDIT_COPY);
    set.AddCommand(3, ID_FILE_SAVE);
    EXPECT_EQ(set.At(3).commands, (std::vector<int>{ID_FILE_SAVE, ID_EDIT_COPY}));
    set.RemoveCommand(3, ID_FILE_SAVE);
    EXPECT_EQ(set.At(3).commands, (std::vector<int>{ID_EDIT_COPY}));

    // Ids outside the range stand for no toolbar, and nothing is written there.
    EXPECT_EQ(UserToolbarSet::SlotOf(ID_VIEW_USER_TOOLBAR1 - 1), -1);
    EXPECT_EQ(UserToolbarSet::SlotOf(ID_VIEW_USER_TOOLBAR10 + 1), -1);
    set.Remove(kUserToolbarCount);
    set.AddCommand(-1, ID_FILE_SAVE);
    EXPECT_EQ(set.Count(), kUserToolbarCount);
}
