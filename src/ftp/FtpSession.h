// The FTP client engine: one control connection to one server (IPv4 or
// IPv6, plain or explicit FTPS), at most one data connection, and the parsed
// entries of the last listing. Every operation is synchronous and returns
// true or false; a failure is reported once, as text, to the listener, and
// its cause is kept for LastFailure(). Each operation has one deadline (the
// timeout), which a transfer renews while data moves. No wait ever runs on
// the interface thread, so none pumps its events.
//
// Threads: one thread at a time uses the session: in the program the FTP
// page's worker (ftp/ui/FtpSessionController.h) runs every command, from the
// login to the transfers; tagloom2-ftp uses its main thread. There are no
// locks: the owner makes sure no two threads use the session at once. Only the cancel
// flag is shared, and it is atomic.
//
// The operations live in three files: FtpSession.cpp (login and the
// directory commands), FtpSessionData.cpp (data connections and listings)
// and FtpSessionTransfer.cpp (uploads and downloads).
#pragma once
#include "ftp/ControlChannel.h"
#include "ftp/DataChannel.h"
#include "ftp/FtpDirEntry.h"
#include "ftp/FtpFailure.h"
#include "ftp/FtpLog.h"
#include "ftp/RemoteSession.h"
#include "ftp/SocketWait.h"
#include "ftp/HostKeyTrust.h"
#include "ftp/TlsClient.h"

#include <atomic>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

enum class FtpSecurity {
    Plain,       // FTP; the password travels in the clear
    ExplicitTls, // AUTH TLS, PBSZ 0, PROT P; never falls back to plain
};

// Everything a login needs: what the FTP page's account and tagloom2-ftp's
// options give.
struct FtpConnectOptions {
    std::string host; // a name, an IPv4 or an IPv6 address (without brackets)
    int port = 21;
    std::string user;     // empty: anonymous, with the placeholder password
    std::string password; // a password without a user is refused
    bool passive = true;
    FtpSecurity security = FtpSecurity::Plain;
    TlsTrust trust;
};

// One FTP or FTPS connection; Features() tells what FEAT said the server offers.
class FtpSession : public RemoteSession {
public:
    static constexpr int kDefaultTimeoutMs = 10000;
    static constexpr std::size_t kBlockSize = 4096;
    // Bounds on what a server can make the session hold; past them the
    // operation fails with an error and a hostile server cannot exhaust memory.
    static constexpr std::size_t kMaxLineLength = ControlChannel::kMaxLineLength; // one control or listing line
    static constexpr std::size_t kMaxReplyLength = ControlChannel::kMaxReplyLength; // all lines of one reply
    static constexpr std::size_t kMaxListingEntries = 200000; // entries of one listing
    static constexpr int kMaxRemoveDepth = 64;                // nesting of a recursive removal

    FtpSession();
    ~FtpSession() override; // closes both connections without sending QUIT
    FtpSession(const FtpSession&) = delete;
    FtpSession& operator=(const FtpSession&) = delete;

    void SetListener(FtpSessionListener* listener) { listener_ = listener; }
    FtpSessionListener* Listener() const { return listener_; }
    // Asked, on the session's thread, about a certificate the trust store
    // rejects; without it such a certificate is refused.
    void SetTrust(TrustQuestion* trust) { trust_ = trust; }
    // After a login: the certificate the user answered "常に信頼する" for
    // ("AB:CD:..."), for the caller to keep with the account; empty otherwise.
    const std::string& AlwaysTrusted() const { return alwaysTrusted_; }
    // The deadline of each operation, and how long a transfer may stall.
    // Milliseconds.
    void SetTimeout(int milliseconds) { timeoutMs_ = milliseconds; }
    int Timeout() const { return timeoutMs_; }
    // The clock that gives the year of listing dates without one (tests).
    void SetClock(std::function<std::time_t()> clock) { clock_ = std::move(clock); }
    // Stops a running transfer (one with a progress function) at its next
    // block. Any thread; the batch that starts transfers clears it.
    void SetCancel(bool cancel) override { cancel_.store(cancel); }
    // How long a cancelled transfer waits for the server's closing reply
    // before it drops the connection: short where the caller joins at once,
    // up to the timeout where it keeps the connection for more (QUIT).
    static constexpr int kCancelGraceMs = 1000;
    void SetCancelGrace(int milliseconds) { cancelGraceMs_.store(milliseconds); }
    bool IsCancelled() const override { return cancel_.load(); }

    bool Login(const FtpConnectOptions& options);
    // Plain FTP: the form the FTP page's accounts use.
    bool Login(const std::string& host, const std::string& user, const std::string& password, int port,
               bool passive);
    bool Logout() override;
    bool IsConnected() const override { return connected_; }
    bool IsSecure() const { return secureData_; }
    // Notices a server that closed the control connection while the session
    // was idle (a timer of the page may call it). True when it had closed.
    bool PollServerClose();
    // Why the last operation failed; None after a success.
    FtpFailure LastFailure() const override { return failure_; }
    std::string LastFailureText() const override { return failureText_; }
    const FtpFeatures& Features() const override { return features_; }

