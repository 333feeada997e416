/*
 * Mirrors a local folder tree onto a remote one through a RemoteSession. Run checks the local
 * folder, EnterRemoteFolder reaches or creates the remote root, and Folder then recurses: at each
 * level it reads the local items sorted by name, lists the remote folder into a map by name,
 * uploads the files NeedsUpload picks, descends into subfolders and, with deleteExtra, removes
 * remote entries with no local namesake. Each remote action is told through Say before it is done,
 * so a dry run gives the same lines. Later steps send names relative to the session's current
 * remote folder, so Folder re-enters its own folder after any step that may move the session. A
 * lost connection ends the whole walk; several other failures only make the result false.
 */
#include "ftp/FtpMirror.h"

#include "base/Paths.h"
#include "ftp/FtpTexts.h"

#include <algorithm>
#include <dirent.h>
#include <map>
#include <sys/stat.h>
#include <vector>

namespace {

// `st` comes from stat, not lstat, so for a link to a file the size and time are those of the file
// it leads to.
struct LocalItem {
    std::string name;
    struct stat st;
    bool folder;
};

// The folder's regular files and folders, sorted by name. Links to folders
// are not followed (a loop would never end); links to files are uploaded as
// the files they lead to.
bool ReadLocal(const std::string& folder, std::vector<LocalItem>& items, const MirrorOptions& o)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return false;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        const std::string path = paths::Join(folder, name);
        LocalItem item{name, {}, false};
        struct stat link;
        // Both calls must succeed, so a link whose target is gone is dropped without a note.
        if (::lstat(path.c_str(), &link) != 0 || ::stat(path.c_str(), &item.st) != 0) continue;
        // A link to a folder passes S_ISDIR on stat but fails this test through lstat, so it falls
        // to the branch below and is skipped.
        if (S_ISDIR(item.st.st_mode) && !S_ISLNK(link.st_mode)) {
            item.folder = true;
        } else if (!S_ISREG(item.st.st_mode)) {
            // Reached for links to folders and for anything that is neither a regular file nor a
            // folder; each gets the same note.
            if (o.note) o.note(ftptext::kSkippedFolder + path);
            continue;
        }
        items.push_back(std::move(item));
    }
    ::closedir(dir);
    // Byte order of names; the remote map is ordered the same way, so the told actions come in a
    // stable order.
    std::sort(items.begin(), items.end(), [](const LocalItem& a, const LocalItem& b) { return a.name < b.name; });
    return true;
}

std::string JoinRemote(const std::string& folder, const std::string& name)
{
    // "/" and "a" give "/a" rather than "//a"; "/pub" and "a" give "/pub/a".
    return folder == "/" ? "/" + name : folder + "/" + name;
}

constexpr int kMaxDepth = 64;

} // namespace

void FtpMirror::Say(const std::string& verb, const std::string& path)
{
    if (o_.action) o_.action(verb + " " + path);
}

bool FtpMirror::Run(const std::string& localDir, const std::string& remoteDir)
{
    if (!paths::IsExistingFolder(localDir)) {
        session_.Report(FtpLogKind::Error, ftptext::kCannotOpen + localDir);
        return false;
    }
    std::string absolute;
    bool exists = true;
    if (!EnterRemoteFolder(session_, remoteDir, o_.dryRun, o_.action, absolute, exists)) return false;
    const bool ok = Folder(localDir, absolute, exists, 0);
    // `finish` is called whenever it is set, even after a failed walk, so uploads already handed
    // over are always waited for.
    return o_.finish ? o_.finish() && ok : ok;
}

