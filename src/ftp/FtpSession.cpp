#include "ftp/FtpSession.h"

#include "app/Paths.h"
#include "app/Prompt.h"
#include "ftp/ListingParser.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kNotConnected = "接続されていません";
constexpr const char* kUploadNotConnected = "Not connected";
constexpr const char* kCannotSend = "応答を送信出来ません";
constexpr const char* kBadUser = "ユーザ名が不正です";
constexpr const char* kCannotConnect = "接続出来ません";
constexpr const char* kLoginFailed = "ログインに失敗しました";
constexpr const char* kServerClosed = "サーバとの接続が切断されました";
constexpr const char* kBadType = "転送モードが不正です";
constexpr const char* kDataConnectFailed = "データ接続の確立に失敗しました";
constexpr const char* kDataListenFailed = "データ接続の待機に失敗しました";
constexpr const char* kBadPasv = "PASV応答が不正です";
constexpr const char* kNoFiles = "ファイルがありません";
constexpr const char* kCannotOpen = "ファイルを開けません： ";
constexpr const char* kFileExists = "既にファイルが存在しています";
constexpr const char* kReceiveError = "エラー";
constexpr const char* kUnexpected = "予期せぬエラー";
// Texts of the bounds and refusals this engine adds.
constexpr const char* kLineBreakInCommand = "コマンドに改行文字が含まれています";
constexpr const char* kCommandTooLong = "コマンドが長すぎます";
constexpr const char* kReplyTooLong = "サーバの応答が長すぎます";
constexpr const char* kListingLineTooLong = "ファイル一覧の行が長すぎます";
constexpr const char* kListingTooLarge = "ファイル一覧の項目が多すぎます";
constexpr const char* kTransferTimedOut = "データ転送がタイムアウトしました";
constexpr const char* kUnsafeName = "不正なファイル名です： ";
constexpr const char* kTooDeep = "ディレクトリの階層が深すぎます";
// Sent as the password of an anonymous login (a word, an at sign, a word).
constexpr const char* kAnonymousPassword = "anon@example";

// Short poll slices while a pump is installed keep the interface live; the
// transfer thread polls in longer slices only to notice the cancel flag.
constexpr int kPumpSliceMs = 20;
constexpr int kCancelSliceMs = 100;
constexpr std::size_t kWriteBuffer = 256 * 1024;

using Clock = std::chrono::steady_clock;

int ReplyCode(const std::string& text)
{
    int code = 0;
    for (std::size_t i = 0; i < 3 && i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') break;
        code = code * 10 + (text[i] - '0');
    }
    return code;
}

int NewStreamSocket()
{
    return ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
}

void CloseFd(int& fd)
{
    if (fd >= 0) ::close(fd);
    fd = -1;
}

bool WouldBlock(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

// The decimal number 0..255 of one PASV field, or -1.
int ByteField(const std::string& text)
{
    int value = 0;
    if (text.empty() || text.size() > 3) return -1;
    for (char c : text) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value <= 255 ? value : -1;
}

bool StartsWithTotal(const std::string& line)
{
    static constexpr char kTotal[] = "total";
    if (line.size() < 5) return false;
    for (std::size_t i = 0; i < 5; ++i) {
        char c = line[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != kTotal[i]) return false;
    }
    return true;
}

} // namespace

FtpSession::FtpSession() = default;

FtpSession::~FtpSession()
{
    CloseDataConnection();
    CloseControl();
}

void FtpSession::SetPump(std::function<void()> pump)
{
    pump_ = std::move(pump);
    pumpThread_ = std::this_thread::get_id();
}

void FtpSession::CallPump()
{
    if (pump_ && std::this_thread::get_id() == pumpThread_) pump_();
}

void FtpSession::ShowMessage(const std::string& text)
{
    if (prompt_ && std::this_thread::get_id() == pumpThread_)
        prompt_->Message(text, PromptIcon::Error);
    else if (text != kUnexpected)
        Report(FtpLogKind::Error, text);
}

