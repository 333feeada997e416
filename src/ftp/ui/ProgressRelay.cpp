/*
 * Worker calls store the newest size and bytes in atomics, queue row reports under rowsMutex_, and
 * then Post. Deliver runs on the interface thread; it is held to kDeliveryGap by a single-shot
 * timer and emits the queued rows before Progress.
 */
#include "ftp/ui/ProgressRelay.h"

#include "base/ui/HandOver.h"

#include <QTimer>

ProgressRelay::ProgressRelay(QObject* parent) : QObject(parent), timer_(new QTimer(this)), handOver_(new HandOver(this))
{
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &ProgressRelay::Deliver);
}

void ProgressRelay::Start()
{
    {
        std::lock_guard lock(rowsMutex_);
        rows_.clear();
    }
    // An inactive Deliver returns early and leaves pending_ true; clearing it here lets the new
    // batch's first Post queue a delivery again.
    pending_.store(false);
    size_.store(0);
    bytes_.store(0);
    active_ = true;
}

void ProgressRelay::Stop()
{
    {
        std::lock_guard lock(rowsMutex_); // a stopped batch's rows are dropped
        rows_.clear();
    }
    active_ = false;
    timer_->stop();
}

void ProgressRelay::Flush()
{
    if (active_) EmitRows();
    if (active_ && pending_.exchange(false)) emit Progress(size_.load(), bytes_.load());
    Stop();
}

void ProgressRelay::EmitRows()
{
    std::vector<RowReport> rows;
    {
        std::lock_guard lock(rowsMutex_);
        // Swapping the list out under the lock lets the signals run without holding rowsMutex_, so
        // the worker can keep adding rows meanwhile.
        rows.swap(rows_);
    }
    for (const RowReport& row : rows) {
        if (row.outcome < 0) emit RowBegan(row.index);
        else emit RowFinished(row.index, row.outcome, QString::fromStdString(row.reason));
        if (!active_) return; // a receiver stopped the batch
    }
}

void ProgressRelay::ItemStarted(std::uint64_t size)
{
    size_.store(size);
    bytes_.store(0);
    Post();
}

void ProgressRelay::Moved(std::uint64_t bytes)
{
    bytes_.store(bytes);
    Post();
}

void ProgressRelay::Post()
{
    // exchange returns the old flag. True means a delivery is already queued or waiting on the
    // timer, and that delivery will read the newest values.
    if (pending_.exchange(true)) return;
    handOver_->Post([this] { Deliver(); });
}

void ProgressRelay::Deliver()
{
    if (!active_) return; // the batch has ended: the bar is reset, nothing more comes
    const auto now = std::chrono::steady_clock::now();
    const auto wait = lastDelivery_ + kDeliveryGap - now;
    if (wait > std::chrono::steady_clock::duration::zero()) {
        if (!timer_->isActive())
            timer_->start(std::chrono::duration_cast<std::chrono::milliseconds>(wait) + std::chrono::milliseconds(1));
        return;
    }
    lastDelivery_ = now;
    // Cleared before emitting, so a report the worker adds meanwhile posts a fresh delivery.
    pending_.store(false);
    EmitRows();
    if (active_) emit Progress(size_.load(), bytes_.load());
}

void ProgressRelay::RowStarted(int index)
{
    {
        std::lock_guard lock(rowsMutex_);
        rows_.push_back({index, -1, {}});
    }
    Post();
}

void ProgressRelay::RowEnded(int index, ItemOutcome outcome, const std::string& reason)
{
    {
        std::lock_guard lock(rowsMutex_);
        rows_.push_back({index, static_cast<int>(outcome), reason});
    }
    Post();
}
