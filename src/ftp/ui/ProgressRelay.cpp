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
    pending_.store(false);
    size_.store(0);
    bytes_.store(0);
    active_ = true;
}

void ProgressRelay::Stop()
{
    ++generation_;
    active_ = false;
    timer_->stop();
}

void ProgressRelay::Flush()
{
    if (active_ && pending_.exchange(false)) emit Progress(size_.load(), bytes_.load());
    Stop();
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
    pending_.store(false);
    emit Progress(size_.load(), bytes_.load());
}

void ProgressRelay::RowStarted(int index)
{
    handOver_->Post([this, index, g = generation_.load()] {
        if (g == generation_.load()) emit RowBegan(index);
    });
}

void ProgressRelay::RowEnded(int index, ItemOutcome outcome, const std::string& reason)
{
    handOver_->Post([this, index, outcome, text = QString::fromStdString(reason), g = generation_.load()] {
        if (g == generation_.load()) emit RowFinished(index, static_cast<int>(outcome), text);
    });
}
