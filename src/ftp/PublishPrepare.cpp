#include "ftp/PublishPrepare.h"

#include "base/Paths.h"
#include "ftp/FtpMirror.h"
#include "ftp/FtpTexts.h"

#include <future>

std::string PublishServerName(const std::string& scheme, const std::string& user, const std::string& host, int port)
{
    return scheme + "://" + user + "@" + host + ":" + std::to_string(port);
}

std::shared_future<LocalScan> StartLocalScan(const std::string& localRoot, const std::string& previewName,
                                             const std::string& patterns)
{
    return std::async(std::launch::async, [=] {
        LocalScan scan;
        scan.ok = ScanLocal(localRoot, PublishExcludes(previewName, patterns), scan.files, scan.notes);
        return scan;
    });
}

std::shared_future<std::shared_ptr<EarlyRecord>> StartRecordLoad(const std::string& server,
                                                                 const std::string& remoteDir)
{
    if (remoteDir.empty() || remoteDir[0] != '/') return {};
    // What a server's PWD says after "CWD /a/b/": the same without the
    // trailing slashes. A server that names it otherwise costs a second read.
    return std::async(std::launch::async, [target = server + paths::WithoutTrailingSeparators(remoteDir)] {
        auto early = std::make_shared<EarlyRecord>();
        early->target = target;
        early->error = early->record.Load(PublishRecord::PathFor(target));
        return early;
    });
}

bool PreparePublish(RemoteSession& session, const PublishRequest& request, PreparedPublish& out)
{
    out.ok = false;
    const PublishExcludes excludes(request.previewName, request.patterns);
    // The local folder is read while the server answers for the remote one.
    const std::shared_future<LocalScan> scan =
        request.scan.valid() ? request.scan : StartLocalScan(request.localRoot, request.previewName, request.patterns);
    bool exists = true;
    const bool entered = EnterRemoteFolder(session, request.remoteDir, request.dryRun, {}, out.remoteRoot, exists);
    // The record is read while the walk may still be going on, unless it
    // was read ahead for this very folder.
    std::string recordError;
    if (entered) {
        const std::string target = request.server + out.remoteRoot;
        const std::shared_ptr<EarlyRecord> early = request.record.valid() ? request.record.get() : nullptr;
        if (early && early->target == target) {
            out.record = std::move(early->record);
            recordError = early->error;
            early->target.clear(); // handed over: a second use reads it again
        } else {
            recordError = out.record.Load(PublishRecord::PathFor(target));
        }
    }
    const LocalScan& scanned = scan.get();
    out.notes.insert(out.notes.end(), scanned.notes.begin(), scanned.notes.end());
    if (!scanned.ok) {
        out.error = ftptext::kCannotOpen + request.localRoot;
        return false;
    }
    if (!entered) return false;
    if (!recordError.empty()) {
        out.error = recordError;
        return false;
    }
    const std::vector<LocalFile>& files = scanned.files;
    out.plan = BuildPublishPlan(
        files, out.record, [&](const std::string& path) { return FileSha256(paths::Join(request.localRoot, path)); },
        [&](const std::string& path) { return excludes.Excludes(path, false); }, request.deleteRemoved);
    if (exists && !CheckServer(session, out.remoteRoot, out.record, out.plan, request.force)) return false;
    out.ok = true;
    return true;
}
