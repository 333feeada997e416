// The transfer queue's publish runs: their items batch only with items of
// the same run, and a new run drops what an older one left unfinished (its
// record is closed) while what was done stays listed.
#include "ftp/TransferQueue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

FileRow Row(const std::string& name)
{
    FileRow row;
    row.name = row.shown = name;
    row.size = 10;
    return row;
}

std::vector<std::string> Names(const TransferQueue& queue, const std::vector<int>& ids)
{
    std::vector<std::string> names;
    for (int id : ids) names.push_back(queue.Items()[static_cast<std::size_t>(queue.IndexOf(id))].row.name);
    return names;
}

TEST(TransferQueue, PublishRunsBatchApartAndANewRunReplacesTheOldOnesLeftovers)
{
    TransferQueue queue;
    queue.Add(true, "/site/", "/pub", {Row("plain.html")});
    queue.AddPublish(1, "/site/", "/pub", {{Row("a.html"), 0, false}, {Row("old.html"), 2, true}, {Row("b.html"), 3, false}});
    queue.Add(true, "/site/", "/pub", {Row("later.html")});

    // Same direction and folders, yet the publish items go as their own batch.
    std::vector<int> batch = queue.StartNext();
    EXPECT_THAT(Names(queue, batch), ::testing::ElementsAre("plain.html", "later.html"));
    for (int i = 0; i < 2; ++i) {
        queue.RowStarted(batch, i);
        queue.RowEnded(batch, i, ItemOutcome::Done, {});
    }
    queue.BatchEnded(batch, 2);
    batch = queue.StartNext();
    ASSERT_THAT(Names(queue, batch), ::testing::ElementsAre("a.html", "old.html", "b.html"));
    EXPECT_STREQ(queuetext::Direction(queue.Items()[2]), "削除");
    queue.RowStarted(batch, 0);
    queue.RowEnded(batch, 0, ItemOutcome::Done, {});
    queue.RowStarted(batch, 1);
    queue.RowEnded(batch, 1, ItemOutcome::Failed, "550 Permission denied");
    queue.BatchEnded(batch, 2); // cut off before b.html

    // A new run: run 1's failed and cancelled items go, its done one stays.
    queue.AddPublish(2, "/site/", "/pub", {{Row("b.html"), 0, false}});
    std::vector<std::string> left;
    for (const QueueItem& item : queue.Items())
        left.push_back(item.row.name + " " + std::to_string(item.publishRun) + " " + queuetext::State(item.state));
    EXPECT_THAT(left, ::testing::ElementsAre("plain.html 0 完了", "a.html 1 完了", "later.html 0 完了", "b.html 2 待機中"));
    batch = queue.StartNext();
    ASSERT_EQ(batch.size(), 1u);
    EXPECT_EQ(queue.Items()[static_cast<std::size_t>(queue.IndexOf(batch[0]))].publishIndex, 0);
}

} // namespace
