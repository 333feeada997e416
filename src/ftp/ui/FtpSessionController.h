// The FTP page's session and its one worker thread. Every command that talks
// to the server runs there, one at a time: the login, folder changes and
// listings, the file operations and the batch transfers, whose progress
// reaches the interface through a ProgressRelay. Questions from the worker go
// through the controller's ThreadPrompt. While something runs the controller
// is busy and refuses to start more. Stopping sets the session's cancel flag
// and then joins; only after the join does the interface thread read the
// session again, so a disconnect or a close never races a running command.
// Interface thread only (the jobs run on the worker).
#pragma once
#include "ftp/AccountSession.h"
#include "ftp/TransferBatch.h"
#include "ftp/TransferThreadSlots.h"

#include <QObject>

#include <functional>

class FileOpPrompt;
class HandOver;
class ProgressRelay;
class ThreadPrompt;

class FtpSessionController : public QObject {
    Q_OBJECT
public:
    FtpSessionController(FtpSessionListener& listener, FileOpPrompt& ui, QObject* parent = nullptr);
    ~FtpSessionController() override; // stops first

    // A job or a batch is running.
    bool Busy() const { return running_; }
    bool BatchRunning() const { return running_ && batch_; }
    // Known on the interface thread while nothing runs.
    bool Connected() const { return !Busy() && session_.IsConnected(); }

    // Runs `job` on the worker with the session; `onDone` runs afterwards on
    // the interface thread, after the worker has been joined, unless the job
    // was stopped. False (nothing started) while busy.
    bool RunSessionJob(std::function<void(AccountSession&)> job, std::function<void()> onDone);
    // A batch on the worker; its end comes as BatchFinished. False while busy.
    bool StartUpload(std::vector<FileRow> rows, TransferOptions options);
    bool StartDownload(std::vector<FileRow> rows, TransferOptions options);
    // Any job that reports as a batch does (the bar and the rows of the
    // queue) and ends as BatchFinished with what it returns; `after` runs on
    // the interface thread right after that signal. False while busy.
    using ReportedJob = std::function<BatchResult(AccountSession&, TransferProgress&)>;
    bool StartReportedJob(bool upload, ReportedJob job, std::function<void()> after = {});
    // Cancels whatever runs and joins it. Returns at once when idle.
    void Stop();
    // Asks what runs to stop at its next block, without waiting: a batch
    // then ends as cancelled and reports so.
    void Cancel()
    {
        if (!running_) return;
        session_.SetCancelGrace(session_.Timeout());
        session_.SetCancel(true);
    }

    // The questions a job may ask from the worker; answered on the interface
    // thread, and "no" once the job is cancelled.
    ThreadPrompt& WorkerPrompt() { return *prompt_; }
    // For a test's eyes and for settings that do not send anything (time-out).
    AccountSession& Session() { return session_; }

signals:
    void BusyChanged(bool busy);
    void Progress(quint64 size, quint64 bytes);
    // Row `index` of the running batch begins and ends (outcome: ItemOutcome).
    void RowBegan(int index);
    void RowFinished(int index, int outcome, const QString& reason);
    void BatchFinished(bool upload, int end, int transferred);

private:
    bool Start(bool batch, std::function<void(AccountSession&)> job, std::function<void()> onDone);
    void JobEnded(int job);

    AccountSession session_;
    ThreadPrompt* prompt_;  // a child
    ProgressRelay* relay_;  // a child
    HandOver* handOver_;    // a child
    TransferThreadSlots worker_{1}; // declared after the session: joined before it goes
    int slot_ = -1;
    bool running_ = false;
    bool batch_ = false;
    int job_ = 0;
    std::function<void()> onDone_;
};
