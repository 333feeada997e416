// The byte-stream seam under the control and data connections: a plain
// socket, or TLS over it. Non-blocking: a call that cannot go on says which
// readiness it needs, and ReadSome/WriteAll wait for it with a deadline.
// One owner, one thread at a time.
#pragma once
#include "ftp/SocketWait.h"

#include <cstddef>
#include <memory>

enum class IoStatus { Done, WantRead, WantWrite, Closed, Failed };

struct IoResult {
    IoStatus status = IoStatus::Failed;
    std::size_t bytes = 0;
};

class ByteStream {
public:
    virtual ~ByteStream() = default; // closes the socket
    virtual int Fd() const = 0;
    // Done with bytes > 0; Closed when the peer ended the stream.
    virtual IoResult Read(char* buffer, std::size_t size) = 0;
    virtual IoResult Write(const char* bytes, std::size_t size) = 0;
    // Ends our sending side in order (TLS: close_notify); no waiting.
    virtual void Finish() = 0;
    // Gives up the socket without closing it (to put TLS over it).
    virtual int Release() = 0;
};

// Takes ownership of a connected non-blocking socket.
std::unique_ptr<ByteStream> MakePlainStream(int fd);

enum class StreamStatus { Ok, End, TimedOut, Cancelled, Failed };

// Reads what is there (at least one byte) into `buffer`; `got` is the count.
StreamStatus ReadSome(ByteStream& stream, char* buffer, std::size_t size, std::size_t& got, const Deadline& deadline,
                      const WaitHooks& hooks);
StreamStatus WriteAll(ByteStream& stream, const char* bytes, std::size_t size, const Deadline& deadline,
                      const WaitHooks& hooks);
