// Runs one command of tagloom2-ftp (pwd, ls, get, put, getdir, putdir,
// mkdir, rename, rm, rmdir, chmod, mirror, publish) over a logged-in
// session; results on standard output. Main thread; `cancel` is set by
// Ctrl+C and reaches the extra SFTP connections. Throws UsageError.
#pragma once
#include "cli/CliCommon.h"
#include "ftp/PublishPrepare.h"

#include <atomic>
#include <optional>

struct ClientResult {
    bool ok = false;
    bool skippedServerChanges = false; // publish left out files changed on the server
};

// `publish`: the publish request StartPublish read, if any.
ClientResult RunClientCommand(RemoteSession& session, CliListener& listener, const Options& options,
                              const std::atomic<bool>& cancel, std::optional<PublishRequest> publish = {});

// For publish, its request read from the command line
// with the walk of its local folder started, so that the walk overlaps the
// login; none for any other command or when the arguments are wrong, which
// the command then reports itself.
std::optional<PublishRequest> StartPublish(const Options& options);
