#include "ftp/PublishPrepare.h"

#include "base/Paths.h"
#include "ftp/FtpMirror.h"
#include "ftp/FtpTexts.h"

#include <future>

std::string PublishServerName(const std::string& scheme, const std::string& user, const std::string& host, int port)
{
    return scheme + "://" + user + "@" + host + ":" + std::to_string(port);
}

bool PreparePublish(RemoteSession& session, const PublishRequest& request, PreparedPublish& out)
{
    out.ok = false;
    const PublishExcludes excludes(request.previewName, request.patterns);
    std::vector<LocalFile> files;
    // The local folder is read while the server answers for the remote one.
    std::future<bool> scanned = std::async(std::launch::async, [&] {
        return ScanLocal(request.localRoot, excludes, files, out.notes);
    });
    bool exists = true;
    const bool entered = EnterRemoteFolder(session, request.remoteDir, request.dryRun, {}, out.remoteRoot, exists);
    if (!scanned.get()) {
        out.error = ftptext::kCannotOpen + request.localRoot;
        return false;
    }
    if (!entered) return false;
    if (std::string error = out.record.Load(PublishRecord::PathFor(request.server + out.remoteRoot)); !error.empty()) {
        out.error = std::move(error);
        return false;
    }
    out.plan = BuildPublishPlan(
        files, out.record, [&](const std::string& path) { return FileSha256(paths::Join(request.localRoot, path)); },
        [&](const std::string& path) { return excludes.Excludes(path, false); }, request.deleteRemoved);
    if (exists && !CheckServer(session, out.remoteRoot, out.record, out.plan, request.force)) return false;
    out.ok = true;
    return true;
}
