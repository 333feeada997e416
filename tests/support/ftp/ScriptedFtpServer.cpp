/*
 * Runs the fake FTP server. The constructor binds a loopback listener on a free port and starts
 * Run on its own thread. Run accepts one control connection, sends the greeting, then moves one
 * script step forward for each command line that matches. A step may open a passive listener and
 * write its port into the reply, wait, reply, run a data phase over a passive or active
 * connection, and send a final reply. The test thread reads commands_, received_ and
 * dataConnections_ under mutex_; input_, portTarget_ and passiveListen_ belong to the server
 * thread alone.
 */
#include "support/ftp/ScriptedFtpServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Nothing in a test waits longer than this; a stuck client fails instead of hanging.
constexpr int kIoTimeoutMs = 20000;

int ListenOnLoopback(int& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 5) != 0)
        throw std::runtime_error("fake server cannot listen");
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

// A timeout (0) and an error (-1) both give false; a peer hangup or a shutdown counts as readable,
// which is how the destructor wakes a waiting server.
bool WaitReadable(int fd, int timeoutMs)
{
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, timeoutMs) > 0;
}

// -1 when no client came in time, so callers treat a timeout like a failed accept.
int AcceptWithin(int fd, int timeoutMs)
{
    if (!WaitReadable(fd, timeoutMs)) return -1;
    return ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
}

// Loops because send may take only part of the bytes; stops quietly on error or a closed peer, and
// does nothing for -1, as from a failed data connection. MSG_NOSIGNAL keeps a closed peer from
// raising SIGPIPE in the test process.
void SendAll(int fd, const std::string& bytes)
{
    std::size_t sent = 0;
    while (fd >= 0 && sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

void CloseFd(int& fd)
{
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// exchange reads and resets in one step, so only one caller ever gets a given descriptor to close.
void CloseFd(std::atomic<int>& fd)
{
    const int old = fd.exchange(-1);
    if (old >= 0) ::close(old);
}

// The search resumes after the inserted text, so a replacement that contains `from` is not scanned
// again.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
}

// The exact line, or the expected word followed by an argument ("PORT"
// matches "PORT 127,0,0,1,4,1", whose port nobody knows in advance).
bool Matches(const std::string& line, const std::string& expect)
{
    // rfind at 0 is a prefix test, and the space is required: "PORT" matches "PORT 1,2" but not
    // "PORTX".
    return line == expect || line.rfind(expect + " ", 0) == 0;
}

} // namespace

std::vector<FakeStep> ScriptedFtpServer::AnonymousLogin()
{
    // The password must be exactly "anon@example"; any other PASS line gets 503 and the script
    // stays on this step.
    return {
        {.expect = "USER anonymous", .reply = "331 Please specify the password.\r\n"},
        {.expect = "PASS anon@example", .reply = "230 Login successful.\r\n"},
        {.expect = "SYST", .reply = "215 UNIX Type: L8\r\n"},
        {.expect = "FEAT", .reply = "211-Features:\r\n SIZE\r\n211 End\r\n"},
    };
}

ScriptedFtpServer::ScriptedFtpServer(std::vector<FakeStep> script, std::string greeting)
    : script_(std::move(script)), greeting_(std::move(greeting))
{
    // Listening before the thread starts means Port() is valid once construction returns, and an
    // early client waits in the backlog.
    listen_ = ListenOnLoopback(port_);
    thread_ = std::thread([this] { Run(); });
}

ScriptedFtpServer::~ScriptedFtpServer()
{
    // Wake a server still waiting for a client that will not come or speak.
    ::shutdown(listen_, SHUT_RDWR);
    // Read atomically because Run sets control_ on the other thread; shutdown rather than close
    // leaves the descriptor for Run's own CloseFd.
    const int control = control_.load();
    if (control >= 0) ::shutdown(control, SHUT_RDWR);
    Join();
    // Closed only after the join, because Run may still be accepting on it.
    CloseFd(listen_);
}

void ScriptedFtpServer::Join()
{
    if (thread_.joinable()) thread_.join();
}

std::vector<std::string> ScriptedFtpServer::Commands() const
{
    std::lock_guard lock(mutex_);
    return commands_;
}

std::string ScriptedFtpServer::Received() const
{
    std::lock_guard lock(mutex_);
    return received_;
}

int ScriptedFtpServer::DataConnectionsMade() const
{
    std::lock_guard lock(mutex_);
    return dataConnections_;
}

bool ScriptedFtpServer::ReadCommand(std::string& line)
{
    while (true) {
        // A command ends only at CRLF. For example, reads of "USER a" and "nonymous\r\nPASS x\r\n"
        // give "USER anonymous" and keep "PASS x\r\n" for the next call, which then needs no read.
        const std::size_t lf = input_.find("\r\n");
        if (lf != std::string::npos) {
            line = input_.substr(0, lf);
            input_.erase(0, lf + 2);
            std::lock_guard lock(mutex_);
            commands_.push_back(line);
            return true;
        }
        // Timeout, a closed peer or an error give false, which ends Run's loop.
        if (!WaitReadable(control_, kIoTimeoutMs)) return false;
        char buffer[4096];
        const ssize_t n = ::recv(control_, buffer, sizeof buffer, 0);
        if (n <= 0) return false;
        input_.append(buffer, static_cast<std::size_t>(n));
    }
}

void ScriptedFtpServer::SendText(const std::string& text)
{
    SendAll(control_, text);
}

int ScriptedFtpServer::OpenDataConnection(const FakeStep& step)
{
    // Passive mode accepts one client and closes the listener, so each passive setup serves one
    // data connection; only active connections are counted in dataConnections_.
    if (passiveListen_ >= 0) {
        const int fd = AcceptWithin(passiveListen_, kIoTimeoutMs);
        CloseFd(passiveListen_);
        return fd;
    }
    unsigned a, b, c, d, p1, p2;
    if (std::sscanf(portTarget_.c_str(), "%u,%u,%u,%u,%u,%u", &a, &b, &c, &d, &p1, &p2) != 6) return -1;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // When activeFrom is set, the socket's local address is bound to it before connecting.
    if (!step.activeFrom.empty()) {
        sockaddr_in from{};
        from.sin_family = AF_INET;
        ::inet_pton(AF_INET, step.activeFrom.c_str(), &from.sin_addr);
        ::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from);
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl((a << 24) | (b << 16) | (c << 8) | d);
    to.sin_port = htons(static_cast<std::uint16_t>(p1 * 256 + p2));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        ::close(fd);
        return -1;
    }
    std::lock_guard lock(mutex_);
    ++dataConnections_;
    return fd;
}

