// The FTP page's transfer queue: every selection the user sends, one item
// per selected row, with its state, progress and, for a failure, the
// reason. Items wait in the order they were added; the page runs them as
// batches, each batch the waiting items that share a direction and both
// folders, starting with the first. Failed and cancelled items stay listed
// and can be tried again. Pure logic; interface thread.
#pragma once
#include "ftp/FileRows.h"
#include "ftp/TransferBatch.h"

#include <cstdint>
#include <string>
#include <vector>

enum class QueueState { Waiting, Running, Done, Skipped, Failed, Cancelled };

struct QueueItem {
    int id = 0;
    bool upload = true;
    std::string localFolder;  // with its trailing "/"
    std::string remoteFolder; // the remote folder the item goes to or comes from
    FileRow row;
    QueueState state = QueueState::Waiting;
    std::string reason;      // why it failed
    std::uint64_t bytes = 0; // of the file now moving within the item
    std::uint64_t fileSize = 0;
    // An item of a publish run (> 0): its index in that run's plan, and
    // whether it removes the file from the server instead of sending it.
    int publishRun = 0;
    int publishIndex = -1;
    bool remove = false;
};

// One file of a publish plan as the queue takes it.
struct PublishQueueRow {
    FileRow row; // name: the path below the publish's folders
    int index = -1;
    bool remove = false;
};

// The words of the queue list.
namespace queuetext {
const char* State(QueueState state);
const char* Direction(bool upload);
// "アップロード", "ダウンロード", or "削除" for a publish's removal.
const char* Direction(const QueueItem& item);
// "1.5 MB/s"; "" for no rate yet.
std::string Speed(double bytesPerSecond);
// "残り 1:05" (minutes:seconds, hours when needed); "" when unknown.
std::string TimeLeft(double seconds);
} // namespace queuetext

// The speed of a run of transfers: bytes moved over the last few seconds.
class TransferRate {
public:
    // `moved`: every byte moved since Reset; `seconds`: a steady clock.
    void Sample(std::uint64_t moved, double seconds);
    double BytesPerSecond() const;
    void Reset() { count_ = 0; }

private:
    static constexpr int kSamples = 16;
    static constexpr double kWindow = 3.0; // seconds the speed looks back
    std::uint64_t bytes_[kSamples] = {};
    double times_[kSamples] = {};
    int count_ = 0;
};

class TransferQueue {
public:
    // Appends one waiting item per row; returns how many were added.
    int Add(bool upload, const std::string& localFolder, const std::string& remoteFolder,
            const std::vector<FileRow>& rows);
    // The ticked files of publish run `run` (> 0), in plan order. Items of
    // other runs that are not done or skipped go: the new run's plan holds
    // them again, and only one run's record may be written at a time.
    int AddPublish(int run, const std::string& localRoot, const std::string& remoteRoot,
                   const std::vector<PublishQueueRow>& rows);
    // The next batch: the ids of the first waiting item and of every later
    // waiting one with the same direction, folders and publish run. Empty
    // when nothing waits.
    std::vector<int> StartNext();
    // The rows of a started batch, in order.
    std::vector<FileRow> Rows(const std::vector<int>& batch) const;

    // What the batch reports of its rows (the index within the batch).
    void RowStarted(const std::vector<int>& batch, int index);
    void RowEnded(const std::vector<int>& batch, int index, ItemOutcome outcome, const std::string& reason);
    // The file now moving within the running item.
    void Moved(std::uint64_t fileSize, std::uint64_t bytes);
    // A batch ended or was stopped after starting `reached` of its rows:
    // the running item and those it did not reach are cancelled.
    void BatchEnded(const std::vector<int>& batch, int reached);

    // Waiting items outside the running batch `running` are cancelled.
    void CancelWaiting(const std::vector<int>& running);
    // Failed and cancelled items wait again; returns how many.
    int Retry();
    // Drops finished items (done and skipped).
    void ClearFinished();

    bool HasWaiting() const;
    bool HasUnfinished() const; // waiting or running
    // Bytes still to move: the waiting items' sizes and the rest of the running one.
    std::uint64_t BytesLeft() const;

    const std::vector<QueueItem>& Items() const { return items_; }
    int IndexOf(int id) const;
    // The running item's index in Items(), or -1.
    int Running() const { return running_; }

private:
    void FindRunning();

    std::vector<QueueItem> items_;
    int nextId_ = 1;
    int running_ = -1;
};
