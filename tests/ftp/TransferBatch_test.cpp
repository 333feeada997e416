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
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <unistd.h>

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

// Builds a row from TestRow with a size; the size is what the batch quotes as the source size in
// the overwrite question (9 gives "転送元: 9 Byte" below).
FileRow File(const std::string& name, std::int64_t size = 0)
{
    FileRow r = TestRow(name);
    r.size = size;
    return r;
}

// Scripts the remote folder listing the upload batch makes first: ASCII type, passive mode, then
// LIST -a with `lines` sent on the data connection and a 226 after it.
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

// Scripts one RETR that sends `content`; typeFirst follows the same rule as in Store.
Steps Retrieve(const std::string& name, const std::string& content, bool typeFirst = true)
{
    Steps s = {Pasv(), {.expect = "RETR " + name, .reply = "150 ok\r\n", .data = FakeData::Send, .payload = content,
                        .finalReply = "226 Done.\r\n"}};
    if (typeFirst) s.insert(s.begin(), Ok("TYPE I", "200 ok\r\n"));
    return s;
}

// Records what the batch reports: row starts and ends as text, item sizes, and the last byte
// count; onMoved lets a test act in the middle of a transfer, such as setting the session's cancel
// flag.
class RecordingProgress : public TransferProgress {
public:
    std::vector<std::uint64_t> started;
    std::vector<std::string> rows; // "+i" when row i starts, "i done" / "i failed: why" ... when it ends
    void RowStarted(int index) override { rows.push_back("+" + std::to_string(index)); }
    void RowEnded(int index, ItemOutcome outcome, const std::string& reason) override
    {
        // Indexed by the outcome's integer value, so this order has to follow the order of
        // ItemOutcome's enumerators.
        static const char* const kWords[] = {"done", "skipped", "failed", "cancelled"};
        rows.push_back(std::to_string(index) + " " + kWords[static_cast<int>(outcome)]
                       + (reason.empty() ? "" : ": " + reason));
    }
    std::uint64_t last = 0;
    std::function<void()> onMoved;
    void ItemStarted(std::uint64_t size) override { started.push_back(size); }
    void Moved(std::uint64_t bytes) override
    {
        last = bytes;
        if (onMoved) onMoved();
    }
};

// Builds each batch on the fixture's connected session, scripted prompt and recording progress,
// with the temporary folder as the local side; askOverwrite decides whether an existing target
// brings up a question.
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

// One overwrite scenario: the batch's askOverwrite option, whether the target already exists, the
// scripted answer, and whether the file is expected to be sent.
struct OverwriteCase {
    bool ask;
    bool exists;
    PromptAnswer answer;
    bool transfers;
};

// Four cases: no question asked so the file is overwritten, asking with no existing file, asking
// with Yes, and asking with No.
const OverwriteCase kOverwriteCases[] = {
    {false, true, PromptAnswer::Yes, true}, {true, false, PromptAnswer::Yes, true},
    {true, true, PromptAnswer::Yes, true},  {true, true, PromptAnswer::No, false},
};

