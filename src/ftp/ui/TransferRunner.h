// Runs one batch upload or download at a time on the transfer thread and
// carries what it reports to the interface: progress coalesced (at most one
// queued delivery pending, always the newest count, at most about 30 a
// second), questions through
// ThreadPrompt, and the end. Stop sets the cancel flag and then joins; the
// session may be used again only when IsRunning() is false.
// Interface thread only; the session's listener gets the worker's log
// reports on the worker thread.
#pragma once
#include "ftp/RemoteSession.h"
#include "ftp/TransferBatch.h"
#include "ftp/TransferThreadSlots.h"

#include <QObject>

#include <atomic>
#include <chrono>
#include <memory>

class QTimer;
class FileOpPrompt;
class ThreadPrompt;

class TransferRunner : public QObject {
    Q_OBJECT
public:
    TransferRunner(RemoteSession& session, FileOpPrompt& ui, QObject* parent = nullptr);
    ~TransferRunner() override; // stops a running batch

    bool IsRunning() const { return running_; }
    // False (and nothing started) while a batch runs.
    bool StartUpload(std::vector<FileRow> rows, TransferOptions options);
    bool StartDownload(std::vector<FileRow> rows, TransferOptions options);
    // Cancel, then join. Returns at once when nothing runs.
    void Stop();

signals:
    // The current item's size and bytes so far; size 0 between items.
    void Progress(quint64 size, quint64 bytes);
    void Finished(bool upload, int end, int transferred); // end: BatchEnd

private:
    class Sink;
    bool Start(bool upload, std::vector<FileRow> rows, TransferOptions options);
    void DeliverProgress();
    void Ended(int batch, bool upload, BatchResult result);

    RemoteSession& session_;
    ThreadPrompt* prompt_;
    std::unique_ptr<Sink> sink_;
    TransferThreadSlots slots_{1};
    int slot_ = -1;
    bool running_ = false;
    int batch_ = 0;
    static constexpr std::chrono::milliseconds kDeliveryGap{33};
    std::chrono::steady_clock::time_point lastDelivery_{};
    QTimer* deliveryTimer_;
};
