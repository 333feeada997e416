/*
 * Presents the queue's items as a five-column read-only table and reads the TransferQueue directly
 * on every data call instead of caching rows. Changes to single items are not emitted at once:
 * ItemChanged widens one first-to-last range and starts a 100 ms single-shot timer, and Flush then
 * emits one dataChanged over that range. Reset drops any pending range and redraws everything
 * after items are added or removed.
 */
#include "ftp/ui/TransferQueueModel.h"

#include <QTimer>

#include <algorithm>

TransferQueueModel::TransferQueueModel(const TransferQueue& queue, QObject* parent)
    : QAbstractTableModel(parent), queue_(queue), timer_(new QTimer(this))
{
    // The timer is started only when idle, so the first change of a burst sets the flush time;
    // later changes within the 100 ms only widen the range.
    timer_->setSingleShot(true);
    timer_->setInterval(100);
    connect(timer_, &QTimer::timeout, this, &TransferQueueModel::Flush);
}

void TransferQueueModel::Reset()
{
    timer_->stop();
    // The pending range is dropped because the reset repaints every row and the old indices may no
    // longer exist.
    firstChanged_ = lastChanged_ = -1;
    beginResetModel();
    endResetModel();
}

void TransferQueueModel::ItemChanged(int index)
{
    if (index < 0 || index >= rowCount()) return;
    // For example, changes at 7, 3 and 9 leave the range 3..9, which is flushed as one signal that
    // also covers the rows in between.
    firstChanged_ = firstChanged_ < 0 ? index : std::min(firstChanged_, index);
    lastChanged_ = std::max(lastChanged_, index);
    if (!timer_->isActive()) timer_->start();
}

void TransferQueueModel::Flush()
{
    if (firstChanged_ < 0) return;
    // The queue may have shrunk since the change was noted, so the range is cut to the current
    // last row and dropped if nothing is left.
    const int last = std::min(lastChanged_, rowCount() - 1);
    if (firstChanged_ <= last) emit dataChanged(index(firstChanged_, 0), index(last, kColumns - 1));
    firstChanged_ = lastChanged_ = -1;
}

int TransferQueueModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(queue_.Items().size());
}

int TransferQueueModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant TransferQueueModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const QueueItem& item = queue_.Items()[static_cast<std::size_t>(index.row())];
    if (role == Qt::ToolTipRole) {
        // The tooltip shows the full path on the side the file is read from (the local folder for
        // an upload) and the whole reason; the State column shows only the reason's first line.
        const std::string folder = item.upload ? item.localFolder : item.remoteFolder;
        QString tip = QString::fromStdString(folder + item.row.shown);
        if (!item.reason.empty()) tip += QLatin1Char('\n') + QString::fromStdString(item.reason);
        return tip;
    }
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
    case kFile: return QString::fromStdString(item.row.shown);
    // Folders and delete entries show no size.
    case kSize: return item.row.folder || item.remove ? QString() : QString::fromStdString(item.row.Text(2));
    case kDirection: return QString::fromUtf8(queuetext::Direction(item));
    case kState: {
        QString text = QString::fromUtf8(queuetext::State(item.state));
        if (!item.reason.empty()) text += QStringLiteral(": ") + QString::fromStdString(item.reason).section(QLatin1Char('\n'), 0, 0);
        return text;
    }
    case kProgress:
        if (item.state == QueueState::Done) return QStringLiteral("100%");
        // Progress is blank for a size of 0, so there is no division by it. Integer division gives
        // 750 of 1000 bytes as 75%.
        if (item.state != QueueState::Running || item.fileSize == 0) return QString();
        return QString::number(item.bytes * 100 / item.fileSize) + QLatin1Char('%');
    default: return {};
    }
}

QVariant TransferQueueModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    // The titles follow the order of the Column enum.
    static const char* const kTitles[kColumns] = {"ファイル", "サイズ", "方向", "状態", "進捗"};
    return section >= 0 && section < kColumns ? QString::fromUtf8(kTitles[section]) : QVariant();
}
