// The user-tag registration rules and the texts a slot stores.
#include "html/UserTags.h"

#include "base/MenuResources.h"

#include <gtest/gtest.h>

namespace {

TEST(UserTags, RegisteringNeedsANameAndAStartText)
{
    // The name is checked before the start text, so with both empty only the missing-name message
    // comes back; an empty result means the pair can be registered.
    EXPECT_EQ(usertags::RegisterProblem("", "<b>"), "登録名がありません");
    EXPECT_EQ(usertags::RegisterProblem("", ""), "登録名がありません");
    EXPECT_EQ(usertags::RegisterProblem("署名", ""), "「開始タグ・定型文」は必須入力です。");
    EXPECT_EQ(usertags::RegisterProblem("署名", "x"), "");
}

TEST(UserTags, LineEndsAreStoredAsCrLf)
{
    EXPECT_EQ(usertags::WithCrLf("a\nb\n"), "a\r\nb\r\n");
    EXPECT_EQ(usertags::WithCrLf("a\r\nb"), "a\r\nb");
    // A lone CR becomes a CRLF too, while an existing CRLF stays one pair and is not doubled.
    EXPECT_EQ(usertags::WithCrLf("a\rb"), "a\r\nb");
    EXPECT_EQ(usertags::WithCrLf("\n\n"), "\r\n\r\n");
    EXPECT_EQ(usertags::Registered("署名", "山田\nyamada@example.jp", "</p>"),
              (UserTag{1, "署名", "山田\r\nyamada@example.jp", "</p>"}));
}

TEST(UserTags, SlotListAndMenuTexts)
{
    EXPECT_EQ(usertags::SlotText(1), "登録番号 01");
    EXPECT_EQ(usertags::SlotText(20), "登録番号 20");
    // Slots 1 to 9 take their digit, slot 10 takes 0 and later slots take letters (11 gives A, 20
    // gives J). An unregistered slot shows 未登録 whatever name it holds, and a literal & in a name
    // is doubled.
    EXPECT_EQ(menus::UserTagMenuText(11, true, "署名"), "署名(&A)");
    EXPECT_EQ(menus::UserTagMenuText(1, true, "見出し"), "見出し(&1)");
    EXPECT_EQ(menus::UserTagMenuText(3, false, "old"), "未登録(&3)");
    EXPECT_EQ(menus::UserTagMenuText(10, true, "A&B"), "A&&B(&0)");
    EXPECT_EQ(menus::UserTagMenuText(20, false, ""), "未登録(&J)");
}

} // namespace
