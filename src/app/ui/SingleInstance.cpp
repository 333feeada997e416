#include "app/ui/SingleInstance.h"

#include "app/CommandLine.h"
#include "app/HandOver.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

QString RuntimeFolder()
{
    // Qt makes sure the folder belongs to the user and is 0700; without
    // XDG_RUNTIME_DIR it creates such a folder under the temp folder.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QDir::tempPath();
    return folder;
}

// False when the path does not fit a socket address.
bool SocketAddress(const std::string& path, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.data(), path.size());
    return true;
}

bool PeerIsThisUser(int fd)
{
    struct ucred cred {};
    socklen_t size = sizeof cred;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0 && cred.uid == ::getuid();
}

int RemainingMs(const QDeadlineTimer& deadline)
{
    return static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1));
}

// A sender that never finishes is dropped after this long.
constexpr int kReceiveTimeoutMs = 10000;

// One sender's connection: reads to the end of its message, then hands the
// names on. Deletes itself (and closes the socket) when done, on a message
// too long, or when the sender takes too long.
class Receiver : public QObject {
public:
    Receiver(int fd, SingleInstance::FilesHandler onFiles, QObject* parent)
        : QObject(parent), fd_(fd), onFiles_(std::move(onFiles)), notifier_(new QSocketNotifier(fd, QSocketNotifier::Read, this))
    {
        connect(notifier_, &QSocketNotifier::activated, this, &Receiver::Read);
        QTimer::singleShot(kReceiveTimeoutMs, this, [this] { deleteLater(); }); // half a list is no list
    }
    ~Receiver() override { ::close(fd_); }

private:
    void Read()
    {
        char chunk[4096];
        while (true) {
            const ssize_t got = ::read(fd_, chunk, sizeof chunk);
            if (got > 0) {
                buffer_.append(chunk, static_cast<std::size_t>(got));
                if (buffer_.size() > handover::kMaxMessageBytes) return Finish(false);
                continue;
            }
            if (got == 0) return Finish(true);
            if (errno == EINTR) continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) Finish(false);
            return;
        }
    }

    void Finish(bool complete)
    {
        notifier_->setEnabled(false);
        deleteLater();
        if (!complete) return;
        const std::vector<std::string> names = handover::Decode(buffer_, commandline::kMaxNames);
        if (!names.empty()) onFiles_(names);
    }

    int fd_;
    SingleInstance::FilesHandler onFiles_;
    QSocketNotifier* notifier_;
    std::string buffer_;
};

} // namespace

QString SingleInstance::LockPath(const QString& baseName)
{
    return RuntimeFolder() + QLatin1Char('/') + baseName + QStringLiteral(".lock");
}

QString SingleInstance::SocketPath(const QString& baseName)
{
    return RuntimeFolder() + QLatin1Char('/') + baseName + QStringLiteral(".socket");
}

SingleInstance::SingleInstance(const QString& baseName)
    : baseName_(baseName)
{
    // Held for the whole run. The file stays when the run ends: removing it
    // could let a start that had opened it lock a file no longer there.
    lockFd_ = ::open(QFile::encodeName(LockPath(baseName)).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    first_ = lockFd_ >= 0 && ::flock(lockFd_, LOCK_EX | LOCK_NB) == 0;
}

SingleInstance::~SingleInstance()
{
    if (listenFd_ >= 0) {
        delete listener_;
        ::close(listenFd_);
        ::unlink(socketPath_.c_str());
    }
    // Last: a start that takes the lock next finds no socket of this run.
    if (lockFd_ >= 0) ::close(lockFd_);
}

bool SingleInstance::Listen(FilesHandler onFiles)
{
    if (!first_ || listenFd_ >= 0) return false;
    const std::string path = QFile::encodeName(SocketPath(baseName_)).toStdString();
    sockaddr_un address;
    if (!SocketAddress(path, address)) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // Holding the lock means no live instance owns the socket: a file there
    // is what a crashed run left.
    ::unlink(path.c_str());
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(path.c_str(), S_IRUSR | S_IWUSR) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        ::unlink(path.c_str());
        return false;
    }
    listenFd_ = fd;
    socketPath_ = path;
    onFiles_ = std::move(onFiles);
    listener_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(listener_, &QSocketNotifier::activated, this, &SingleInstance::Accept);
    return true;
}

void SingleInstance::Accept()
{
    while (true) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR) continue;
            return; // EAGAIN: none left; anything else: the next activation tries again
        }
        if (!PeerIsThisUser(fd)) {
            ::close(fd);
            continue;
        }
        new Receiver(fd, onFiles_, this);
    }
}

bool SingleInstance::HandOver(const std::vector<std::string>& absoluteNames, int timeoutMs) const
{
    const std::string message = handover::Encode(absoluteNames);
    sockaddr_un address;
    if (!SocketAddress(QFile::encodeName(SocketPath(baseName_)).toStdString(), address)) return false;
    const QDeadlineTimer deadline(timeoutMs);
    int fd = -1;
    while (true) {
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) break;
        ::close(fd);
        if (deadline.hasExpired()) return false;
        QThread::msleep(100); // the running program may not listen yet
    }
    // Non-blocking from here, so that a receiver that stops reading cannot
    // hold this start past its deadline.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    std::size_t sent = 0;
    while (sent < message.size()) {
        const ssize_t n = ::send(fd, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        pollfd wait{fd, POLLOUT, 0};
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && !deadline.hasExpired() &&
            ::poll(&wait, 1, RemainingMs(deadline)) > 0)
            continue;
        ::close(fd);
        return false;
    }
    ::close(fd); // the end of the message
    return true;
}
