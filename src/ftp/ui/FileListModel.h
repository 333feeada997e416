// A table model over the rows of one file list (local: four columns,
// remote: six). Knows no FTP: the panel hands it rows and reads them back
// for commands, by their bytes. Icons are made once per type, not per row.
// Interface thread.
#pragma once
#include "ftp/FileRows.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>

#include <vector>

class FileListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    FileListModel(int columns, QObject* parent = nullptr);

    void SetRows(std::vector<FileRow> rows);
    const std::vector<FileRow>& Rows() const { return rows_; }
    const FileRow& Row(int index) const { return rows_[static_cast<std::size_t>(index)]; }
    void Sort(int column, bool descending);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Where the rows are, for a drag of them (FileDrag.h).
    void SetDragOrigin(bool local, std::string folder)
    {
        local_ = local;
        folder_ = std::move(folder);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

    // How many icons were made so far (one per distinct type).
    int IconCount() const { return static_cast<int>(icons_.size()); }

private:
    QIcon IconFor(const FileRow& row) const;

    int columns_;
    bool local_ = false;
    std::string folder_;
    std::vector<FileRow> rows_;
    mutable QHash<QString, QIcon> icons_;
};
