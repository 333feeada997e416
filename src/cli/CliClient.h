// Runs one command of tagloom2-ftp (pwd, ls, get, put, getdir, putdir,
// mkdir, rename, rm, rmdir, chmod, mirror, publish) over a logged-in
// session; results on standard output. Main thread; `cancel` is set by
// Ctrl+C and reaches the extra SFTP connections. Throws UsageError.
#pragma once
#include "cli/CliCommon.h"
#include "ftp/PublishPrepare.h"

#include <atomic>

struct ClientResult {
    bool ok = false;
    bool skippedServerChanges = false; // publish left out files changed on the server
};

// `scan`: publish's walk of the local folder, from StartPublishScan.
ClientResult RunClientCommand(RemoteSession& session, CliListener& listener, const Options& options,
                              const std::atomic<bool>& cancel, std::shared_future<LocalScan> scan = {});

// For publish, the walk of its local folder started before the connection,
// so that it overlaps the login; none (not valid) for any other command or
// when the arguments are wrong, which the command then reports itself.
std::shared_future<LocalScan> StartPublishScan(const Options& options);
