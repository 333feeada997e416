// Waiting on a socket with a deadline. Every wait calls the pump (when one is
// given) in short slices so the interface stays live, and looks at the cancel
// flag (when one is given) so a transfer stops promptly. Any thread; the
// caller decides which hooks apply on its thread.
#pragma once
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <sys/socket.h>

class Deadline {
public:
    using Clock = std::chrono::steady_clock;

    explicit Deadline(int milliseconds) : span_(milliseconds), at_(Clock::now() + std::chrono::milliseconds(span_)) {}
    // Moves the deadline to a full span from now: a transfer that makes
    // progress is not stopped because it is long, only when it stalls.
    void Renew() { at_ = Clock::now() + std::chrono::milliseconds(span_); }
    int LeftMs() const;
    bool Passed() const { return LeftMs() <= 0; }
    int SpanMs() const { return span_; }

private:
    int span_;
    Clock::time_point at_;
};

struct WaitHooks {
    std::function<void()> pump;               // empty: no pumping on this thread
    const std::atomic<bool>* cancel = nullptr; // null: the wait cannot be cancelled
};

enum class WaitResult { Ready, TimedOut, Cancelled, Failed };

// Waits until `fd` is ready for `events` (POLLIN, POLLOUT).
WaitResult WaitFd(int fd, short events, const Deadline& deadline, const WaitHooks& hooks);

enum class TcpConnectEnd { Connected, Unresolved, Refused, TimedOut };

// Connects to the first address of `host` that answers, trying each in the
// resolver's order; on Connected `fd` is a non-blocking, close-on-exec
// socket with TCP_NODELAY and `peer` its address.
TcpConnectEnd ConnectTcp(const std::string& host, int port, const Deadline& deadline, const WaitHooks& hooks,
                         int& fd, sockaddr_storage& peer);