void FtpSession::Report(FtpLogKind kind, const std::string& text)
{
    if (!listener_) return;
    try {
        switch (kind) {
        case FtpLogKind::Command: listener_->OnCommand(text); break;
        case FtpLogKind::Reply: listener_->OnReply(text); break;
        case FtpLogKind::ListingLine: listener_->OnListingLine(text); break;
        case FtpLogKind::Error: listener_->OnError(text); break;
        }
    } catch (...) {
        ShowMessage(kUnexpected);
    }
}

FtpSession::Wait FtpSession::WaitFor(int fd, short events, int timeoutMs, bool cancellable)
{
    const bool pumping = pump_ && std::this_thread::get_id() == pumpThread_;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    CallPump();
    while (true) {
        if (cancellable && cancel_.load()) return Wait::Cancelled;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return Wait::TimedOut;
        int slice = static_cast<int>(left);
        if (pumping && slice > kPumpSliceMs) slice = kPumpSliceMs;
        if (cancellable && slice > kCancelSliceMs) slice = kCancelSliceMs;
        pollfd p{fd, events, 0};
        const int r = ::poll(&p, 1, slice);
        if (r > 0) return Wait::Ready;
        if (r < 0 && errno != EINTR) return Wait::Failed;
        CallPump();
    }
}

bool FtpSession::ConnectTo(int fd, const sockaddr_in& address)
{
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return true;
    if (errno != EINPROGRESS) return false;
    if (WaitFor(fd, POLLOUT, timeoutMs_, false) != Wait::Ready) return false;
    int error = 0;
    socklen_t length = sizeof error;
    return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

bool FtpSession::RequireConnected()
{
    if (connected_) return true;
    Report(FtpLogKind::Error, kNotConnected);
    return false;
}

void FtpSession::CloseControl()
{
    CloseFd(control_);
    controlInput_.clear();
}

void FtpSession::HandleServerClose()
{
    Report(FtpLogKind::Reply, kServerClosed);
    CloseControl();
    CloseDataConnection();
    const bool wasConnected = connected_;
    connected_ = false;
    if (wasConnected && listener_) listener_->OnDisconnected();
}

// A server that breaks a bound is out of step with us; the only safe way on
// is a fresh connection.
void FtpSession::DropControl(const std::string& error)
{
    Report(FtpLogKind::Error, error);
    CloseControl();
    CloseDataConnection();
    const bool wasConnected = connected_;
    connected_ = false;
    if (wasConnected && listener_) listener_->OnDisconnected();
}

bool FtpSession::ReadLine(std::string& line)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs_);
    while (true) {
        const std::size_t lf = controlInput_.find('\n');
        if (lf != std::string::npos) {
            line.clear();
            for (std::size_t i = 0; i < lf; ++i)
                if (controlInput_[i] != '\r') line.push_back(controlInput_[i]);
            controlInput_.erase(0, lf + 1);
            Report(FtpLogKind::Reply, line);
            return true;
        }
        if (controlInput_.size() > kMaxLineLength) {
            DropControl(kReplyTooLong);
            return false;
        }
        if (control_ < 0) return false;
        char buffer[kBlockSize];
        const ssize_t n = ::recv(control_, buffer, sizeof buffer, 0);
        if (n > 0) {
            controlInput_.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n == 0 || !WouldBlock(errno)) {
            HandleServerClose();
            return false;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0 || WaitFor(control_, POLLIN, static_cast<int>(left), false) == Wait::TimedOut) {
            controlInput_.clear(); // the partial line is discarded
            return false;
        }
    }
}

int FtpSession::ReadReply()
{
    replyText_.clear();
    std::string line;
    bool started = false;
    std::string multiCode;
    while (ReadLine(line)) {
        replyText_ += line;
        if (replyText_.size() > kMaxReplyLength) {
            DropControl(kReplyTooLong);
            replyText_.clear();
            return 0;
        }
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
        if (ends) break;
        replyText_ += '\n';
    }
    return ReplyCode(replyText_);
}

