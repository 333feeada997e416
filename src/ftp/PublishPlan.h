// What a publish will do, worked out before anything moves: files new since
// the last publish, files changed (by SHA-256, with size and time as the
// fast check), files deleted locally, and, among the files to be
// overwritten or deleted there, those the server changed since (one stat
// each, never a listing). Pure logic except ScanLocal and CheckServer; one
// thread at a time.
#pragma once
#include "ftp/PublishExcludes.h"
#include "ftp/PublishRecord.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class RemoteSession;

struct LocalFile {
    std::string path; // relative, "/" between components
    std::int64_t size = 0;
    std::int64_t mtime = 0; // nanoseconds since 1970
};

enum class PublishAction { New, Changed, Deleted };

struct PublishItem {
    std::string path;
    PublishAction action = PublishAction::New;
    LocalFile local;     // New and Changed
    std::string sha256;  // New and Changed
    bool serverChanged = false; // the server's copy is not the one last published
    bool ticked = true;
    // Read within a tick of the file system's clock after it was written: a
    // second write in that tick would keep size and time, so the record
    // keeps kUnsureTime instead of the time and the next plan hashes it again.
    bool timeUnsure = false;
};

// A recorded local time that matches no file's.
inline constexpr std::int64_t kUnsureTime = -1;

// Whether a file with time stamp `mtime` (ns), read at `readAt` (ns), can
// be told from a later write of the same size by its time alone. Whole
// seconds suggest a file system that keeps no fraction (FAT counts in two).
bool TimeVouchesForContent(std::int64_t mtime, std::int64_t readAt);

struct PublishPlan {
    std::vector<PublishItem> items; // in path order
    // Files whose content is what was published though their time changed:
    // the record takes the new time, so the next plan skips hashing them.
    std::vector<std::pair<std::string, PublishedFile>> retimed;
    std::vector<std::string> notes; // files left out and why

    int Count(PublishAction action) const;
    int ServerChanged() const;
};

// The regular files under `folder` that `excludes` lets through, sorted;
// links to folders are not followed; names a remote path cannot carry
// (line breaks) go to `notes`. False when `folder` cannot be read.
bool ScanLocal(const std::string& folder, const PublishExcludes& excludes, std::vector<LocalFile>& files,
               std::vector<std::string>& notes);

// `hash` gives a local file's SHA-256 (empty when it cannot be read);
// `excluded` tells a recorded path that is now excluded, which is then
// neither kept nor deleted. Deleted items start ticked only with
// `deleteRemoved`. `now` (ns since 1970) stands for the clock read after
// each hash when it is 0.
PublishPlan BuildPublishPlan(const std::vector<LocalFile>& local, const PublishRecord& record,
                             const std::function<std::string(const std::string& path)>& hash,
                             const std::function<bool(const std::string& path)>& excluded, bool deleteRemoved,
                             std::int64_t now = 0);

// Stats on the server the Changed and ticked Deleted items (paths under
// `remoteRoot`, absolute) and marks those whose size or time differ from
// what the record saw after their last upload: serverChanged, unticked
// unless `force`. False when the session failed.
bool CheckServer(RemoteSession& session, const std::string& remoteRoot, const PublishRecord& record,
                 PublishPlan& plan, bool force);