// The folder is listed once either way: an existing file is never written
// to, the upload goes to a temporary name renamed over it on success.
TEST_F(TransferBatchFake, UploadAsksBeforeOverwritingOnlyWhenTheCheckIsOn)
{
    // Uses the batch's own naming rule, so the expected STOR, RNFR and RNTO commands match the
    // name the batch picks.
    const std::string temp = batchtext::TemporaryName("a.bin");
    for (const OverwriteCase& c : kOverwriteCases) {
        SCOPED_TRACE(testing::Message() << c.ask << c.exists << (c.answer == PromptAnswer::Yes));
        // A fresh prompt each pass, so answers and questions from the previous case do not carry
        // over.
        prompt = ScriptedPrompt();
        WriteFileBytes(local.File("a.bin"), "new bytes");
        // Whether a.bin is listed decides whether the target exists; its size 3 and 2020 date are
        // what the question quotes as the destination.
        const std::string listing = c.exists ? "-rw-r--r-- 1 u g 3 Jan 1 2020 a.bin\r\n"
                                             : "-rw-r--r-- 1 u g 3 Jan 1 2020 other.bin\r\n";
        Steps steps = ScriptedFtpServer::AnonymousLogin() + Listing(listing);
        std::vector<std::string> expected = {"TYPE A", "PASV", "LIST -a"};
        // Replacing sends the data under the temporary name and then renames it; a new file is
        // stored under its own name with no rename.
        if (c.transfers && c.exists) {
            steps = steps + Store(temp) + Steps{Ok("RNFR " + temp, "350 ok\r\n"), Ok("RNTO a.bin", "250 ok\r\n")};
            expected.insert(expected.end(), {"TYPE I", "PASV", "STOR " + temp, "RNFR " + temp, "RNTO a.bin"});
        } else if (c.transfers) {
            steps = steps + Store("a.bin");
            expected.insert(expected.end(), {"TYPE I", "PASV", "STOR a.bin"});
        }
        ScriptedFtpServer server(steps);
        ASSERT_TRUE(Connect(server));
        // An answer is queued only when a question is expected.
        if (c.ask && c.exists) prompt.answers.push_back(c.answer);
        const BatchResult result = Batch(c.ask).Upload({File("a.bin", 9)});
        EXPECT_EQ(result.end, BatchEnd::Completed);
        EXPECT_EQ(result.transferred, c.transfers ? 1 : 0);
        // The whole command list is compared, so any extra command, such as a second LIST or a
        // DELE, fails the case.
        EXPECT_THAT(Finish(server), ElementsAreArray(LoginThen(expected)));
        EXPECT_EQ(server.Received(), c.transfers ? "new bytes" : "");
        if (c.ask && c.exists) {
            ASSERT_EQ(prompt.asked.size(), 1u);
            // Both files' sizes come with the question.
            EXPECT_THAT(prompt.asked[0].text, ::testing::StartsWith("同名のファイルa.binが存在します。上書きしますか？\n転送元: 9 Byte"));
            EXPECT_THAT(prompt.asked[0].text, ::testing::HasSubstr("転送先: 3 Byte  2020/01/01"));
        } else {
            EXPECT_THAT(prompt.asked, IsEmpty());
        }
    }
}

// A server that will not rename onto an existing name: the old file goes
// only once the new one is complete on the server, and the next question
// says that this is how it will be replaced.
TEST_F(TransferBatchFake, UploadOverAFileTheServerWillNotRenameOntoDeletesItLast)
{
    const std::string ta = batchtext::TemporaryName("a.bin");
    const std::string tb = batchtext::TemporaryName("b.bin");
    WriteFileBytes(local.File("a.bin"), "AA");
    WriteFileBytes(local.File("b.bin"), "BB");
    // The first RNTO is refused with 553, so the batch deletes a.bin and renames again; for b.bin
    // it deletes first and renames once, without trying the rename that failed.
    ScriptedFtpServer server(ScriptedFtpServer::AnonymousLogin()
                             + Listing("-rw-r--r-- 1 u g 3 Jan 1 2020 a.bin\r\n-rw-r--r-- 1 u g 3 Jan 1 2020 b.bin\r\n")
                             + Store(ta)
                             + Steps{Ok("RNFR " + ta, "350 ok\r\n"), Ok("RNTO a.bin", "553 exists\r\n"),
                                     Ok("DELE a.bin", "250 ok\r\n"), Ok("RNFR " + ta, "350 ok\r\n"),
                                     Ok("RNTO a.bin", "250 ok\r\n")}
                             + Store(tb, false)
                             + Steps{Ok("DELE b.bin", "250 ok\r\n"), Ok("RNFR " + tb, "350 ok\r\n"),
                                     Ok("RNTO b.bin", "250 ok\r\n")});
    ASSERT_TRUE(Connect(server));
    // One Yes for each of the two existing files.
    prompt.answers = {PromptAnswer::Yes, PromptAnswer::Yes};
    const BatchResult result = Batch(true).Upload({File("a.bin", 2), File("b.bin", 2)});
    EXPECT_EQ(result.transferred, 2);
    EXPECT_EQ(server.Received(), "AABB");
    ASSERT_EQ(prompt.asked.size(), 2u);
    EXPECT_THAT(prompt.asked[0].text, ::testing::Not(::testing::HasSubstr(overwritetext::kReplaceByDelete)));
    EXPECT_THAT(prompt.asked[1].text, ::testing::HasSubstr(overwritetext::kReplaceByDelete));
    // The refused rename is handled inside the batch and brings up no message box.
    EXPECT_THAT(prompt.Messages(), IsEmpty());
    Finish(server);
}