bool FtpSession::SendCommand(const std::string& line)
{
    // An argument carrying a line break would smuggle a second command.
    if (line.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) {
        Report(FtpLogKind::Error, kLineBreakInCommand);
        return false;
    }
    if (line.size() > kMaxLineLength) {
        Report(FtpLogKind::Error, kCommandTooLong);
        return false;
    }
    const std::string wire = line + "\r\n";
    std::size_t sent = 0;
    while (control_ >= 0 && sent < wire.size()) {
        const ssize_t n = ::send(control_, wire.data() + sent, wire.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
        } else if (n < 0 && WouldBlock(errno)) {
            if (WaitFor(control_, POLLOUT, timeoutMs_, false) != Wait::Ready) break;
        } else {
            break;
        }
    }
    if (sent < wire.size()) {
        Report(FtpLogKind::Error, kCannotSend);
        return false;
    }
    Report(FtpLogKind::Command, line);
    return true;
}

bool FtpSession::Login(const std::string& host, const std::string& user, const std::string& password, int port,
                       bool passive)
{
    if (connected_) Logout();
    replyText_.clear();
    passiveHost_.clear();
    passivePort_ = -1;
    cursor_ = 0;
    if (user.empty() && !password.empty()) {
        Report(FtpLogKind::Error, kBadUser);
        return false;
    }

    CloseControl();
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (port <= 0 || port > 65535 || ::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) {
        Report(FtpLogKind::Error, kCannotConnect);
        return false;
    }
    std::memcpy(&peer_, found->ai_addr, sizeof peer_);
    ::freeaddrinfo(found);
    peer_.sin_port = htons(static_cast<std::uint16_t>(port));
    control_ = NewStreamSocket();
    if (control_ < 0 || !ConnectTo(control_, peer_)) {
        CloseControl();
        Report(FtpLogKind::Error, kCannotConnect);
        return false;
    }
    socklen_t length = sizeof local_;
    ::getsockname(control_, reinterpret_cast<sockaddr*>(&local_), &length);
    const int one = 1;
    ::setsockopt(control_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);

    CallPump();
    passive_ = passive;
    ReadReply();
    int code = 0;
    if (control_ >= 0 && SendCommand("USER " + (user.empty() ? std::string("anonymous") : user))) {
        code = ReadReply();
        if (code == 331 && control_ >= 0
            && SendCommand("PASS " + (password.empty() ? std::string(kAnonymousPassword) : password)))
            code = ReadReply();
    }
    if (code != 230) {
        Report(FtpLogKind::Error, kLoginFailed);
        CloseControl();
        return false;
    }
    connected_ = true;
    DetectSystem(true);
    if (listener_ && connected_) listener_->OnConnected();
    return connected_;
}

bool FtpSession::Logout()
{
    if (!connected_) {
        CloseControl();
        return true;
    }
    if (SendCommand("QUIT")) ReadReply();
    CloseControl();
    CloseDataConnection();
    if (connected_) {
        connected_ = false;
        if (listener_) listener_->OnDisconnected();
    }
    return true;
}

bool FtpSession::PollServerClose()
{
    if (control_ < 0) return false;
    pollfd p{control_, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0) return false;
    char byte;
    const ssize_t n = ::recv(control_, &byte, 1, MSG_PEEK);
    if (n > 0) {
        // Something unasked, typically "421 timeout" before the close: log it.
        ReadReply();
        if (control_ < 0) return true;
        p = {control_, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0 || ::recv(control_, &byte, 1, MSG_PEEK) != 0) return false;
    } else if (n < 0 && WouldBlock(errno)) {
        return false;
    }
    HandleServerClose();
    return true;
}

bool FtpSession::GetCurrentDir(std::string& dir)
{
    if (!RequireConnected() || !SendCommand("PWD") || ReadReply() != 257) return false;
    const std::size_t open = replyText_.find('"');
    if (open == std::string::npos) return false;
    const std::size_t close = replyText_.find('"', open + 1);
    if (close == std::string::npos) return false;
    dir = replyText_.substr(open + 1, close - open - 1);
    return true;
}

bool FtpSession::ChangeDir(const std::string& path)
{
    return RequireConnected() && SendCommand("CWD " + (path.empty() ? std::string("/") : path)) && ReadReply() == 250;
}