void ScriptedFtpServer::Run()
{
    // -1 when no client came within the timeout; Run then returns and the destructor closes the
    // listener.
    control_ = AcceptWithin(listen_, kIoTimeoutMs);
    if (control_.load() < 0) return;
    SendText(greeting_);
    std::size_t next = 0;
    std::string line;
    while (ReadCommand(line)) {
        // Taken even from a line off the script, so a data step connects to the latest PORT line
        // seen.
        if (line.rfind("PORT ", 0) == 0) portTarget_ = line.substr(5);
        // Off the script (past its end, or not the command the step waits
        // for): QUIT is answered, anything else refused; the step stays.
        if (next >= script_.size() || !Matches(line, script_[next].expect)) {
            SendText(line == "QUIT" ? "221 Goodbye.\r\n" : "503 Not in the script.\r\n");
            continue;
        }
        // The step moves on only after a match.
        const FakeStep& step = script_[next++];
        // Reads and drops input until the client closes or stays quiet for the timeout, then ends
        // the session without sending anything.
        if (step.silent) {
            while (WaitReadable(control_, kIoTimeoutMs)) {
                char buffer[256];
                if (::recv(control_, buffer, sizeof buffer, 0) <= 0) break;
            }
            break;
        }
        std::string reply = step.reply;
        // Each passive step replaces the previous listener. With port 1025, "{PASV}" becomes
        // "127,0,0,1,4,1", "{PORT}" "4,1" and "{EPSV}" "(|||1025|)".
        if (step.openPassive) {
            int port = 0;
            CloseFd(passiveListen_);
            passiveListen_ = ListenOnLoopback(port);
            const std::string ports = std::to_string(port / 256) + "," + std::to_string(port % 256);
            ReplaceAll(reply, "{PASV}", "127,0,0,1," + ports);
            ReplaceAll(reply, "{PORT}", ports);
            ReplaceAll(reply, "{EPSV}", "(|||" + std::to_string(port) + "|)");
        }
        // Sleeps on the server thread, so nothing is read or sent meanwhile.
        if (step.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(step.delayMs));
        SendText(reply);

        if (step.data != FakeData::None) {
            // data may be -1; SendAll and the receive loop both check for that.
            int data = OpenDataConnection(step);
            switch (step.data) {
            case FakeData::Send: SendAll(data, step.payload); break;
            case FakeData::SendPartAndDrop:
                // The first half is rounded down: a 5-byte payload sends 2. The return skips
                // finalReply and the rest of the script.
                SendAll(data, step.payload.substr(0, step.payload.size() / 2));
                CloseFd(data);
                CloseFd(control_);
                return;
            case FakeData::SendAndHang:
                SendAll(data, step.payload);
                // Holds the connection until the client writes, closes, or the timeout passes;
                // then it is closed below.
                WaitReadable(data, kIoTimeoutMs);
                break;
            case FakeData::Receive:
                // Reads until end of stream, appending under the lock so Received() can be read
                // meanwhile.
                while (data >= 0 && WaitReadable(data, kIoTimeoutMs)) {
                    char buffer[65536];
                    const ssize_t n = ::recv(data, buffer, sizeof buffer, 0);
                    if (n <= 0) break;
                    std::lock_guard lock(mutex_);
                    received_.append(buffer, static_cast<std::size_t>(n));
                }
                break;
            case FakeData::None: break;
            }
            CloseFd(data);
        }
        // An empty finalReply sends nothing.
        SendText(step.finalReply);
        if (step.closeAfter) break;
    }
    CloseFd(passiveListen_);
    CloseFd(control_);
}