// A cancel in the middle of replacing a file: the old one is never touched
// and what went to the temporary name is removed.
TEST_F(TransferBatchFake, CancelledUploadLeavesTheOldFileAndRemovesItsTemporaryCopy)
{
    const std::string temp = batchtext::TemporaryName("a.bin");
    // 300000 bytes, so the cancel set once more than 100000 have moved lands in the middle of the
    // store.
    WriteFileBytes(local.File("a.bin"), std::string(300000, 'n'));
    ScriptedFtpServer server(ScriptedFtpServer::AnonymousLogin()
                             + Listing("-rw-r--r-- 1 u g 3 Jan 1 2020 a.bin\r\n") + Store(temp)
                             + Steps{Ok("SIZE " + temp, "213 102400\r\n"), Ok("DELE " + temp, "250 ok\r\n")});
    ASSERT_TRUE(Connect(server));
    progress.onMoved = [this] {
        if (progress.last > 100000) session.SetCancel(true);
    };
    const BatchResult result = Batch(false).Upload({File("a.bin", 300000), File("b.bin", 1)});
    EXPECT_EQ(result.end, BatchEnd::Cancelled);
    EXPECT_THAT(listener.Errors(), Contains(batchtext::kCancelled));
    EXPECT_THAT(prompt.asked, IsEmpty());
    // Cleared by the test, since the flag belongs to the session and stays set after the batch
    // returns.
    session.SetCancel(false);
    const std::vector<std::string> commands = Finish(server);
    // The old file is never renamed over, and the temporary copy is deleted exactly once.
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "RNTO a.bin"), 0);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "DELE " + temp), 1);
}

// The five answers, over three existing local files of known dates.
TEST_F(TransferBatchFake, OverwriteAnswersForAllAndIfNewerHoldForTheRestOfTheBatch)
{
    // Answers given to the five-way overwrite question, the files expected to be fetched, and how
    // many questions are expected.
    struct Case {
        const char* name;
        std::deque<OverwriteAnswer> answers;
        std::vector<std::string> fetched;
        std::size_t asked;
    };
    // The remote rows are dated 2021; n1 is older locally, n2 and n3 newer.
    const Case cases[] = {
        {"yes, then all", {OverwriteAnswer::Yes, OverwriteAnswer::YesToAll}, {"n1", "n2", "n3"}, 2},
        {"no, then none", {OverwriteAnswer::No, OverwriteAnswer::NoToAll}, {}, 2},
        {"only newer", {OverwriteAnswer::IfNewer}, {"n1"}, 1},
    };
    // Traces: "yes, then all" asks about n1 and n2, and YesToAll fetches n3 unasked; "no, then
    // none" skips n3 after NoToAll; IfNewer on n1 fetches it, since the 2021 remote is newer than
    // the ten-year-old local copy, and then skips n2 and n3 unasked, because their local times are
    // now.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompt = ScriptedPrompt();
        prompt.overwriteAnswers = c.answers;
        const std::int64_t remoteTime = 1609459200; // 2021-01-01
        for (const char* n : {"n1", "n2", "n3"}) {
            WriteFileBytes(local.File(n), "old");
            // n1 is set ten years back (24 × 365 × 10 hours); n2 and n3 keep the current time.
            const std::filesystem::file_time_type when =
                std::filesystem::file_time_type::clock::now()
                - std::chrono::hours(std::string(n) == "n1" ? 24 * 365 * 10 : 0);
            std::filesystem::last_write_time(local.File(n), when);
        }
        Steps steps = ScriptedFtpServer::AnonymousLogin();
        // Only the first fetch of the script carries TYPE I.
        bool first = true;
        for (const std::string& n : c.fetched) {
            steps = steps + Retrieve(n, "new " + n, first);
            first = false;
        }
        ScriptedFtpServer server(steps);
        ASSERT_TRUE(Connect(server));
        std::vector<FileRow> rows;
        for (const char* n : {"n1", "n2", "n3"}) {
            FileRow r = File(n, 5);
            r.time = remoteTime;
            rows.push_back(r);
        }
        const BatchResult result = Batch(true).Download(rows);
        EXPECT_EQ(result.transferred, static_cast<int>(c.fetched.size()));
        EXPECT_EQ(prompt.asked.size(), c.asked);
        for (const char* n : {"n1", "n2", "n3"}) {
            const bool fetched = std::find(c.fetched.begin(), c.fetched.end(), n) != c.fetched.end();
            // A skipped file keeps its old bytes.
            EXPECT_EQ(ReadFileBytes(local.File(n)), fetched ? "new " + std::string(n) : "old") << n;
        }
        Finish(server);
    }
}

TEST_F(TransferBatchFake, DownloadAsksBeforeOverwritingAnExistingLocalFile)
{
    for (const OverwriteCase& c : kOverwriteCases) {
        SCOPED_TRACE(testing::Message() << c.ask << c.exists << (c.answer == PromptAnswer::Yes));
        prompt = ScriptedPrompt();
        ::unlink(local.File("a.bin").c_str());
        if (c.exists) WriteFileBytes(local.File("a.bin"), "old");
        // With no transfer the script holds only the login, so any RETR the batch sent would not
        // match.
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
        // Asking with no local file brings up no question.
        EXPECT_EQ(prompt.asked.size(), c.ask && c.exists ? 1u : 0u);
    }
}

