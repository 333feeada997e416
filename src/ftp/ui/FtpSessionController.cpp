#include "ftp/ui/FtpSessionController.h"

#include "ftp/ui/TransferRunner.h"

#include <QMetaObject>

FtpSessionController::FtpSessionController(FtpSessionListener& listener, FileOpPrompt& ui, QObject* parent)
    : QObject(parent), runner_(new TransferRunner(session_, ui, this))
{
    session_.SetListener(&listener);
    connect(runner_, &TransferRunner::Progress, this, &FtpSessionController::Progress);
    connect(runner_, &TransferRunner::Finished, this, [this](bool upload, int end, int transferred) {
        emit BusyChanged(Busy());
        emit BatchFinished(upload, end, transferred);
    });
}

FtpSessionController::~FtpSessionController()
{
    Stop();
    delete runner_; // joins nothing more, but goes before the session
    runner_ = nullptr;
}

bool FtpSessionController::BatchRunning() const { return runner_ && runner_->IsRunning(); }

bool FtpSessionController::RunSessionJob(std::function<void(AccountSession&)> job, std::function<void()> onDone)
{
    if (Busy()) return false;
    session_.SetCancel(false);
    const int id = ++job_;
    jobRunning_ = true;
    onDone_ = std::move(onDone);
    worker_ = std::thread([this, id, job = std::move(job)] {
        job(session_);
        QMetaObject::invokeMethod(this, [this, id] { JobEnded(id); }, Qt::QueuedConnection);
    });
    emit BusyChanged(true);
    return true;
}

void FtpSessionController::JobEnded(int job)
{
    if (job != job_ || !jobRunning_) return; // a stopped job's late end
    worker_.join();
    jobRunning_ = false;
    std::function<void()> done = std::move(onDone_);
    onDone_ = nullptr;
    emit BusyChanged(Busy());
    if (done) done();
}

bool FtpSessionController::StartUpload(std::vector<FileRow> rows, TransferOptions options)
{
    if (Busy() || !runner_->StartUpload(std::move(rows), std::move(options))) return false;
    emit BusyChanged(true);
    return true;
}

bool FtpSessionController::StartDownload(std::vector<FileRow> rows, TransferOptions options)
{
    if (Busy() || !runner_->StartDownload(std::move(rows), std::move(options))) return false;
    emit BusyChanged(true);
    return true;
}

void FtpSessionController::Stop()
{
    const bool was = Busy();
    if (jobRunning_) {
        session_.SetCancel(true);
        worker_.join();
        jobRunning_ = false;
        onDone_ = nullptr;
        ++job_; // its queued end is dropped
    }
    if (runner_) runner_->Stop();
    session_.SetCancel(false);
    if (was) emit BusyChanged(false);
}
