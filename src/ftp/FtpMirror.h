// Publishes a local folder tree to a remote folder: uploads the files that
// are new or changed (by size and, where the server gives times, by time),
// creates remote folders at any depth, sets remote times with MFMT where
// offered, and with deleteExtra removes what is not local. Each action is
// told to `action` as one line; a dry run tells the same lines and changes
// nothing. Runs on the thread that owns the session; reports through the
// session's listener.
#pragma once
#include "ftp/RemoteSession.h"

#include <cstdint>
#include <functional>
#include <string>

struct MirrorOptions {
    bool deleteExtra = false;
    bool dryRun = false;
    // Transfer type by file name; sizes are compared only for binary files
    // (an ASCII upload changes the size).
    std::function<bool(const std::string& name)> binary = [](const std::string&) { return true; };
    std::function<void(const std::string& line)> action;
    // Notes that are not actions (skipped entries), for standard error.
    std::function<void(const std::string& text)> note;
    FtpProgressFn progress; // makes uploads cancellable
    // When set, uploads are handed over instead of made on the session (to
    // run several at once): the local path, the absolute remote path and
    // the local time the remote file is to get. `finish` waits for them
    // all and says whether every one succeeded.
    std::function<void(const std::string& local, const std::string& remote, std::int64_t time)> upload;
    std::function<bool()> finish;
};

// Goes to the remote folder, creating it and its missing parents (each told
// to `made` as "mkdir <path>"; a dry run only tells them), and gives its
// absolute name, the server's own from PWD; `exists` is false when it had
// to be made.
bool EnterRemoteFolder(RemoteSession& session, const std::string& remoteDir, bool dryRun,
                       const std::function<void(const std::string& line)>& made, std::string& absolute,
                       bool& exists);

class FtpMirror {
public:
    FtpMirror(RemoteSession& session, MirrorOptions options) : session_(session), o_(std::move(options)) {}
    // True when every action succeeded.
    bool Run(const std::string& localDir, const std::string& remoteDir);

private:
    bool Folder(const std::string& local, const std::string& remote, bool exists, int depth);
    bool NeedsUpload(const std::string& name, const struct stat& local, const FtpDirEntry* remote);
    void Say(const std::string& verb, const std::string& path);

    RemoteSession& session_;
    MirrorOptions o_;
};
