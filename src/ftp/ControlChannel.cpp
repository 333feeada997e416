/*
 * Runs the FTP control connection: connecting, sending command lines, reading lines into the
 * input_ buffer and assembling single- or multi-line replies with their 3-digit code. Every sent
 * command and every line read is passed to report_. StartTls hands the stream to TlsClient for
 * securing, and PeerClosed checks for an unasked close without waiting.
 */
#include "ftp/ControlChannel.h"

#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <unistd.h>

namespace {

int ReplyCode(const std::string& text)
{
    // Reads leading digits only, at most three: "220 ready" gives 220, "ab" gives 0.
    int code = 0;
    for (std::size_t i = 0; i < 3 && i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') break;
        code = code * 10 + (text[i] - '0');
    }
    return code;
}

} // namespace

ControlChannel::ConnectEnd ControlChannel::Connect(const std::string& host, int port, const Deadline& deadline,
                                                   const WaitHooks& hooks)
{
    // Closing first drops any previous stream and its buffered input.
    Close();
    int fd = -1;
    const ConnectEnd end = ConnectTcp(host, port, deadline, hooks, fd, peer_);
    if (end != ConnectEnd::Connected) return end;
    socklen_t length = sizeof local_;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&local_), &length);
    stream_ = MakePlainStream(fd);
    return ConnectEnd::Connected;
}

void ControlChannel::Close()
{
    stream_.reset();
    input_.clear();
}

ControlChannel::SendEnd ControlChannel::Send(const std::string& line, const Deadline& deadline,
                                             const WaitHooks& hooks)
{
    // An argument carrying a line break would smuggle a second command.
    if (line.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) return SendEnd::LineBreak;
    // Checked after the line-break test, against the line without its CRLF.
    if (line.size() > kMaxLineLength) return SendEnd::TooLong;
    if (!stream_) return SendEnd::Failed;
    const std::string wire = line + "\r\n";
    if (WriteAll(*stream_, wire.data(), wire.size(), deadline, hooks) != StreamStatus::Ok) return SendEnd::Failed;
    // Logged only once the whole line has been written.
    report_(FtpLogKind::Command, line);
    return SendEnd::Sent;
}

ControlChannel::ReadEnd ControlChannel::ReadLine(std::string& line, const Deadline& deadline,
                                                 const WaitHooks& hooks)
{
    while (true) {
        const std::size_t lf = input_.find('\n');
        if (lf != std::string::npos) {
            line.clear();
            // Every CR before the LF is dropped, so lines ending in a bare LF are accepted too.
            for (std::size_t i = 0; i < lf; ++i)
                if (input_[i] != '\r') line.push_back(input_[i]);
            input_.erase(0, lf + 1);
            report_(FtpLogKind::Reply, line);
            return ReadEnd::Complete;
        }
        // A line with no LF beyond kMaxLineLength stops reading rather than growing the buffer.
        if (input_.size() > kMaxLineLength) return ReadEnd::TooLong;
        if (!stream_) return ReadEnd::Closed;
        char buffer[4096];
        std::size_t got = 0;
        switch (ReadSome(*stream_, buffer, sizeof buffer, got, deadline, hooks)) {
        case StreamStatus::Ok: input_.append(buffer, got); break;
        case StreamStatus::TimedOut:
        case StreamStatus::Cancelled: input_.clear(); return ReadEnd::TimedOut; // the partial line is discarded
        case StreamStatus::End:
        case StreamStatus::Failed: return ReadEnd::Closed;
        }
    }
}

int ControlChannel::ReadReply(const Deadline& deadline, const WaitHooks& hooks, ReadEnd& end)
{
    replyText_.clear();
    std::string line;
    bool started = false;
    std::string multiCode;
    // A first line "211-Features" opens a multi-line reply that ends at a line starting "211"
    // followed by anything but "-", such as "211 End"; replyText_ holds all lines joined by
    // newlines, and the code is taken from its start.
    while ((end = ReadLine(line, deadline, hooks)) == ReadEnd::Complete) {
        replyText_ += line;
        if (replyText_.size() > kMaxReplyLength) {
            end = ReadEnd::TooLong;
            replyText_.clear();
            return 0;
        }
        // Lines shorter than three characters are kept in the text but can never end the reply.
        if (line.size() < 3) continue;
        bool ends = false;
        if (!started) {
            started = true;
            if (line.size() == 3 || line[3] != '-')
                ends = true;
            else
                multiCode = line.substr(0, 3);
        } else {
            ends = line.compare(0, 3, multiCode) == 0 && (line.size() == 3 || line[3] != '-');
        }
        if (ends) return ReplyCode(replyText_);
        replyText_ += '\n';
    }
    // On a read failure the code of the text gathered so far is returned, or 0 when the reply grew
    // too long.
    return end == ReadEnd::TooLong ? 0 : ReplyCode(replyText_);
}

TlsOutcome ControlChannel::StartTls(TlsClient& tls, const std::string& host, const Deadline& deadline,
                                    const WaitHooks& hooks)
{
    if (!stream_) return TlsOutcome::Failed;
    input_.clear(); // nothing the server sent in the clear may pass as protected
    return tls.SecureControl(stream_, host, deadline, hooks);
}

bool ControlChannel::PeerClosed()
{
    if (!stream_) return false;
    pollfd p{stream_->Fd(), POLLIN, 0};
    // With a zero timeout, nothing readable means the connection is taken as still open.
    if (::poll(&p, 1, 0) <= 0) return false;
    // Something unasked, typically "421 timeout" before the close: log it.
    const Deadline now(0);
    ReadEnd end = ReadEnd::Complete;
    while (end == ReadEnd::Complete && stream_) {
        char buffer[4096];
        std::size_t got = 0;
        // Any status other than End or Failed, including a timeout on the zero deadline, counts as
        // still open.
        const StreamStatus s = ReadSome(*stream_, buffer, sizeof buffer, got, now, {});
        if (s == StreamStatus::Ok) {
            input_.append(buffer, got);
            std::string line;
            while (input_.find('\n') != std::string::npos) ReadLine(line, now, {});
            continue;
        }
        return s == StreamStatus::End || s == StreamStatus::Failed;
    }
    return false;
}
