// Carries out the ticked items of a PublishPlan on a session: uploads new
// and changed files (making the remote folders they need), deletes what was
// ticked for deletion, and after each file updates the PublishRecord, so a
// run cut off midway resumes with only what is left. Runs on the thread
// that owns the session; failures go to the session's listener.
#pragma once
#include "ftp/PublishPlan.h"
#include "ftp/RemoteSession.h"
#include "ftp/TransferBatch.h"

#include <functional>
#include <string>

struct PublishOptions {
    // Transfer type by file name (FTP); SFTP ignores it.
    std::function<bool(const std::string& name)> binary = [](const std::string&) { return true; };
    FtpProgressFn progress; // makes uploads cancellable
    // Told of each ticked item by its index in the plan: begins, bytes of its
    // upload, and ends with its outcome and why it failed (a cancelled upload
    // stops at its next block, as with `progress`).
    TransferProgress* report = nullptr;
    // Told once per item done: "put <remote path>" or "delete <remote path>".
    std::function<void(const std::string& line)> done;
};

struct PublishResult {
    int uploaded = 0;
    int deleted = 0;
    int failed = 0;
    bool stopped = false; // the session failed or was cancelled: items were left
};

class Publisher {
public:
    Publisher(RemoteSession& session, PublishRecord& record, PublishOptions options)
        : session_(session), record_(record), o_(std::move(options)) {}
    PublishResult Run(const std::string& localRoot, const std::string& remoteRoot, const PublishPlan& plan);

private:
    bool EnsureFolder(const std::string& remoteRoot, const std::string& relFolder);
    bool Upload(const std::string& localRoot, const std::string& remoteRoot, const PublishItem& item);
    bool Delete(const std::string& remoteRoot, const PublishItem& item);

    RemoteSession& session_;
    PublishRecord& record_;
    PublishOptions o_;
    std::vector<std::string> knownFolders_; // relative, sorted
    bool renameOverRefused_ = false;         // the server will not rename onto an existing file
};