bool FtpSession::MakeDir(const std::string& path)
{
    if (!RequireConnected() || !SendCommand("MKD " + path)) return false;
    const int code = ReadReply();
    return code == 257 || code == 250;
}

bool FtpSession::Rename(const std::string& oldName, const std::string& newName)
{
    return RequireConnected() && SendCommand("RNFR " + oldName) && ReadReply() == 350
        && SendCommand("RNTO " + newName) && ReadReply() == 250;
}

bool FtpSession::DeleteFile(const std::string& path)
{
    return RequireConnected() && SendCommand("DELE " + path) && ReadReply() == 250;
}

bool FtpSession::RemoveDir(const std::string& path, bool recursive)
{
    if (!RequireConnected()) return false;
    if (recursive) return RemoveDirTree(path, 0);
    return SendCommand("RMD " + path) && ReadReply() == 250;
}

bool FtpSession::RemoveDirTree(const std::string& path, int depth)
{
    if (depth >= kMaxRemoveDepth) {
        Report(FtpLogKind::Error, kTooDeep);
        return false;
    }
    std::string saved;
    if (!GetCurrentDir(saved) || !ChangeDir(path)) return false;
    std::vector<std::string> folders;
    if (List()) {
        // Copied: the removals of the subfolders list again.
        const std::vector<FtpDirEntry> entries = entries_;
        for (const FtpDirEntry& entry : entries) {
            if (entry.name == "." || entry.name == "..") continue;
            // A listed name must stay inside the folder being removed.
            if (!paths::IsSafeComponent(entry.name)) {
                Report(FtpLogKind::Error, kUnsafeName + entry.name);
                return false;
            }
            if (entry.IsDirectory())
                folders.push_back(entry.name);
            else if (!DeleteFile(entry.name))
                return false;
        }
    }
    for (const std::string& folder : folders)
        if (!RemoveDirTree(folder, depth + 1)) return false;
    return ChangeDir(saved) && SendCommand("RMD " + path) && ReadReply() == 250;
}

int FtpSession::SendRaw(const std::string& command)
{
    if (!RequireConnected() || !SendCommand(command)) return 0;
    return ReadReply();
}

bool FtpSession::SetType(char letter)
{
    if (!RequireConnected()) return false;
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter != 'A' && letter != 'E' && letter != 'I') {
        Report(FtpLogKind::Error, kBadType);
        return false;
    }
    return SendCommand(std::string("TYPE ") + letter) && ReadReply() == 200;
}

bool FtpSession::DetectSystem(bool unixStyleWanted)
{
    if (!RequireConnected()) return false;
    systemType_.clear();
    if (!SendCommand("SYST") || ReadReply() != 215) {
        systemType_ = "UNIX";
        return true;
    }
    const std::size_t first = replyText_.find(' ');
    if (first != std::string::npos) {
        const std::size_t second = replyText_.find(' ', first + 1);
        systemType_ = replyText_.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    }
    // The server's MS-DOS-style listing is toggled by SITE DIRSTYLE, whose
    // reply says the state it left; switch back when it left the wrong one.
    if (systemType_ == "Windows_NT" && SendCommand("SITE DIRSTYLE") && ReadReply() == 200) {
        const bool on = replyText_.find("is on") != std::string::npos;
        const bool off = replyText_.find("is off") != std::string::npos;
        if ((unixStyleWanted && on) || (!unixStyleWanted && off)) {
            if (SendCommand("SITE DIRSTYLE")) ReadReply();
        }
    }
    return true;
}

