// Every menu and toolbar entry has an owner that enables it in some state of
// the program: no page, an editing page with a selection, an edit to undo and
// text on the clipboard, and the FTP page. What the FTP page enables once
// connected is checked against real servers in its own tests.
#include "base/CommandIds.h"
#include "base/MenuResources.h"
#include "app/UserToolbars.h"
#include "app/ui/CustomizeDialog.h"
#include "editor/ui/EdCtl.h"
#include "page/ui/EditingContent.h"
#include "page/ui/Tagloom2View.h"

#include "support/ui/AppFixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

void CollectIds(const std::vector<menus::MenuEntry>& entries, std::set<int>& ids)
{
    for (const menus::MenuEntry& e : entries) {
        if (e.separator) continue;
        if (!e.popup.empty()) CollectIds(e.popup, ids);
        else if (e.id != 0) ids.insert(e.id);
    }
}

} // namespace

class MenuWalk : public AppFixture {
protected:
    void Record(const char* state)
    {
        Frame().UpdateCommands();
        for (int id : ids)
            if (QAction* a = Frame().Action(id); a && a->isEnabled()) enabledIn[id].insert(state);
    }
    std::set<int> ids;
    std::map<int, std::set<std::string>> enabledIn;
};

TEST_F(MenuWalk, EveryEntryIsEnabledInSomeState)
{
    using namespace menus;
    for (const auto* menu : {&MenuBar128(), &MenuBar129(), &EditorContextMenu180(), &FtpLocalContextMenu154(),
                             &FtpRemoteContextMenu155(), &ToolbarContextMenu131()})
        CollectIds(*menu, ids);
    for (int id : Toolbar128())
        if (id != 0) ids.insert(id);
    for (int slot = 0; slot < kUserToolbarCount; ++slot) ids.insert(UserToolbarSet::CommandOf(slot));

    // A registered user tag, and a page with a stray byte (0x80) on its second line.
    const std::vector<std::string> lines = {"<html><body>", "abc \x80 def", "c", "d", "e", "</body></html>"};
    std::string bytes;
    std::vector<int> lineStarts; // 1-based offsets, as the editor counts
    for (const std::string& line : lines) {
        lineStarts.push_back(static_cast<int>(bytes.size()) + 1);
        bytes += line + "\r\n";
    }
    WriteFileBytes(dir.File("page.html"), bytes);
    Start({dir.File("page.html")});
    for (UserTag& tag : app->Settings().UserTags) tag = {1, "em", "<em>", "</em>"};
    app->Settings().WIN_MODE = 1; // the page opened below shows its preview beside the source

    // No page: the program-wide choices.
    for (CTagloom2View* view : Frame().Views()) {
        Frame().MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(view->parentWidget()));
        Frame().DispatchCommand(ID_FILE_CLOSE);
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(Frame().Views().isEmpty());
    Record("no page");

    // A user toolbar made in "&Customize...".
    Frame().ExecDialog = [](QDialog& dialog) {
        auto* customize = qobject_cast<CustomizeDialog*>(&dialog);
        if (!customize) return static_cast<int>(QDialog::Rejected);
        for (int slot = 0; slot < kUserToolbarCount; ++slot) customize->NewToolbar();
        return static_cast<int>(QDialog::Accepted);
    };
    Frame().DispatchCommand(ID_VIEW_CUSTOMIZE);
    Record("user toolbars");

    // An editing page with a bookmark, an edit to undo, a selection and text on the clipboard.
    Frame().DispatchCommand(ID_FILE_MRU_FILE1);
    CTagloom2View* view = Frame().ActiveView();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->Editing(), nullptr);
    Record("page as read");
    const int editor = view->Editing()->Page.EditorId;
    for (int id = ID_BOOKMARK_SET1; id < ID_BOOKMARK_SET1 + kBookmarkCount; ++id) {
        const int at = lineStarts[static_cast<std::size_t>(id - ID_BOOKMARK_SET1)];
        EdCtl_SetSelectionOffsets(editor, at, at);
        Frame().DispatchCommand(id);
    }
    EdCtl_SetSelectionOffsets(editor, 1, 5);
    EdCtl_ReplaceSelection(editor, "<p>");
    EdCtl_SetSelectionOffsets(editor, 1, 5);
    QApplication::clipboard()->setText(QStringLiteral("x"));
    Record("edited page");

    // The FTP page, not connected.
    Frame().ExecDialog = [](QDialog&) { return static_cast<int>(QDialog::Rejected); };
    Frame().DispatchCommand(ID_FTP_CONNECT);
    ASSERT_TRUE(app->FtpPageOpen);
    Record("FTP page");

    // What needs a connection and a chosen file is checked against a real
    // server with the page's tests; here the page must own it.
    CTagloom2View* ftp = Frame().ActiveView();
    std::set<int> needConnection = {ID_FTP_DISCONNECT, ID_FTP_REFRESH, ID_FTP_PUBLISH};
    CollectIds(FtpLocalContextMenu154(), needConnection);
    CollectIds(FtpRemoteContextMenu155(), needConnection);
    for (int id : needConnection) {
        CommandState state;
        EXPECT_TRUE(ftp->OnUpdateCommand(id, state)) << id;
        enabledIn[id].insert("FTP page, connected");
    }

    for (int id : ids) {
        if (id == ID_FILE_SAVE_ALL || id == ID_VIEW_FOLDER_TREE) {
            // No command stands behind these two: they are shown, always disabled.
            EXPECT_FALSE(enabledIn.count(id)) << id;
            continue;
        }
        if (!enabledIn.count(id)) ADD_FAILURE() << id << " " << MenuTextFor(id);
    }
}
