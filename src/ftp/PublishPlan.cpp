/*
 * Turns a local folder and a publish record into a plan. Scan walks the folder recursively,
 * stating entries through the open directory's handle, and ScanLocal sorts what it found by path.
 * BuildPublishPlan compares that list with the record, hashing only files whose size or time
 * changed, and adds Deleted items for recorded paths no longer on disk. CheckServer then stats
 * each ticked Changed or Deleted item that has a record entry and unticks those the server changed
 * since.
 */
#include "ftp/PublishPlan.h"

#include "base/Paths.h"
#include "ftp/RemoteSession.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

namespace {

// The root is depth 0; a folder at depth 64 is noted as too deep and not read.
constexpr int kMaxDepth = 64;

bool Scan(const std::string& root, const std::string& rel, int depth, const PublishExcludes& excludes,
          std::vector<LocalFile>& files, std::vector<std::string>& notes)
{
    const std::string folder = rel.empty() ? root : paths::Join(root, rel);
    DIR* dir = ::opendir(folder.c_str());
    // Only an unreadable root fails the whole scan; a subfolder that cannot be read becomes a note
    // in its parent's loop.
    if (!dir) return false;
    // Open while its entries are looked at: each is asked for by name
    // within it, not by a path the kernel walks again from the root.
    struct Closer {
        DIR* dir;
        ~Closer() { ::closedir(dir); }
    } closer{dir};
    const int fd = ::dirfd(dir);
    // Names are gathered and sorted first, so the walk order does not depend on readdir's order.
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string path = rel.empty() ? name : rel + "/" + name;
        // One lstat a file; a second stat only for a link, to see what it leads to.
        struct stat link;
        if (::fstatat(fd, name.c_str(), &link, AT_SYMLINK_NOFOLLOW) != 0) continue;
        struct stat st = link;
        // A link whose target is gone fails this stat and is skipped without a note.
        if (S_ISLNK(link.st_mode) && ::fstatat(fd, name.c_str(), &st, 0) != 0) continue;
        const bool isFolder = S_ISDIR(st.st_mode);
        if (excludes.Excludes(path, isFolder)) continue;
        if (name.find_first_of("\r\n") != std::string::npos) {
            notes.push_back("skipped (line break in the name): " + path);
            continue;
        }
        if (isFolder) {
            // A link to a folder could loop; the folder itself is published.
            if (S_ISLNK(link.st_mode)) {
                notes.push_back("skipped (link to a folder): " + path);
            } else if (depth + 1 >= kMaxDepth) {
                notes.push_back("skipped (too deep): " + path);
            } else if (!Scan(root, path, depth + 1, excludes, files, notes)) {
                notes.push_back("skipped (cannot read): " + path);
            }
            continue;
        }
        // Sockets, pipes and devices are skipped without a note.
        if (!S_ISREG(st.st_mode)) continue;
        // Nanoseconds: two saves within one second still differ.
        const std::int64_t mtime = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        files.push_back({path, static_cast<std::int64_t>(st.st_size), mtime});
    }
    return true;
}

std::int64_t WallClockNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

std::string JoinRemote(const std::string& root, const std::string& rel)
{
    // Example: root "/www" and "a.html" give "/www/a.html"; root "/" gives "/a.html" without a
    // doubled slash.
    return root == "/" ? "/" + rel : root + "/" + rel;
}

} // namespace

bool TimeVouchesForContent(std::int64_t mtime, std::int64_t readAt)
{
    // A file system's clock moves in ticks of a few milliseconds; the
    // window leaves room for that and for a clock that lags the wall clock.
    const std::int64_t window = mtime % 1000000000 == 0 ? std::int64_t{3000000000} : std::int64_t{100000000};
    return readAt - mtime >= window;
}

int PublishPlan::Count(PublishAction action) const
{
    return static_cast<int>(std::count_if(items.begin(), items.end(),
                                          [&](const PublishItem& i) { return i.action == action; }));
}

int PublishPlan::ServerChanged() const
{
    return static_cast<int>(std::count_if(items.begin(), items.end(),
                                          [](const PublishItem& i) { return i.serverChanged; }));
}

