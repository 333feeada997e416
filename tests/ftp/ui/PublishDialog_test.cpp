// The publish plan dialog: every kind of item with its box as the plan
// set it (a file changed on the server and a local deletion start
// unticked, the former with a warning), the count, and the plan given back
// with the user's ticks.
#include "ftp/ui/PublishDialog.h"

#include "support/ui/Shots.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

PublishItem Item(const std::string& path, PublishAction action, bool ticked, bool serverChanged = false)
{
    PublishItem item;
    item.path = path;
    item.action = action;
    item.ticked = ticked;
    item.serverChanged = serverChanged;
    return item;
}

TEST(PublishDialog, ShowsEachItemWithItsBoxAndGivesBackTheTicks)
{
    PublishPlan plan;
    plan.items = {Item("about.html", PublishAction::Changed, false, true), Item("css/site.css", PublishAction::New, true),
                  Item("index.html", PublishAction::Changed, true), Item("old.html", PublishAction::Deleted, false)};
    PublishDialog dialog(plan, QStringLiteral("/home/y/site/"), QStringLiteral("/public_html"));
    SaveShot(&dialog, QStringLiteral("publish-plan"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("サイトへ公開"));
    ASSERT_EQ(dialog.Items->topLevelItemCount(), 4);
    struct Row {
        const char* path;
        const char* action;
        Qt::CheckState box;
        bool warned;
    } const rows[] = {
        {"about.html", "変更", Qt::Unchecked, true},
        {"css/site.css", "新規", Qt::Checked, false},
        {"index.html", "変更", Qt::Checked, false},
        {"old.html", "ローカルで削除 (サーバから削除)", Qt::Unchecked, false},
    };
    for (int i = 0; i < 4; ++i) {
        const QTreeWidgetItem* item = dialog.Items->topLevelItem(i);
        EXPECT_EQ(item->text(0).toStdString(), rows[i].path);
        EXPECT_EQ(item->text(1).toStdString(), rows[i].action);
        EXPECT_EQ(item->checkState(0), rows[i].box) << rows[i].path;
        EXPECT_EQ(!item->text(2).isEmpty(), rows[i].warned) << rows[i].path;
    }
    EXPECT_EQ(dialog.Summary->text(), QStringLiteral("新規 1、変更 2、ローカルで削除 1、サーバ側で変更 1 — 2 件を公開"));

    dialog.Items->topLevelItem(0)->setCheckState(0, Qt::Checked);  // take the server's change over anyway
    dialog.Items->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    const PublishPlan back = dialog.Plan();
    EXPECT_TRUE(back.items[0].ticked);
    EXPECT_FALSE(back.items[1].ticked);
    EXPECT_TRUE(back.items[2].ticked);
    EXPECT_FALSE(back.items[3].ticked);
    EXPECT_EQ(dialog.Summary->text(), QStringLiteral("新規 1、変更 2、ローカルで削除 1、サーバ側で変更 1 — 2 件を公開"));

    for (int i = 0; i < 4; ++i) dialog.Items->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(dialog.Publish->isEnabled()); // nothing to publish
}

} // namespace
