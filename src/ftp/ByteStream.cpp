/*
 * Gives the plain-socket ByteStream and the two loops that drive any ByteStream without blocking.
 * ReadSome and WriteAll try the call; on WantRead or WantWrite they wait for that readiness on the
 * socket through WaitFd under the deadline and hooks, then try again. Closed maps to End; a
 * timeout or cancel during the wait ends the loop with that status.
 */
#include "ftp/ByteStream.h"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

bool WouldBlock(int error)
{
    // EINTR is treated like a would-block, so the caller waits and retries instead of failing.
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

class PlainStream : public ByteStream {
public:
    explicit PlainStream(int fd) : fd_(fd) {}
    ~PlainStream() override
    {
        if (fd_ >= 0) ::close(fd_);
    }
    int Fd() const override { return fd_; }

    IoResult Read(char* buffer, std::size_t size) override
    {
        const ssize_t n = ::recv(fd_, buffer, size, 0);
        if (n > 0) return {IoStatus::Done, static_cast<std::size_t>(n)};
        // recv returning 0 is the peer's orderly close.
        if (n == 0) return {IoStatus::Closed, 0};
        return {WouldBlock(errno) ? IoStatus::WantRead : IoStatus::Failed, 0};
    }

    IoResult Write(const char* bytes, std::size_t size) override
    {
        // MSG_NOSIGNAL turns a write to a closed peer into an error instead of SIGPIPE.
        const ssize_t n = ::send(fd_, bytes, size, MSG_NOSIGNAL);
        // A zero-byte send counts as Done, so WriteAll simply tries again.
        if (n >= 0) return {IoStatus::Done, static_cast<std::size_t>(n)};
        return {WouldBlock(errno) ? IoStatus::WantWrite : IoStatus::Failed, 0};
    }

    // Half-closes: the peer sees end of stream while we can still read.
    void Finish() override { ::shutdown(fd_, SHUT_WR); }

    int Release() override
    {
        // Set to -1 so the destructor does not close the socket handed on.
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

StreamStatus Wait(ByteStream& stream, IoStatus want, const Deadline& deadline, const WaitHooks& hooks)
{
    // WantWrite waits for POLLOUT and anything else for POLLIN; a TLS stream may need to write
    // while reading.
    switch (WaitFd(stream.Fd(), want == IoStatus::WantWrite ? POLLOUT : POLLIN, deadline, hooks)) {
    case WaitResult::Ready: return StreamStatus::Ok;
    case WaitResult::TimedOut: return StreamStatus::TimedOut;
    case WaitResult::Cancelled: return StreamStatus::Cancelled;
    case WaitResult::Failed: break;
    }
    return StreamStatus::Failed;
}

} // namespace

std::unique_ptr<ByteStream> MakePlainStream(int fd)
{
    return std::make_unique<PlainStream>(fd);
}

StreamStatus ReadSome(ByteStream& stream, char* buffer, std::size_t size, std::size_t& got, const Deadline& deadline,
                      const WaitHooks& hooks)
{
    got = 0;
    while (true) {
        // Cancel is checked before each try, so it stops the read even when data is waiting.
        if (hooks.cancel && hooks.cancel->load()) return StreamStatus::Cancelled;
        const IoResult r = stream.Read(buffer, size);
        switch (r.status) {
        case IoStatus::Done: got = r.bytes; return StreamStatus::Ok;
        case IoStatus::Closed: return StreamStatus::End;
        case IoStatus::Failed: return StreamStatus::Failed;
        case IoStatus::WantRead:
        case IoStatus::WantWrite:
            // Once the wait reports ready, the loop tries the read again.
            if (const StreamStatus s = Wait(stream, r.status, deadline, hooks); s != StreamStatus::Ok) return s;
            break;
        }
    }
}

StreamStatus WriteAll(ByteStream& stream, const char* bytes, std::size_t size, const Deadline& deadline,
                      const WaitHooks& hooks)
{
    std::size_t sent = 0;
    while (sent < size) {
        const IoResult r = stream.Write(bytes + sent, size - sent);
        switch (r.status) {
        // Partial writes advance the offset; a size of zero returns Ok without calling Write.
        case IoStatus::Done: sent += r.bytes; break;
        case IoStatus::Closed: return StreamStatus::End;
        case IoStatus::Failed: return StreamStatus::Failed;
        case IoStatus::WantRead:
        case IoStatus::WantWrite:
            if (const StreamStatus s = Wait(stream, r.status, deadline, hooks); s != StreamStatus::Ok) return s;
            break;
        }
    }
    return StreamStatus::Ok;
}
