// The FTP page on a small window: the log and the progress bar keep their
// room, the lists share the width, the columns fit their contents, and the
// division, the column widths and the sort come back from the settings file.
#include "ftp/page/FtpPageFixture.h"

#include "ftp/ui/TransferQueueView.h"
#include "support/ui/Shots.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {
using namespace ftppagetest;

int TextWidth(const QTreeView* view, const std::string& text)
{
    return view->fontMetrics().horizontalAdvance(QString::fromStdString(text));
}

void ClickHeader(QTreeView* view, int column)
{
    QHeaderView* header = view->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
}

TEST_F(FtpPanelServer, ASmallPageKeepsItsLogSharesTheWidthAndRemembersItsLook)
{
    auto panel = MakePanel();
    panel->resize(700, 520);
    Connect(*panel);
    Select(panel->Local(), {"a.html", "b.bin"});
    panel->UploadSelection();
    ASSERT_TRUE(WaitUntil([&] { return !panel->Busy() && !panel->Queue().HasUnfinished(); }, 30000));
    if (!qEnvironmentVariableIsEmpty("TAGLOOM2_SHOT_DIR"))
        panel->grab().save(QDir(qEnvironmentVariable("TAGLOOM2_SHOT_DIR")).filePath(QStringLiteral("page-700x520-queue.png")));

    // The log shows several lines, the progress row its bar and 中止.
    EXPECT_GE(panel->QueueView->height(), 4 * panel->QueueView->fontMetrics().lineSpacing());
    EXPECT_GE(panel->Log->height(), 4 * panel->Log->fontMetrics().lineSpacing());
    EXPECT_GE(panel->Progress->height(), 16);
    EXPECT_GE(panel->CancelButton->width(), panel->CancelButton->sizeHint().width() / 2);
    // The page was shown larger first; the lists still share the width.
    EXPECT_NEAR(panel->Local().List()->width(), panel->Remote().List()->width(), 1);

    // The first columns fit their texts.
    for (FtpFileSide* side : {&panel->Local(), &panel->Remote()}) {
        QTreeView* view = side->List()->Details();
        for (const FileRow& row : side->Rows()) {
            EXPECT_GT(view->columnWidth(kColDate), TextWidth(view, row.date)) << row.name;
            EXPECT_GT(view->columnWidth(kColSize), TextWidth(view, row.Text(kColSize))) << row.name;
            EXPECT_GT(view->columnWidth(kColName), TextWidth(view, row.shown)) << row.name;
        }
    }

    // The user widens a column, sorts by size and lowers the log's bar; the
    // selection stays on its item through the sort.
    QTreeView* remote = panel->Remote().List()->Details();
    remote->header()->resizeSection(kColDate, 230);
    Select(panel->Remote(), {"r1.txt"});
    ClickHeader(remote, kColSize);
    ClickHeader(remote, kColSize);
    EXPECT_EQ(Names(panel->Remote().SelectedRows()), std::vector<std::string>{"r1.txt"});
    EXPECT_EQ(settings->LIST2_SORT_COLUMN, kColSize);
    // The bar between the lists and the log.
    QWidget* bar = panel->childAt(panel->width() / 4, panel->BottomTabs->y() - kHalfGap);
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->cursor().shape(), Qt::SplitVCursor);
    const int before = panel->BottomTabs->height();
    const QPoint middle = bar->rect().center();
    QTest::mousePress(bar, Qt::LeftButton, {}, middle);
    QTest::mouseMove(bar, middle - QPoint(0, 60));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, middle - QPoint(0, 60));
    EXPECT_EQ(panel->BottomTabs->height(), before + 60);
    const int logHeight = settings->LOG_PANE_HEIGHT;
    EXPECT_GT(logHeight, 0);
    panel.reset();

    std::string error;
    ASSERT_TRUE(settings->Save(error)) << error;
    settings = std::make_unique<SettingsRecord>(program.File("tagloom2"), 1);
    settings->Load();
    EXPECT_EQ(settings->LOG_PANE_HEIGHT, logHeight);
    panel = MakePanel();
    panel->resize(1000, 700);
    Connect(*panel);
    remote = panel->Remote().List()->Details();
    EXPECT_EQ(remote->columnWidth(kColDate), 230);
    EXPECT_EQ(panel->Remote().List()->Sort().column, kColSize);
    EXPECT_EQ(panel->BottomTabs->height(), before + 60);
    EXPECT_NEAR(panel->Local().List()->width(), panel->Remote().List()->width(), 1);
}

} // namespace
