// One SFTP conversation over one channel of a libssh session: sends
// requests, and reads replies by request id with a deadline and the cancel
// flag. Several requests may be in flight (transfers keep many); a reply
// that arrives for another id than the one awaited is kept until asked for.
// Owned by one SftpSession and used on its thread only.
#pragma once
#include "ftp/FtpFailure.h"
#include "ftp/SftpWire.h"
#include "ftp/SocketWait.h"

#include <atomic>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct ssh_session_struct;
struct ssh_channel_struct;

class SftpChannel {
public:
    SftpChannel() = default;
    ~SftpChannel();
    SftpChannel(const SftpChannel&) = delete;
    SftpChannel& operator=(const SftpChannel&) = delete;

    // Opens the channel, starts the "sftp" subsystem and agrees on version 3.
    FtpFailure Open(ssh_session_struct* session, const Deadline& deadline, const std::atomic<bool>* cancel);
    void Close();
    bool IsOpen() const { return channel_ != nullptr; }
    bool Offers(const std::string& extension) const;

    std::uint32_t NextId() { return ++lastId_; }
    FtpFailure Send(std::string& message);
    // The reply to request `id`; Protocol for a malformed or overlong one.
    // Drops the reply to `id` whenever it comes (requests left in flight by
    // a cancelled or failed transfer).
    void Forget(std::uint32_t id) { forgotten_.insert(id); }
    FtpFailure Await(std::uint32_t id, sftp::Reply& reply, std::string& storage, const Deadline& deadline,
                     const std::atomic<bool>* cancel);

private:
    FtpFailure ReadMessage(std::string& message, const Deadline& deadline, const std::atomic<bool>* cancel);
    FtpFailure Fill(std::size_t wanted, const Deadline& deadline, const std::atomic<bool>* cancel);

    ssh_channel_struct* channel_ = nullptr;
    std::uint32_t lastId_ = 0;
    std::string input_;
    std::size_t inputAt_ = 0;
    std::map<std::uint32_t, std::string> early_; // replies read while waiting for another id
    std::set<std::uint32_t> forgotten_;
    std::vector<std::pair<std::string, std::string>> extensions_;
};
