// A publish cancelled while it replaces a page, against a real server: the
// old page stays whole, nothing is left under the temporary name, the record
// still holds what was last published, and the session serves on.
#include "ftp/Publisher.h"

#include "ftp/TransferBatch.h"
#include "support/TempFolder.h"
#include "support/ftp/FtpServerState.h"
#include "support/ftp/RecordingListener.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Scans the site with the "Tagview" preview excludes, then builds a plan by hashing each local
// file with SHA-256 and comparing it against the record. It is called before each run, so the
// second plan is built against the record as the first run left it.
PublishPlan PlanFor(const std::string& site, const PublishRecord& record)
{
    std::vector<LocalFile> files;
    std::vector<std::string> notes;
    EXPECT_TRUE(ScanLocal(site, PublishExcludes("Tagview", ""), files, notes));
    return BuildPublishPlan(
        files, record, [&](const std::string& path) { return FileSha256(site + "/" + path); }, {}, false);
}

TEST(PublisherServer, ACancelWhileReplacingLeavesTheOldPageAndNoTemporaryFile)
{
    std::string why;
    const FtpServerState server = FtpServerState::Load(why);
    ASSERT_NE(server.port, 0) << why;
    const std::string folder = FtpServerState::TestFolderName("pc_");
    RecordingListener listener;
    FtpSession session;
    session.SetListener(&listener);
    ASSERT_EQ(server.EnterTestFolder(session, true, folder), "");
    std::string root;
    ASSERT_TRUE(session.GetCurrentDir(root));
    const std::string onDisk = server.home + folder + "/";

    TempFolder site;
    TempFolder data;
    PublishRecord record;
    ASSERT_EQ(record.Load(data.File("record.txt")), "");
    const std::string old = RandomBytes(20000, 21);
    WriteFileBytes(site.File("page.html"), old);
    // The first run uploads the 20000-byte page, after which the record holds its hash;
    // publishedSha keeps it to prove the cancelled run left the record alone.
    PublishResult result = Publisher(session, record, {}).Run(site.Path(), root, PlanFor(site.Path(), record));
    ASSERT_EQ(result.uploaded, 1);
    const std::string publishedSha = record.Find("page.html")->sha256;

    // 8 << 20 is 8388608 bytes, so the upload is still under way when progress passes 1 << 20
    // (1048576) and the callback sets the cancel.
    WriteFileBytes(site.File("page.html"), RandomBytes(8 << 20, 22));
    const PublishPlan plan = PlanFor(site.Path(), record);
    ASSERT_EQ(plan.items.size(), 1u);
    ASSERT_EQ(plan.items[0].action, PublishAction::Changed);
    PublishOptions options;
    options.progress = [&](std::uint64_t bytes) {
        if (bytes > (1 << 20)) session.SetCancel(true);
    };
    result = Publisher(session, record, options).Run(site.Path(), root, plan);
    // Run returns with the session's cancel flag still set; it is cleared here so the cleanup
    // commands below are not cancelled too.
    EXPECT_TRUE(session.IsCancelled()); // the cancel stays for whoever asked for it
    session.SetCancel(false);

    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.failed, 1);
    // The server's copy must equal the old 20000 bytes exactly, with nothing left under the
    // temporary name and the recorded hash unchanged.
    EXPECT_TRUE(ReadFileBytes(onDisk + "page.html") == old);
    EXPECT_FALSE(std::filesystem::exists(onDisk + batchtext::TemporaryName("page.html")));
    EXPECT_EQ(record.Find("page.html")->sha256, publishedSha);
    ASSERT_TRUE(session.IsConnected());
    if (session.ChangeDir(server.remote)) session.RemoveDir(folder, true);
    session.Logout();
}

} // namespace
