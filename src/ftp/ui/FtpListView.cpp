#include "ftp/ui/FtpListView.h"

#include "ftp/ui/FileListModel.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListView>
#include <QTreeView>

#include <algorithm>

FtpListView::FtpListView(FileListModel& model, QWidget* parent) : QStackedWidget(parent), model_(model)
{
    details_ = new QTreeView(this);
    details_->setModel(&model_);
    details_->setRootIsDecorated(false);
    details_->setUniformRowHeights(true); // keeps a 50,000-row list quick to lay out
    details_->setSelectionBehavior(QAbstractItemView::SelectRows);
    details_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    details_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    details_->header()->setSectionsClickable(true);
    details_->header()->setSortIndicatorShown(true);
    icons_ = new QListView(this);
    icons_->setModel(&model_);
    icons_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    icons_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Each name gets its own width (uniform sizes would take the first
    // name's and cut longer ones); a long list is laid out in batches so
    // the window stays live.
    icons_->setLayoutMode(QListView::Batched);
    // Both views share one selection, so a style change keeps it.
    selection_ = details_->selectionModel();
    icons_->setSelectionModel(selection_);
    addWidget(details_);
    addWidget(icons_);
    connect(details_->header(), &QHeaderView::sectionClicked, this, &FtpListView::OnHeaderClicked);
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(details_), static_cast<QAbstractItemView*>(icons_)})
        connect(view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
            if (index.isValid()) emit RowActivated(index.row());
        });
    SetStyle(ListStyle::Details);
}

void FtpListView::SetStyle(ListStyle style)
{
    style_ = style;
    if (style == ListStyle::Details) {
        setCurrentWidget(details_);
        return;
    }
    // Large icons stand above their names in rows; small icons and the list
    // keep the name right of the icon, in rows or in columns. Every cell has
    // the same size (the rows are uniform), wide enough for most names.
    const bool large = style == ListStyle::LargeIcons;
    icons_->setViewMode(large ? QListView::IconMode : QListView::ListMode);
    icons_->setFlow(style == ListStyle::List ? QListView::TopToBottom : QListView::LeftToRight);
    icons_->setWrapping(true);
    icons_->setResizeMode(QListView::Adjust);
    icons_->setIconSize(large ? QSize(32, 32) : QSize(16, 16));
    icons_->setGridSize(large ? QSize(96, 64) : QSize(style == ListStyle::List ? 200 : 160, 22));
    setCurrentWidget(icons_);
}

void FtpListView::ApplySort()
{
    model_.Sort(sort_.column, sort_.direction == 1);
    details_->header()->setSortIndicator(sort_.column, sort_.direction == 1 ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void FtpListView::Fill(std::vector<FileRow> rows)
{
    model_.SetRows(std::move(rows));
    ApplySort();
}

void FtpListView::OnHeaderClicked(int section)
{
    sort_.Click(section);
    ApplySort();
    emit SortChanged(sort_);
}

std::vector<FileRow> FtpListView::SelectedRows() const
{
    std::vector<int> indexes;
    // By index, not selectedRows(): the icon styles select only the name column.
    for (const QModelIndex& index : selection_->selectedIndexes()) indexes.push_back(index.row());
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    std::vector<FileRow> rows;
    for (int i : indexes) rows.push_back(model_.Row(i));
    return rows;
}
