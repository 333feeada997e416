// The FTP page's transfer queue, its 中止 button and a replace that a
// disconnect interrupts, driven as a user does against a real server (the
// test command's, or a throttled private one so a transfer is still running
// when the test acts).
#include "ftp/page/FtpPageFixture.h"

#include "ftp/TransferQueue.h"
#include "ftp/ui/TransferQueueModel.h"
#include "ftp/ui/TransferQueueView.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {
using namespace ftppagetest;

std::vector<std::string> States(const FtpPanel& panel)
{
    std::vector<std::string> states;
    for (const QueueItem& item : panel.Queue().Items())
        states.push_back(item.row.name + " " + queuetext::State(item.state));
    return states;
}

// A selection added while a batch runs waits its turn; an item that fails
// stays listed with its reason and goes through on a retry. The program's
// preview files are neither listed nor sent.
TEST_F(FtpPanelServer, TheQueueTakesSelectionsWhileRunningAndRetriesFailures)
{
    PrivateServer own(4 << 20);
    ASSERT_TRUE(own.Started());
    own.Use(settings->Accounts[0]);
    settings->Accounts[0].Protocol = static_cast<int>(FtpProtocol::Ftp); // the private server speaks plain FTP
    WriteFileBytes(local.File("big.bin"), RandomBytes(16 << 20, 21));
    WriteFileBytes(local.File("gone.txt"), "soon gone");
    WriteFileBytes(local.File("Tagview0000.html"), "preview");
    auto panel = MakePanel();
    Connect(*panel);
    EXPECT_EQ(RowOf(panel->Local(), "Tagview0000.html"), -1);

    Select(panel->Local(), {"big.bin"});
    panel->UploadSelection();
    ASSERT_TRUE(panel->Busy());
    EXPECT_TRUE(panel->CancelButton->isEnabled());
    EXPECT_EQ(panel->BottomTabs->currentWidget(), panel->QueueView);
    Select(panel->Local(), {"a.html", "gone.txt"});
    panel->UploadSelection();
    std::filesystem::remove(local.File("gone.txt"));
    EXPECT_EQ(panel->Queue().Items().size(), 3u);
    // Speed and time left show while the big file moves.
    ASSERT_TRUE(WaitUntil([&] { return !panel->QueueView->RateLabel()->text().isEmpty(); }, 20000));
    EXPECT_THAT(panel->QueueView->RateLabel()->text().toStdString(), HasSubstr("/s"));
    ASSERT_TRUE(WaitUntil([&] { return !panel->Busy() && !panel->Queue().HasUnfinished(); }, 60000));

    EXPECT_THAT(States(*panel), ::testing::ElementsAre("big.bin 完了", "a.html 完了", "gone.txt 失敗"));
    EXPECT_THAT(panel->Queue().Items()[2].reason, HasSubstr("gone.txt"));
    EXPECT_THAT(prompt.Messages(), ::testing::ElementsAre(HasSubstr("アップロード失敗\ngone.txt\n")));
    EXPECT_EQ(ReadFileBytes(own.Home() + "big.bin"), RandomBytes(16 << 20, 21));
    EXPECT_NE(RowOf(panel->Remote(), "a.html"), -1);

    WriteFileBytes(local.File("gone.txt"), "back again");
    panel->QueueView->RetryButton()->click();
    ASSERT_TRUE(WaitUntil([&] { return !panel->Busy() && !panel->Queue().HasUnfinished(); }, 30000));
    EXPECT_EQ(States(*panel).back(), "gone.txt 完了");
    EXPECT_EQ(ReadFileBytes(own.Home() + "gone.txt"), "back again");
    EXPECT_FALSE(std::filesystem::exists(own.Home() + "Tagview0000.html"));
    panel->QueueView->ClearButton()->click();
    EXPECT_TRUE(panel->Queue().Items().empty());
}

