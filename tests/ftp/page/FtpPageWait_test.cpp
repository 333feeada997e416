// The FTP page while it waits for a server that does not answer, and the
// log's long lines.
#include "ftp/page/FtpPageFixture.h"

#include "ftp/FtpTexts.h"

#include <QApplication>

#include <csignal>

namespace {
using namespace ftppagetest;

// A server that stops answering (the process is stopped, its port still
// takes the connection): the page shows that it waits, and 切断 ends the wait.
TEST_F(FtpPanelServer, AServerThatStopsAnsweringShowsTheWaitAndDisconnectEndsIt)
{
    PrivateServer own;
    ASSERT_TRUE(own.Started());
    own.Use(settings->Accounts[0]);
    settings->Accounts[0].Protocol = static_cast<int>(FtpProtocol::Ftp); // the private server speaks plain FTP
    const pid_t pid = std::atoi(own.Value("pid").c_str());
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    auto panel = MakePanel();
    ASSERT_TRUE(panel->ConnectCurrent());
    EXPECT_FALSE(panel->BusySignShown()); // a quick reply shows nothing
    const bool shown = WaitUntil([&] { return panel->BusySignShown(); }, 5000);
    EXPECT_TRUE(shown);
    EXPECT_EQ(panel->cursor().shape(), Qt::BusyCursor);
    EXPECT_TRUE(panel->Progress->Waiting());
    CommandState state;
    ASSERT_TRUE(panel->OnUpdateCommand(ID_FTP_DISCONNECT, state));
    EXPECT_TRUE(state.enabled);
    // 切断 ends the wait at once, not at the time-out.
    const auto before = std::chrono::steady_clock::now();
    panel->OnCommand(ID_FTP_DISCONNECT);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(3));
    EXPECT_TRUE(WaitUntil([&] { return !panel->Busy(); }, 5000));
    EXPECT_FALSE(panel->Connected());
    EXPECT_FALSE(panel->BusySignShown());
    EXPECT_NE(panel->cursor().shape(), Qt::BusyCursor);
    ::kill(pid, SIGCONT);
    EXPECT_TRUE(prompt.Messages().empty());
}

// An FTPS login to a server without TLS: the refusal is said in the log in
// full, wrapped at the log's edge.
TEST_F(FtpPanelServer, ALongLogLineWrapsAtTheLogsEdge)
{
    PrivateServer own;
    ASSERT_TRUE(own.Started());
    own.Use(settings->Accounts[0]);
    settings->Accounts[0].Protocol = static_cast<int>(FtpProtocol::Ftps);
    auto panel = MakePanel();
    panel->resize(220, 520); // narrower than the refusal
    ASSERT_TRUE(panel->ConnectCurrent());
    ASSERT_TRUE(Idle(*panel, 30000));
    EXPECT_FALSE(panel->Connected());
    QApplication::processEvents();
    const QFontMetrics metrics = panel->Log->fontMetrics();
    const int edge = panel->Log->viewport()->width();
    int wrapped = 0;
    bool refusal = false;
    for (int i = 0; i < panel->Log->count(); ++i) {
        QListWidgetItem* item = panel->Log->item(i);
        const QRect rect = panel->Log->visualItemRect(item);
        EXPECT_LE(rect.right(), edge) << item->text().toStdString();
        if (item->text().contains(QString::fromUtf8(ftptext::kTlsNotOffered))) refusal = true;
        if (metrics.horizontalAdvance(item->text()) <= edge) continue;
        ++wrapped;
        EXPECT_GE(rect.height(), 2 * metrics.lineSpacing()) << item->text().toStdString();
    }
    EXPECT_TRUE(refusal);
    EXPECT_GT(wrapped, 0);
}

} // namespace
