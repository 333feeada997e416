/*
 * Frames SFTP messages over one libssh channel. Bytes read from the channel collect in `input_`,
 * with `inputAt_` marking how far they have been consumed. `Fill` reads in short slices so that
 * the cancel flag and the deadline are checked between them. `ReadMessage` cuts one
 * length-prefixed message off that buffer, and `Await` hands back the reply for one id, keeping
 * replies for other ids in `early_` and dropping those in `forgotten_`. `Open` must succeed before
 * `Send` or `Await` will do anything; `Close` frees the channel and clears every buffer.
 */
#include "ftp/SftpChannel.h"

#include <algorithm>
#include <libssh/libssh.h>

namespace {

// How long one read waits before the deadline and the cancel flag are
// looked at again.
constexpr int kSliceMs = 100;
// Replies kept for later ids; a server that sends more is broken.
constexpr std::size_t kMaxEarly = 1024;

} // namespace

SftpChannel::~SftpChannel() { Close(); }

void SftpChannel::Close()
{
    // Does nothing without a channel, so the destructor and a second `Close` are harmless.
    if (!channel_) return;
    ssh_channel_free(channel_);
    channel_ = nullptr;
    // Bytes and replies kept from this channel must not be matched against requests on a channel
    // opened later.
    input_.clear();
    inputAt_ = 0;
    early_.clear();
    forgotten_.clear();
}

bool SftpChannel::Offers(const std::string& extension) const
{
    return std::any_of(extensions_.begin(), extensions_.end(),
                       [&](const auto& e) { return e.first == extension; });
}

FtpFailure SftpChannel::Open(ssh_session_struct* session, const Deadline& deadline, const std::atomic<bool>* cancel)
{
    Close();
    channel_ = ssh_channel_new(session);
    if (!channel_) return FtpFailure::Protocol;
    if (ssh_channel_open_session(channel_) != SSH_OK || ssh_channel_request_subsystem(channel_, "sftp") != SSH_OK) {
        Close();
        // If the session is still up, the server refused the channel or the subsystem; otherwise
        // the connection itself is gone.
        return ssh_is_connected(session) ? FtpFailure::Refused : FtpFailure::ServerClosed;
    }
    std::string init = sftp::InitMessage();
    if (ssh_channel_write(channel_, init.data(), static_cast<std::uint32_t>(init.size())) != static_cast<int>(init.size())) {
        Close();
        return FtpFailure::ServerClosed;
    }
    std::string message;
    FtpFailure read = ReadMessage(message, deadline, cancel);
    sftp::Reply reply;
    std::uint32_t version = 0;
    // The reply must parse as a version message, and the bytes after its type byte must give a
    // version of at least 3; `ParseVersion` also fills `extensions_`.
    if (read == FtpFailure::None
        && (!sftp::ParseReply(message, reply) || reply.type != sftp::kVersion
            || !sftp::ParseVersion(message.substr(1), version, extensions_) || version < 3))
        read = FtpFailure::Protocol;
    // Any failure leaves the channel closed, so `IsOpen` is false.
    if (read != FtpFailure::None) Close();
    return read;
}

FtpFailure SftpChannel::Send(std::string& message)
{
    if (!channel_) return FtpFailure::NotConnected;
    std::size_t sent = 0;
    // A write may take only part of the message, so the loop sends the rest; zero or an error
    // counts as a closed server.
    while (sent < message.size()) {
        const int n = ssh_channel_write(channel_, message.data() + sent, static_cast<std::uint32_t>(message.size() - sent));
        if (n <= 0) return FtpFailure::ServerClosed;
        sent += static_cast<std::size_t>(n);
    }
    return FtpFailure::None;
}

FtpFailure SftpChannel::Fill(std::size_t wanted, const Deadline& deadline, const std::atomic<bool>* cancel)
{
    // Consumed bytes are dropped only once they make up at least half the buffer. For example,
    // 1000 buffered bytes with 600 consumed leave 400. This bounds the buffer's growth without
    // erasing after every message.
    if (inputAt_ > 0 && inputAt_ >= input_.size() / 2) {
        input_.erase(0, inputAt_);
        inputAt_ = 0;
    }
    char buffer[64 * 1024];
    while (input_.size() - inputAt_ < wanted) {
        if (cancel && cancel->load()) return FtpFailure::Cancelled;
        if (deadline.Passed()) return FtpFailure::TimedOut;
        // Waits at most 100 ms and at least 1 ms: with 250 ms left it waits 100, with 30 left it
        // waits 30.
        const int n = ssh_channel_read_timeout(channel_, buffer, sizeof buffer, 0, std::min(kSliceMs, std::max(1, deadline.LeftMs())));
        if (n == SSH_ERROR) return FtpFailure::ServerClosed;
        // Zero bytes without end of file or close only means the slice ran out, so the loop checks
        // cancel and the deadline again.
        if (n == 0 && (ssh_channel_is_eof(channel_) || ssh_channel_is_closed(channel_))) return FtpFailure::ServerClosed;
        if (n > 0) input_.append(buffer, static_cast<std::size_t>(n));
    }
    return FtpFailure::None;
}

FtpFailure SftpChannel::ReadMessage(std::string& message, const Deadline& deadline, const std::atomic<bool>* cancel)
{
    if (const FtpFailure f = Fill(4, deadline, cancel); f != FtpFailure::None) return f;
    sftp::Reader head(std::string_view(input_).substr(inputAt_, 4));
    std::uint32_t length = 0;
    head.U32(length);
    // A zero or oversized length is rejected before `Fill` is asked to wait for that many bytes.
    if (length == 0 || length > sftp::kMaxMessage) return FtpFailure::Protocol;
    if (const FtpFailure f = Fill(4 + length, deadline, cancel); f != FtpFailure::None) return f;
    // The message handed out leaves out its 4-byte length.
    message.assign(input_, inputAt_ + 4, length);
    inputAt_ += 4 + length;
    return FtpFailure::None;
}

FtpFailure SftpChannel::Await(std::uint32_t id, sftp::Reply& reply, std::string& storage, const Deadline& deadline,
                              const std::atomic<bool>* cancel)
{
    if (!channel_) return FtpFailure::NotConnected;
    // A reply read earlier while waiting for another id is returned without touching the channel.
    if (const auto kept = early_.find(id); kept != early_.end()) {
        storage = std::move(kept->second);
        early_.erase(kept);
        return sftp::ParseReply(storage, reply) ? FtpFailure::None : FtpFailure::Protocol;
    }
    while (true) {
        std::string message;
        if (const FtpFailure f = ReadMessage(message, deadline, cancel); f != FtpFailure::None) return f;
        sftp::Reply r;
        if (!sftp::ParseReply(message, r)) return FtpFailure::Protocol;
        // A forgotten id is discarded and also taken out of the set, so it is dropped only once.
        if (forgotten_.erase(r.id) > 0) continue;
        if (r.id == id) {
            storage = std::move(message);
            return sftp::ParseReply(storage, reply) ? FtpFailure::None : FtpFailure::Protocol;
        }
        // Caps the replies kept for other ids at `kMaxEarly`.
        if (early_.size() >= kMaxEarly) return FtpFailure::Protocol;
        early_.emplace(r.id, std::move(message));
    }
}