bool EnterRemoteFolder(RemoteSession& session, const std::string& remoteDir, bool dryRun,
                       const std::function<void(const std::string& line)>& tell, std::string& absolute,
                       bool& exists)
{
    // In this path `exists` keeps the caller's value (Run passes true).
    if (session.ChangeDir(remoteDir)) return session.GetCurrentDir(absolute);
    if (!session.IsConnected()) return false;
    // A refused CWD left the session where it was: the login folder, asked
    // for only now, so that the common case of an existing folder costs one
    // round trip less.
    std::string start;
    if (!session.GetCurrentDir(start)) return false;
    // Walk down from the root or the login folder, making what is missing.
    std::string path = remoteDir;
    std::string current = start;
    if (!path.empty() && path[0] == '/') {
        current = "/";
        if (!session.ChangeDir("/")) return false;
    }
    bool made = false;
    for (const std::string& piece : paths::SplitTrimmed(path, '/')) {
        if (piece.empty()) continue;
        current = JoinRemote(current, piece);
        // Once one piece had to be made, the rest cannot exist, so no CWD is tried; for "/a/b/c"
        // with only /a present, CWD b is refused, then b and c are made.
        if (!made && session.ChangeDir(piece)) continue;
        if (!session.IsConnected()) return false;
        made = true;
        if (tell) tell("mkdir " + current);
        // A dry run neither makes nor enters the folder, so the session stays in the last existing
        // one.
        if (dryRun) continue;
        if (!session.MakeDir(piece) || !session.ChangeDir(piece)) return false;
    }
    absolute = current;
    exists = !made;
    // A dry run returns the composed path, since the folder it names does not exist for PWD to
    // report.
    return dryRun ? true : session.GetCurrentDir(absolute);
}

bool FtpMirror::NeedsUpload(const std::string& name, const struct stat& local, const FtpDirEntry* remote)
{
    // A remote folder, a link marked as one included, always calls for an upload.
    if (!remote || remote->IsDirectory()) return true;
    const bool binary = o_.binary(name);
    if (binary && remote->size != static_cast<std::int64_t>(local.st_size)) return true;
    std::int64_t remoteTime = 0;
    if (remote->exactTime) {
        remoteTime = remote->modificationTime;
    } else if (session_.Features().mdtm) {
        const std::optional<std::int64_t> t = session_.ModificationTime(name);
        // When MDTM fails on a live connection, a binary file whose size matched is kept and a
        // text file is sent; a lost connection gives false, and the caller checks the connection.
        if (!t) return !session_.IsConnected() ? false : !binary;
        remoteTime = *t;
    } else {
        return !binary; // no time to judge by: the size decides
    }
    // Newer here than there. After an upload the remote time is ours (MFMT)
    // or the upload's own, so a second run finds nothing to do.
    return static_cast<std::int64_t>(local.st_mtime) > remoteTime;
}

