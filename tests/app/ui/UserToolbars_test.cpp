// A user toolbar as a user makes it: "&Customize..." makes and names it and
// puts commands on it; it appears with those buttons, the toolbar menus offer
// it checked, its command hides and shows it, and removing it in the dialog
// takes it away. Cancel changes nothing.
#include "app/UserToolbars.h"
#include "app/ui/CustomizeDialog.h"
#include "base/CommandIds.h"

#include "support/ui/AppFixture.h"
#include "support/ui/Shots.h"

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

QToolBar* BarNamed(CMainFrame& frame, const QString& title)
{
    for (QToolBar* bar : frame.findChildren<QToolBar*>())
        if (bar->windowTitle() == title) return bar;
    return nullptr;
}

void ChooseCommand(QListWidget* list, int id)
{
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->data(Qt::UserRole).toInt() == id) list->setCurrentRow(row);
}

// The entries that follow the standard toolbar's entry in a toolbar menu.
QStringList ShownToolbarEntries(QMenu* menu)
{
    QStringList texts;
    emit menu->aboutToShow();
    for (QAction* a : menu->actions())
        if (UserToolbarSet::SlotOf(a->data().toInt()) >= 0 && a->isVisible())
            texts << a->text() + (a->isChecked() ? "*" : "");
    return texts;
}

QMenu* ViewToolbarPopup(CMainFrame& frame)
{
    for (QMenu* menu : frame.findChildren<QMenu*>())
        for (QAction* a : menu->actions())
            if (a->data().toInt() == ID_VIEW_TOOLBAR && menu->title() == QStringLiteral("ﾂｰﾙ ﾊﾞｰ(&T)")) return menu;
    return nullptr;
}

} // namespace

using UserToolbars = AppFixture;

TEST_F(UserToolbars, MadeInCustomizeShownInTheMenusToggledAndRemoved)
{
    Start();
    Frame().ExecDialog = [](QDialog& dialog) {
        auto* customize = qobject_cast<CustomizeDialog*>(&dialog);
        if (!customize) return static_cast<int>(QDialog::Rejected);
        customize->NewToolbar();
        // The user names it in the table and fills it on the command tab.
        QTableWidget* table = customize->ToolbarTable();
        table->item(table->rowCount() - 1, 0)->setText(QStringLiteral("よく使う & 保存"));
        EXPECT_EQ(customize->ButtonBarChoice()->currentText(), QStringLiteral("よく使う & 保存"));
        for (int id : {ID_FILE_SAVE, ID_TAG_TABLE, ID_FILE_SAVE}) {
            ChooseCommand(customize->CommandList(), id);
            customize->AddSelectedCommand();
        }
        EXPECT_EQ(customize->ButtonList()->count(), 2);
        customize->findChild<QTabWidget*>()->setCurrentIndex(1);
        SaveShot(customize, QStringLiteral("customize-user-toolbar"));
        return static_cast<int>(QDialog::Accepted);
    };
    Frame().DispatchCommand(ID_VIEW_CUSTOMIZE);

    QToolBar* bar = BarNamed(Frame(), QStringLiteral("よく使う & 保存"));
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->actions().size(), 2);
    EXPECT_EQ(bar->actions()[0], Frame().Action(ID_FILE_SAVE));
    EXPECT_EQ(bar->actions()[1], Frame().Action(ID_TAG_TABLE));
    EXPECT_FALSE(bar->isHidden());
    SaveShot(&Frame(), QStringLiteral("frame-user-toolbar"));

    // Both toolbar menus offer it, checked while it shows; its "&" stays a character.
    QMenu* popup = ViewToolbarPopup(Frame());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(ShownToolbarEntries(popup), QStringList{QStringLiteral("よく使う && 保存*")});
    Frame().DispatchCommand(ID_VIEW_USER_TOOLBAR1);
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(ShownToolbarEntries(popup), QStringList{QStringLiteral("よく使う && 保存")});
    Frame().DispatchCommand(ID_VIEW_USER_TOOLBAR1);
    EXPECT_FALSE(bar->isHidden());

    // Cancel leaves it as it is; removing it in the dialog takes it away.
    Frame().ExecDialog = [](QDialog& dialog) {
        auto* customize = qobject_cast<CustomizeDialog*>(&dialog);
        if (customize) customize->NewToolbar();
        return static_cast<int>(QDialog::Rejected);
    };
    Frame().DispatchCommand(ID_VIEW_CUSTOMIZE);
    EXPECT_EQ(ShownToolbarEntries(popup).size(), 1);
    Frame().ExecDialog = [](QDialog& dialog) {
        auto* customize = qobject_cast<CustomizeDialog*>(&dialog);
        if (!customize) return static_cast<int>(QDialog::Rejected);
        QTableWidget* table = customize->ToolbarTable();
        table->setCurrentCell(0, 0);
        customize->RemoveSelectedToolbar(); // the standard toolbar stays
        EXPECT_EQ(table->rowCount(), 2);
        table->setCurrentCell(1, 0);
        customize->RemoveSelectedToolbar();
        EXPECT_EQ(table->rowCount(), 1);
        return static_cast<int>(QDialog::Accepted);
    };
    Frame().DispatchCommand(ID_VIEW_CUSTOMIZE);
    EXPECT_EQ(BarNamed(Frame(), QStringLiteral("よく使う & 保存")), nullptr);
    EXPECT_TRUE(ShownToolbarEntries(popup).isEmpty());
    Frame().UpdateCommands();
    EXPECT_FALSE(Frame().Action(ID_VIEW_USER_TOOLBAR1)->isEnabled());
}
