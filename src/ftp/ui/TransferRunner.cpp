#include "ftp/ui/TransferRunner.h"

#include "ftp/ui/ThreadPrompt.h"

#include <QMetaObject>
#include <QTimer>

// The worker's progress: the newest numbers, and one queued delivery at a
// time however fast blocks arrive. The interface keeps a delivery pending
// until about 1/30 s has passed since the last one, so the bar repaints at
// most about 30 times a second and the worker posts no more often than that:
// on a fast line thousands of wake-ups cost the transfer itself time.
class TransferRunner::Sink : public TransferProgress {
public:
    explicit Sink(TransferRunner& runner) : runner_(runner) {}
    void ItemStarted(std::uint64_t size) override
    {
        size_.store(size);
        bytes_.store(0);
        Post();
    }
    void Moved(std::uint64_t bytes) override
    {
        bytes_.store(bytes);
        Post();
    }
    std::atomic<std::uint64_t> size_{0};
    std::atomic<std::uint64_t> bytes_{0};
    std::atomic<bool> pending_{false};

private:
    void Post()
    {
        if (pending_.exchange(true)) return;
        QMetaObject::invokeMethod(&runner_, [r = &runner_] { r->DeliverProgress(); }, Qt::QueuedConnection);
    }
    TransferRunner& runner_;
};

TransferRunner::TransferRunner(RemoteSession& session, FileOpPrompt& ui, QObject* parent)
    : QObject(parent), session_(session), prompt_(new ThreadPrompt(ui, session, this)),
      sink_(std::make_unique<Sink>(*this)), deliveryTimer_(new QTimer(this))
{
    deliveryTimer_->setSingleShot(true);
    connect(deliveryTimer_, &QTimer::timeout, this, &TransferRunner::DeliverProgress);
}

TransferRunner::~TransferRunner() { Stop(); }

bool TransferRunner::StartUpload(std::vector<FileRow> rows, TransferOptions options)
{
    return Start(true, std::move(rows), std::move(options));
}

bool TransferRunner::StartDownload(std::vector<FileRow> rows, TransferOptions options)
{
    return Start(false, std::move(rows), std::move(options));
}

bool TransferRunner::Start(bool upload, std::vector<FileRow> rows, TransferOptions options)
{
    if (running_) return false;
    // Cleared here, before the thread exists, so a stop can never be lost
    // to a batch that clears the flag after it was set.
    session_.SetCancel(false);
    prompt_->NewBatch();
    sink_->pending_.store(false); // a delivery held back from the last batch was dropped
    const int batch = ++batch_;
    running_ = true;
    slot_ = slots_.Start([this, batch, upload, rows = std::move(rows), options = std::move(options)] {
        TransferBatch run(session_, *prompt_, *sink_, options);
        const BatchResult result = upload ? run.Upload(rows) : run.Download(rows);
        QMetaObject::invokeMethod(this, [this, batch, upload, result] { Ended(batch, upload, result); },
                                  Qt::QueuedConnection);
        return static_cast<int>(result.end);
    });
    if (slot_ < 0) running_ = false;
    return running_;
}

void TransferRunner::Stop()
{
    if (!running_) return;
    session_.SetCancel(true);
    slots_.Stop(slot_);
    slot_ = -1;
    running_ = false;
    deliveryTimer_->stop();
    ++batch_; // the queued end of the stopped batch is not reported
}

void TransferRunner::DeliverProgress()
{
    if (!running_) return; // the batch has ended: the bar is reset, nothing more comes
    const auto now = std::chrono::steady_clock::now();
    const auto wait = lastDelivery_ + kDeliveryGap - now;
    if (wait > std::chrono::steady_clock::duration::zero()) {
        if (!deliveryTimer_->isActive())
            deliveryTimer_->start(std::chrono::duration_cast<std::chrono::milliseconds>(wait) + std::chrono::milliseconds(1));
        return;
    }
    lastDelivery_ = now;
    sink_->pending_.store(false);
    emit Progress(sink_->size_.load(), sink_->bytes_.load());
}

void TransferRunner::Ended(int batch, bool upload, BatchResult result)
{
    if (batch != batch_ || !running_) return;
    slots_.Stop(slot_);
    slot_ = -1;
    running_ = false;
    deliveryTimer_->stop();
    // The newest state goes out before the end, never after it.
    if (sink_->pending_.exchange(false)) emit Progress(sink_->size_.load(), sink_->bytes_.load());
    emit Finished(upload, static_cast<int>(result.end), result.transferred);
}