// 中止 (and Esc) stops the running batch at its next block and cancels what
// waits; a replaced file keeps its old content.
TEST_F(FtpPanelServer, CancelAndEscStopTheBatchAndKeepTheOldFile)
{
    PrivateServer own(2 << 20);
    ASSERT_TRUE(own.Started());
    own.Use(settings->Accounts[0]);
    settings->Accounts[0].Protocol = static_cast<int>(FtpProtocol::Ftp); // the private server speaks plain FTP
    WriteFileBytes(own.Home() + "big.bin", "the good old copy");
    WriteFileBytes(local.File("big.bin"), RandomBytes(24 << 20, 22));
    WriteFileBytes(local.File("zz.txt"), "after the big one in list order");
    auto panel = MakePanel();
    Connect(*panel);
    for (bool byEsc : {false, true}) {
        SCOPED_TRACE(byEsc ? "Esc" : "button");
        prompt.answers = {PromptAnswer::Yes};
        Select(panel->Local(), {"big.bin", "zz.txt"});
        panel->UploadSelection();
        ASSERT_TRUE(WaitUntil([&] { return panel->Progress->Pos() > 0; }, 20000));
        if (byEsc) {
            QApplication::setActiveWindow(panel.get());
            QTest::keyClick(panel->Local().List()->Details(), Qt::Key_Escape);
        } else {
            panel->CancelButton->click();
        }
        ASSERT_TRUE(WaitUntil([&] { return !panel->Busy(); }, 10000));
        EXPECT_TRUE(panel->Connected());
        EXPECT_EQ(ReadFileBytes(own.Home() + "big.bin"), "the good old copy");
        EXPECT_FALSE(std::filesystem::exists(own.Home() + batchtext::TemporaryName("big.bin")));
        EXPECT_FALSE(std::filesystem::exists(own.Home() + "zz.txt"));
        const std::vector<std::string> states = States(*panel);
        ASSERT_GE(states.size(), 2u);
        EXPECT_EQ(states[states.size() - 2], "big.bin 中止");
        EXPECT_EQ(states.back(), "zz.txt 中止");
        EXPECT_THAT(LogLines(*panel), Contains(HasSubstr(batchtext::kCancelled)));
        EXPECT_FALSE(panel->CancelButton->isEnabled());
    }
}

// A disconnect during a replace: the old file stays whole, QUIT goes out,
// and the log says 中止しました rather than a time-out.
TEST_F(FtpPanelServer, DisconnectDuringAReplaceKeepsTheOldFileAndSendsQuit)
{
    PrivateServer own(2 << 20);
    ASSERT_TRUE(own.Started());
    own.Use(settings->Accounts[0]);
    settings->Accounts[0].Protocol = static_cast<int>(FtpProtocol::Ftp); // the private server speaks plain FTP
    WriteFileBytes(own.Home() + "site.bin", "old and whole");
    WriteFileBytes(local.File("site.bin"), RandomBytes(48 << 20, 23));
    settings->ISCHKOVER = 0;
    auto panel = MakePanel();
    Connect(*panel);
    Select(panel->Local(), {"site.bin"});
    panel->UploadSelection();
    ASSERT_TRUE(WaitUntil([&] { return panel->Progress->Pos() > 0; }, 20000));
    panel->Disconnect();
    ASSERT_TRUE(Idle(*panel, 20000));
    EXPECT_FALSE(panel->Connected());
    EXPECT_EQ(ReadFileBytes(own.Home() + "site.bin"), "old and whole");
    const std::vector<std::string> log = LogLines(*panel);
    EXPECT_THAT(log, Contains(HasSubstr(batchtext::kCancelled)));
    EXPECT_THAT(log, Contains("<- QUIT"));
    EXPECT_THAT(log, ::testing::Not(Contains(HasSubstr("タイムアウト"))));
    EXPECT_TRUE(prompt.Messages().empty());
}

