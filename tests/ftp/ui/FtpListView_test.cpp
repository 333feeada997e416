// The file lists on the offscreen platform: columns, header sorting with
// folders first, the four styles over one selection, and icons made once
// per type.
#include "ftp/ui/FileListModel.h"
#include "ftp/ui/FtpListView.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListView>
#include <QTreeView>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;

namespace {

// Shown name comes from ShownName, type is the folder constant or TypeText of the name, and the
// date is fixed so its column text is known.
FileRow Row(const std::string& name, bool folder, std::int64_t size)
{
    FileRow r;
    r.name = name;
    r.shown = ShownName(name);
    r.folder = folder;
    r.size = size;
    r.type = folder ? kFolderType : TypeText(name);
    r.date = "2024/01/01  00:00";
    return r;
}

// The column-0 display texts in model order, so they show the order after sorting.
std::vector<std::string> Shown(const FileListModel& model)
{
    std::vector<std::string> out;
    for (int i = 0; i < model.rowCount(); ++i) out.push_back(model.data(model.index(i, 0), Qt::DisplayRole).toString().toStdString());
    return out;
}

std::vector<FileRow> Sample()
{
    // Three files of distinct sizes 900, 10000 and 5 plus one folder; the last name is raw
    // non-ASCII bytes, so name order compares bytes.
    return {Row("b.txt", false, 900), Row("sub", true, 0), Row("a.html", false, 10000), Row("\x93\xfa.txt", false, 5)};
}

TEST(FtpListView, ColumnsAndTextsOfTheRemoteList)
{
    // The remote model has six columns and the local one four; the size reads "1234 Byte" and the
    // type is the extension.
    FileListModel model(kRemoteColumnCount);
    FileRow row = Row("a.html", false, 1234);
    row.attributes = "-rw-r--r--";
    row.owner = "web";
    model.SetRows({row});
    std::vector<QString> headers;
    for (int c = 0; c < model.columnCount(); ++c) headers.push_back(model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
    EXPECT_THAT(headers, ElementsAre("名前", "日付", "ファイルサイズ", "Type", "属性", "所有者"));
    EXPECT_EQ(FileListModel(kLocalColumnCount).columnCount(), 4);
    std::vector<QString> texts;
    for (int c = 0; c < model.columnCount(); ++c) texts.push_back(model.data(model.index(0, c), Qt::DisplayRole).toString());
    EXPECT_THAT(texts, ElementsAre("a.html", "2024/01/01  00:00", "1234 Byte", ".html", "-rw-r--r--", "web"));
}

TEST(FtpListView, HeaderClicksSortWithFoldersFirstAndToggleTheDirection)
{
    FileListModel model(kLocalColumnCount);
    FtpListView view(model);
    std::vector<SortState> told;
    QObject::connect(&view, &FtpListView::SortChanged, [&](SortState s) { told.push_back(s); });
    // Fill sorts by column 0 ascending, with folders ahead of files.
    view.Fill(Sample());
    EXPECT_THAT(Shown(model), ElementsAre("sub", "a.html", "b.txt", "日.txt")); // column 0, ascending, by bytes

    // Emitting the header's signal directly acts as a click on the size column; the first click
    // sorts descending.
    view.Details()->header()->sectionClicked(kColSize);
    EXPECT_THAT(Shown(model), ElementsAre("sub", "a.html", "b.txt", "日.txt")); // descending: 10000, 900, 5
    // A second click on the same column turns the order round to 5, 900, 10000; the folder stays
    // first either way.
    view.Details()->header()->sectionClicked(kColSize);
    EXPECT_THAT(Shown(model), ElementsAre("sub", "日.txt", "b.txt", "a.html"));
    ASSERT_EQ(told.size(), 2u);
    // One SortChanged per click; the second carries the size column and direction 0, the ascending
    // order now shown.
    EXPECT_EQ(told[1].column, kColSize);
    EXPECT_EQ(told[1].direction, 0);
    // A fill keeps the stored sort.
    view.Fill(Sample());
    // Refilling keeps the stored column and direction.
    EXPECT_THAT(Shown(model), ElementsAre("sub", "日.txt", "b.txt", "a.html"));
}

TEST(FtpListView, StylesShareOneSelectionAndSelectedRowsKeepListOrder)
{
    FileListModel model(kLocalColumnCount);
    FtpListView view(model);
    view.Fill(Sample());
    QItemSelectionModel* selection = view.Details()->selectionModel();
    // Row 3 is selected before row 1, and Rows selects the whole row in the details view.
    selection->select(model.index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection->select(model.index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    for (ListStyle style : {ListStyle::List, ListStyle::SmallIcons, ListStyle::LargeIcons, ListStyle::Details}) {
        view.SetStyle(style);
        std::vector<std::string> names;
        for (const FileRow& r : view.SelectedRows()) names.push_back(r.name);
        // SelectedRows returns list order, not selection order, in every style, since the styles
        // share one selection.
        EXPECT_THAT(names, ElementsAre("a.html", "\x93\xfa.txt")) << static_cast<int>(style);
    }
    view.SetStyle(ListStyle::LargeIcons);
    // LargeIcons switches to the Icons widget in icon mode at 32x32.
    EXPECT_EQ(view.currentWidget(), view.Icons());
    EXPECT_EQ(view.Icons()->viewMode(), QListView::IconMode);
    EXPECT_EQ(view.Icons()->iconSize(), QSize(32, 32));
    // Selected in an icon style: only the name column is selected there.
    selection->clearSelection();
    // Only the column-0 index is selected here, without Rows, and SelectedRows still finds row 0,
    // the folder.
    view.Icons()->selectionModel()->select(model.index(0, 0), QItemSelectionModel::Select);
    ASSERT_EQ(view.SelectedRows().size(), 1u);
    EXPECT_EQ(view.SelectedRows()[0].name, "sub");
}

// 3000 files alternating .gif and .html, plus a folder, are set three times.
TEST(FtpListView, IconsAreMadeOncePerType)
{
    FileListModel model(kRemoteColumnCount);
    std::vector<FileRow> rows;
    for (int i = 0; i < 3000; ++i) rows.push_back(Row("f" + std::to_string(i) + (i % 2 ? ".gif" : ".html"), false, i));
    rows.push_back(Row("dir", true, 0));
    model.SetRows(rows);
    for (int refill = 0; refill < 2; ++refill) {
        model.SetRows(rows);
        for (int i = 0; i < model.rowCount(); ++i) EXPECT_FALSE(model.data(model.index(i, 0), Qt::DecorationRole).isNull());
    }
    // Every row has an icon, yet only three are made: one each for .html, .gif and the folder, not
    // one per row or fill.
    EXPECT_EQ(model.IconCount(), 3);
}

} // namespace