bool ScanLocal(const std::string& folder, const PublishExcludes& excludes, std::vector<LocalFile>& files,
               std::vector<std::string>& notes)
{
    files.clear();
    // Scan sorts names folder by folder, which puts "a/b.html" before "a.html" because "a" <
    // "a.html". Path order puts "a.html" first because "." sorts before "/", hence the second
    // sort.
    if (!Scan(folder, {}, 0, excludes, files, notes)) return false;
    // Path order ("a.html" before "a/b.html"), which BuildPublishPlan relies on.
    std::sort(files.begin(), files.end(), [](const LocalFile& a, const LocalFile& b) { return a.path < b.path; });
    return true;
}

PublishPlan BuildPublishPlan(const std::vector<LocalFile>& local, const PublishRecord& record,
                             const std::function<std::string(const std::string& path)>& hash,
                             const std::function<bool(const std::string& path)>& excluded, bool deleteRemoved,
                             std::int64_t now)
{
    PublishPlan plan;
    for (const LocalFile& file : local) {
        const PublishedFile* was = record.Find(file.path);
        // Same size and time as published: taken as unchanged without
        // reading the file.
        if (was && was->size == file.size && was->mtime == file.mtime) continue;
        const std::string sha = hash(file.path);
        // An empty digest means the read failed; a readable empty file still hashes to 64
        // characters.
        if (sha.empty()) {
            plan.notes.push_back("skipped (cannot read): " + file.path);
            continue;
        }
        // With now at 0 the wall clock is read after each hash, so a file written shortly before
        // or while it was hashed counts as unsure.
        const bool unsure = !TimeVouchesForContent(file.mtime, now != 0 ? now : WallClockNs());
        // Same content under a new time: nothing to upload, but the record takes the new time (or
        // kUnsureTime) so the next plan can skip the hash. If the record already holds kUnsureTime
        // and the file is still unsure, nothing changes and it is hashed again next time.
        if (was && was->size == file.size && was->sha256 == sha) {
            PublishedFile retimed = *was;
            retimed.mtime = unsure ? kUnsureTime : file.mtime;
            if (retimed.mtime == was->mtime) continue;
            plan.retimed.emplace_back(file.path, retimed);
            continue;
        }
        PublishItem item;
        item.path = file.path;
        item.action = was ? PublishAction::Changed : PublishAction::New;
        item.local = file;
        item.sha256 = sha;
        item.timeUnsure = unsure;
        plan.items.push_back(std::move(item));
    }
    for (const auto& [path, file] : record.Files()) {
        // `local` is sorted by path (ScanLocal's order).
        const auto at = std::lower_bound(local.begin(), local.end(), path,
                                         [](const LocalFile& f, const std::string& p) { return f.path < p; });
        const bool present = at != local.end() && at->path == path;
        // A recorded file that a pattern now excludes gets no item, so it stays on the server and
        // in the record.
        if (present || (excluded && excluded(path))) continue;
        PublishItem item;
        item.path = path;
        item.action = PublishAction::Deleted;
        item.ticked = deleteRemoved;
        plan.items.push_back(std::move(item));
    }
    // Deleted items were appended after the local ones; this puts the whole list in path order.
    std::sort(plan.items.begin(), plan.items.end(),
              [](const PublishItem& a, const PublishItem& b) { return a.path < b.path; });
    return plan;
}

bool CheckServer(RemoteSession& session, const std::string& remoteRoot, const PublishRecord& record,
                 PublishPlan& plan, bool force)
{
    for (PublishItem& item : plan.items) {
        // New files have nothing on the server to lose, and unticked items will not be touched, so
        // neither costs a stat.
        if (item.action == PublishAction::New || !item.ticked) continue;
        const PublishedFile* was = record.Find(item.path);
        if (!was) continue;
        RemoteFileStat now;
        // A failed stat ends the check at once; items already looked at keep their marks.
        if (!session.StatFile(JoinRemote(remoteRoot, item.path), now)) return false;
        // Gone from the server: nothing there to lose.
        if (!now.exists) continue;
        // A negative size or time on either side counts as unknown and is not compared; only a
        // known difference flags the item.
        const bool sizeDiffers = was->remoteSize >= 0 && now.size >= 0 && now.size != was->remoteSize;
        const bool timeDiffers = was->remoteTime >= 0 && now.time >= 0 && now.time != was->remoteTime;
        if (!sizeDiffers && !timeDiffers) continue;
        item.serverChanged = true;
        // Flagged items stay ticked only with force, so by default the user has to choose to
        // overwrite or delete them.
        item.ticked = force;
    }
    return true;
}
