// The FTP page's session and the threads that use it: the controller's own
// worker for login, folder changes, listings and the file operations, and
// the transfer runner's for batch transfers; never both at once, and never
// the interface thread. While a job or a batch runs the controller is busy
// and refuses to start another. Stopping sets the session's cancel flag and
// then joins; only after the join does the interface thread read the session
// again, so a disconnect or a close never races a running command.
// Interface thread only (the jobs run on the worker).
#pragma once
#include "ftp/AccountSession.h"
#include "ftp/TransferBatch.h"

#include <QObject>

#include <functional>
#include <memory>
#include <thread>

class FileOpPrompt;
class TransferRunner;

class FtpSessionController : public QObject {
    Q_OBJECT
public:
    FtpSessionController(FtpSessionListener& listener, FileOpPrompt& ui, QObject* parent = nullptr);
    ~FtpSessionController() override; // stops first

    // A job or a batch is running.
    bool Busy() const { return jobRunning_ || BatchRunning(); }
    bool BatchRunning() const;
    // Known on the interface thread while nothing runs.
    bool Connected() const { return !Busy() && session_.IsConnected(); }

    // Runs `job` on the worker with the session; `onDone` runs afterwards on
    // the interface thread, after the worker has been joined, unless the job
    // was stopped. False (nothing started) while busy.
    bool RunSessionJob(std::function<void(AccountSession&)> job, std::function<void()> onDone);
    // A batch through the transfer runner; false while busy.
    bool StartUpload(std::vector<FileRow> rows, TransferOptions options);
    bool StartDownload(std::vector<FileRow> rows, TransferOptions options);
    // Cancels whatever runs and joins it. Returns at once when idle.
    void Stop();

    // For a test's eyes and for settings that do not send anything (time-out).
    AccountSession& Session() { return session_; }

signals:
    void BusyChanged(bool busy);
    void Progress(quint64 size, quint64 bytes);
    void BatchFinished(bool upload, int end, int transferred);

private:
    void JobEnded(int job);

    AccountSession session_;
    TransferRunner* runner_; // a child; stopped before the session goes
    std::thread worker_;
    bool jobRunning_ = false;
    int job_ = 0;
    std::function<void()> onDone_;
};
