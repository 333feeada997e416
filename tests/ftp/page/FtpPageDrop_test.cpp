// Drag and drop on the FTP page's lists against a real server: rows from
// one list to the other, and files from the desktop's file manager.
#include "ftp/page/FtpPageFixture.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>

namespace {
using namespace ftppagetest;

// What the selected rows of `side` carry when the user drags them.
QMimeData* DragOf(FtpFileSide& side, const std::vector<std::string>& names)
{
    Select(side, names);
    return side.Model()->mimeData(side.List()->Details()->selectionModel()->selectedIndexes());
}

// The drag's enter and drop on the list's view, as the mouse delivers them;
// true when the list took the drop.
bool DropOn(FtpFileSide& side, QMimeData* data)
{
    std::unique_ptr<QMimeData> owned(data);
    QWidget* target = side.List()->Details()->viewport();
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &drop);
    EXPECT_EQ(enter.isAccepted(), drop.isAccepted());
    return drop.isAccepted();
}

TEST_F(FtpPanelServer, DropsBetweenTheListsAndFromTheDesktopTransferThroughTheQueue)
{
    auto panel = MakePanel();
    Connect(*panel);
    const auto done = [&] { return WaitUntil([&] { return !panel->Busy() && !panel->Queue().HasUnfinished(); }, 30000); };
    const std::string there = server.home + folder + "/";

    // Local rows on the remote list upload; on their own list they are refused.
    EXPECT_FALSE(DropOn(panel->Local(), DragOf(panel->Local(), {"a.html"})));
    ASSERT_TRUE(DropOn(panel->Remote(), DragOf(panel->Local(), {"a.html", "b.bin"})));
    ASSERT_TRUE(done());
    EXPECT_EQ(ReadFileBytes(there + "a.html"), RandomBytes(3000, 1));
    EXPECT_EQ(ReadFileBytes(there + "b.bin"), RandomBytes(300000, 2));

    // Remote rows on the local list download, asking before they replace.
    EXPECT_FALSE(DropOn(panel->Remote(), DragOf(panel->Remote(), {"r1.txt"})));
    ASSERT_TRUE(DropOn(panel->Local(), DragOf(panel->Remote(), {"r1.txt", "sub"})));
    ASSERT_TRUE(done());
    EXPECT_EQ(ReadFileBytes(local.File("r1.txt")), RandomBytes(1000, 11));
    EXPECT_TRUE(std::filesystem::is_directory(local.File("sub")));
    WriteFileBytes(local.File("r1.txt"), "mine");
    prompt.answers = {PromptAnswer::No};
    ASSERT_TRUE(DropOn(panel->Local(), DragOf(panel->Remote(), {"r1.txt"})));
    ASSERT_TRUE(done());
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_THAT(prompt.asked[0].text, HasSubstr("r1.txt"));
    EXPECT_EQ(ReadFileBytes(local.File("r1.txt")), "mine");

    // Files and a folder from the file manager, on either list, go to the
    // remote folder; an address that is not a local file is passed over.
    TempFolder desk;
    WriteFileBytes(desk.File("desk.txt"), "from the desktop");
    std::filesystem::create_directory(desk.File("deskdir"));
    WriteFileBytes(desk.File("deskdir/inner.txt"), "inside");
    auto* files = new QMimeData;
    files->setUrls({QUrl::fromLocalFile(QString::fromStdString(desk.File("desk.txt"))),
                    QUrl(QStringLiteral("https://example.org/page.html"))});
    ASSERT_TRUE(DropOn(panel->Local(), files));
    auto* folderDrop = new QMimeData;
    folderDrop->setUrls({QUrl::fromLocalFile(QString::fromStdString(desk.File("deskdir")))});
    ASSERT_TRUE(DropOn(panel->Remote(), folderDrop));
    ASSERT_TRUE(done());
    EXPECT_EQ(ReadFileBytes(there + "desk.txt"), "from the desktop");
    EXPECT_EQ(ReadFileBytes(there + "deskdir/inner.txt"), "inside");
    EXPECT_NE(RowOf(panel->Remote(), "deskdir"), -1);
    auto* web = new QMimeData;
    web->setUrls({QUrl(QStringLiteral("https://example.org/page.html"))});
    EXPECT_FALSE(DropOn(panel->Remote(), web));

    // Without a connection nothing is taken.
    panel->Disconnect();
    ASSERT_TRUE(Idle(*panel));
    auto* late = new QMimeData;
    late->setUrls({QUrl::fromLocalFile(QString::fromStdString(desk.File("desk.txt")))});
    EXPECT_FALSE(DropOn(panel->Remote(), late));
}

} // namespace
