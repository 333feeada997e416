// The FTP page's log list (control 1045): commands red, replies blue,
// errors magenta, passwords as "PASS *****", rendered by FormatFtpLogLine.
// Server texts are shown as UTF-8 where valid, else as code page 932.
// The list is used on the interface thread; its Listener may be called from
// any thread (the transfer thread logs too): lines wait in the list's inbox
// and are shown together, at most about twenty times a second while they
// pour in (a batch of small files logs thousands), at once when sparse.
#pragma once
#include "ftp/FtpSession.h"

#include <QListWidget>

#include <chrono>
#include <mutex>
#include <utility>
#include <vector>

class HandOver;
class QTimer;

class FtpLogList : public QListWidget {
    Q_OBJECT
public:
    // The oldest lines go past this many, so a long session cannot grow the list without end.
    static constexpr int kMaxLines = 5000;

    explicit FtpLogList(QWidget* parent = nullptr);
    void Append(FtpLogKind kind, const std::string& text);
    using Line = std::pair<FtpLogKind, std::string>;
    void AppendLines(const std::vector<Line>& lines);
    // Any thread: the line joins the inbox.
    void Post(FtpLogKind kind, const std::string& text);
    // Shows what waits in the inbox now (the end of a command, before the
    // page looks at the log).
    void Flush();

    // Forwards a session's reports to the list, from any thread.
    class Listener : public FtpSessionListener {
    public:
        explicit Listener(FtpLogList& list) : list_(list) {}
        void OnCommand(const std::string& text) override { Queue(FtpLogKind::Command, text); }
        void OnReply(const std::string& text) override { Queue(FtpLogKind::Reply, text); }
        void OnListingLine(const std::string&) override {}
        void OnError(const std::string& text) override { Queue(FtpLogKind::Error, text); }

    private:
        void Queue(FtpLogKind kind, const std::string& text) { list_.Post(kind, text); }
        FtpLogList& list_;
    };

private:
    void Deliver();

    std::mutex mutex_; // guards inbox_ and posted_
    std::vector<Line> inbox_;
    bool posted_ = false;
    bool scrollQueued_ = false;
    static constexpr std::chrono::milliseconds kDeliveryGap{50};
    std::chrono::steady_clock::time_point lastDelivery_{};
    QTimer* timer_;
    HandOver* handOver_;
};