bool FtpSession::OpenDataConnection()
{
    CloseFd(data_);
    dataListening_ = false;
    if (!passive_) {
        sockaddr_in address = local_;
        address.sin_port = 0;
        data_ = NewStreamSocket();
        if (data_ < 0 || ::bind(data_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            CloseFd(data_);
            Report(FtpLogKind::Error, kDataConnectFailed);
            return false;
        }
        if (::listen(data_, 5) != 0) {
            CloseFd(data_);
            Report(FtpLogKind::Error, kDataListenFailed);
            return false;
        }
        socklen_t length = sizeof address;
        ::getsockname(data_, reinterpret_cast<sockaddr*>(&address), &length);
        dataListening_ = true;
        char host[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &address.sin_addr, host, sizeof host);
        std::string commas = host;
        for (char& c : commas)
            if (c == '.') c = ',';
        const int port = ntohs(address.sin_port);
        if (!SendCommand("PORT " + commas + "," + std::to_string(port / 256) + "," + std::to_string(port % 256))
            || ReadReply() != 200) {
            CloseDataConnection();
            return false;
        }
        return true;
    }

    if (!SendCommand("PASV") || ReadReply() != 227) return false;
    std::string text = replyText_;
    const std::size_t open = text.find('(');
    if (open != std::string::npos) {
        text.erase(0, open + 1);
    } else {
        // Some servers leave out the parentheses; the numbers then start at
        // the first digit after the reply code.
        const std::size_t digit = text.find_first_of("0123456789", std::min<std::size_t>(3, text.size()));
        text.erase(0, digit == std::string::npos ? text.size() : digit);
    }
    const std::size_t close = text.find(')');
    if (close != std::string::npos) text.erase(close);
    const std::vector<std::string> pieces = paths::SplitTrimmed(text, ',');
    int numbers[6] = {};
    bool valid = pieces.size() == 6;
    for (std::size_t i = 0; valid && i < 6; ++i) valid = (numbers[i] = ByteField(pieces[i])) >= 0;
    if (!valid || numbers[4] * 256 + numbers[5] == 0) {
        Report(FtpLogKind::Error, kBadPasv);
        return false;
    }
    passiveHost_ = std::to_string(numbers[0]) + "." + std::to_string(numbers[1]) + "." + std::to_string(numbers[2])
                 + "." + std::to_string(numbers[3]);
    passivePort_ = numbers[4] * 256 + numbers[5];
    // The address in the reply is not trusted (it could aim the connection
    // at any host): the data connection goes to the server we talk to.
    sockaddr_in address = peer_;
    address.sin_port = htons(static_cast<std::uint16_t>(passivePort_));
    data_ = NewStreamSocket();
    if (data_ < 0 || !ConnectTo(data_, address)) {
        CloseFd(data_);
        Report(FtpLogKind::Error, kDataConnectFailed);
        return false;
    }
    return true;
}

bool FtpSession::AcceptDataConnection()
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs_);
    while (data_ >= 0) {
        sockaddr_in from{};
        socklen_t length = sizeof from;
        const int accepted = ::accept4(data_, reinterpret_cast<sockaddr*>(&from), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (accepted >= 0) {
            // Only the server itself may deliver or fetch our data.
            if (from.sin_addr.s_addr == peer_.sin_addr.s_addr) {
                CloseFd(data_);
                data_ = accepted;
                dataListening_ = false;
                return true;
            }
            ::close(accepted);
            continue;
        }
        if (!WouldBlock(errno) && errno != ECONNABORTED) break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0 || WaitFor(data_, POLLIN, static_cast<int>(left), false) != Wait::Ready) break;
    }
    Report(FtpLogKind::Error, kDataConnectFailed);
    return false;
}

void FtpSession::CloseDataConnection()
{
    if (data_ >= 0) {
        ::shutdown(data_, SHUT_WR);
        CloseFd(data_);
        passiveHost_.clear();
        passivePort_ = -1;
    }
    dataListening_ = false;
}

