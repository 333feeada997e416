#include "app/ui/SingleInstance.h"

#include "app/CommandLine.h"
#include "app/HandOver.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <sys/socket.h>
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

bool PeerIsThisUser(const QLocalSocket& socket)
{
    struct ucred cred {};
    socklen_t size = sizeof cred;
    const int fd = static_cast<int>(socket.socketDescriptor());
    return fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0 && cred.uid == ::getuid();
}

// A sender that never finishes is dropped after this long.
constexpr int kReceiveTimeoutMs = 10000;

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
    : baseName_(baseName), lock_(std::make_unique<QLockFile>(LockPath(baseName)))
{
    lock_->setStaleLockTime(0); // held for the whole run: only a dead owner makes it stale
    first_ = lock_->tryLock(0);
}

SingleInstance::~SingleInstance()
{
    if (server_) server_->close(); // removes the socket file
}

bool SingleInstance::Listen(FilesHandler onFiles)
{
    if (!first_ || server_) return false;
    const QString path = SocketPath(baseName_);
    // Holding the lock means no live instance owns the socket: a file there
    // is what a crashed run left.
    QLocalServer::removeServer(path);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(path)) {
        delete server_;
        server_ = nullptr;
        return false;
    }
    connect(server_, &QLocalServer::newConnection, this, [this, onFiles] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            if (!PeerIsThisUser(*socket)) {
                socket->abort();
                continue;
            }
            auto buffer = std::make_shared<QByteArray>();
            QTimer::singleShot(kReceiveTimeoutMs, socket, [socket, buffer] {
                buffer->clear(); // half a list is no list
                socket->abort();
            });
            connect(socket, &QLocalSocket::readyRead, socket, [socket, buffer] {
                buffer->append(socket->readAll());
                if (static_cast<std::size_t>(buffer->size()) > handover::kMaxMessageBytes) socket->abort();
            });
            connect(socket, &QLocalSocket::disconnected, this, [socket, buffer, onFiles] {
                buffer->append(socket->readAll());
                if (static_cast<std::size_t>(buffer->size()) > handover::kMaxMessageBytes) return;
                const std::vector<std::string> names = handover::Decode(
                    std::string_view(buffer->constData(), static_cast<std::size_t>(buffer->size())),
                    commandline::kMaxNames);
                if (!names.empty()) onFiles(names);
            });
        }
    });
    return true;
}

bool SingleInstance::HandOver(const std::vector<std::string>& absoluteNames, int timeoutMs) const
{
    const QByteArray message = QByteArray::fromStdString(handover::Encode(absoluteNames));
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    while (true) {
        socket.connectToServer(SocketPath(baseName_));
        if (socket.waitForConnected(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1)))) break;
        if (deadline.hasExpired()) return false;
        QThread::msleep(100); // the running program may not listen yet
    }
    socket.write(message);
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1)))) return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(1000);
    return true;
}
