// The FTP page's transfer queue: selections become queue items, waiting
// items run as batches on the session's worker one after the other, and
// the queue list shows each item's state, the speed and the time left.
#include "base/SettingsRecord.h"
#include "ftp/PublishExcludes.h"
#include "ftp/ui/FtpFileSide.h"
#include "ftp/ui/FtpPanel.h"
#include "ftp/ui/FtpSessionController.h"
#include "ftp/ui/GradientProgressCtrl.h"
#include "ftp/ui/TransferQueueModel.h"
#include "ftp/ui/TransferQueueView.h"

#include <QDateTime>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>

namespace {
// The question CanClose asks before closing with work left.
constexpr const char* kCloseWhileTransferring = "転送中のファイルがあります。転送を中止して閉じますか？";
// The tab indexes follow the addTab order in SetupQueue: the log first, then the queue.
constexpr int kLogTab = 0;
constexpr int kQueueTab = 1;

// Wall-clock seconds with millisecond resolution, the time base against which rate_ samples.
double Now() { return static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0; }
} // namespace

void FtpPanel::SetupQueue()
{
    queueModel_ = new TransferQueueModel(queue_, this);
    BottomTabs = new QTabWidget(this);
    BottomTabs->setObjectName(QStringLiteral("ftpBottomTabs"));
    BottomTabs->setDocumentMode(true);
    BottomTabs->addTab(Log, QStringLiteral("ログ"));
    QueueView = new TransferQueueView(*queueModel_, BottomTabs);
    BottomTabs->addTab(QueueView, QStringLiteral("転送キュー"));
    CancelButton = new QPushButton(QStringLiteral("中止"), this);
    CancelButton->setObjectName(QStringLiteral("ftpCancel"));
    CancelButton->setToolTip(QStringLiteral("転送を中止 (Esc)"));
    // Starts disabled. Afterwards BusyChanged enables it only while a batch, not an ordinary
    // session job, is running.
    CancelButton->setEnabled(false);
    CancelButton->setFocusPolicy(Qt::NoFocus);
    connect(CancelButton, &QPushButton::clicked, this, &FtpPanel::CancelTransfers);
    // Esc anywhere on the page: a shortcut of the button itself would reach
    // across the whole main window.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(esc, &QShortcut::activated, this, [this] {
        // Esc acts only while the button is enabled, so it cancels nothing between batches.
        if (CancelButton->isEnabled()) CancelTransfers();
    });
    connect(QueueView, &TransferQueueView::RetryRequested, this, &FtpPanel::RetryFailed);
    connect(QueueView, &TransferQueueView::ClearRequested, this, [this] {
        // Finished items are removed, so the whole model is reset rather than updated item by
        // item.
        queue_.ClearFinished();
        queueModel_->Reset();
    });
    connect(controller_, &FtpSessionController::RowBegan, this, &FtpPanel::OnRowBegan);
    connect(controller_, &FtpSessionController::RowFinished, this, &FtpPanel::OnRowFinished);
    connect(controller_, &FtpSessionController::Progress, this, &FtpPanel::QueueProgress);
    connect(controller_, &FtpSessionController::BusyChanged, CancelButton, [this](bool busy) {
        CancelButton->setEnabled(busy && controller_->BatchRunning());
    });
}

// An empty localFolder means the page's current local folder. The remote side is always the page's
// current remote folder.
void FtpPanel::QueueTransfer(bool upload, std::vector<FileRow> rows, const std::string& localFolder)
{
    if (!connected_ || rows.empty()) return;
    if (upload) {
        // The program's own preview files are never sent.
        std::erase_if(rows, [this](const FileRow& r) {
            // Folders are never filtered out, only files whose names match the preview name.
            return !r.folder && IsPreviewFileName(r.name, settings_.PREVIEW_NAME);
        });
        if (rows.empty()) return;
    }
    queue_.Add(upload, localFolder.empty() ? localFolder_ : localFolder, remoteFolder_, rows);
    ShowQueueAndStart();
}

void FtpPanel::ShowQueueAndStart()
{
    queueModel_->Reset();
    BottomTabs->setCurrentIndex(kQueueTab);
    StartQueued();
}

