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

TEST(FtpLogList, KeepsOnlyTheNewestLines)
{
    FtpLogList list;
    for (int i = 0; i < FtpLogList::kMaxLines + 10; ++i) list.Append(FtpLogKind::Reply, "200 " + std::to_string(i));
    EXPECT_EQ(list.count(), FtpLogList::kMaxLines);
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("-> 200 10"));
}

} // namespace
