#include "ftp/Publisher.h"

#include "base/Paths.h"

#include <algorithm>

namespace {

std::string JoinRemote(const std::string& root, const std::string& rel)
{
    if (rel.empty()) return root;
    return root == "/" ? "/" + rel : root + "/" + rel;
}

std::string ParentOf(const std::string& rel)
{
    const std::size_t slash = rel.rfind('/');
    return slash == std::string::npos ? std::string() : rel.substr(0, slash);
}

} // namespace

// A folder that held a published file is taken to be there still; any other
// is looked for once (CWD) and made when missing, parents first.
bool Publisher::EnsureFolder(const std::string& remoteRoot, const std::string& relFolder)
{
    if (relFolder.empty() || std::binary_search(knownFolders_.begin(), knownFolders_.end(), relFolder)) return true;
    if (!EnsureFolder(remoteRoot, ParentOf(relFolder))) return false;
    const std::string remote = JoinRemote(remoteRoot, relFolder);
    if (!session_.ChangeDir(remote)) {
        if (!session_.IsConnected() || !session_.MakeDir(remote)) return false;
        if (o_.done) o_.done("mkdir " + remote);
    }
    knownFolders_.insert(std::upper_bound(knownFolders_.begin(), knownFolders_.end(), relFolder), relFolder);
    return true;
}

bool Publisher::Upload(const std::string& localRoot, const std::string& remoteRoot, const PublishItem& item)
{
    const std::string remote = JoinRemote(remoteRoot, item.path);
    if (!EnsureFolder(remoteRoot, ParentOf(item.path))) return false;
    if (!session_.Upload(paths::Join(localRoot, item.path), remote, o_.binary(item.path), 0, o_.progress)) return false;
    PublishedFile file;
    file.size = item.local.size;
    file.mtime = item.local.mtime;
    file.sha256 = item.sha256;
    // What the server shows right after our upload: a later difference is
    // someone else's change.
    RemoteFileStat seen;
    if (session_.StatFile(remote, seen) && seen.exists) {
        file.remoteSize = seen.size;
        file.remoteTime = seen.time;
    }
    const std::string error = record_.Put(item.path, file);
    if (!error.empty()) session_.Report(FtpLogKind::Error, error);
    if (o_.done) o_.done("put " + remote);
    return true;
}

PublishResult Publisher::Run(const std::string& localRoot, const std::string& remoteRoot, const PublishPlan& plan)
{
    PublishResult result;
    knownFolders_.clear();
    for (const auto& [path, file] : record_.Files())
        for (std::string folder = ParentOf(path); !folder.empty(); folder = ParentOf(folder)) knownFolders_.push_back(folder);
    std::sort(knownFolders_.begin(), knownFolders_.end());
    knownFolders_.erase(std::unique(knownFolders_.begin(), knownFolders_.end()), knownFolders_.end());

    for (const auto& [path, file] : plan.retimed) record_.Put(path, file);
    for (const PublishItem& item : plan.items) {
        if (!item.ticked) continue;
        bool ok = false;
        if (item.action == PublishAction::Deleted) {
            const std::string remote = JoinRemote(remoteRoot, item.path);
            RemoteFileStat there;
            // Already gone there counts as done.
            ok = session_.DeleteFile(remote) || (session_.IsConnected() && session_.StatFile(remote, there) && !there.exists);
            if (ok) {
                record_.Remove(item.path);
                ++result.deleted;
                if (o_.done) o_.done("delete " + remote);
            }
        } else if ((ok = Upload(localRoot, remoteRoot, item))) {
            ++result.uploaded;
        }
        if (ok) continue;
        ++result.failed;
        if (!session_.IsConnected() || session_.IsCancelled()) {
            result.stopped = true;
            break;
        }
    }
    const std::string error = record_.Settle();
    if (!error.empty()) session_.Report(FtpLogKind::Error, error);
    return result;
}