FtpSession::ListingEnd FtpSession::ReadListing()
{
    const std::time_t now = std::time(nullptr);
    std::string pending;
    char buffer[kBlockSize];
    while (true) {
        const ssize_t n = ::recv(data_, buffer, sizeof buffer, 0);
        if (n == 0) {
            CloseDataConnection();
            return ListingEnd::Done;
        }
        if (n < 0) {
            if (WouldBlock(errno)) {
                if (WaitFor(data_, POLLIN, timeoutMs_, false) == Wait::Ready) continue;
                Report(FtpLogKind::Error, kTransferTimedOut);
                return ListingEnd::Failed;
            }
            ShowMessage(kReceiveError);
            CloseDataConnection();
            return ListingEnd::Done;
        }
        pending.append(buffer, static_cast<std::size_t>(n));
        std::size_t start = 0;
        // Only CR LF ends a line; whatever follows the last one waits for more.
        for (std::size_t end; (end = pending.find("\r\n", start)) != std::string::npos; start = end + 2) {
            const std::string line = pending.substr(start, end - start);
            if (StartsWithTotal(line)) continue;
            if (entries_.size() >= kMaxListingEntries) {
                Report(FtpLogKind::Error, kListingTooLarge);
                return ListingEnd::Failed;
            }
            Report(FtpLogKind::ListingLine, line);
            entries_.push_back(ParseListingLine(line, now));
        }
        pending.erase(0, start);
        if (pending.size() > kMaxLineLength) {
            Report(FtpLogKind::Error, kListingLineTooLong);
            return ListingEnd::Failed;
        }
    }
}

bool FtpSession::List(const std::string& argument)
{
    lastListEmpty_ = false;
    if (!RequireConnected()) return false;
    entries_.clear();
    cursor_ = 0;
    if (!SetType('A') || !OpenDataConnection()) return false;
    if (!StartDataTransfer(argument.empty() ? std::string("LIST") : "LIST " + argument)) return false;
    const ListingEnd end = ReadListing();
    bool ok = end == ListingEnd::Done && !entries_.empty();
    if (end == ListingEnd::Done && entries_.empty()) {
        lastListEmpty_ = true;
        Report(FtpLogKind::Error, kNoFiles);
    }
    if (end == ListingEnd::Failed) entries_.clear();
    CloseDataConnection();
    ReadReply();
    return ok;
}

bool FtpSession::NextEntry(FtpDirEntry& out)
{
    if (cursor_ >= entries_.size()) return false;
    out = entries_[cursor_++];
    return cursor_ < entries_.size();
}

bool FtpSession::SendData(const char* bytes, std::size_t size, bool cancellable)
{
    std::size_t sent = 0;
    while (sent < size) {
        const ssize_t n = ::send(data_, bytes + sent, size - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && WouldBlock(errno)) {
            const Wait wait = WaitFor(data_, POLLOUT, timeoutMs_, cancellable);
            if (wait == Wait::Ready) continue;
            if (wait == Wait::TimedOut) Report(FtpLogKind::Error, kTransferTimedOut);
        }
        return false;
    }
    return true;
}

namespace {
// Closes a local file however a transfer ends.
struct FileCloser {
    int fd;
    ~FileCloser() { ::close(fd); }
};
} // namespace

// Sends the command that starts a transfer on the data connection and waits
// for the server to begin it: 150, or 125 when a (passive) data connection is
// already open, which means the same. In active mode the server's data
// connection is accepted then. On failure the data connection is closed.
bool FtpSession::StartDataTransfer(const std::string& command)
{
    if (!SendCommand(command)) {
        CloseDataConnection();
        return false;
    }
    const int code = ReadReply();
    if ((code != 125 && code != 150) || (!passive_ && !AcceptDataConnection())) {
        CloseDataConnection();
        return false;
    }
    return true;
}

// One step of a transfer's progress: false when the user cancelled. Without
// a progress function the transfer runs to its end.
bool FtpSession::StepProgress(std::uint64_t count, const FtpProgressFn& progress)
{
    if (!progress) return true;
    if (cancel_.load()) return false;
    progress(count);
    return true;
}

// The server's closing reply is judged: a transfer the server aborted (426,
// 451, 452 ...) is not a success even though our side of it went through.
bool FtpSession::FinishTransfer(bool ok)
{
    CloseDataConnection();
    const int code = ReadReply();
    return ok && code >= 200 && code < 300;
}

