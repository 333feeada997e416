/*
 * Holds the queue's items in the order they were added and tracks each one by its id, not its
 * position, because AddPublish and ClearFinished erase items and shift the rest. StartNext picks a
 * batch of ids without changing any state; the page then reports each row by its index within that
 * batch through RowStarted, Moved and RowEnded, and BatchEnded settles whatever the batch left
 * unstarted or running. running_ caches the running item's position and is recomputed after every
 * erase. TransferRate turns byte counts sampled over time into a speed, and queuetext supplies the
 * words the list shows.
 */
#include "ftp/TransferQueue.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace queuetext {

const char* State(QueueState state)
{
    switch (state) {
    case QueueState::Waiting: return "待機中";
    case QueueState::Running: return "転送中";
    case QueueState::Done: return "完了";
    case QueueState::Skipped: return "スキップ";
    case QueueState::Failed: return "失敗";
    case QueueState::Cancelled: return "中止";
    }
    // Only reached for a value outside the enum.
    return "";
}

const char* Direction(bool upload) { return upload ? "アップロード" : "ダウンロード"; }

const char* Direction(const QueueItem& item) { return item.remove ? "削除" : Direction(item.upload); }

std::string Speed(double bytesPerSecond)
{
    // Written as a negated comparison so that NaN also gives the empty string.
    if (!(bytesPerSecond > 0)) return {};
    const char* units[] = {"B/s", "KB/s", "MB/s", "GB/s"};
    int unit = 0;
    // Units stop at GB/s. For example, 1572864 is divided to 1536 and then to 1.5, giving "1.5
    // MB/s"; 500 stays "500 B/s" with no decimals.
    while (bytesPerSecond >= 1024 && unit < 3) {
        bytesPerSecond /= 1024;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", bytesPerSecond, units[unit]);
    return text;
}

std::string TimeLeft(double seconds)
{
    // Negative values, NaN and anything over 100 hours give "". Seconds are rounded up, so 64.2
    // becomes 65 and shows as "1:05", while 3725 shows as "1:02:05".
    if (!(seconds >= 0) || seconds > 100 * 3600.0) return {};
    const long total = std::lround(std::ceil(seconds));
    char text[32];
    if (total >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
    return std::string("残り ") + text;
}

} // namespace queuetext

// Keeps a ring of kSamples (time, bytes) pairs, with count_ counting every sample ever stored.
void TransferRate::Sample(std::uint64_t moved, double seconds)
{
    // Samples closer than a tenth of a second add nothing but noise.
    if (count_ > 0 && seconds - times_[(count_ - 1) % kSamples] < 0.1) {
        // The previous sample keeps its time but takes the newer byte count.
        bytes_[(count_ - 1) % kSamples] = moved;
        return;
    }
    // Once the ring is full, each new sample overwrites the oldest; for example, the 17th sample
    // lands in slot 0.
    bytes_[count_ % kSamples] = moved;
    times_[count_ % kSamples] = seconds;
    ++count_;
}

double TransferRate::BytesPerSecond() const
{
    if (count_ < 2) return 0;
    const int last = (count_ - 1) % kSamples;
    // Once the ring has wrapped, the oldest sample sits at the slot after the newest; before that,
    // it is slot 0.
    int first = count_ > kSamples ? count_ % kSamples : 0;
    // The oldest sample inside the window.
    for (int n = 0; n < std::min(count_, kSamples) - 1; ++n) {
        const int i = (first + n) % kSamples;
        if (times_[last] - times_[i] <= kWindow) {
            first = i;
            break;
        }
    }
    const double span = times_[last] - times_[first];
    // A zero span or a falling byte count gives 0 instead of a division by zero or a wrapped
    // unsigned difference.
    if (span <= 0 || bytes_[last] < bytes_[first]) return 0;
    return static_cast<double>(bytes_[last] - bytes_[first]) / span;
}

int TransferQueue::Add(bool upload, const std::string& localFolder, const std::string& remoteFolder,
                       const std::vector<FileRow>& rows)
{
    for (const FileRow& row : rows) {
        QueueItem item;
        // Ids come from nextId_ and are never reused, so a batch's ids cannot point at a newer
        // item.
        item.id = nextId_++;
        item.upload = upload;
        item.localFolder = localFolder;
        item.remoteFolder = remoteFolder;
        item.row = row;
        items_.push_back(std::move(item));
    }
    return static_cast<int>(rows.size());
}

// After items were dropped: where the running one now stands.
void TransferQueue::FindRunning()
{
    running_ = -1;
    // When several items are Running, the last one wins.
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].state == QueueState::Running) running_ = static_cast<int>(i);
}

int TransferQueue::AddPublish(int run, const std::string& localRoot, const std::string& remoteRoot,
                              const std::vector<PublishQueueRow>& rows)
{
    // Drops other runs' waiting, failed and cancelled items. The running one stays so the batch's
    // reports still find it by id, and plain items (publishRun 0) are never touched.
    std::erase_if(items_, [run](const QueueItem& item) {
        return item.publishRun != 0 && item.publishRun != run && item.state != QueueState::Done
               && item.state != QueueState::Skipped && item.state != QueueState::Running;
    });
    // Erasing shifted the positions, so running_ is found again.
    FindRunning();
    for (const PublishQueueRow& row : rows) {
        QueueItem item;
        item.id = nextId_++;
        item.localFolder = localRoot;
        item.remoteFolder = remoteRoot;
        item.row = row.row;
        item.publishRun = run;
        item.publishIndex = row.index;
        item.remove = row.remove;
        items_.push_back(std::move(item));
    }
    return static_cast<int>(rows.size());
}

