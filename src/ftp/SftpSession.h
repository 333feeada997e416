// The SFTP client engine: one SSH connection (libssh) to one server with one
// SFTP channel (SftpChannel speaks the protocol, so transfers can keep many
// requests in flight), the current remote folder and the entries of the
// last listing. Implements RemoteSession with the same contract as
// FtpSession: synchronous operations, one failure report to the listener,
// the cause in LastFailure(), one deadline per operation that a transfer
// renews while data moves. Host keys are checked against known_hosts (the
// file ssh uses); an unknown key goes to the TrustQuestion, a changed one is
// refused. Passwords and passphrases are never reported.
//
// Threads: one thread uses a session at a time; only the cancel flag may be
// set from another. Sessions are independent, so folder batches run several
// on their own threads (SftpParallel).
//
// The operations live in SftpSession.cpp (connect, host key, login),
// SftpSessionFiles.cpp (folders, names, listings) and
// SftpSessionTransfer.cpp (uploads and downloads).
#pragma once
#include "ftp/FtpSession.h"
#include "ftp/HostKeyTrust.h"
#include "ftp/RemoteSession.h"
#include "ftp/SftpChannel.h"

#include <atomic>
#include <deque>
#include <memory>
#include <string>
#include <vector>

struct ssh_session_struct;

struct SftpConnectOptions {
    std::string host;     // a name from ~/.ssh/config ("Host"), a host name or an address
    int port = 0;         // 0: the config's Port, else 22
    std::string user;     // empty: the config's User, else the local user
    std::string password; // empty: no password login
    std::string identityFile; // empty: the config's IdentityFile and ssh's default keys
    std::string passphrase;   // for an encrypted identity file
    // The folder that holds .ssh (known_hosts, config, keys); empty: $HOME.
    std::string home;
    bool useAgent = true; // SSH_AUTH_SOCK
    // A key accepted once for this run ("SHA256:..."): further connections
    // of the same run (parallel batches) accept exactly that key again.
    std::string acceptedFingerprint;
};

class SftpSession : public RemoteSession {
public:
    static constexpr int kDefaultTimeoutMs = FtpSession::kDefaultTimeoutMs;
    static constexpr std::size_t kMaxListingEntries = FtpSession::kMaxListingEntries;
    static constexpr int kMaxRemoveDepth = FtpSession::kMaxRemoveDepth;
    // Transfers move blocks of this size, this many in flight.
    static constexpr std::uint32_t kBlock = 32 * 1024;
    static constexpr int kInFlight = 64;

    SftpSession();
    ~SftpSession() override;
    SftpSession(const SftpSession&) = delete;
    SftpSession& operator=(const SftpSession&) = delete;

    void SetListener(FtpSessionListener* listener) { listener_ = listener; }
    void SetTrust(TrustQuestion* trust) { trust_ = trust; }
    void SetTimeout(int milliseconds) { timeoutMs_ = milliseconds; }
    int Timeout() const { return timeoutMs_; }

    bool Login(const SftpConnectOptions& options);
    // The options a further connection of this run needs to reach the same
    // server as the same user with the same key decision.
    const SftpConnectOptions& Resolved() const { return resolved_; }
    // The login methods the server offered when it refused the login.
    const std::string& OfferedMethods() const { return offeredMethods_; }

    bool Logout() override;
    bool IsConnected() const override { return connected_; }
    FtpFailure LastFailure() const override { return failure_; }
    void SetCancel(bool cancel) override { cancel_.store(cancel); }
    bool IsCancelled() const override { return cancel_.load(); }
    const FtpFeatures& Features() const override { return features_; }
    void Report(FtpLogKind kind, const std::string& text) override;

    bool GetCurrentDir(std::string& dir) override;
    bool ChangeDir(const std::string& path) override;
    bool MakeDir(const std::string& path) override;
    bool Rename(const std::string& oldName, const std::string& newName) override;
    bool DeleteFile(const std::string& path) override;
    bool RemoveDir(const std::string& path, bool recursive) override;
    bool Chmod(const std::string& name, unsigned mode) override;
    std::optional<std::int64_t> ModificationTime(const std::string& name) override;
    bool SetModificationTime(const std::string& name, std::int64_t time) override;
    bool StatFile(const std::string& name, RemoteFileStat& out) override;

