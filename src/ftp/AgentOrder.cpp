/*
 * Relays ssh-agent messages between the socket given to libssh and the user's agent, rewriting
 * only the replies to identity requests. The constructor connects to the agent, makes a socket
 * pair and starts Relay on its own thread. Each message is a 4-byte big-endian length followed by
 * the body; requests and replies strictly alternate. The destructor shuts down our end of the pair
 * to end Relay's read, joins the thread, then closes the sockets.
 */
#include "ftp/AgentOrder.h"

#include "ftp/SftpWire.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

// Message types of the agent protocol: the identity request and its answer.
constexpr std::uint8_t kRequestIdentities = 11;
constexpr std::uint8_t kIdentitiesAnswer = 12;
// An agent message larger than this is not one this relay passes.
constexpr std::uint32_t kMaxMessage = 256 * 1024;

void PutU32(std::string& out, std::uint32_t v)
{
    // Most significant byte first, e.g. 300 gives 00 00 01 2C.
    const char bytes[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    out.append(bytes, 4);
}

// Loops over short reads and retries after EINTR; end of stream or an error gives false.
bool ReadAll(int fd, char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::read(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool WriteAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL makes a closed peer an error return instead of SIGPIPE.
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// One message without its length.
bool ReadMessage(int fd, std::string& body)
{
    char head[4];
    if (!ReadAll(fd, head, 4)) return false;
    std::uint32_t length = 0;
    sftp::Reader(std::string_view(head, 4)).U32(length);
    // Rejecting zero length also means a request passed to Relay always has a type byte.
    if (length == 0 || length > kMaxMessage) return false;
    body.resize(length);
    return ReadAll(fd, body.data(), length);
}

bool WriteMessage(int fd, const std::string& body)
{
    std::string out;
    PutU32(out, static_cast<std::uint32_t>(body.size()));
    out += body;
    return WriteAll(fd, out);
}

} // namespace

namespace agentorder {

std::string PutFirst(std::string_view answer, std::string_view blob)
{
    sftp::Reader r(answer);
    std::uint8_t type = 0;
    std::uint32_t count = 0;
    // Each key needs at least two 4-byte lengths, so a count above size/8 cannot fit and the
    // answer is passed on unchanged; a 100-byte answer allows at most 12.
    if (!r.U8(type) || type != kIdentitiesAnswer || !r.U32(count) || count > answer.size() / 8)
        return std::string(answer);
    std::vector<std::pair<std::string_view, std::string_view>> keys;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string_view key, comment;
        // A truncated entry returns the original answer untouched.
        if (!r.String(key) || !r.String(comment)) return std::string(answer);
        keys.emplace_back(key, comment);
    }
    std::string out(1, static_cast<char>(kIdentitiesAnswer));
    PutU32(out, count);
    auto add = [&](const std::pair<std::string_view, std::string_view>& k) {
        PutU32(out, static_cast<std::uint32_t>(k.first.size()));
        out.append(k.first);
        PutU32(out, static_cast<std::uint32_t>(k.second.size()));
        out.append(k.second);
    };
    // Keys equal to the chosen blob go first, then the rest in their original order; without a
    // match the rebuilt list keeps the agent's order.
    for (const auto& k : keys)
        if (k.first == blob) add(k);
    for (const auto& k : keys)
        if (k.first != blob) add(k);
    // Any bytes after the list are carried over unchanged.
    out.append(r.Rest());
    return out;
}

} // namespace agentorder

AgentOrder::AgentOrder(const std::string& agentSocket, std::string blob) : blob_(std::move(blob))
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must fit with its terminating NUL; otherwise every socket stays -1 and
    // TakeClientSocket gives -1.
    if (agentSocket.empty() || agentSocket.size() >= sizeof address.sun_path) return;
    std::memcpy(address.sun_path, agentSocket.c_str(), agentSocket.size() + 1);
    agent_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // On a failed connect the agent socket stays open here and the destructor closes it.
    if (agent_ < 0 || ::connect(agent_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return;
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return;
    client_ = pair[0];
    inner_ = pair[1];
    // The thread starts only once all three sockets are open.
    thread_ = std::thread([this] { Relay(); });
}

AgentOrder::~AgentOrder()
{
    // Ends the relay's read on our end; libssh closes its end itself.
    if (inner_ >= 0) ::shutdown(inner_, SHUT_RDWR);
    // After the shutdown, Relay's read on inner_ fails and the loop ends, so the join returns.
    if (thread_.joinable()) thread_.join();
    if (inner_ >= 0) ::close(inner_);
    if (agent_ >= 0) ::close(agent_);
    // client_ is closed here only if it was never taken.
    if (client_ >= 0) ::close(client_);
}

int AgentOrder::TakeClientSocket()
{
    const int fd = client_;
    // Set to -1 so the destructor does not close a socket libssh now owns.
    client_ = -1;
    return fd;
}

void AgentOrder::Relay()
{
    std::string request, reply;
    // Any failure on either side ends the thread.
    while (ReadMessage(inner_, request)) {
        if (!WriteMessage(agent_, request) || !ReadMessage(agent_, reply)) break;
        // Only identity answers are reordered; every other reply passes unchanged.
        if (static_cast<std::uint8_t>(request[0]) == kRequestIdentities) reply = agentorder::PutFirst(reply, blob_);
        if (!WriteMessage(inner_, reply)) break;
    }
}
