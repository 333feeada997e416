// The data connection of an FTP session: connect to the control peer
// (passive), or listen beside the control connection and accept only the
// control peer (active); TLS over it when the session protects data. Moves
// blocks in and out with a deadline. One thread at a time, like the session.
#pragma once
#include "ftp/ByteStream.h"
#include "ftp/TlsClient.h"

#include <memory>
#include <sys/socket.h>

class DataChannel {
public:
    ~DataChannel() { Close(); }

    // Passive: a connection to `peer` (the control connection's server) on `port`.
    WaitResult Connect(sockaddr_storage peer, int port, const Deadline& deadline, const WaitHooks& hooks);
    // Active: a listening socket on the control connection's local address;
    // `address` gets its address and port for PORT or EPRT.
    bool Listen(const sockaddr_storage& local, sockaddr_storage& address);
    // Active: waits for the server's connection. Connections from any host
    // but `peer` are closed unread: only the server may deliver our data.
    WaitResult Accept(const sockaddr_storage& peer, const Deadline& deadline, const WaitHooks& hooks);
    TlsOutcome Secure(TlsClient& tls, const Deadline& deadline, const WaitHooks& hooks);

    bool IsOpen() const { return stream_ != nullptr || listen_ >= 0; }
    StreamStatus Read(char* buffer, std::size_t size, std::size_t& got, const Deadline& deadline,
                      const WaitHooks& hooks);
    StreamStatus Write(const char* bytes, std::size_t size, const Deadline& deadline, const WaitHooks& hooks);
    // After an upload: ends our side in order (close_notify under TLS, then
    // the TCP end) and reads until the server closes too. Closing at once
    // would reset a connection that still holds unread bytes (TLS 1.3 session
    // tickets), and the server would call the upload failed.
    void EndUpload(const Deadline& deadline, const WaitHooks& hooks);
    // Ends our side in order (close_notify under TLS) and closes.
    void Close();

private:
    std::unique_ptr<ByteStream> stream_;
    int listen_ = -1;
};
