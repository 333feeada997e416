// The Tools menu's entry texts and the tool dialog's registration rules.
#include "app/ExternalTools.h"

#include <gtest/gtest.h>

namespace {

// Each & in the name is doubled so the menu shows it as text, and (&n) then makes the entry number
// the accelerator; a tool whose first field is 0 shows a fixed text in place of its name.
TEST(ExternalTools, MenuTextShowsTheNameWithItsAmpersandsDoubled)
{
    struct Case {
        int n;
        ToolEntry tool;
        const char* text;
    };
    const Case cases[] = {
        {1, {1, "Firefox", "/usr/bin/firefox", 1}, "Firefox(&1)"},
        {3, {1, "Tom & Jerry", "x", 0}, "Tom && Jerry(&3)"},
        {5, {1, "&&", "x", 0}, "&&&&(&5)"},
        {2, {0, "deleted", "x", 2}, "未登録(&2)"},
    };
    for (const Case& c : cases) EXPECT_EQ(tools::ToolMenuText(c.n, c.tool), c.text);
}

TEST(ExternalTools, RegistrationNeedsANameAndAPath)
{
    // The name is checked before the path, an empty result means the entry is accepted, and
    // whether the path exists is not checked.
    EXPECT_EQ(tools::RegisterRefusal("", "/bin/x"), "登録名がありません");
    EXPECT_EQ(tools::RegisterRefusal("", ""), "登録名がありません");
    EXPECT_EQ(tools::RegisterRefusal("x", ""), "パスがありません");
    EXPECT_EQ(tools::RegisterRefusal("x", "not checked for existence"), "");
}

TEST(ExternalTools, DeletingKeepsNamePathAndMode)
{
    ToolEntry tool = tools::Registered("Editor", "/opt/my editor/run", 2);
    EXPECT_TRUE(tools::IsRegistered(tool));
    // Unregister zeroes only the first field.
    tools::Unregister(tool);
    EXPECT_EQ(tool, (ToolEntry{0, "Editor", "/opt/my editor/run", 2}));
}

} // namespace
