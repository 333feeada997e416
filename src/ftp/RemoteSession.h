// What the FTP page, the batches, the mirror and tagloom2-ftp use of a
// remote session, whichever protocol it speaks: FtpSession (FTP and FTPS)
// and SftpSession implement it. Operations are synchronous, return true or
// false, report a failure once to the session's listener and keep its cause
// for LastFailure(). Names are relative to the current remote folder unless
// they start with "/"; listed names are the server's bytes, exactly. One
// thread at a time; only the cancel flag may be set from another.
#pragma once
#include "ftp/FtpDirEntry.h"
#include "ftp/FtpFailure.h"
#include "ftp/FtpLog.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Called after each block of a transfer with the bytes moved so far (the
// restart offset included). Runs on the thread of the transfer.
using FtpProgressFn = std::function<void(std::uint64_t)>;

// What a server offers beyond the common operations.
struct FtpFeatures {
    bool mlsd = false;
    bool mdtm = false; // modification times can be read
    bool mfmt = false; // modification times can be set
    bool size = false;
    bool epsv = false;
    bool eprt = false;
};

// A remote file's size and time as one stat of it tells them (SIZE and
// MDTM over FTP): -1 where the server does not tell one.
struct RemoteFileStat {
    bool exists = false;
    std::int64_t size = -1;
    std::int64_t time = -1; // UTC seconds
};

class RemoteSession {
public:
    virtual ~RemoteSession() = default;

    virtual bool Logout() = 0;
    virtual bool IsConnected() const = 0;
    virtual FtpFailure LastFailure() const = 0;
    // What the last failure reported, or the server's refusal; may be empty.
    virtual std::string LastFailureText() const { return {}; }
    // Stops a running transfer at its next block. Any thread; whoever
    // starts a batch clears it.
    virtual void SetCancel(bool cancel) = 0;
    virtual bool IsCancelled() const = 0;
    virtual const FtpFeatures& Features() const = 0;
    // Tells the listener, as the session's own reports are told.
    virtual void Report(FtpLogKind kind, const std::string& text) = 0;

    virtual bool GetCurrentDir(std::string& dir) = 0;
    virtual bool ChangeDir(const std::string& path) = 0;
    virtual bool MakeDir(const std::string& path) = 0;
    virtual bool Rename(const std::string& oldName, const std::string& newName) = 0;
    virtual bool DeleteFile(const std::string& path) = 0;
    // Recursive: every entry, hidden ones included; links are removed,
    // never followed.
    virtual bool RemoveDir(const std::string& path, bool recursive) = 0;
    // The permission bits (07777) of a file or folder.
    virtual bool Chmod(const std::string& name, unsigned mode) = 0;
    virtual std::optional<std::int64_t> ModificationTime(const std::string& name) = 0;
    virtual bool SetModificationTime(const std::string& name, std::int64_t time) = 0;
    // One file's size and time, without listing its folder. False only when
    // the session failed; a missing file gives true with exists false.
    virtual bool StatFile(const std::string& name, RemoteFileStat& out) = 0;

    // Lists the current folder (every entry, hidden ones included). True
    // when it held at least one entry; LastListWasEmpty tells an empty
    // folder from a failure.
    virtual bool List(const std::string& argument = {}) = 0;
    virtual bool LastListWasEmpty() const = 0;
    virtual const std::vector<FtpDirEntry>& Entries() const = 0;

    // An empty remote name means the local file's name. The target is
    // replaced only once the whole file has arrived.
    virtual bool Upload(const std::string& localPath, const std::string& remoteName, bool binary,
                        std::uint64_t offset, const FtpProgressFn& progress) = 0;
    // Into a temporary file beside the target, renamed over it on success;
    // on failure or cancel the target is untouched.
    virtual bool Download(const std::string& remoteName, const std::string& localPath, bool failIfExists,
                          bool binary, const FtpProgressFn& progress) = 0;
};
