// "接続" (32913) in the running program: it opens the one FTP window and
// its account list, a second "接続" brings the same window to the front,
// the FTP commands reach the page, and its right-click menus show the page's
// state.
#include "base/CommandIds.h"
#include "base/MenuResources.h"
#include "page/ui/Tagloom2View.h"
#include "ftp/ui/AccountListDialog.h"
#include "ftp/ui/FtpPanel.h"

#include "support/ui/AppFixture.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <gtest/gtest.h>

class FtpPageApp : public AppFixture {};

TEST_F(FtpPageApp, ConnectOpensOneFtpWindowWithItsAccountListAndMenus)
{
    Start();
    int dialogs = 0;
    Frame().ExecDialog = [&](QDialog& dialog) {
        if (qobject_cast<AccountListDialog*>(&dialog)) ++dialogs;
        return static_cast<int>(QDialog::Rejected);
    };
    const int before = static_cast<int>(Frame().MdiArea()->subWindowList().size());
    Frame().DispatchCommand(ID_FTP_CONNECT);
    ASSERT_TRUE(app->FtpPageOpen);
    CTagloom2View* view = Frame().ActiveView();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->Ftp(), nullptr);
    EXPECT_EQ(dialogs, 1);

    // Back to another page, then "接続" again: the same FTP window comes to the front.
    Frame().DispatchCommand(ID_FILE_NEW);
    ASSERT_NE(Frame().ActiveView(), view);
    Frame().DispatchCommand(ID_FTP_CONNECT);
    EXPECT_EQ(Frame().ActiveView(), view);
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(static_cast<int>(Frame().MdiArea()->subWindowList().size()), before + 2);

    // The style commands reach the page, with their marks.
    Frame().DispatchCommand(ID_FTP_LIST_SMALL_ICONS);
    EXPECT_EQ(app->Settings().LIST_MODE, 2);
    Frame().UpdateCommands();
    EXPECT_TRUE(Frame().Action(ID_FTP_LIST_SMALL_ICONS)->isEnabled());
    EXPECT_TRUE(Frame().Action(ID_FTP_LIST_SMALL_ICONS)->isChecked());

    // A right click on the remote list pops menu 155 up, its entries in the page's state.
    auto* panel = qobject_cast<FtpPanel*>(view->Ftp()->Widget());
    ASSERT_NE(panel, nullptr);
    emit panel->ContextMenuRequested(QString::fromUtf8(menus::kFtpRemoteContextMenuName), QPoint(50, 50));
    QMenu* menu = Frame().ContextMenu(QString::fromUtf8(menus::kFtpRemoteContextMenuName));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    ASSERT_GE(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), QString::fromUtf8("このファイルをダウンロード(&D)"));
    EXPECT_FALSE(menu->actions()[0]->isEnabled()); // not connected
    menu->hide();

    // Closing the FTP window lets the next "接続" open a new one.
    Frame().MdiArea()->setActiveSubWindow(app->FtpPageFrame);
    Frame().DispatchCommand(ID_FILE_CLOSE);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(app->FtpPageOpen);
}
