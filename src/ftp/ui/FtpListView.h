// One file list of the FTP page in its four styles: details (a table with
// sortable headers), list, small icons and large icons, over one model and
// one selection. A header click sorts as SortState says. Interface thread.
#pragma once
#include "ftp/FileRows.h"

#include <QStackedWidget>

#include <vector>

class FileListModel;
class QItemSelectionModel;
class QListView;
class QTreeView;

enum class ListStyle { Details = 0, List = 1, SmallIcons = 2, LargeIcons = 3 }; // LIST_MODE

class FtpListView : public QStackedWidget {
    Q_OBJECT
public:
    FtpListView(FileListModel& model, QWidget* parent = nullptr);

    void SetStyle(ListStyle style);
    ListStyle Style() const { return style_; }
    // The stored sort (LIST1_/LIST2_SORT_COLUMN and _MODE); applied after every fill.
    void SetSort(SortState sort) { sort_ = sort; }
    SortState Sort() const { return sort_; }
    void ApplySort();
    // The model's rows, then sorted.
    void Fill(std::vector<FileRow> rows);
    // Selected rows in list order.
    std::vector<FileRow> SelectedRows() const;

    QTreeView* Details() const { return details_; }
    QListView* Icons() const { return icons_; }

signals:
    void SortChanged(SortState sort);
    void RowActivated(int row);

private:
    void OnHeaderClicked(int section);

    FileListModel& model_;
    QTreeView* details_;
    QListView* icons_;
    QItemSelectionModel* selection_;
    ListStyle style_ = ListStyle::Details;
    SortState sort_;
};