// Closing the page while a transfer runs asks first; "いいえ" keeps it going.
TEST_F(FtpPanelServer, ClosingDuringATransferAsksFirst)
{
    PrivateServer own(2 << 20);
    ASSERT_TRUE(own.Started());
    own.Use(settings->Accounts[0]);
    settings->Accounts[0].Protocol = static_cast<int>(FtpProtocol::Ftp); // the private server speaks plain FTP
    WriteFileBytes(local.File("big.bin"), RandomBytes(24 << 20, 24));
    auto panel = MakePanel();
    Connect(*panel);
    EXPECT_TRUE(panel->CanClose());
    EXPECT_TRUE(prompt.asked.empty());
    Select(panel->Local(), {"big.bin"});
    panel->UploadSelection();
    prompt.answers = {PromptAnswer::No, PromptAnswer::Yes};
    EXPECT_FALSE(panel->CanClose());
    EXPECT_TRUE(panel->Busy());
    EXPECT_TRUE(panel->CanClose());
    EXPECT_FALSE(panel->Busy());
    ASSERT_EQ(prompt.asked.size(), 2u);
    EXPECT_EQ(prompt.asked[0].kind, "yesno-default-no");
    EXPECT_THAT(prompt.asked[0].text, HasSubstr("転送を中止して閉じますか"));
}

// A refused login is said in a box, with the server's reply.
TEST_F(FtpPanelServer, AWrongPasswordIsShownWithTheServersReply)
{
    PrivateServer own; // a user with a password, whatever the suite's server is
    ASSERT_TRUE(own.Started());
    own.Use(settings->Accounts[0]);
    settings->Accounts[0].Protocol = static_cast<int>(FtpProtocol::Ftp); // the private server speaks plain FTP
    settings->Accounts[0].Password = "not the password";
    auto panel = MakePanel();
    ASSERT_TRUE(panel->ConnectCurrent());
    ASSERT_TRUE(Idle(*panel, 30000));
    EXPECT_FALSE(panel->Connected());
    ASSERT_EQ(prompt.Messages().size(), 1u);
    EXPECT_THAT(prompt.Messages()[0], HasSubstr("530"));
}

// The keys on the lists, as a user without a mouse would go.
TEST_F(FtpPanelServer, KeysOpenGoUpTransferRenameAndRefresh)
{
    auto panel = MakePanel();
    Connect(*panel);
    QApplication::setActiveWindow(panel.get());
    auto press = [&](FtpFileSide& side, const std::string& name, Qt::Key key) {
        QTreeView* view = side.List()->Details();
        Select(side, {name});
        if (!name.empty()) view->setCurrentIndex(side.Model()->index(RowOf(side, name), 0));
        view->setFocus();
        QTest::keyClick(view, key);
        ASSERT_TRUE(Idle(*panel));
    };
    press(panel->Local(), "folder", Qt::Key_Return);
    EXPECT_EQ(panel->LocalFolder(), local.Path() + "folder/");
    press(panel->Local(), "", Qt::Key_Backspace);
    EXPECT_EQ(panel->LocalFolder(), local.Path());
    press(panel->Remote(), "sub", Qt::Key_Return);
    EXPECT_EQ(panel->RemoteFolder(), remoteFolder + "sub/");
    press(panel->Remote(), "", Qt::Key_Backspace);
    EXPECT_EQ(panel->RemoteFolder(), remoteFolder);
    // Enter on a file transfers the selection.
    press(panel->Remote(), "r1.txt", Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return !panel->Busy() && !panel->Queue().HasUnfinished(); }, 30000));
    EXPECT_EQ(ReadFileBytes(local.File("r1.txt")), RandomBytes(1000, 11));
    prompt.itemChoices = {ItemChoice{ItemAnswer::Ok, "r1 by key.txt", 0}};
    press(panel->Remote(), "r1.txt", Qt::Key_F2);
    ASSERT_TRUE(Idle(*panel));
    EXPECT_TRUE(std::filesystem::exists(server.home + folder + "/r1 by key.txt"));
    std::filesystem::rename(server.home + folder + "/r2.bin", server.home + folder + "/r2 outside.bin");
    press(panel->Remote(), "", Qt::Key_F5);
    EXPECT_NE(RowOf(panel->Remote(), "r2 outside.bin"), -1);
    // The icon buttons have names a screen reader can say.
    EXPECT_EQ(panel->Local().Up->accessibleName().toStdString(), "上へ");
}

} // namespace
