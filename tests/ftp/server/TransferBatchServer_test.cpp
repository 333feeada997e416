// A batch upload and download of several files against a real server:
// every byte arrives, in both directions, and the overwrite question is
// asked for files that exist.
#include "ftp/TransferBatch.h"

#include "support/ScriptedPrompt.h"
#include "support/TempFolder.h"
#include "support/ftp/FtpServerState.h"
#include "support/ftp/RecordingListener.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

using ::testing::ElementsAre;

namespace {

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
    TransferOptions options{.askOverwrite = true, .transMode = 2, .localFolder = up.Path()};
    BatchResult sent = TransferBatch(session, prompt, progress, options).Upload(rows);
    EXPECT_EQ(sent.end, BatchEnd::Completed);
    EXPECT_EQ(sent.transferred, static_cast<int>(files.size()));

    // Listed back, as the page would after the batch, then fetched into a second folder.
    ASSERT_TRUE(session.List());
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
    WriteFileBytes(up.File("one.bin"), "changed");
    sent = TransferBatch(session, prompt, progress, options).Upload({rows[1]});
    EXPECT_EQ(sent.transferred, 0);
    EXPECT_THAT(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0].text, "同名のファイルone.binが存在します。上書きしますか？");
    EXPECT_THAT(prompt.Messages(), ::testing::IsEmpty());

    if (session.ChangeDir(server.remote)) session.RemoveDir(folder, true);
    session.Logout();
}

} // namespace
