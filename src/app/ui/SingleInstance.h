// One running program per user and program name: an flock on a file named
// after the program's base name in the user's runtime folder. The kernel
// lets go of it when its owner ends, crashed or not, so a dead run's file
// never stands in the way, and taking it writes and syncs nothing.
//
// The first instance also listens on a local (AF_UNIX) socket beside the
// lock. A second start that was given file names hands them over on it
// (HandOver) and ends; the first opens them. The runtime folder is the user's
// own (0700) and the socket is made user-only as well; a connection from
// another user id is dropped all the same. Plain POSIX sockets watched by
// QSocketNotifier, so that start-up loads no network library. Interface
// thread only.
#pragma once
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QSocketNotifier;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& baseName);
    ~SingleInstance() override;
    bool IsFirst() const { return first_; }
    static QString LockPath(const QString& baseName);
    static QString SocketPath(const QString& baseName);

    using FilesHandler = std::function<void(const std::vector<std::string>& names)>;
    // First instance: takes file lists from later starts. False when the
    // socket cannot be set up (the program runs on without it).
    bool Listen(FilesHandler onFiles);

    // Second instance: sends `absoluteNames` to the running program, waiting
    // up to `timeoutMs` for it to listen (it may still be starting). False
    // when it could not be reached.
    bool HandOver(const std::vector<std::string>& absoluteNames, int timeoutMs) const;

private:
    void Accept();

    QString baseName_;
    int lockFd_ = -1;
    FilesHandler onFiles_;
    int listenFd_ = -1;
    std::string socketPath_;
    QSocketNotifier* listener_ = nullptr;
    bool first_ = false;
};