    // The argument, when given, names the folder to list instead of the
    // current one; an option ("-a") is ignored.
    bool List(const std::string& argument = {}) override;
    bool LastListWasEmpty() const override { return lastListEmpty_; }
    const std::vector<FtpDirEntry>& Entries() const override { return entries_; }

    // SFTP moves bytes as they are: `binary` is ignored. `offset` > 0
    // appends the rest of the local file to the remote one in place (a
    // resumed upload); otherwise the file goes to a temporary name first.
    bool Upload(const std::string& localPath, const std::string& remoteName, bool binary, std::uint64_t offset,
                const FtpProgressFn& progress) override;
    bool Download(const std::string& remoteName, const std::string& localPath, bool failIfExists, bool binary,
                  const FtpProgressFn& progress) override;
    // The next Upload gives the remote file this modification time (UTC
    // seconds) within the same exchange, saving the round trip of a
    // separate SetModificationTime.
    void SetNextUploadTime(std::int64_t time) { nextUploadTime_ = time; }
    // The remote file's size; nothing when it does not exist.
    std::optional<std::uint64_t> Size(const std::string& name);

    // The absolute remote path of `name` (relative to the current folder).
    std::string Absolute(const std::string& name) const;

private:
    struct Pending { // a read or write request in flight
        std::uint32_t id;
        std::uint64_t offset;
        std::uint32_t length;
    };
    struct Status {
        FtpFailure failure = FtpFailure::None;
        std::uint32_t code = 0;
        std::string message;
    };
    void Begin();
    bool Fail(FtpFailure cause, const std::string& text);
    bool RequireConnected();
    // Sends a request and waits for its reply; a reply of another type
    // than `expected` (other than a status) is a protocol failure.
    FtpFailure Call(sftp::Request& request, std::uint32_t id, std::uint8_t expected, sftp::Reply& reply,
                    std::string& storage, Status* status);
    // A request answered by a status: true on OK; otherwise the failure is
    // reported with `what` and the server's message.
    bool Simple(sftp::Request& request, std::uint32_t id, const std::string& what);
    bool CallFailed(FtpFailure failure, const std::string& what);
    bool StatusFailed(const Status& status, const std::string& what);
    // REALPATH or READLINK: the one name of the reply.
    FtpFailure NameOf(std::uint8_t type, const std::string& path, std::string& out, Status* status);
    bool Stat(const std::string& path, bool follow, sftp::Attributes& out, Status* status = nullptr);
    bool OpenHandle(const std::string& path, std::uint32_t flags, const sftp::Attributes& attributes,
                    std::string& handle, Status* status = nullptr);
    bool CloseHandle(const std::string& handle);
    bool Abandon(const std::deque<Pending>& inFlight, const std::string& handle, const std::string& remove);
    // REMOVE, RMDIR or MKDIR of one absolute path, told to the listener.
    bool PathRequest(std::uint8_t type, const std::string& path);
    bool ReadFolder(const std::string& path, std::vector<sftp::NameEntry>& out);
    bool RemoveTree(const std::string& path, int depth);
    bool RenameOver(const std::string& from, const std::string& to);
    bool SetAttributes(const std::string& path, const sftp::Attributes& attributes, const std::string& what);

    // Login steps (SftpSession.cpp).
    bool Configure(const SftpConnectOptions& options);
    bool ConnectSocket();
    bool CheckHostKey();
    bool Authenticate();
    bool TryIdentityFile();
    void DropConnection();

    FtpSessionListener* listener_ = nullptr;
    TrustQuestion* trust_ = nullptr;
    std::atomic<bool> cancel_{false};
    int timeoutMs_ = kDefaultTimeoutMs;
    Deadline deadline_{kDefaultTimeoutMs};
    FtpFailure failure_ = FtpFailure::None;
    bool connected_ = false;
    ssh_session_struct* ssh_ = nullptr;
    SftpChannel channel_;
    SftpConnectOptions resolved_;
    std::string hostName_; // the host the config's HostName leads to
    std::string knownHosts_;
    std::string where_; // "host:port" for messages
    std::string offeredMethods_;
    std::string cwd_;
    FtpFeatures features_;
    std::vector<FtpDirEntry> entries_;
    bool lastListEmpty_ = false;
    std::int64_t nextUploadTime_ = -1;
    bool cleaningUp_ = false; // the requests that tidy up after a cancel must not be cancelled themselves
};
