// The queue list's table: file, size, direction, state (with the reason of
// a failure) and the progress of the file moving now, over the page's
// TransferQueue. The owner calls Changed after it changes the queue.
// Interface thread only.
#pragma once
#include "ftp/TransferQueue.h"

#include <QAbstractTableModel>

class TransferQueueModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { kFile, kSize, kDirection, kState, kProgress, kColumns };
    explicit TransferQueueModel(const TransferQueue& queue, QObject* parent = nullptr);

    // Items were added or removed.
    void Reset();
    // The item at `index` (in the queue) changed state or progress. Changes
    // are gathered and shown together about ten times a second: a queue of
    // thousands of small files changes faster than a list can repaint.
    void ItemChanged(int index);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void Flush();

    const TransferQueue& queue_;
    int firstChanged_ = -1, lastChanged_ = -1;
    class QTimer* timer_;
};
