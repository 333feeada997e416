// A batch on the session controller's worker against the scripted fake server: its end
// and newest progress reach the interface thread, progress is coalesced,
// and Stop during a stalled transfer cancels and joins at once.
#include "ftp/ui/FtpSessionController.h"

#include "support/ScriptedPrompt.h"
#include "support/TempFolder.h"
#include "support/ftp/FakeSteps.h"
#include "support/ftp/RecordingListener.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

void PumpUntil(const std::function<bool()>& done, int ms = 10000)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) QApplication::processEvents(QEventLoop::AllEvents, 10);
}

FileRow File(const std::string& name, std::int64_t size)
{
    FileRow r;
    r.name = name;
    r.shown = name;
    r.size = size;
    return r;
}

Steps Retrieve(const std::string& name, const std::string& content, FakeData data = FakeData::Send)
{
    return {Pasv(), {.expect = "RETR " + name, .reply = "150 ok\r\n", .data = data, .payload = content,
                     .finalReply = data == FakeData::Send ? "226 Done.\r\n" : ""}};
}

struct Ends {
    int count = 0;
    bool upload = true;
    int end = -1;
    int transferred = -1;
};

class ControllerBatchTest : public ::testing::Test {
protected:
    void Watch(FtpSessionController& runner)
    {
        QObject::connect(&runner, &FtpSessionController::BatchFinished, [this](bool upload, int end, int transferred) {
            ends = {ends.count + 1, upload, end, transferred};
        });
        QObject::connect(&runner, &FtpSessionController::Progress, [this](quint64 size, quint64 bytes) {
            ++progressCalls;
            lastSize = size;
            lastBytes = bytes;
        });
    }

    TempFolder local;
    RecordingListener listener; // the worker's reports arrive on its thread; read after the join only
    ScriptedPrompt ui;
    FtpSessionController runner{listener, ui};
    FtpSession& session = runner.Session().Ftp();
    Ends ends;
    int progressCalls = 0;
    quint64 lastSize = 0;
    quint64 lastBytes = 0;
};

TEST_F(ControllerBatchTest, ABatchEndsOnTheInterfaceThreadWithCoalescedProgress)
{
    const std::string a(400000, 'a');
    const std::string b(300000, 'b');
    ScriptedFtpServer server(ScriptedFtpServer::AnonymousLogin() + Steps{Ok("TYPE I", "200 ok\r\n")}
                             + Retrieve("a", a) + Retrieve("b", b));
    ASSERT_TRUE(session.Login("127.0.0.1", "", "", server.Port(), true));
    Watch(runner);
    ASSERT_TRUE(runner.StartDownload({File("a", 400000), File("b", 300000)},
                                     {.askOverwrite = false, .transMode = 2, .localFolder = local.Path()}));
    EXPECT_TRUE(runner.Busy());
    EXPECT_FALSE(runner.StartDownload({File("a", 1)}, {})); // one batch at a time
    // Well over a hundred blocks move while the interface does not pump.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    PumpUntil([&] { return ends.count == 1; });
    EXPECT_EQ(ends.count, 1);
    EXPECT_FALSE(ends.upload);
    EXPECT_EQ(ends.end, static_cast<int>(BatchEnd::Completed));
    EXPECT_EQ(ends.transferred, 2);
    EXPECT_FALSE(runner.Busy());
    EXPECT_LE(progressCalls, 3);
    EXPECT_EQ(lastSize, 0u); // the newest state: between items after the last one
    // Nothing arrives after the end: the page has reset its bar by then.
    const int atEnd = progressCalls;
    PumpUntil([] { return false; }, 150);
    EXPECT_EQ(progressCalls, atEnd);
    EXPECT_EQ(ReadFileBytes(local.File("a")), a);
    EXPECT_EQ(ReadFileBytes(local.File("b")), b);
    EXPECT_EQ(FinishFake(session, server),
              LoginThen({"TYPE I", "PASV", "RETR a", "PASV", "RETR b"}));
}

TEST_F(ControllerBatchTest, StopDuringAStalledTransferCancelsAndJoinsAtOnce)
{
    ScriptedFtpServer server(ScriptedFtpServer::AnonymousLogin() + Steps{Ok("TYPE I", "200 ok\r\n")}
                             + Retrieve("stall", std::string(10000, 's'), FakeData::SendAndHang));
    ASSERT_TRUE(session.Login("127.0.0.1", "", "", server.Port(), true));
    session.SetTimeout(20000);
    WriteFileBytes(local.File("stall"), "old");
    Watch(runner);
    ASSERT_TRUE(runner.StartDownload({File("stall", 1000000), File("never", 5)},
                                     {.askOverwrite = false, .transMode = 2, .localFolder = local.Path()}));
    PumpUntil([&] { return lastBytes > 0; });
    ASSERT_GT(lastBytes, 0u);
    const auto start = std::chrono::steady_clock::now();
    runner.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_FALSE(runner.Busy());
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(ends.count, 0); // a stopped batch reports no end
    EXPECT_TRUE(ui.asked.empty());
    EXPECT_EQ(ReadFileBytes(local.File("stall")), "old");
    session.Logout();
    server.Join();
    const std::vector<std::string> commands = server.Commands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "RETR never"), 0);
}

} // namespace