void FtpPanel::StartQueued()
{
    // Starts the next batch only when the page is connected and the controller is idle. Otherwise
    // the items keep waiting.
    if (!connected_ || controller_->Busy()) return;
    batch_ = queue_.StartNext();
    if (batch_.empty()) return;
    const QueueItem& first = queue_.Items()[static_cast<std::size_t>(queue_.IndexOf(batch_.front()))];
    const bool upload = first.upload;
    TransferOptions options{.askOverwrite = settings_.ISCHKOVER == 1,
                            .transMode = settings_.TRANS_MODE,
                            .settingFolder = settings_.GetSettingFolder(),
                            .localFolder = first.localFolder,
                            .previewPrefix = settings_.PREVIEW_NAME,
                            .remoteFolder = first.remoteFolder};
    reached_ = 0;
    // A zero runStarted_ marks a new run. The speed meter and byte counters reset only then, so
    // the speed spans the successive batches of one run.
    if (runStarted_ == 0) {
        runStarted_ = QDateTime::currentMSecsSinceEpoch();
        rate_.Reset();
        movedBefore_ = lastBytes_ = 0;
    }
    // A nonzero publishRun selects the publish path whatever the item's upload flag says.
    const bool started = first.publishRun != 0 ? StartPublishBatch()
                         : upload              ? controller_->StartUpload(queue_.Rows(batch_), std::move(options))
                                               : controller_->StartDownload(queue_.Rows(batch_), std::move(options));
    if (!started) {
        // Zero rows reached, so BatchEnded treats the whole batch as not reached.
        queue_.BatchEnded(batch_, 0);
        batch_.clear();
        queueModel_->Reset();
        prompt_.Message(upload ? "アップロードスレッド起動失敗" : "ダウンロードスレッド起動失敗", PromptIcon::Error);
        return;
    }
    (upload ? refillRemote_ : refillLocal_) = true;
    CancelButton->setEnabled(true);
}

void FtpPanel::OnRowBegan(int index)
{
    if (batch_.empty()) return;
    // reached_ is one past the highest row begun. EndQueueBatch hands it to BatchEnded.
    reached_ = std::max(reached_, index + 1);
    queue_.RowStarted(batch_, index);
    queueModel_->ItemChanged(queue_.Running());
}

void FtpPanel::OnRowFinished(int index, int outcome, const QString& reason)
{
    // Signals for a row outside the current batch are ignored.
    if (batch_.empty() || index < 0 || index >= static_cast<int>(batch_.size())) return;
    queue_.RowEnded(batch_, index, static_cast<ItemOutcome>(outcome), reason.toStdString());
    queueModel_->ItemChanged(queue_.IndexOf(batch_[static_cast<std::size_t>(index)]));
}

void FtpPanel::QueueProgress(quint64 size, quint64 bytes)
{
    if (batch_.empty()) return;
    // A new file starts at 0: what the last one moved counts as done.
    if (bytes < lastBytes_) movedBefore_ += lastBytes_;
    lastBytes_ = bytes;
    queue_.Moved(size, bytes);
    queueModel_->ItemChanged(queue_.Running());
    rate_.Sample(movedBefore_ + bytes, Now());
    const double speed = rate_.BytesPerSecond();
    QString text = QString::fromStdString(queuetext::Speed(speed));
    // The time left is the bytes left divided by the speed. It is shown only when the speed is
    // above zero, so there is no division by zero.
    if (speed > 0) text += QStringLiteral("  ") + QString::fromStdString(queuetext::TimeLeft(queue_.BytesLeft() / speed));
    QueueView->SetRate(text);
}

// The batch's end, or its stop: what it did not reach is cancelled.
void FtpPanel::EndQueueBatch()
{
    if (batch_.empty()) return;
    // The last file's bytes are folded into movedBefore_, so the next batch of the run continues
    // the total.
    movedBefore_ += lastBytes_;
    lastBytes_ = 0;
    queue_.BatchEnded(batch_, reached_);
    batch_.clear();
    queueModel_->Reset();
}

// Waiting items are cancelled first. Then the controller is asked to stop without waiting; the
// running batch reports its own end later.
void FtpPanel::CancelTransfers()
{
    queue_.CancelWaiting(batch_);
    queueModel_->Reset();
    controller_->Cancel();
}

void FtpPanel::RetryFailed()
{
    // Retry returns how many items it requeued. With none, nothing restarts.
    if (queue_.Retry() == 0) return;
    queueModel_->Reset();
    StartQueued();
}

// Asks only when a batch runs or items remain unfinished, and a "no" keeps the page open. Stop
// joins the worker and drops its completion, so the batch is ended here directly.
bool FtpPanel::CanClose()
{
    if (!controller_->BatchRunning() && !queue_.HasUnfinished()) return true;
    if (!prompt_.YesNoDefaultNo(kCloseWhileTransferring)) return false;
    controller_->Stop();
    EndQueueBatch();
    return true;
}
