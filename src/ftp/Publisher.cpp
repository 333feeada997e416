#include "ftp/Publisher.h"

#include "base/Paths.h"

#include <algorithm>
#include <optional>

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
    FtpProgressFn progress = o_.progress;
    if (o_.report) {
        o_.report->ItemStarted(static_cast<std::uint64_t>(item.local.size));
        progress = [this](std::uint64_t bytes) { o_.report->Moved(bytes); };
    }
    // A changed file goes up under a temporary name and replaces the old one
    // only once complete: a cut-off publish never leaves a truncated page.
    const bool replace = item.action == PublishAction::Changed;
    const std::size_t name = item.path.rfind('/') + 1; // 0 without a folder
    const std::string sent =
        replace ? JoinRemote(remoteRoot, item.path.substr(0, name) + batchtext::TemporaryName(item.path.substr(name)))
                : remote;
    const bool binary = o_.binary(item.path);
    if (!session_.Upload(paths::Join(localRoot, item.path), sent, binary, 0, progress)) {
        // What a cancelled upload left under the temporary name is no file
        // of the user's: gone at once while the session still serves. (Any
        // other failure keeps the session's reason for the report; the next
        // publish of the file writes over the same name.)
        if (replace && (session_.IsCancelled() || session_.LastFailure() == FtpFailure::Cancelled))
            batchtext::RemovePartial(session_, sent);
        return false;
    }
    if (replace && !batchtext::RenameOver(session_, sent, remote, renameOverRefused_)) return false;
    PublishedFile file;
    file.size = item.local.size;
    file.mtime = item.timeUnsure ? kUnsureTime : item.local.mtime;
    file.sha256 = item.sha256;
    // What the server shows right after our upload: a later difference is
    // someone else's change. An image-type upload stored exactly the local
    // bytes, so its size is known and only the time is asked for.
    if (binary && session_.Features().mdtm) {
        if (const std::optional<std::int64_t> time = session_.ModificationTime(remote)) {
            file.remoteSize = item.local.size;
            file.remoteTime = *time;
        }
    } else if (RemoteFileStat seen; session_.StatFile(remote, seen) && seen.exists) {
        file.remoteSize = seen.size;
        file.remoteTime = seen.time;
    }
    const std::string error = record_.Put(item.path, file);
    if (!error.empty()) session_.Report(FtpLogKind::Error, error);
    if (o_.done) o_.done("put " + remote);
    return true;
}

bool Publisher::Delete(const std::string& remoteRoot, const PublishItem& item)
{
    const std::string remote = JoinRemote(remoteRoot, item.path);
    RemoteFileStat there;
    // Already gone there counts as done.
    if (!session_.DeleteFile(remote) && !(session_.IsConnected() && session_.StatFile(remote, there) && !there.exists))
        return false;
    record_.Remove(item.path);
    if (o_.done) o_.done("delete " + remote);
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
    for (std::size_t i = 0; i < plan.items.size(); ++i) {
        const PublishItem& item = plan.items[i];
        if (!item.ticked) continue;
        const int index = static_cast<int>(i);
        if (o_.report) o_.report->RowStarted(index);
        const bool deleting = item.action == PublishAction::Deleted;
        const bool ok = deleting ? Delete(remoteRoot, item) : Upload(localRoot, remoteRoot, item);
        if (o_.report) o_.report->ItemStarted(0);
        if (ok) {
            ++(deleting ? result.deleted : result.uploaded);
            if (o_.report) o_.report->RowEnded(index, ItemOutcome::Done, {});
            continue;
        }
        ++result.failed;
        const bool cancelled = session_.IsCancelled() || session_.LastFailure() == FtpFailure::Cancelled;
        if (o_.report) {
            std::string reason = cancelled ? std::string(batchtext::kCancelled) : batchtext::FailureReason(session_);
            o_.report->RowEnded(index, cancelled ? ItemOutcome::Cancelled : ItemOutcome::Failed, reason);
        }
        if (!session_.IsConnected() || cancelled) {
            result.stopped = true;
            break;
        }
    }
    const std::string error = record_.Settle();
    if (!error.empty()) session_.Report(FtpLogKind::Error, error);
    return result;
}
