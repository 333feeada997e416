// Runs one command of tagloom2-ftp (pwd, ls, get, put, getdir, putdir,
// mkdir, rename, rm, rmdir, chmod, mirror, publish) over a logged-in
// session; results on standard output. Main thread; `cancel` is set by
// Ctrl+C and reaches the extra SFTP connections. Throws UsageError.
#pragma once
#include "cli/CliCommon.h"

#include <atomic>

struct ClientResult {
    bool ok = false;
    bool skippedServerChanges = false; // publish left out files changed on the server
};

ClientResult RunClientCommand(RemoteSession& session, CliListener& listener, const Options& options,
                              const std::atomic<bool>& cancel);
