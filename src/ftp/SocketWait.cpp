/*
 * Waits on a socket with poll in slices bounded by a deadline, calling the optional pump and
 * checking the optional cancel flag between slices, and uses that wait to open a non-blocking TCP
 * connection. ConnectTcp resolves the host, tries each address in turn until one connects, and
 * otherwise reports why the last attempt ended. All addresses share one deadline, so a timeout on
 * one ends the whole attempt.
 */
#include "ftp/SocketWait.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <unistd.h>

namespace {
// Short slices while a pump is installed keep the interface live; without
// one the wait wakes only to look at the cancel flag.
constexpr int kPumpSliceMs = 20;
constexpr int kCancelSliceMs = 100;
} // namespace

// Clamps to between 0 and 2^30 ms so the value fits the int that poll takes; a deadline passed 250
// ms ago gives -250, then 0.
int Deadline::LeftMs() const
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(at_ - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 1 << 30));
}

WaitResult WaitFd(int fd, short events, const Deadline& deadline, const WaitHooks& hooks)
{
    // Pumped once before the first poll, so the interface is served even when the socket is
    // already ready.
    if (hooks.pump) hooks.pump();
    while (true) {
        if (hooks.cancel && hooks.cancel->load()) return WaitResult::Cancelled;
        const int left = deadline.LeftMs();
        if (left <= 0) return WaitResult::TimedOut;
        // With 5000 ms left, a pump makes the slice 20, a cancel flag alone makes it 100, and with
        // neither hook it stays 5000.
        int slice = left;
        if (hooks.pump) slice = std::min(slice, kPumpSliceMs);
        if (hooks.cancel) slice = std::min(slice, kCancelSliceMs);
        pollfd p{fd, events, 0};
        const int r = ::poll(&p, 1, slice);
        // Error and hang-up conditions also count as ready; the caller finds out which, as
        // ConnectTcp does with SO_ERROR.
        if (r > 0) return WaitResult::Ready;
        // An interrupted poll and an expired slice both loop back to check the cancel flag and the
        // deadline again.
        if (r < 0 && errno != EINTR) return WaitResult::Failed;
        if (hooks.pump) hooks.pump();
    }
}

TcpConnectEnd ConnectTcp(const std::string& host, int port, const Deadline& deadline, const WaitHooks& hooks,
                         int& fd, sockaddr_storage& peer)
{
    fd = -1;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found)
        return TcpConnectEnd::Unresolved;
    // The result when every address fails without a timeout, including when no socket could be
    // made.
    TcpConnectEnd end = TcpConnectEnd::Refused;
    for (const addrinfo* a = found; a && fd < 0; a = a->ai_next) {
        const int s = ::socket(a->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (s < 0) continue;
        bool connected = ::connect(s, a->ai_addr, a->ai_addrlen) == 0;
        // A non-blocking connect may finish at once; EINPROGRESS means the outcome arrives as
        // writability.
        if (!connected && errno == EINPROGRESS) {
            const WaitResult wait = WaitFd(s, POLLOUT, deadline, hooks);
            int error = 0;
            socklen_t length = sizeof error;
            connected = wait == WaitResult::Ready && ::getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &length) == 0
                     && error == 0;
            if (wait == WaitResult::TimedOut) end = TcpConnectEnd::TimedOut;
        }
        if (!connected) {
            ::close(s);
            // The deadline is shared, so later addresses would find no time left.
            if (end == TcpConnectEnd::TimedOut) break;
            continue;
        }
        // sockaddr_storage is large enough for any family's address.
        std::memcpy(&peer, a->ai_addr, a->ai_addrlen);
        const int one = 1;
        ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        fd = s;
    }
    ::freeaddrinfo(found);
    return fd >= 0 ? TcpConnectEnd::Connected : end;
}