bool FtpMirror::Folder(const std::string& local, const std::string& remote, bool exists, int depth)
{
    if (depth >= kMaxDepth) {
        session_.Report(FtpLogKind::Error, ftptext::kTooDeep);
        return false;
    }
    std::vector<LocalItem> items;
    if (!ReadLocal(local, items, o_)) {
        session_.Report(FtpLogKind::Error, ftptext::kCannotOpen + local);
        return false;
    }
    bool ok = true;
    std::map<std::string, FtpDirEntry> there;
    // A folder that had to be made has nothing to list, so every local item counts as new.
    if (exists) {
        if (!session_.ChangeDir(remote)) return false;
        // A listing that failed only because it was empty still counts as read.
        if (!session_.List() && !session_.LastListWasEmpty()) return false;
        for (const FtpDirEntry& e : session_.Entries()) {
            if (e.name == "." || e.name == "..") continue;
            // A listed name is the server's word: it must name one entry
            // inside this folder and nothing else.
            if (!paths::IsSafeComponent(e.name)) {
                session_.Report(FtpLogKind::Error, ftptext::kUnsafeName + e.name);
                ok = false;
                continue;
            }
            // On a duplicate name the first entry is kept.
            there.emplace(e.name, e);
        }
    } else if (!o_.dryRun && !session_.ChangeDir(remote)) {
        return false;
    }

    // Files first, then subfolders, then deletions, so each folder's uploads finish before the
    // walk descends.
    for (const LocalItem& item : items) {
        if (item.folder) continue;
        const auto found = there.find(item.name);
        const FtpDirEntry* remoteEntry = found == there.end() ? nullptr : &found->second;
        if (remoteEntry && remoteEntry->IsDirectory() && !remoteEntry->IsLink()) {
            // A folder there, a file here: only --delete may replace it.
            if (!o_.deleteExtra) {
                session_.Report(FtpLogKind::Error, ftptext::kFileExists + std::string("： ") + JoinRemote(remote, item.name));
                ok = false;
                continue;
            }
            Say("rmdir", JoinRemote(remote, item.name));
            // The recursive removal may leave the session elsewhere, hence the return to `remote`.
            if (!o_.dryRun && (!session_.RemoveDir(item.name, true) || !session_.ChangeDir(remote))) return false;
            // The folder is gone, so the file is uploaded as new.
            remoteEntry = nullptr;
        }
        if (!NeedsUpload(item.name, item.st, remoteEntry)) {
            if (!session_.IsConnected()) return false;
            continue;
        }
        Say("put", JoinRemote(remote, item.name));
        if (o_.dryRun) continue;
        const std::string path = paths::Join(local, item.name);
        if (o_.upload) {
            // The remote time is passed only when MFMT is offered, otherwise -1.
            o_.upload(path, JoinRemote(remote, item.name), session_.Features().mfmt ? item.st.st_mtime : -1);
            continue;
        }
        if (!session_.Upload(path, item.name, o_.binary(item.name), 0, o_.progress)) {
            // Only a refusal or a local file problem lets the walk go on; time-outs, cancels and
            // closed connections end it.
            if (session_.LastFailure() != FtpFailure::Refused && session_.LastFailure() != FtpFailure::LocalFile)
                return false;
            ok = false;
            continue;
        }
        // The remote file then carries the local time, so the next run's time test finds it
        // unchanged; a failure here is ignored.
        if (session_.Features().mfmt) session_.SetModificationTime(item.name, item.st.st_mtime);
    }

    for (const LocalItem& item : items) {
        if (!item.folder) continue;
        const auto found = there.find(item.name);
        const std::string path = JoinRemote(remote, item.name);
        // A link marked as a folder counts as an existing folder and is entered.
        const bool subExists = found != there.end() && found->second.IsDirectory();
        if (found != there.end() && !subExists) {
            if (!o_.deleteExtra) {
                session_.Report(FtpLogKind::Error, ftptext::kFileExists + std::string("： ") + path);
                ok = false;
                continue;
            }
            Say("delete", path);
            if (!o_.dryRun && !session_.DeleteFile(item.name)) return false;
        }
        if (!subExists) {
            Say("mkdir", path);
            // A refused MKD skips that subtree and the walk goes on.
            if (!o_.dryRun && !session_.MakeDir(item.name)) {
                ok = false;
                continue;
            }
        }
        if (!Folder(paths::Join(local, item.name), path, subExists, depth + 1)) {
            if (!session_.IsConnected() || session_.IsCancelled()) return false;
            ok = false;
        }
        // Recursion left the session in the subfolder; later MKD, DELE and upload names are
        // relative to this one.
        if (!o_.dryRun && !session_.ChangeDir(remote)) return false;
    }

    if (o_.deleteExtra) {
        for (const auto& pair : there) {
            const std::string& name = pair.first;
            const FtpDirEntry& entry = pair.second;
            const bool wanted = std::any_of(items.begin(), items.end(), [&](const LocalItem& i) { return i.name == name; });
            if (wanted) continue;
            // Links are removed with DELE, never through the recursive removal that would empty
            // their targets.
            const bool folder = entry.IsDirectory() && !entry.IsLink();
            Say(folder ? "rmdir" : "delete", JoinRemote(remote, name));
            if (o_.dryRun) continue;
            if (!(folder ? session_.RemoveDir(name, true) : session_.DeleteFile(name))) {
                if (!session_.IsConnected()) return false;
                ok = false;
            }
            // Returns to this folder even when the removal failed, since it may have moved the
            // session.
            if (folder && !session_.ChangeDir(remote)) return false;
        }
    }
    return ok;
}