// The first waiting item fixes the key, and later matching items join even with non-matching ones
// between them. For example, waiting items 1 up, 2 down and 3 up give [1, 3].
std::vector<int> TransferQueue::StartNext()
{
    // The members stay "waiting" until the batch reaches each of them.
    std::vector<int> batch;
    const QueueItem* first = nullptr;
    for (const QueueItem& item : items_) {
        if (item.state != QueueState::Waiting) continue;
        if (!first) first = &item;
        else if (item.upload != first->upload || item.localFolder != first->localFolder
                 || item.remoteFolder != first->remoteFolder || item.publishRun != first->publishRun)
            continue;
        batch.push_back(item.id);
    }
    return batch;
}

std::vector<FileRow> TransferQueue::Rows(const std::vector<int>& batch) const
{
    std::vector<FileRow> rows;
    // Ids that were erased since the batch started are left out.
    for (int id : batch)
        if (const int i = IndexOf(id); i >= 0) rows.push_back(items_[static_cast<std::size_t>(i)].row);
    return rows;
}

int TransferQueue::IndexOf(int id) const
{
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].id == id) return static_cast<int>(i);
    return -1;
}

void TransferQueue::RowStarted(const std::vector<int>& batch, int index)
{
    if (index < 0 || index >= static_cast<int>(batch.size())) return;
    // The batch index is turned into an id and then into the item's current position.
    running_ = IndexOf(batch[static_cast<std::size_t>(index)]);
    if (running_ < 0) return;
    QueueItem& item = items_[static_cast<std::size_t>(running_)];
    item.state = QueueState::Running;
    // Clears what a failed try or an earlier attempt left.
    item.bytes = item.fileSize = 0;
    item.reason.clear();
}

void TransferQueue::RowEnded(const std::vector<int>& batch, int index, ItemOutcome outcome, const std::string& reason)
{
    if (index < 0 || index >= static_cast<int>(batch.size())) return;
    const int at = IndexOf(batch[static_cast<std::size_t>(index)]);
    if (at < 0) return;
    QueueItem& item = items_[static_cast<std::size_t>(at)];
    switch (outcome) {
    case ItemOutcome::Done: item.state = QueueState::Done; break;
    case ItemOutcome::Skipped: item.state = QueueState::Skipped; break;
    case ItemOutcome::Failed: item.state = QueueState::Failed; break;
    case ItemOutcome::Cancelled: item.state = QueueState::Cancelled; break;
    }
    item.reason = reason;
    // A finished file shows its full row size; a folder keeps the last values it reported.
    if (item.state == QueueState::Done && !item.row.folder) item.bytes = item.fileSize = static_cast<std::uint64_t>(item.row.size);
    // running_ is cleared only if the ended row was the running one.
    if (at == running_) running_ = -1;
}

void TransferQueue::Moved(std::uint64_t fileSize, std::uint64_t bytes)
{
    // Progress arriving with no running item is dropped.
    if (running_ < 0) return;
    QueueItem& item = items_[static_cast<std::size_t>(running_)];
    item.fileSize = fileSize;
    item.bytes = bytes;
}

void TransferQueue::BatchEnded(const std::vector<int>& batch, int reached)
{
    for (std::size_t i = 0; i < batch.size(); ++i) {
        const int at = IndexOf(batch[i]);
        if (at < 0) continue;
        QueueItem& item = items_[static_cast<std::size_t>(at)];
        // An item retried while the batch ran waits for the next one.
        const bool unreached = static_cast<int>(i) >= reached && item.state == QueueState::Waiting;
        if (unreached || item.state == QueueState::Running) {
            item.state = QueueState::Cancelled;
            item.reason = batchtext::kCancelled;
        }
    }
    running_ = -1;
}

void TransferQueue::CancelWaiting(const std::vector<int>& running)
{
    for (QueueItem& item : items_)
        if (item.state == QueueState::Waiting && std::find(running.begin(), running.end(), item.id) == running.end()) {
            item.state = QueueState::Cancelled;
            item.reason = batchtext::kCancelled;
        }
}

int TransferQueue::Retry()
{
    int count = 0;
    for (QueueItem& item : items_)
        if (item.state == QueueState::Failed || item.state == QueueState::Cancelled) {
            item.state = QueueState::Waiting;
            item.reason.clear();
            item.bytes = item.fileSize = 0;
            ++count;
        }
    return count;
}

void TransferQueue::ClearFinished()
{
    std::erase_if(items_, [](const QueueItem& item) {
        return item.state == QueueState::Done || item.state == QueueState::Skipped;
    });
    // Positions shifted, so the running item is found again.
    FindRunning();
}

bool TransferQueue::HasWaiting() const
{
    for (const QueueItem& item : items_)
        if (item.state == QueueState::Waiting) return true;
    return false;
}

bool TransferQueue::HasUnfinished() const
{
    for (const QueueItem& item : items_)
        if (item.state == QueueState::Waiting || item.state == QueueState::Running) return true;
    return false;
}

std::uint64_t TransferQueue::BytesLeft() const
{
    std::uint64_t left = 0;
    for (const QueueItem& item : items_) {
        // Waiting folders add nothing because their rows carry no size to count; the running item
        // adds only what remains of the file it is moving now.
        if (item.state == QueueState::Waiting && !item.row.folder) left += static_cast<std::uint64_t>(item.row.size);
        if (item.state == QueueState::Running && item.fileSize > item.bytes) left += item.fileSize - item.bytes;
    }
    return left;
}
