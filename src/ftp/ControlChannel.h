// The control connection of an FTP session: connect to the first address of
// the host that answers, send guarded command lines, read bounded replies,
// and put TLS over it. It reports each command sent and each reply line read
// through the session's report function; deciding what a failure means is
// the session's business. One thread at a time, like the session.
#pragma once
#include "ftp/ByteStream.h"
#include "ftp/FtpLog.h"
#include "ftp/TlsClient.h"

#include <functional>
#include <memory>
#include <string>
#include <sys/socket.h>

class ControlChannel {
public:
    // Bounds on what a server can make us hold; past them the connection is
    // out of step and must be dropped.
    static constexpr std::size_t kMaxLineLength = 8192;
    static constexpr std::size_t kMaxReplyLength = 64 * 1024;

    using ReportFn = std::function<void(FtpLogKind, const std::string&)>;

    using ConnectEnd = TcpConnectEnd;
    enum class SendEnd { Sent, LineBreak, TooLong, Failed };
    enum class ReadEnd { Complete, TimedOut, Closed, TooLong };

    explicit ControlChannel(ReportFn report) : report_(std::move(report)) {}

    ConnectEnd Connect(const std::string& host, int port, const Deadline& deadline, const WaitHooks& hooks);
    bool IsOpen() const { return stream_ != nullptr; }
    // Takes an already connected stream (tests and fuzzing feed bytes this way).
    void Adopt(std::unique_ptr<ByteStream> stream)
    {
        Close();
        stream_ = std::move(stream);
    }
    void Close();

    SendEnd Send(const std::string& line, const Deadline& deadline, const WaitHooks& hooks);
    // One whole reply (all lines of a multi-line one); the code, 0 when no
    // complete reply came, and `end` says why.
    int ReadReply(const Deadline& deadline, const WaitHooks& hooks, ReadEnd& end);
    const std::string& ReplyText() const { return replyText_; }
    void ClearReply() { replyText_.clear(); }

    TlsOutcome StartTls(TlsClient& tls, const std::string& host, const Deadline& deadline, const WaitHooks& hooks);

    // Without waiting: true when the server has closed the connection. Any
    // reply it sent first is read (and reported) on the way.
    bool PeerClosed();

    const sockaddr_storage& Peer() const { return peer_; }
    const sockaddr_storage& Local() const { return local_; }

private:
    ReadEnd ReadLine(std::string& line, const Deadline& deadline, const WaitHooks& hooks);

    ReportFn report_;
    std::unique_ptr<ByteStream> stream_;
    std::string input_; // received bytes not yet cut into lines
    std::string replyText_;
    sockaddr_storage peer_{};
    sockaddr_storage local_{};
};