    bool GetCurrentDir(std::string& dir) override;
    bool ChangeDir(const std::string& path) override; // empty means "/"
    bool MakeDir(const std::string& path) override;
    bool Rename(const std::string& oldName, const std::string& newName) override;
    bool DeleteFile(const std::string& path) override;
    // Recursive: every entry, hidden ones included; links are deleted, never
    // followed.
    bool RemoveDir(const std::string& path, bool recursive) override;
    // "SITE CHMOD"; true on a 2xx reply.
    bool Chmod(const std::string& name, unsigned mode) override;
    int SendRaw(const std::string& command); // the reply code, 0 when none
    bool SetType(char letter);               // A, E or I in either case
    bool DetectSystem(bool unixStyleWanted);
    // MDTM: the file's modification time (UTC); nothing when the server has
    // no MDTM or refuses.
    std::optional<std::int64_t> ModificationTime(const std::string& name) override;
    // MFMT where the server offers it; false otherwise.
    bool SetModificationTime(const std::string& name, std::int64_t time) override;
    bool StatFile(const std::string& name, RemoteFileStat& out) override;

    bool OpenDataConnection();
    void CloseDataConnection();
    // Lists the current directory with every entry, hidden ones included:
    // MLSD where the server offers it, else "LIST -a" (plain "LIST" when the
    // server refuses the option). Any other argument is sent as "LIST
    // <argument>". True when the server confirmed the listing and it held at
    // least one entry.
    bool List(const std::string& argument = {}) override;
    // For a page that shows owners: where MLSD gives them only as numbers,
    // the names of the plain listing are taken too (one more listing).
    void SetOwnerNames(bool on) { ownerNames_ = on; }
    // True when the last List failed only because the listing held no entry.
    bool LastListWasEmpty() const override { return lastListEmpty_; }
    // Copies the entry at the cursor; true while more entries follow it.
    bool NextEntry(FtpDirEntry& out);
    const std::vector<FtpDirEntry>& Entries() const override { return entries_; }
    // An empty remote name means the local file's name. True when every byte
    // was sent, the server confirmed the file and it was not cancelled.
    // ASCII (binary false) turns LF line ends into CR LF on the wire.
    bool Upload(const std::string& localPath, const std::string& remoteName, bool binary, std::uint64_t offset,
                const FtpProgressFn& progress) override;
    // Creates the local file's folder chain and receives into a temporary
    // file beside the target, which replaces the target only after the
    // server confirmed the transfer; on failure the target is untouched.
    // ASCII turns CR LF into LF.
    bool Download(const std::string& remoteName, const std::string& localPath, bool failIfExists, bool binary,
                  const FtpProgressFn& progress) override;

    int ReadReply();
    bool SendCommand(const std::string& line);
    void Report(FtpLogKind kind, const std::string& text) override;

    const std::string& SystemType() const { return systemType_; }
    const std::string& ReplyText() const { return control_.ReplyText(); }
    const std::string& PassiveHost() const { return passiveHost_; }
    int PassivePort() const { return passivePort_; }
    bool IsPassive() const { return passive_; }

private:
    // One operation: its deadline starts now and its failure cause is reset.
    void Begin();
    bool Fail(FtpFailure cause, const std::string& text = {});
    bool RequireConnected();
    WaitHooks Hooks(bool cancellable) const;
    int Command(const std::string& line); // the reply code, 0 when none came
    bool Send(const std::string& line);
    int Read();
    void HandleServerClose();
    void DropControl(const std::string& error, FtpFailure cause);
    bool LoginSteps(const FtpConnectOptions& options);
    bool StartTls(const FtpConnectOptions& options);
    bool AskTrust(const FtpConnectOptions& options);
    void ReadFeatures();
    bool SetTypeStep(char letter);
    bool EnsureType(char letter);
    bool OpenData();
    bool OpenPassive();
    bool OpenActive();
    bool ConnectPassive(int port);
    bool AcceptDataConnection();
    bool SecureDataConnection();
    enum class ListingEnd { Done, Failed };
    ListingEnd ReadListing(bool machine);
    bool ListWith(const std::string& command, bool machine);
    void TakeOwnerNames();
    bool RemoveDirTree(const std::string& path, int depth);
    bool StartDataTransfer(const std::string& command);
    bool StepProgress(std::uint64_t count, const FtpProgressFn& progress);
    bool FinishTransfer(bool ok);
    bool DataFailed(StreamStatus status);

    FtpSessionListener* listener_ = nullptr;
    std::atomic<bool> cancel_{false};
    std::atomic<int> cancelGraceMs_{kCancelGraceMs};
    int timeoutMs_ = kDefaultTimeoutMs;
    std::string systemType_;
    int passivePort_ = -1;
    std::string passiveHost_;
    bool passive_ = true;
    bool connected_ = false;
    ControlChannel control_;
    DataChannel data_;
    std::unique_ptr<TlsClient> tls_;
    bool secureData_ = false;
    char currentType_ = 0; // the TYPE the server last confirmed; 0 when unknown
    FtpFeatures features_;
    bool listOptionRefused_ = false; // the server took "-a" for a name
    bool ownerNames_ = false;
    bool loggingIn_ = false; // the login's waits give way to a cancel
    bool epsvRefused_ = false;
    bool eprtRefused_ = false;
    Deadline deadline_{kDefaultTimeoutMs};
    FtpFailure failure_ = FtpFailure::None;
    std::string failureText_;
    bool refusedAtStart_ = false; // the last data command was refused before any data moved
    std::vector<FtpDirEntry> entries_;
    std::size_t cursor_ = 0;
    bool lastListEmpty_ = false;
    TrustQuestion* trust_ = nullptr;
    std::string alwaysTrusted_;
    std::function<std::time_t()> clock_;
};
