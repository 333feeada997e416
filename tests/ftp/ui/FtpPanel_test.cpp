// The FTP page before any connection: every command is inert, the style
// and dot switches still work, the file operations are off, and a right
// click asks for menu 154 or 155.
#include "ftp/ui/FtpPanel.h"

#include "base/CommandIds.h"
#include "base/MenuResources.h"
#include "base/SettingsRecord.h"
#include "ftp/AccountSession.h"
#include "ftp/ui/FtpFileSide.h"
#include "ftp/ui/FtpListView.h"

#include "support/ScriptedPrompt.h"
#include "support/TempFolder.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QTreeView>
#include <gtest/gtest.h>

TEST(FtpPanelOffline, CommandsAreInertUntilConnectedAndRightClicksAskForTheirMenus)
{
    TempFolder program;
    // The settings record lives under a temp folder, and the panel is shown at a size so the list
    // viewports can take the menu events.
    SettingsRecord settings(program.File("tagloom2"), 1);
    ScriptedPrompt prompt;
    FtpPanel panel(settings, prompt);
    panel.resize(800, 600);
    panel.show();

    // With no account chosen there is nothing to connect.
    EXPECT_FALSE(panel.ConnectCurrent()); // no account
    for (int id : {ID_FTP_DISCONNECT, ID_FTP_REFRESH, ID_FTP_LOCAL_UPLOAD, ID_FTP_REMOTE_DOWNLOAD, ID_FTP_LOCAL_MKDIR,
                   ID_FTP_LOCAL_PROPERTIES, ID_FTP_REMOTE_MKDIR, ID_FTP_REMOTE_CHMOD}) {
        CommandState state;
        // The panel claims each command, reports it disabled and swallows it when run; the prompt
        // is never used.
        ASSERT_TRUE(panel.OnUpdateCommand(id, state)) << id;
        EXPECT_FALSE(state.enabled) << id;
        EXPECT_TRUE(panel.OnCommand(id)) << id;
    }
    EXPECT_TRUE(prompt.asked.empty());
    // With no session a job is refused.
    EXPECT_FALSE(panel.RunSessionJob([](RemoteSession&) {}, {}));

    // Styles and DOT work at any time and show their marks.
    panel.OnCommand(ID_FTP_LIST_LARGE_ICONS);
    // Large icons are stored as LIST_MODE 3 and applied to the local list, and the command reports
    // itself checked.
    EXPECT_EQ(settings.LIST_MODE, 3);
    EXPECT_EQ(panel.Local().List()->Style(), ListStyle::LargeIcons);
    CommandState mark;
    panel.OnUpdateCommand(ID_FTP_LIST_LARGE_ICONS, mark);
    EXPECT_TRUE(mark.checkable && mark.checked && mark.enabled);
    panel.OnCommand(ID_FTP_LIST_DETAILS);
    panel.OnCommand(ID_FTP_DOT_VIEW);
    EXPECT_EQ(settings.DOT_VIEW, 1);

    std::vector<std::string> asked;
    QObject::connect(&panel, &FtpPanel::ContextMenuRequested,
                     [&](const QString& name, const QPoint&) { asked.push_back(name.toStdString()); });
    for (FtpFileSide* side : {&panel.Local(), &panel.Remote()}) {
        QWidget* viewport = side->List()->Details()->viewport();
        // A mouse context event at the same point is sent to the details viewport of the local
        // side, then the remote side.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), viewport->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(viewport, &event);
    }
    // Each side asks for its own menu name, local first, then remote.
    EXPECT_EQ(asked, (std::vector<std::string>{menus::kFtpLocalContextMenuName, menus::kFtpRemoteContextMenuName}));
}