TEST_F(TransferBatchFake, UploadKeepsListOrderAndReportsEachRow)
{
    WriteFileBytes(local.File("b.txt"), "bbb");
    WriteFileBytes(local.File("a.txt"), "aa");
    // The listing holds only x, so neither upload is a replacement and each is stored under its
    // own name.
    ScriptedFtpServer server(ScriptedFtpServer::AnonymousLogin() + Listing("-rw-r--r-- 1 u g 3 Jan 1 2020 x\r\n")
                             + Store("b.txt") + Store("a.txt", false));
    ASSERT_TRUE(Connect(server));
    const BatchResult result = Batch(false).Upload({File("b.txt", 3), File("a.txt", 2)});
    EXPECT_EQ(result.transferred, 2);
    // Rows go in the order given, b.txt before a.txt, not sorted by name.
    EXPECT_THAT(Finish(server), ElementsAreArray(LoginThen({"TYPE A", "PASV", "LIST -a", "TYPE I", "PASV", "STOR b.txt",
                                                            "PASV", "STOR a.txt"})));
    EXPECT_EQ(server.Received(), "bbbaa");
    EXPECT_THAT(progress.started, ElementsAre(0u, 3u, 0u, 0u, 2u, 0u, 0u));
    // Row indices are positions in the list passed to Upload.
    EXPECT_THAT(progress.rows, ElementsAre("+0", "0 done", "+1", "1 done"));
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
    // Each refused name also goes to the log as an error.
    EXPECT_EQ(listener.Errors().size(), 4u);
    EXPECT_EQ(ReadFileBytes(local.File("ok.txt")), "fine");
}

TEST_F(TransferBatchFake, RefusedItemShowsItsMessageAndTheBatchGoesOn)
{
    // The first RETR is refused with 550; the second fetch needs no TYPE I, yet it opens a passive
    // connection of its own.
    ScriptedFtpServer server(ScriptedFtpServer::AnonymousLogin()
                             + Steps{Ok("TYPE I", "200 ok\r\n"), Pasv(), Ok("RETR gone", "550 No such file.\r\n")}
                             + Retrieve("here", "data", false));
    ASSERT_TRUE(Connect(server));
    const BatchResult result = Batch(false).Download({File("gone"), File("here")});
    EXPECT_EQ(result.end, BatchEnd::Completed);
    EXPECT_EQ(result.transferred, 1);
    // The box names the file and gives the server's reason.
    EXPECT_THAT(prompt.Messages(), ElementsAre("ダウンロード失敗\ngone\n550 No such file."));
    // The refused row carries the server's reply as its reason, and the next row still runs.
    EXPECT_THAT(progress.rows, ElementsAre("+0", "0 failed: 550 No such file.", "+1", "1 done"));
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
    // The partial download does not replace the existing local file.
    EXPECT_EQ(ReadFileBytes(local.File("keep")), "old");
    // The server thread is joined and its commands are read directly; second and third are never
    // requested.
    server.Join();
    EXPECT_THAT(server.Commands(), ElementsAreArray(LoginThen({"TYPE I", "PASV", "RETR keep"})));
}

TEST_F(TransferBatchFake, CancelEndsTheBatchQuietly)
{
    ScriptedFtpServer server(ScriptedFtpServer::AnonymousLogin() + Retrieve("big", std::string(200000, 'y')));
    ASSERT_TRUE(Connect(server));
    // Cancels on the first progress report, so the first item never completes.
    progress.onMoved = [this] { session.SetCancel(true); };
    const BatchResult result = Batch(false).Download({File("big", 200000), File("next", 5)});
    EXPECT_EQ(result.end, BatchEnd::Cancelled);
    EXPECT_EQ(result.transferred, 0);
    EXPECT_THAT(prompt.asked, IsEmpty());
    // No box, but the log and the rows say so.
    EXPECT_THAT(listener.Errors(), Contains(batchtext::kCancelled));
    // Row 1 is marked cancelled without a start of its own.
    EXPECT_THAT(progress.rows, ElementsAre("+0", "0 cancelled: 中止しました", "1 cancelled: 中止しました"));
    session.SetCancel(false);
    const std::vector<std::string> commands = Finish(server);
    // The cancelled batch never requests the next file, and big is requested only once.
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "RETR next"), 0);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "RETR big"), 1);
}

} // namespace
