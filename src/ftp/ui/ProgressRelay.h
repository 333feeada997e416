// Carries a batch's progress from the FTP page's worker to the interface:
// the worker's calls (TransferProgress) keep the newest numbers in atomics,
// add row reports to a list, and post one queued delivery at a time however
// fast blocks and rows arrive; the interface emits the rows in order and
// Progress at most about 30 times a second, always with the newest numbers
// (a batch of thousands of small files would otherwise wake it for each). Owned by the session controller; Start, Stop and Flush on
// the interface thread, the TransferProgress calls on the worker.
#pragma once
#include "ftp/TransferBatch.h"

#include <QObject>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class HandOver;
class QTimer;

class ProgressRelay : public QObject, public TransferProgress {
    Q_OBJECT
public:
    explicit ProgressRelay(QObject* parent = nullptr);

    // A batch starts: a delivery held back from the last one is dropped.
    void Start();
    // The batch has ended or was stopped: nothing more is delivered.
    void Stop();
    // The batch ended: the newest state goes out now, before the end.
    void Flush();

    void ItemStarted(std::uint64_t size) override;
    void Moved(std::uint64_t bytes) override;
    void RowStarted(int index) override;
    void RowEnded(int index, ItemOutcome outcome, const std::string& reason) override;

signals:
    // The current file's size and bytes so far; size 0 between files.
    void Progress(quint64 size, quint64 bytes);
    void RowBegan(int index);
    void RowFinished(int index, int outcome, const QString& reason); // outcome: ItemOutcome

private:
    void Post();
    void Deliver();
    void EmitRows();

    struct RowReport {
        int index;
        int outcome; // ItemOutcome, or -1 for the row's start
        std::string reason;
    };

    std::atomic<std::uint64_t> size_{0};
    std::atomic<std::uint64_t> bytes_{0};
    std::atomic<bool> pending_{false};
    bool active_ = false;
    std::mutex rowsMutex_; // guards rows_
    std::vector<RowReport> rows_;
    // On a fast line thousands of wake-ups would cost the transfer itself
    // time, so the bar repaints no more often than this.
    static constexpr std::chrono::milliseconds kDeliveryGap{33};
    std::chrono::steady_clock::time_point lastDelivery_{};
    QTimer* timer_;
    HandOver* handOver_;
};
