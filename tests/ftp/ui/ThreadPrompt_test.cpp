// Questions from a worker thread: answered on the interface thread, never
// a deadlock when the interface cancels instead of answering, and a
// question left over from a stopped batch is never shown.
#include "ftp/ui/ThreadPrompt.h"

#include "ftp/FtpSession.h"
#include "support/ScriptedPrompt.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

void PumpUntil(const std::function<bool()>& done, int ms = 5000)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) QApplication::processEvents(QEventLoop::AllEvents, 10);
}

TEST(ThreadPrompt, TheWorkerGetsTheAnswerGivenOnTheInterfaceThread)
{
    FtpSession session;
    ScriptedPrompt ui;
    ui.answers = {PromptAnswer::No, PromptAnswer::Yes};
    ThreadPrompt prompt(ui, session);
    std::atomic<int> done{0};
    bool first = true;
    bool second = false;
    std::thread worker([&] {
        first = prompt.YesNo("one?");
        second = prompt.YesNo("two?");
        prompt.Message("failed", PromptIcon::Error);
        done = 1;
    });
    PumpUntil([&] { return done.load() == 1; });
    worker.join();
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);
    ASSERT_EQ(ui.asked.size(), 3u);
    EXPECT_EQ(ui.asked[0].text, "one?");
    EXPECT_EQ(ui.asked[2].text, "failed");
}

TEST(ThreadPrompt, CancelAnswersNoWithoutTheInterfaceAndTheStaleQuestionIsDropped)
{
    FtpSession session;
    ScriptedPrompt ui; // no scripted answers: a question shown would fail the test
    ThreadPrompt prompt(ui, session);
    std::atomic<bool> answered{false};
    bool answer = true;
    std::thread worker([&] {
        answer = prompt.YesNo("overwrite?");
        answered = true;
    });
    // The interface thread does not pump (it is busy stopping the batch):
    // the cancel flag alone must free the worker, so the join cannot hang.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    session.SetCancel(true);
    worker.join();
    EXPECT_TRUE(answered);
    EXPECT_FALSE(answer);

    // The next batch starts before the queued question is delivered.
    session.SetCancel(false);
    prompt.NewBatch();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_TRUE(ui.asked.empty());
}

// The file-operation questions reach the interface thread with their
// values and bring the dialog's answer back; a cancelled batch stops.
TEST(ThreadPrompt, FileOperationQuestionsCarryTheirValuesBothWays)
{
    FtpSession session;
    ScriptedPrompt ui;
    ui.deleteAnswers = {ItemAnswer::AllWithoutAsking};
    ui.itemChoices = {ItemChoice{ItemAnswer::Ok, {}, 0644}, ItemChoice{ItemAnswer::Ok, "new", 0}};
    ui.folderNames = {std::string("dir")};
    ThreadPrompt prompt(ui, session);
    std::atomic<bool> done{false};
    ItemAnswer deleted = ItemAnswer::Skip;
    ItemChoice mode, renamed;
    std::optional<std::string> folder;
    std::thread worker([&] {
        deleted = prompt.AskDelete("a を削除しますか?");
        mode = prompt.AskPermissions("a", 0640);
        renamed = prompt.AskRename("t", "a");
        folder = prompt.AskFolderName("t");
        done = true;
    });
    PumpUntil([&] { return done.load(); });
    worker.join();
    EXPECT_EQ(deleted, ItemAnswer::AllWithoutAsking);
    EXPECT_EQ(mode.mode, 0644u);
    EXPECT_EQ(ui.asked[1].mode, 0640u);
    EXPECT_EQ(renamed.name, "new");
    EXPECT_EQ(folder, "dir");

    session.SetCancel(true);
    EXPECT_EQ(prompt.AskDelete("b?"), ItemAnswer::StopAll);
    EXPECT_EQ(prompt.AskPermissions("b", 0644).answer, ItemAnswer::StopAll);
}

} // namespace
