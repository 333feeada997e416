// The FTP page's item commands as the user meets them: a right click on
// empty space, local changes to a file a batch is sending, and the DOT
// switch while a batch runs.
#include "ftp/page/FtpPageFixture.h"

#include <QApplication>
#include <QContextMenuEvent>

namespace {
using namespace ftppagetest;

bool Enabled(FtpPanel& panel, int id)
{
    CommandState state;
    EXPECT_TRUE(panel.OnUpdateCommand(id, state)) << id;
    return state.enabled;
}

void RightClick(FtpFileSide& side, const QPoint& at)
{
    QWidget* viewport = side.List()->Details()->viewport();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &event);
}

TEST_F(FtpPanelServer, ARightClickOnEmptySpaceLeavesOnlyTheFolderCommands)
{
    auto panel = MakePanel();
    Connect(*panel);
    int menus = 0;
    QObject::connect(panel.get(), &FtpPanel::ContextMenuRequested, [&] { ++menus; });
    struct Case { FtpFileSide* side; std::string name; std::vector<int> itemIds; int mkdir; };
    const Case cases[] = {
        {&panel->Local(), "a.html", {ID_FTP_LOCAL_UPLOAD, ID_FTP_LOCAL_RENAME, ID_FTP_LOCAL_DELETE, ID_FTP_LOCAL_EDIT,
                                     ID_FTP_LOCAL_PROPERTIES}, ID_FTP_LOCAL_MKDIR},
        {&panel->Remote(), "r1.txt", {ID_FTP_REMOTE_DOWNLOAD, ID_FTP_REMOTE_RENAME, ID_FTP_REMOTE_DELETE,
                                      ID_FTP_REMOTE_CHMOD}, ID_FTP_REMOTE_MKDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTreeView* view = c.side->List()->Details();
        Select(*c.side, {c.name});
        RightClick(*c.side, view->visualRect(c.side->Model()->index(RowOf(*c.side, c.name), 0)).center());
        for (int id : c.itemIds) EXPECT_TRUE(Enabled(*panel, id)) << id;
        RightClick(*c.side, QPoint(5, view->viewport()->height() - 5)); // below the last row
        EXPECT_TRUE(c.side->SelectedRows().empty());
        for (int id : c.itemIds) EXPECT_FALSE(Enabled(*panel, id)) << id;
        EXPECT_TRUE(Enabled(*panel, c.mkdir));
    }
    EXPECT_EQ(menus, 4);
}

// While a batch sends a file, renaming or deleting it here is refused with
// a message; other files can still go. The DOT switch takes effect when
// the batch ends.
TEST_F(FtpPanelServer, WhileABatchRunsTheSentFileStaysAndTheDotSwitchWaits)
{
    PrivateServer own(2 << 20);
    ASSERT_TRUE(own.Started());
    own.Use(settings->Accounts[0]);
    settings->Accounts[0].Protocol = static_cast<int>(FtpProtocol::Ftp); // the private server speaks plain FTP
    WriteFileBytes(local.File("big.bin"), RandomBytes(8 << 20, 31));
    WriteFileBytes(own.Home() + ".hidden", "x");
    settings->DOT_VIEW = 0;
    auto panel = MakePanel();
    Connect(*panel);
    Select(panel->Local(), {"big.bin", "folder"});
    panel->UploadSelection();
    ASSERT_TRUE(panel->Busy());

    for (int id : {ID_FTP_LOCAL_DELETE, ID_FTP_LOCAL_RENAME}) {
        Select(panel->Local(), {"big.bin"});
        panel->OnCommand(id);
        ASSERT_EQ(prompt.Messages().size(), 1u) << id;
        EXPECT_THAT(prompt.Messages()[0], HasSubstr("転送中のファイルは変更できません\nbig.bin"));
        EXPECT_TRUE(prompt.asked.size() == 1) << "no question before the refusal";
        prompt.asked.clear();
    }
    EXPECT_TRUE(std::filesystem::exists(local.File("big.bin")));
    prompt.deleteAnswers = {ItemAnswer::Skip};
    Select(panel->Local(), {"a.html"});
    panel->OnCommand(ID_FTP_LOCAL_DELETE);
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0].kind, "delete");

    panel->OnCommand(ID_FTP_DOT_VIEW);
    EXPECT_EQ(settings->DOT_VIEW, 1);
    ASSERT_TRUE(panel->Busy());
    EXPECT_EQ(RowOf(panel->Remote(), ".hidden"), -1);
    ASSERT_TRUE(WaitUntil([&] { return !panel->Busy() && !panel->Queue().HasUnfinished(); }, 60000));
    ASSERT_TRUE(Idle(*panel));
    EXPECT_NE(RowOf(panel->Remote(), ".hidden"), -1);
    EXPECT_EQ(ReadFileBytes(own.Home() + "big.bin"), RandomBytes(8 << 20, 31));
}

} // namespace
