// Batch uploads and downloads against a real server: every byte arrives, in
// both directions and through nested folders; the overwrite question is
// asked for files that exist; a replaced file is whole at every moment, and
// the program's preview files stay at home.
#include "ftp/TransferBatch.h"

#include "support/ScriptedPrompt.h"
#include "support/TempFolder.h"
#include "support/ftp/FtpServerState.h"
#include "support/ftp/RecordingListener.h"
#include "support/ftp/TestRows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

using ::testing::ElementsAre;

namespace {

// Ignores item starts and counts Moved calls that report a nonzero value, not bytes; the tests
// only check that progress was reported at all.
class NullProgress : public TransferProgress {
public:
    std::uint64_t moved = 0;
    void ItemStarted(std::uint64_t) override {}
    void Moved(std::uint64_t bytes) override { moved += bytes > 0 ? 1 : 0; }
};

TEST(TransferBatchServer, BatchUploadAndDownloadKeepEveryByte)
{
    std::string why;
    const FtpServerState server = FtpServerState::Load(why);
    ASSERT_NE(server.port, 0) << why;
    const std::string folder = FtpServerState::TestFolderName("b_");
    RecordingListener listener;
    FtpSession session;
    session.SetListener(&listener);
    ASSERT_EQ(server.EnterTestFolder(session, true, folder), "");

    TempFolder up;
    TempFolder down;
    // The sizes cover an empty file, one byte, exactly 4096 bytes and 3000000 bytes; the last name
    // is raw non-ASCII bytes.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"empty.bin", ""}, {"one.bin", RandomBytes(1, 1)}, {"block.bin", RandomBytes(4096, 2)},
        {"big.bin", RandomBytes(3000000, 3)}, {"\xe6\x97\xa5\xe6\x9c\xac.bin", RandomBytes(5000, 4)}};
    std::vector<FileRow> rows;
    for (const auto& [name, bytes] : files) {
        WriteFileBytes(up.File(name), bytes);
        FileRow row;
        row.name = name;
        row.shown = ShownName(name);
        row.size = static_cast<std::int64_t>(bytes.size());
        rows.push_back(row);
    }

    ScriptedPrompt prompt;
    NullProgress progress;
    // With askOverwrite on, the first upload and the first download each go into an empty folder,
    // so neither asks anything.
    TransferOptions options{.askOverwrite = true, .transMode = 2, .localFolder = up.Path()};
    BatchResult sent = TransferBatch(session, prompt, progress, options).Upload(rows);
    EXPECT_EQ(sent.end, BatchEnd::Completed);
    // The empty file counts as transferred too, so all five are expected.
    EXPECT_EQ(sent.transferred, static_cast<int>(files.size()));

    // Listed back, as the page would after the batch, then fetched into a second folder.
    ASSERT_TRUE(session.List());
    // The download works from rows built out of the fresh listing, as the page would, not from the
    // rows made for the upload.
    std::vector<FileRow> listed = RemoteRows(session.Entries(), false);
    ASSERT_EQ(listed.size(), files.size());
    options.localFolder = down.Path();
    BatchResult fetched = TransferBatch(session, prompt, progress, options).Download(listed);
    EXPECT_EQ(fetched.transferred, static_cast<int>(files.size()));
    for (const auto& [name, bytes] : files) EXPECT_TRUE(ReadFileBytes(down.File(name)) == bytes) << name;
    EXPECT_GT(progress.moved, 0u);

    // A second upload of one existing file asks, and "No" leaves it alone.
    prompt.answers.push_back(PromptAnswer::No);
    options.localFolder = up.Path();
    // "changed" is 7 bytes, which is why the question's source size reads "7 Byte".
    WriteFileBytes(up.File("one.bin"), "changed");
    sent = TransferBatch(session, prompt, progress, options).Upload({rows[1]});
    EXPECT_EQ(sent.transferred, 0);
    // Exactly one entry, since the earlier batches found no existing files and asked nothing.
    EXPECT_THAT(prompt.asked.size(), 1u);
    EXPECT_THAT(prompt.asked[0].text, ::testing::StartsWith("同名のファイルone.binが存在します。上書きしますか？\n転送元: 7 Byte"));
    EXPECT_THAT(prompt.Messages(), ::testing::IsEmpty());

    if (session.ChangeDir(server.remote)) session.RemoveDir(folder, true);
    session.Logout();
}

// Each test works in its own remote folder, entered in passive mode; TearDown removes it
// recursively from the server's start folder.
class TransferBatchOnServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        server = FtpServerState::Load(why);
        ASSERT_NE(server.port, 0) << why;
        folder = FtpServerState::TestFolderName("bf_");
        session.SetListener(&listener);
        ASSERT_EQ(server.EnterTestFolder(session, true, folder), "");
        onDisk = server.home + folder + "/";
    }
    void TearDown() override
    {
        if (session.IsConnected() && session.ChangeDir(server.remote)) session.RemoveDir(folder, true);
        session.Logout();
    }
    // Wraps TestRow and sets the size; folders keep size 0.
    static FileRow Row(const std::string& name, bool isFolder, std::int64_t size = 0)
    {
        FileRow r = TestRow(name, isFolder);
        r.size = size;
        return r;
    }

    FtpServerState server;
    std::string folder, onDisk;
    RecordingListener listener;
    FtpSession session;
    TempFolder up, down;
    ScriptedPrompt prompt;
    NullProgress progress;
};

