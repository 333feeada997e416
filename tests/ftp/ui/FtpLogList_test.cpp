// The log list: colours by kind, the password hidden, server bytes shown
// as UTF-8 or code page 932, and lines from another thread arriving in order.
#include "ftp/ui/FtpLogList.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(FtpLogList, LinesFromTheTransferThreadArriveInOrderWithTheirColours)
{
    FtpLogList list;
    FtpLogList::Listener listener(list);
    std::thread worker([&] {
        listener.OnCommand("USER yamada");
        listener.OnCommand("PASS secret");
        listener.OnReply("230 \x83\x8d\x83\x4f\x83\x43\x83\x93"); // "ログイン" in code page 932
        listener.OnListingLine("-rw-r--r-- 1 a b 3 Jan 1 2020 x");
        listener.OnError("サーバとの接続が切断されました");
    });
    worker.join();
    EXPECT_EQ(list.count(), 0); // queued, not touched from the worker
    QApplication::processEvents();
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("<- USER yamada"));
    EXPECT_EQ(list.item(1)->text(), QStringLiteral("<- PASS *****"));
    EXPECT_EQ(list.item(2)->text(), QStringLiteral("-> 230 ログイン"));
    EXPECT_EQ(list.item(3)->text(), QStringLiteral("!! サーバとの接続が切断されました"));
    EXPECT_EQ(list.item(0)->foreground().color(), QColor(Qt::red));
    EXPECT_EQ(list.item(2)->foreground().color(), QColor(Qt::blue));
    EXPECT_EQ(list.item(3)->foreground().color(), QColor(Qt::magenta));
}

// Line by line, and in batches as a busy transfer delivers them (a batch
// larger than the list, and one that pushes out part of what is shown).
TEST(FtpLogList, KeepsOnlyTheNewestLines)
{
    const int max = FtpLogList::kMaxLines;
    struct Case {
        int before, batch; // lines appended one by one, then in one batch
    } cases[] = {{max + 10, 0}, {5, max + 10}, {max - 3, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + "+" + std::to_string(c.batch));
        FtpLogList list;
        for (int i = 0; i < c.before; ++i) list.Append(FtpLogKind::Reply, "200 " + std::to_string(i));
        std::vector<FtpLogList::Line> batch;
        for (int i = 0; i < c.batch; ++i) batch.emplace_back(FtpLogKind::Reply, "200 " + std::to_string(c.before + i));
        list.AppendLines(batch);
        const int total = c.before + c.batch;
        ASSERT_EQ(list.count(), std::min(total, max));
        EXPECT_EQ(list.item(0)->text(), QString::fromStdString("-> 200 " + std::to_string(total - list.count())));
        EXPECT_EQ(list.item(list.count() - 1)->text(), QString::fromStdString("-> 200 " + std::to_string(total - 1)));
    }
}

} // namespace
