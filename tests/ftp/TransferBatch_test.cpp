// Batch uploads and downloads against the scripted fake server, on the
// test's own thread with a scripted prompt: the overwrite question, unsafe
// remote names, a dropped connection and a cancel, each with the exact
// commands sent.
#include "ftp/TransferBatch.h"

#include "support/ScriptedPrompt.h"
#include "support/TempFolder.h"
#include "support/ftp/FakeSessionTest.h"
#include "support/ftp/FakeSteps.h"
#include "support/ftp/RecordingListener.h"
#include "support/ftp/ScriptedFtpServer.h"
#include "support/ftp/TestRows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <unistd.h>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

FileRow File(const std::string& name, std::int64_t size = 0)
{
    FileRow r = TestRow(name);
    r.size = size;
    return r;
}

FileRow Folder(const std::string& name) { return TestRow(name, true); }

Steps Listing(const std::string& lines)
{
    return {Ok("TYPE A", "200 ok\r\n"), Pasv(),
            {.expect = "LIST -a", .reply = "150 ok\r\n", .data = FakeData::Send, .payload = lines,
             .finalReply = "226 Done.\r\n"}};
}

Steps Store(const std::string& name, bool typeFirst = true)
{
    Steps s = {Pasv(), {.expect = "STOR " + name, .reply = "150 ok\r\n", .data = FakeData::Receive,
                        .finalReply = "226 Stored.\r\n"}};
    if (typeFirst) s.insert(s.begin(), Ok("TYPE I", "200 ok\r\n"));
    return s;
}

Steps Retrieve(const std::string& name, const std::string& content, bool typeFirst = true)
{
    Steps s = {Pasv(), {.expect = "RETR " + name, .reply = "150 ok\r\n", .data = FakeData::Send, .payload = content,
                        .finalReply = "226 Done.\r\n"}};
    if (typeFirst) s.insert(s.begin(), Ok("TYPE I", "200 ok\r\n"));
    return s;
}

class RecordingProgress : public TransferProgress {
public:
    std::vector<std::uint64_t> started;
    std::uint64_t last = 0;
    std::function<void()> onMoved;
    void ItemStarted(std::uint64_t size) override { started.push_back(size); }
    void Moved(std::uint64_t bytes) override
    {
        last = bytes;
        if (onMoved) onMoved();
    }
};

class TransferBatchFake : public FakeSessionTest {
protected:
    TransferBatch Batch(bool askOverwrite)
    {
        return TransferBatch(session, prompt, progress,
                             {.askOverwrite = askOverwrite, .transMode = 2, .localFolder = local.Path()});
    }

    TempFolder local;
    ScriptedPrompt prompt;
    RecordingProgress progress;
};

struct OverwriteCase {
    bool ask;
    bool exists;
    PromptAnswer answer;
    bool transfers;
};

const OverwriteCase kOverwriteCases[] = {
    {false, true, PromptAnswer::Yes, true}, {true, false, PromptAnswer::Yes, true},
    {true, true, PromptAnswer::Yes, true},  {true, true, PromptAnswer::No, false},
};

TEST_F(TransferBatchFake, UploadAsksBeforeOverwritingOnlyWhenTheCheckIsOn)
{
    for (const OverwriteCase& c : kOverwriteCases) {
        SCOPED_TRACE(testing::Message() << c.ask << c.exists << (c.answer == PromptAnswer::Yes));
        prompt = ScriptedPrompt();
        WriteFileBytes(local.File("a.bin"), "new bytes");
        const std::string listing = c.exists ? "-rw-r--r-- 1 u g 3 Jan 1 2020 a.bin\r\n"
                                             : "-rw-r--r-- 1 u g 3 Jan 1 2020 other.bin\r\n";
        Steps steps = ScriptedFtpServer::AnonymousLogin();
        std::vector<std::string> expected;
        if (c.ask) {
            steps = steps + Listing(listing);
            expected = {"TYPE A", "PASV", "LIST -a"};
        }
        if (c.transfers) {
            steps = steps + Store("a.bin");
            expected.insert(expected.end(), {"TYPE I", "PASV", "STOR a.bin"});
        }
        ScriptedFtpServer server(steps);
        ASSERT_TRUE(Connect(server));
        if (c.ask && c.exists) prompt.answers.push_back(c.answer);
        const BatchResult result = Batch(c.ask).Upload({File("a.bin", 9)});
        EXPECT_EQ(result.end, BatchEnd::Completed);
        EXPECT_EQ(result.transferred, c.transfers ? 1 : 0);
        EXPECT_THAT(Finish(server), ElementsAreArray(LoginThen(expected)));
        EXPECT_EQ(server.Received(), c.transfers ? "new bytes" : "");
        std::vector<std::string> asked;
        for (const auto& a : prompt.asked) asked.push_back(a.text);
        if (c.ask && c.exists)
            EXPECT_THAT(asked, ElementsAre("同名のファイルa.binが存在します。上書きしますか？"));
        else
            EXPECT_THAT(asked, IsEmpty());
    }
}

