// The FTP page's log list (control 1045): commands red, replies blue,
// errors magenta, passwords as "PASS *****", rendered by FormatFtpLogLine.
// Server texts are shown as UTF-8 where valid, else as code page 932.
// The list is used on the interface thread; its Listener may be called from
// any thread (the transfer thread logs too) and queues one call per line.
#pragma once
#include "ftp/FtpSession.h"

#include <QListWidget>

class HandOver;

class FtpLogList : public QListWidget {
    Q_OBJECT
public:
    // The oldest lines go past this many, so a long session cannot grow the list without end.
    static constexpr int kMaxLines = 5000;

    explicit FtpLogList(QWidget* parent = nullptr);
    void Append(FtpLogKind kind, const std::string& text);

    // Forwards a session's reports to the list, from any thread.
    class Listener : public FtpSessionListener {
    public:
        explicit Listener(FtpLogList& list) : list_(list) {}
        void OnCommand(const std::string& text) override { Queue(FtpLogKind::Command, text); }
        void OnReply(const std::string& text) override { Queue(FtpLogKind::Reply, text); }
        void OnListingLine(const std::string&) override {}
        void OnError(const std::string& text) override { Queue(FtpLogKind::Error, text); }

    private:
        void Queue(FtpLogKind kind, const std::string& text);
        FtpLogList& list_;
    };

private:
    HandOver* handOver_;
};
