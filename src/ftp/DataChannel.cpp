/*
 * Owns the data connection's stream and, in active mode, a listening socket; `Connect` and
 * `Listen` each close whatever was open first. Passive use is `Connect`; active use is `Listen`,
 * sending its address, then `Accept`, which closes the listening socket when it takes the stream.
 * `Secure` then puts TLS on the stream, `Read` and `Write` move blocks, and `EndUpload` or `Close`
 * end it.
 */
#include "ftp/DataChannel.h"

#include "ftp/DataAddress.h"

#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <unistd.h>

WaitResult DataChannel::Connect(sockaddr_storage peer, int port, const Deadline& deadline, const WaitHooks& hooks)
{
    Close();
    // `peer` is a copy, so the control address's own port is untouched.
    SetPort(peer, port);
    const int fd = ::socket(peer.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return WaitResult::Failed;
    // `connect` takes the length of the family's own structure, not of `sockaddr_storage`.
    const socklen_t length = peer.ss_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&peer), length) != 0) {
        // A non-blocking connect normally reports EINPROGRESS; writability then means the attempt
        // ended, and a timeout or other wait result is returned as it is.
        WaitResult wait = errno == EINPROGRESS ? WaitFd(fd, POLLOUT, deadline, hooks) : WaitResult::Failed;
        int error = 0;
        socklen_t size = sizeof error;
        // Writable does not mean connected: SO_ERROR tells whether the attempt was refused or
        // failed.
        if (wait == WaitResult::Ready && (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0))
            wait = WaitResult::Failed;
        if (wait != WaitResult::Ready) {
            ::close(fd);
            return wait;
        }
    }
    stream_ = MakePlainStream(fd);
    return WaitResult::Ready;
}

bool DataChannel::Listen(const sockaddr_storage& local, sockaddr_storage& address)
{
    Close();
    address = local;
    // Port 0 lets the kernel choose a free port on the interface the server already reaches.
    SetPort(address, 0);
    listen_ = ::socket(address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    socklen_t length = address.ss_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
    if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&address), length) != 0
        || ::listen(listen_, 5) != 0) {
        Close();
        return false;
    }
    // `bind` used the family's length; reset it so `getsockname` can write back the chosen port
    // that PORT or EPRT announce.
    length = sizeof address;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &length);
    return true;
}

WaitResult DataChannel::Accept(const sockaddr_storage& peer, const Deadline& deadline, const WaitHooks& hooks)
{
    while (listen_ >= 0) {
        sockaddr_storage from{};
        socklen_t length = sizeof from;
        const int fd = ::accept4(listen_, reinterpret_cast<sockaddr*>(&from), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) {
            // Ports are ignored: the server's data connection comes from another port than its
            // control connection.
            if (SameHost(from, peer)) {
                ::close(listen_);
                listen_ = -1;
                stream_ = MakePlainStream(fd);
                return WaitResult::Ready;
            }
            ::close(fd);
            continue;
        }
        // No pending connection, an interrupted call or an aborted connection means try again
        // after waiting; any other error ends the accept.
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR && errno != ECONNABORTED)
            return WaitResult::Failed;
        const WaitResult wait = WaitFd(listen_, POLLIN, deadline, hooks);
        if (wait != WaitResult::Ready) return wait;
    }
    return WaitResult::Failed;
}

TlsOutcome DataChannel::Secure(TlsClient& tls, const Deadline& deadline, const WaitHooks& hooks)
{
    if (!stream_) return TlsOutcome::Failed;
    return tls.SecureData(stream_, deadline, hooks);
}

StreamStatus DataChannel::Read(char* buffer, std::size_t size, std::size_t& got, const Deadline& deadline,
                               const WaitHooks& hooks)
{
    // `got` is 0 even when there is no stream to read.
    got = 0;
    if (!stream_) return StreamStatus::Failed;
    return ReadSome(*stream_, buffer, size, got, deadline, hooks);
}

StreamStatus DataChannel::Write(const char* bytes, std::size_t size, const Deadline& deadline,
                                const WaitHooks& hooks)
{
    if (!stream_) return StreamStatus::Failed;
    return WriteAll(*stream_, bytes, size, deadline, hooks);
}

void DataChannel::EndUpload(const Deadline& deadline, const WaitHooks& hooks)
{
    if (!stream_) return;
    stream_->Finish();
    char scratch[4096];
    std::size_t got = 0;
    // Bytes read here are discarded; the loop ends on the server's close, the deadline or an
    // error, and only then is the stream dropped.
    while (ReadSome(*stream_, scratch, sizeof scratch, got, deadline, hooks) == StreamStatus::Ok) {
    }
    stream_.reset();
}

void DataChannel::Close()
{
    if (stream_) {
        stream_->Finish();
        stream_.reset();
    }
    if (listen_ >= 0) ::close(listen_);
    // Set to -1 so a later `Close` or the destructor does not close it again.
    listen_ = -1;
}
