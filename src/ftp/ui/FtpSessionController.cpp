/*
 * Runs the page's session jobs one at a time on a single worker thread and brings their ends back
 * to the interface thread. Start hands a job to the worker, and the job posts JobEnded through the
 * HandOver, tagged with its job number; JobEnded joins the worker and then runs the stored
 * completion. StartReportedJob wraps a batch so its progress goes through the ProgressRelay and
 * its end comes out as BatchFinished. Stop cancels, joins and raises the job number, so the
 * stopped job's posted end is dropped.
 */
#include "ftp/ui/FtpSessionController.h"

#include "base/ui/HandOver.h"
#include "ftp/ui/ProgressRelay.h"
#include "ftp/ui/ThreadPrompt.h"

#include <memory>

FtpSessionController::FtpSessionController(FtpSessionListener& listener, FileOpPrompt& ui, QObject* parent)
    : QObject(parent), prompt_(new ThreadPrompt(ui, session_, this)), relay_(new ProgressRelay(this)),
      handOver_(new HandOver(this))
{
    session_.SetListener(&listener);
    session_.Ftp().SetOwnerNames(true); // the page's owner column
    connect(relay_, &ProgressRelay::Progress, this, &FtpSessionController::Progress);
    connect(relay_, &ProgressRelay::RowBegan, this, &FtpSessionController::RowBegan);
    connect(relay_, &ProgressRelay::RowFinished, this, &FtpSessionController::RowFinished);
}

FtpSessionController::~FtpSessionController() { Stop(); }


bool FtpSessionController::RunSessionJob(std::function<void(AccountSession&)> job, std::function<void()> onDone)
{
    return Start(false, std::move(job), std::move(onDone));
}

bool FtpSessionController::Start(bool batch, std::function<void(AccountSession&)> job, std::function<void()> onDone)
{
    // Already busy: returns false without touching the session or the prompt.
    if (running_) return false;
    // Cleared here, before the thread exists, so a stop can never be lost
    // to a job that clears the flag after it was set.
    session_.SetCancel(false);
    session_.SetCancelGrace(FtpSession::kCancelGraceMs);
    prompt_->NewBatch(); // questions left over from a stopped job are dropped
    const int id = ++job_;
    // The job number is captured so that JobEnded can tell this job's end from a stopped one's.
    slot_ = worker_.Start([this, id, job = std::move(job)] {
        job(session_);
        handOver_->Post([this, id] { JobEnded(id); });
        return 0;
    });
    // A negative slot means the thread did not start. Nothing is marked running, and the
    // completion is dropped.
    if (slot_ < 0) return false;
    running_ = true;
    batch_ = batch;
    onDone_ = std::move(onDone);
    emit BusyChanged(true);
    return true;
}

void FtpSessionController::JobEnded(int job)
{
    if (job != job_ || !running_) return; // a stopped job's late end
    // The job has posted its end, so this join waits only for a thread that is already finishing.
    worker_.Stop(slot_);
    slot_ = -1;
    running_ = false;
    batch_ = false;
    // The completion is moved out before it runs, so a completion that starts a new job can store
    // its own onDone_ safely.
    std::function<void()> done = std::move(onDone_);
    onDone_ = nullptr;
    emit BusyChanged(false);
    if (done) done();
}

bool FtpSessionController::StartUpload(std::vector<FileRow> rows, TransferOptions options)
{
    return StartReportedJob(true, [this, rows = std::move(rows), options = std::move(options)](
                                      AccountSession& session, TransferProgress& progress) {
        return TransferBatch(session, *prompt_, progress, options).Upload(rows);
    });
}

bool FtpSessionController::StartDownload(std::vector<FileRow> rows, TransferOptions options)
{
    return StartReportedJob(false, [this, rows = std::move(rows), options = std::move(options)](
                                       AccountSession& session, TransferProgress& progress) {
        return TransferBatch(session, *prompt_, progress, options).Download(rows);
    });
}

bool FtpSessionController::StartReportedJob(bool upload, ReportedJob job, std::function<void()> after)
{
    if (running_) return false;
    auto result = std::make_shared<BatchResult>();
    relay_->Start();
    // The relay is a child of the controller and outlives the job, so the job gets it by
    // reference.
    auto run = [this, result, job = std::move(job)](AccountSession& session) { *result = job(session, *relay_); };
    auto done = [this, upload, result, after = std::move(after)] {
        relay_->Flush(); // the newest state goes out before the end, never after it
        emit BatchFinished(upload, static_cast<int>(result->end), result->transferred);
        if (after) after();
    };
    if (Start(true, std::move(run), std::move(done))) return true;
    // The relay was started before Start and is stopped again when Start refuses.
    relay_->Stop();
    return false;
}

void FtpSessionController::Stop()
{
    if (!running_) return;
    // The grace is reset to the short default, unlike Cancel, which uses the session's time-out.
    session_.SetCancelGrace(FtpSession::kCancelGraceMs);
    session_.SetCancel(true);
    worker_.Stop(slot_);
    slot_ = -1;
    running_ = false;
    batch_ = false;
    onDone_ = nullptr;
    relay_->Stop();
    ++job_; // its queued end is dropped
    // Cleared after the join, so the session is ready for the next job.
    session_.SetCancel(false);
    emit BusyChanged(false);
}