bool FtpSession::Upload(const std::string& localPath, const std::string& remoteName, bool binary,
                        std::uint64_t offset, const FtpProgressFn& progress)
{
    if (!connected_) {
        Report(FtpLogKind::Error, kUploadNotConnected);
        return false;
    }
    const int file = ::open(localPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        Report(FtpLogKind::Error, kCannotOpen + localPath);
        return false;
    }
    const FileCloser closer{file};

    if (!SetType(binary ? 'I' : 'A') || !OpenDataConnection()) return false;
    // REST goes right before STOR: a server may forget the marker on any
    // other command, and a forgotten marker would truncate the remote file.
    if (offset != 0 && (!SendCommand("REST " + std::to_string(offset)) || ReadReply() != 350)) offset = 0;
    if (::lseek(file, static_cast<off_t>(offset), SEEK_SET) < 0) {
        CloseDataConnection();
        return false;
    }
    const std::string name = remoteName.empty() ? paths::FileNameOf(localPath) : remoteName;
    if (!StartDataTransfer("STOR " + name)) return false;

    // The file is read in large pieces and sent in blocks of 4096 bytes.
    std::vector<char> chunk(kWriteBuffer);
    std::size_t chunkSize = 0;
    std::size_t chunkPos = 0;
    std::uint64_t count = offset;
    bool ok = true;
    while (true) {
        if (chunkPos == chunkSize) {
            ssize_t r;
            do r = ::read(file, chunk.data(), chunk.size());
            while (r < 0 && errno == EINTR);
            if (r < 0) {
                ok = false;
                break;
            }
            chunkSize = static_cast<std::size_t>(r);
            chunkPos = 0;
        }
        const std::size_t n = std::min(kBlockSize, chunkSize - chunkPos);
        if (n > 0 && !SendData(chunk.data() + chunkPos, n, static_cast<bool>(progress))) {
            ok = false;
            break;
        }
        chunkPos += n;
        count += n;
        if (!StepProgress(count, progress)) {
            ok = false;
            break;
        }
        if (n == 0) break;
    }
    return FinishTransfer(ok);
}

bool FtpSession::Download(const std::string& remoteName, const std::string& localPath, bool failIfExists,
                          bool binary, const FtpProgressFn& progress)
{
    if (!RequireConnected()) return false;
    struct stat st;
    if (failIfExists && ::lstat(localPath.c_str(), &st) == 0) {
        Report(FtpLogKind::Error, kFileExists);
        return false;
    }
    const std::string folder = paths::FolderOf(localPath);
    if (!folder.empty()) paths::MakeFolderChain(folder);
    const int file = ::open(localPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (file < 0) {
        Report(FtpLogKind::Error, kCannotOpen + localPath);
        return false;
    }
    const FileCloser closer{file};

    if (!SetType(binary ? 'I' : 'A') || !OpenDataConnection()) return false;
    if (!StartDataTransfer("RETR " + remoteName)) return false;

    // Blocks are gathered before they go to the file: one write per 4096
    // bytes costs more than the network does over a fast link.
    std::string pending;
    pending.reserve(kWriteBuffer);
    auto flush = [&] {
        std::size_t written = 0;
        while (written < pending.size()) {
            const ssize_t w = ::write(file, pending.data() + written, pending.size() - written);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) break;
            written += static_cast<std::size_t>(w);
        }
        const bool all = written == pending.size();
        pending.clear();
        return all; // a full disk must not pass for a finished download
    };
    std::uint64_t count = 0;
    bool ok = true;
    char buffer[kBlockSize];
    while (true) {
        const ssize_t n = ::recv(data_, buffer, sizeof buffer, 0);
        if (n == 0) break;
        if (n < 0) {
            if (WouldBlock(errno)) {
                const Wait wait = WaitFor(data_, POLLIN, timeoutMs_, static_cast<bool>(progress));
                if (wait == Wait::Ready) continue;
                if (wait == Wait::TimedOut) Report(FtpLogKind::Error, kTransferTimedOut);
            }
            ok = false;
            break;
        }
        pending.append(buffer, static_cast<std::size_t>(n));
        if (pending.size() >= kWriteBuffer && !flush()) {
            ok = false;
            break;
        }
        count += static_cast<std::uint64_t>(n);
        if (!StepProgress(count, progress)) {
            ok = false;
            break;
        }
    }
    // What was received stays in the file, also after a failure.
    if (!flush()) ok = false;
    return FinishTransfer(ok);
}