TEST_F(TransferBatchFake, DownloadAsksBeforeOverwritingAnExistingLocalFile)
{
    for (const OverwriteCase& c : kOverwriteCases) {
        SCOPED_TRACE(testing::Message() << c.ask << c.exists << (c.answer == PromptAnswer::Yes));
        prompt = ScriptedPrompt();
        ::unlink(local.File("a.bin").c_str());
        if (c.exists) WriteFileBytes(local.File("a.bin"), "old");
        ScriptedFtpServer server(ScriptedFtpServer::AnonymousLogin()
                                 + (c.transfers ? Retrieve("a.bin", "remote bytes") : Steps{}));
        ASSERT_TRUE(Connect(server));
        if (c.ask && c.exists) prompt.answers.push_back(c.answer);
        const BatchResult result = Batch(c.ask).Download({File("a.bin", 12)});
        EXPECT_EQ(result.transferred, c.transfers ? 1 : 0);
        EXPECT_THAT(Finish(server),
                    ElementsAreArray(LoginThen(c.transfers ? std::vector<std::string>{"TYPE I", "PASV", "RETR a.bin"}
                                                       : std::vector<std::string>{})));
        EXPECT_EQ(ReadFileBytes(local.File("a.bin")), c.transfers ? "remote bytes" : "old");
        EXPECT_EQ(prompt.asked.size(), c.ask && c.exists ? 1u : 0u);
    }
}

TEST_F(TransferBatchFake, UploadSkipsFoldersAndKeepsListOrder)
{
    WriteFileBytes(local.File("b.txt"), "bbb");
    WriteFileBytes(local.File("a.txt"), "aa");
    ScriptedFtpServer server(ScriptedFtpServer::AnonymousLogin() + Store("b.txt") + Store("a.txt", false));
    ASSERT_TRUE(Connect(server));
    const BatchResult result = Batch(false).Upload({File("b.txt", 3), Folder("sub"), File("a.txt", 2)});
    EXPECT_EQ(result.transferred, 2);
    EXPECT_THAT(Finish(server),
                ElementsAreArray(LoginThen({"TYPE I", "PASV", "STOR b.txt", "PASV", "STOR a.txt"})));
    EXPECT_EQ(server.Received(), "bbbaa");
    EXPECT_THAT(progress.started, ElementsAre(0u, 3u, 0u, 0u, 2u, 0u));
    EXPECT_THAT(prompt.asked, IsEmpty());
}

TEST_F(TransferBatchFake, DownloadAcceptsOnlyNamesThatStayInTheFolder)
{
    ScriptedFtpServer server(ScriptedFtpServer::AnonymousLogin() + Retrieve("ok.txt", "fine"));
    ASSERT_TRUE(Connect(server));
    const BatchResult result =
        Batch(true).Download({File("../escape"), File("a/b"), File("link -> /etc/passwd"), File(".."), File("ok.txt")});
    EXPECT_EQ(result.transferred, 1);
    EXPECT_THAT(Finish(server), ElementsAreArray(LoginThen({"TYPE I", "PASV", "RETR ok.txt"})));
    EXPECT_THAT(prompt.Messages(), ElementsAre("不正なファイル名です： ../escape", "不正なファイル名です： a/b",
                                               "不正なファイル名です： link -> /etc/passwd",
                                               "不正なファイル名です： .."));
    EXPECT_EQ(listener.Errors().size(), 4u);
    EXPECT_EQ(ReadFileBytes(local.File("ok.txt")), "fine");
}

TEST_F(TransferBatchFake, RefusedItemShowsItsMessageAndTheBatchGoesOn)
{
    ScriptedFtpServer server(ScriptedFtpServer::AnonymousLogin()
                             + Steps{Ok("TYPE I", "200 ok\r\n"), Pasv(), Ok("RETR gone", "550 No such file.\r\n")}
                             + Retrieve("here", "data", false));
    ASSERT_TRUE(Connect(server));
    const BatchResult result = Batch(false).Download({File("gone"), File("here")});
    EXPECT_EQ(result.end, BatchEnd::Completed);
    EXPECT_EQ(result.transferred, 1);
    EXPECT_THAT(prompt.Messages(), ElementsAre("ダウンロード失敗"));
    EXPECT_THAT(Finish(server), ElementsAreArray(LoginThen({"TYPE I", "PASV", "RETR gone", "PASV", "RETR here"})));
}

TEST_F(TransferBatchFake, ADroppedConnectionEndsTheBatchWithOneMessage)
{
    WriteFileBytes(local.File("keep"), "old");
    ScriptedFtpServer server(ScriptedFtpServer::AnonymousLogin()
                             + Steps{Ok("TYPE I", "200 ok\r\n"), Pasv(),
                                     {.expect = "RETR keep", .reply = "150 ok\r\n", .data = FakeData::SendPartAndDrop,
                                      .payload = std::string(100000, 'x')}});
    ASSERT_TRUE(Connect(server));
    const BatchResult result = Batch(false).Download({File("keep"), File("second"), File("third")});
    EXPECT_EQ(result.end, BatchEnd::Disconnected);
    EXPECT_THAT(prompt.Messages(), ElementsAre("サーバとの接続が切断されました"));
    EXPECT_EQ(ReadFileBytes(local.File("keep")), "old");
    server.Join();
    EXPECT_THAT(server.Commands(), ElementsAreArray(LoginThen({"TYPE I", "PASV", "RETR keep"})));
}

TEST_F(TransferBatchFake, CancelEndsTheBatchQuietly)
{
    ScriptedFtpServer server(ScriptedFtpServer::AnonymousLogin() + Retrieve("big", std::string(200000, 'y')));
    ASSERT_TRUE(Connect(server));
    progress.onMoved = [this] { session.SetCancel(true); };
    const BatchResult result = Batch(false).Download({File("big", 200000), File("next", 5)});
    EXPECT_EQ(result.end, BatchEnd::Cancelled);
    EXPECT_EQ(result.transferred, 0);
    EXPECT_THAT(prompt.asked, IsEmpty());
    session.SetCancel(false);
    const std::vector<std::string> commands = Finish(server);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "RETR next"), 0);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "RETR big"), 1);
}

} // namespace
