// The FTP client engine: one control connection to one server (IPv4), at most
// one data connection, and the parsed entries of the last listing. Every
// operation is synchronous and returns true or false; a failure is reported
// once, as text, to the listener. Every wait calls the injected pump, but
// only on the thread that set it (the interface thread); the transfer thread
// waits without pumping.
//
// Threads: the interface thread logs in, lists and changes directories; one
// transfer thread at a time uploads or downloads. There are no locks: the
// caller makes sure the two never use the session at once. Only the cancel
// flag is shared, and it is atomic.
#pragma once
#include "ftp/FtpDirEntry.h"
#include "ftp/FtpLog.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <netinet/in.h>

class Prompt;

// Receives every report of a session. Slots 1 to 4 are called for each
// command sent, reply line received, listing line received and error; texts
// from the network are the server's bytes, unchanged.
class FtpSessionListener {
public:
    virtual ~FtpSessionListener() = default;
    virtual void OnCommand(const std::string& text) = 0;
    virtual void OnReply(const std::string& text) = 0;
    virtual void OnListingLine(const std::string& text) = 0;
    virtual void OnError(const std::string& text) = 0;
    virtual void OnConnected() {}
    virtual void OnDisconnected() {}
};

// Called after each block of a transfer with the bytes moved so far (the
// restart offset included). Runs on the thread of the transfer.
using FtpProgressFn = std::function<void(std::uint64_t)>;

class FtpSession {
public:
    static constexpr int kDefaultTimeoutMs = 10000;
    static constexpr std::size_t kBlockSize = 4096;
    // Bounds on what a server can make the session hold; past them the
    // operation fails with an error and a hostile server cannot exhaust memory.
    static constexpr std::size_t kMaxLineLength = 8192;         // one control or listing line
    static constexpr std::size_t kMaxReplyLength = 64 * 1024;   // all lines of one reply
    static constexpr std::size_t kMaxListingEntries = 200000;   // entries of one listing
    static constexpr int kMaxRemoveDepth = 64;                  // nesting of a recursive removal

    FtpSession();
    ~FtpSession(); // closes both connections without sending QUIT
    FtpSession(const FtpSession&) = delete;
    FtpSession& operator=(const FtpSession&) = delete;

    void SetListener(FtpSessionListener* listener) { listener_ = listener; }
    FtpSessionListener* Listener() const { return listener_; }
    // `pump` runs on every wait of the thread that calls SetPump, e.g.
    // QCoreApplication::processEvents on the interface thread.
    void SetPump(std::function<void()> pump);
    // Shows the two modal messages ("エラー", "予期せぬエラー"); used on
    // the pump's thread only. May be null.
    void SetPrompt(Prompt* prompt) { prompt_ = prompt; }
    // Bounds each wait for a control line, for the server's data connection
    // and for the next block of a transfer. Milliseconds.
    void SetTimeout(int milliseconds) { timeoutMs_ = milliseconds; }
    int Timeout() const { return timeoutMs_; }
    // Stops a running transfer (one with a progress function) at its next
    // block. Any thread; the batch that starts transfers clears it.
    void SetCancel(bool cancel) { cancel_.store(cancel); }
    bool IsCancelled() const { return cancel_.load(); }

    // An empty user is "none" (anonymous, placeholder password); a password
    // without a user is refused. `port` is the control port.
    bool Login(const std::string& host, const std::string& user, const std::string& password, int port,
               bool passive);
    bool Logout();
    bool IsConnected() const { return connected_; }
    // Notices a server that closed the control connection while the session
    // was idle (a timer of the page may call it). True when it had closed.
    bool PollServerClose();

    bool GetCurrentDir(std::string& dir);
    bool ChangeDir(const std::string& path); // empty means "/"
    bool MakeDir(const std::string& path);
    bool Rename(const std::string& oldName, const std::string& newName);
    bool DeleteFile(const std::string& path);
    bool RemoveDir(const std::string& path, bool recursive);
    int SendRaw(const std::string& command); // the reply code, 0 when none
    bool SetType(char letter);               // A, E or I in either case
    bool DetectSystem(bool unixStyleWanted);

    bool OpenDataConnection();
    void CloseDataConnection();
    // "LIST" or "LIST <argument>"; true when at least one entry was read.
    bool List(const std::string& argument = {});
    // True when the last List failed only because the listing held no entry.
    bool LastListWasEmpty() const { return lastListEmpty_; }
    // Copies the entry at the cursor; true while more entries follow it.
    bool NextEntry(FtpDirEntry& out);
    const std::vector<FtpDirEntry>& Entries() const { return entries_; }
    // An empty remote name means the local file's name. True when every byte
    // was sent, the server confirmed the file and it was not cancelled.
    bool Upload(const std::string& localPath, const std::string& remoteName, bool binary, std::uint64_t offset,
                const FtpProgressFn& progress);
    // Creates the local file's folder chain. A failed or cancelled download
    // leaves the partial file in place.
    bool Download(const std::string& remoteName, const std::string& localPath, bool failIfExists, bool binary,
                  const FtpProgressFn& progress);

    int ReadReply();
    bool SendCommand(const std::string& line);
    void Report(FtpLogKind kind, const std::string& text);

    const std::string& SystemType() const { return systemType_; }
    const std::string& ReplyText() const { return replyText_; }
    const std::string& PassiveHost() const { return passiveHost_; }
    int PassivePort() const { return passivePort_; }
    bool IsPassive() const { return passive_; }

private:
    enum class Wait { Ready, TimedOut, Cancelled, Failed };

    bool RequireConnected();
    void CallPump();
    Wait WaitFor(int fd, short events, int timeoutMs, bool cancellable);
    bool ConnectTo(int fd, const sockaddr_in& address);
    bool ReadLine(std::string& line);
    void HandleServerClose();
    void DropControl(const std::string& error);
    void CloseControl();
    bool AcceptDataConnection();
    bool SendData(const char* bytes, std::size_t size, bool cancellable);
    enum class ListingEnd { Done, Failed };
    ListingEnd ReadListing();
    bool RemoveDirTree(const std::string& path, int depth);
    bool StartDataTransfer(const std::string& command);
    bool StepProgress(std::uint64_t count, const FtpProgressFn& progress);
    bool FinishTransfer(bool ok);
    void ShowMessage(const std::string& text);

    FtpSessionListener* listener_ = nullptr;
    std::atomic<bool> cancel_{false};
    int timeoutMs_ = kDefaultTimeoutMs;
    std::string systemType_;
    int passivePort_ = -1;
    std::string passiveHost_;
    bool passive_ = true;
    std::string replyText_;
    bool connected_ = false;
    int control_ = -1;
    std::string controlInput_; // received control bytes not yet cut into lines
    sockaddr_in peer_{};       // the server's address, for PASV and to check PORT peers
    sockaddr_in local_{};
    int data_ = -1;
    bool dataListening_ = false;
    std::vector<FtpDirEntry> entries_;
    std::size_t cursor_ = 0;
    bool lastListEmpty_ = false;
    std::function<void()> pump_;
    std::thread::id pumpThread_;
    Prompt* prompt_ = nullptr;
};
