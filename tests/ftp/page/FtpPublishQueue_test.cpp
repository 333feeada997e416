// サイトへ公開 from the page's button, through the transfer queue: a row per
// ticked file with its state, a failure kept with its reason and retried,
// and 中止 during a replace that keeps the server's old page whole. Driven
// as a user does against a real server (the test command's, or a throttled
// private one so that an upload is still running when the test acts).
#include "ftp/page/FtpPageFixture.h"

#include "ftp/TransferQueue.h"
#include "ftp/ui/PublishDialog.h"
#include "ftp/ui/TransferQueueModel.h"
#include "ftp/ui/TransferQueueView.h"

#include <QPushButton>
#include <QTabWidget>

namespace {
using namespace ftppagetest;

std::vector<std::string> Rows(const FtpPanel& panel)
{
    std::vector<std::string> rows;
    for (const QueueItem& item : panel.Queue().Items())
        rows.push_back(item.row.name + " " + queuetext::Direction(item) + " " + queuetext::State(item.state));
    return rows;
}

// Accepts every plan as shown; `beforeAccept` runs while the dialog is up.
void AcceptPlans(FtpPanel& panel, int& plans, std::function<void()> beforeAccept = {})
{
    panel.ExecDialog = [&plans, beforeAccept](QDialog& dialog) {
        if (!dynamic_cast<PublishDialog*>(&dialog)) return static_cast<int>(QDialog::Rejected);
        ++plans;
        if (beforeAccept) beforeAccept();
        return static_cast<int>(QDialog::Accepted);
    };
}

bool QueueDry(FtpPanel& panel, int ms = 60000)
{
    return WaitUntil([&] { return !panel.Busy() && !panel.Queue().HasUnfinished(); }, ms);
}

TEST_F(FtpPanelServer, ThePublishButtonSendsThePlanThroughTheQueueAndRetriesAFailure)
{
    TempFolder data;
    ::setenv("XDG_DATA_HOME", data.Path().c_str(), 1); // the publish record of this test only
    WriteFileBytes(local.File("folder/c.html"), "<p>c</p>");
    const std::string bBytes = ReadFileBytes(local.File("b.bin"));
    auto panel = MakePanel();
    ASSERT_NE(panel->PublishButton, nullptr);
    EXPECT_EQ(panel->PublishButton->accessibleName().toStdString(), "サイトへ公開");
    EXPECT_FALSE(panel->PublishButton->isEnabled()); // not connected
    Connect(*panel);
    EXPECT_TRUE(panel->PublishButton->isEnabled());

    // b.bin goes missing between the plan and its upload: its row fails with
    // the reason and stays; the others are sent.
    int plans = 0;
    AcceptPlans(*panel, plans, [&] { std::filesystem::remove(local.File("b.bin")); });
    panel->PublishButton->click();
    ASSERT_TRUE(WaitUntil([&] { return plans == 1 && !panel->Queue().Items().empty(); }, 60000));
    EXPECT_EQ(panel->BottomTabs->currentWidget(), panel->QueueView);
    ASSERT_TRUE(QueueDry(*panel));
    EXPECT_THAT(Rows(*panel), ::testing::ElementsAre("a.html アップロード 完了", "b.bin アップロード 失敗",
                                                     "folder/c.html アップロード 完了"));
    // The list shows the reason beside the state.
    QAbstractItemModel* list = panel->QueueView->List()->model();
    const std::string failed = list->index(1, TransferQueueModel::kState).data().toString().toStdString();
    EXPECT_THAT(failed, ::testing::StartsWith("失敗: "));
    EXPECT_GT(failed.size(), std::string("失敗: ").size());
    ASSERT_FALSE(prompt.Messages().empty());
    EXPECT_EQ(prompt.Messages().back(), "公開しました: アップロード 2 件、削除 0 件、失敗 1 件");
    EXPECT_EQ(ReadFileBytes(server.home + folder + "/folder/c.html"), "<p>c</p>");
    EXPECT_FALSE(std::filesystem::exists(server.home + folder + "/b.bin"));

    // Back again, a retry sends it, and the next plan has nothing left.
    WriteFileBytes(local.File("b.bin"), bBytes);
    panel->QueueView->RetryButton()->click();
    ASSERT_TRUE(QueueDry(*panel));
    EXPECT_EQ(Rows(*panel)[1], "b.bin アップロード 完了");
    EXPECT_EQ(ReadFileBytes(server.home + folder + "/b.bin"), bBytes);
    EXPECT_EQ(prompt.Messages().back(), "公開しました: アップロード 1 件、削除 0 件、失敗 0 件");
    const std::size_t messages = prompt.Messages().size();
    panel->PublishButton->click();
    ASSERT_TRUE(WaitUntil([&] { return prompt.Messages().size() > messages; }, 60000));
    EXPECT_EQ(prompt.Messages().back(), "公開するファイルはありません");
    EXPECT_EQ(plans, 1);
}

// 中止 while a changed page goes up: the server keeps the old page whole,
// the rows say 中止, and a retry puts the new page in its place.
TEST_F(FtpPanelServer, CancellingAPublishKeepsTheOldPageAndARetryFinishesIt)
{
    TempFolder data;
    ::setenv("XDG_DATA_HOME", data.Path().c_str(), 1);
    PrivateServer own(2 << 20);
    ASSERT_TRUE(own.Started());
    own.Use(settings->Accounts[0]);
    settings->Accounts[0].Protocol = static_cast<int>(FtpProtocol::Ftp); // the private server speaks plain FTP
    std::filesystem::remove(local.File("b.bin"));
    WriteFileBytes(local.File("big.html"), "the good old page");
    auto panel = MakePanel();
    Connect(*panel);
    int plans = 0;
    AcceptPlans(*panel, plans);
    panel->PublishButton->click();
    ASSERT_TRUE(WaitUntil([&] { return plans == 1; }, 60000));
    ASSERT_TRUE(QueueDry(*panel));
    ASSERT_EQ(ReadFileBytes(own.Home() + "big.html"), "the good old page");

    const std::string bigger = RandomBytes(24 << 20, 31);
    WriteFileBytes(local.File("big.html"), bigger);
    WriteFileBytes(local.File("zz.html"), "after the big one");
    panel->PublishButton->click();
    ASSERT_TRUE(WaitUntil([&] { return panel->Progress->Pos() > 0; }, 30000));
    EXPECT_TRUE(panel->CancelButton->isEnabled());
    panel->CancelButton->click();
    ASSERT_TRUE(QueueDry(*panel, 20000));
    EXPECT_TRUE(panel->Connected());
    EXPECT_EQ(ReadFileBytes(own.Home() + "big.html"), "the good old page");
    EXPECT_FALSE(std::filesystem::exists(own.Home() + "zz.html"));
    const std::vector<std::string> rows = Rows(*panel);
    EXPECT_THAT(rows, Contains("big.html アップロード 中止"));
    EXPECT_THAT(rows, Contains("zz.html アップロード 中止"));
    EXPECT_THAT(LogLines(*panel), Contains(HasSubstr(batchtext::kCancelled)));

    panel->QueueView->RetryButton()->click();
    ASSERT_TRUE(QueueDry(*panel, 60000));
    EXPECT_THAT(Rows(*panel), Contains("big.html アップロード 完了"));
    EXPECT_EQ(ReadFileBytes(own.Home() + "big.html"), bigger);
    EXPECT_EQ(ReadFileBytes(own.Home() + "zz.html"), "after the big one");
    EXPECT_FALSE(std::filesystem::exists(own.Home() + batchtext::TemporaryName("big.html")));
}

} // namespace