// A folder goes with everything in it, at any depth, both ways; the preview
// files beside the pages never leave the machine.
TEST_F(TransferBatchOnServer, FoldersGoWithTheirContentBothWays)
{
    std::filesystem::create_directories(up.File("site/img/deep"));
    WriteFileBytes(up.File("site/index.html"), "top");
    // This name starts with the previewPrefix "Tagview", so the batch must leave it out.
    WriteFileBytes(up.File("site/Tagview0001.html"), "preview");
    WriteFileBytes(up.File("site/img/a.png"), RandomBytes(70000, 8));
    WriteFileBytes(up.File("site/img/deep/b.bin"), RandomBytes(5000, 9));
    std::filesystem::create_directories(up.File("site/empty"));
    WriteFileBytes(up.File("loose.txt"), "loose");
    TransferOptions options{.askOverwrite = true, .transMode = 2, .localFolder = up.Path(), .previewPrefix = "Tagview"};
    // One folder row and one file row; the folder is walked at every depth.
    BatchResult sent = TransferBatch(session, prompt, progress, options).Upload({Row("site", true), Row("loose.txt", false, 5)});
    EXPECT_EQ(sent.end, BatchEnd::Completed);
    // Four: index.html, a.png, b.bin and loose.txt. The preview file is skipped, and the empty
    // folder is created but not counted.
    EXPECT_EQ(sent.transferred, 4);
    EXPECT_EQ(ReadFileBytes(onDisk + "site/index.html"), "top");
    EXPECT_EQ(ReadFileBytes(onDisk + "site/img/a.png"), RandomBytes(70000, 8));
    EXPECT_EQ(ReadFileBytes(onDisk + "site/img/deep/b.bin"), RandomBytes(5000, 9));
    EXPECT_TRUE(std::filesystem::is_directory(onDisk + "site/empty"));
    EXPECT_FALSE(std::filesystem::exists(onDisk + "site/Tagview0001.html"));
    EXPECT_THAT(prompt.asked, ::testing::IsEmpty());
    // The session is back where the batch started.
    std::string here;
    ASSERT_TRUE(session.GetCurrentDir(here));
    // Only the last path component is compared with the test folder's name.
    EXPECT_EQ(here.substr(here.find_last_of('/') + 1), folder);

    // Again into the existing tree: one question per existing file, and
    // "すべて上書き" answers the rest.
    WriteFileBytes(up.File("site/index.html"), "top, changed");
    // YesToAll answers the first existing file's question and covers the other two, so all three
    // files in site are replaced after a single question.
    prompt.overwriteAnswers = {OverwriteAnswer::YesToAll};
    sent = TransferBatch(session, prompt, progress, options).Upload({Row("site", true)});
    EXPECT_EQ(sent.transferred, 3);
    EXPECT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(ReadFileBytes(onDisk + "site/index.html"), "top, changed");

    options.localFolder = down.Path();
    const BatchResult fetched = TransferBatch(session, prompt, progress, options).Download({Row("site", true)});
    // The down folder is empty, so no overwrite question is asked, and the empty folder is
    // recreated locally.
    EXPECT_EQ(fetched.transferred, 3);
    EXPECT_EQ(ReadFileBytes(down.File("site/index.html")), "top, changed");
    EXPECT_EQ(ReadFileBytes(down.File("site/img/deep/b.bin")), RandomBytes(5000, 9));
    EXPECT_TRUE(std::filesystem::is_directory(down.File("site/empty")));
    EXPECT_THAT(prompt.Messages(), ::testing::IsEmpty());
}

// A cancel while a file is replaced keeps the old file whole on the server
// and leaves no temporary copy.
TEST_F(TransferBatchOnServer, CancelWhileReplacingKeepsTheOldFile)
{
    const std::string old = RandomBytes(20000, 10);
    WriteFileBytes(up.File("page.bin"), old);
    ASSERT_TRUE(session.Upload(up.File("page.bin"), "page.bin", true, 0, nullptr));
    WriteFileBytes(up.File("page.bin"), RandomBytes(8 << 20, 11));
    // Sets the session's cancel as soon as a Moved value passes 1 << 20, partway through the 8 MiB
    // replacement.
    struct CancelAfter : NullProgress {
        RemoteSession* session = nullptr;
        void Moved(std::uint64_t bytes) override
        {
            if (bytes > (1 << 20)) session->SetCancel(true);
        }
    } cancelling;
    cancelling.session = &session;
    // With askOverwrite off, replacing the existing page.bin goes ahead without a question.
    TransferOptions options{.askOverwrite = false, .transMode = 2, .localFolder = up.Path()};
    const BatchResult sent = TransferBatch(session, prompt, cancelling, options).Upload({Row("page.bin", false, 8 << 20)});
    // The flag is cleared before the checks and TearDown, so their server commands are not
    // cancelled.
    session.SetCancel(false);
    EXPECT_EQ(sent.end, BatchEnd::Cancelled);
    EXPECT_THAT(listener.Errors(), ::testing::Contains(batchtext::kCancelled));
    EXPECT_EQ(ReadFileBytes(onDisk + "page.bin"), old);
    // No file may remain under batchtext::TemporaryName for page.bin.
    EXPECT_FALSE(std::filesystem::exists(onDisk + batchtext::TemporaryName("page.bin")));
    EXPECT_TRUE(session.IsConnected());
}

} // namespace
