/*
 * Holds the rows of one file list and shows them through FileRow::Text, with an icon in the name
 * column and right-aligned sizes. Sort reorders the rows in place and moves the selection and
 * current row with them. Drags are allowed once SetDragOrigin has given a folder, and they are
 * built through FileDrag. Icons are cached by row type.
 */
#include "ftp/ui/FileListModel.h"

#include "ftp/ui/FileDrag.h"

#include <QApplication>
#include <QMimeDatabase>
#include <QStyle>

#include <algorithm>

namespace {
// Headers are indexed by column; a four-column local list reads only the first four.
const char* const kHeaders[kRemoteColumnCount] = {"名前", "日付", "ファイルサイズ", "Type", "属性", "所有者"};
}

FileListModel::FileListModel(int columns, QObject* parent) : QAbstractTableModel(parent), columns_(columns) {}

void FileListModel::SetRows(std::vector<FileRow> rows)
{
    // A reset drops every persistent index, so the selection is cleared on each new listing.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void FileListModel::Sort(int column, bool descending)
{
    emit layoutAboutToBeChanged();
    // The selection and the current row follow their items (names are
    // unique within a folder).
    const QModelIndexList before = persistentIndexList();
    std::vector<std::string> names;
    // The names are collected in the same order as `before`, so each one can be matched back to
    // its old index after the sort.
    for (const QModelIndex& index : before) names.push_back(rows_[static_cast<std::size_t>(index.row())].name);
    SortRows(rows_, column, descending);
    if (before.isEmpty()) {
        emit layoutChanged();
        return;
    }
    QHash<QString, int> rowOf;
    for (std::size_t i = 0; i < rows_.size(); ++i) rowOf.insert(QString::fromStdString(rows_[i].name), static_cast<int>(i));
    QModelIndexList after;
    for (qsizetype i = 0; i < before.size(); ++i)
        after.push_back(index(rowOf.value(QString::fromStdString(names[static_cast<std::size_t>(i)]), -1), before[i].column()));
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

Qt::ItemFlags FileListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Rows can be dragged only after SetDragOrigin has set a non-empty folder.
    if (index.isValid() && !folder_.empty()) flags |= Qt::ItemIsDragEnabled;
    return flags;
}

QStringList FileListModel::mimeTypes() const { return {QStringLiteral("text/uri-list")}; }

QMimeData* FileListModel::mimeData(const QModelIndexList& indexes) const
{
    DraggedRows rows{local_, folder_, {}};
    std::vector<int> seen;
    for (const QModelIndex& index : indexes) {
        // A selection brings one index per column, so rows already seen are skipped and each name
        // goes in only once.
        if (!index.isValid() || std::find(seen.begin(), seen.end(), index.row()) != seen.end()) continue;
        seen.push_back(index.row());
        rows.names.push_back(Row(index.row()).name);
    }
    return MakeRowDrag(rows);
}

int FileListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int FileListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_; }

QVariant FileListModel::data(const QModelIndex& index, int role) const
{
    // A row past the end gives no data.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const FileRow& row = Row(index.row());
    if (role == Qt::DisplayRole) return QString::fromStdString(row.Text(index.column()));
    if (role == Qt::DecorationRole && index.column() == kColName) return IconFor(row);
    if (role == Qt::TextAlignmentRole && index.column() == kColSize)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columns_) return {};
    return QString::fromUtf8(kHeaders[section]);
}

// By type: a listing of thousands of files asks for a handful of icons.
QIcon FileListModel::IconFor(const FileRow& row) const
{
    const QString key = QString::fromStdString(row.type);
    if (auto found = icons_.constFind(key); found != icons_.constEnd()) return *found;
    QIcon icon;
    if (row.folder) {
        icon = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    } else {
        static const QMimeDatabase mimes;
        // The type is appended to "x" to make a file name that is matched by its extension only,
        // so no file is read. If the theme has neither the specific nor the generic icon, the
        // style's plain file icon is used.
        const QMimeType type = mimes.mimeTypeForFile(QStringLiteral("x") + key, QMimeDatabase::MatchExtension);
        icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
        if (icon.isNull()) icon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    }
    // Folder icons are cached under the row's type too.
    icons_.insert(key, icon);
    return icon;
}
