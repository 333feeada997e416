// SftpSession: requests and their replies, folders, names and listings.
#include "ftp/SftpSession.h"

#include "base/Paths.h"
#include "ftp/FtpTexts.h"
#include "ftp/Permissions.h"
#include "ftp/SftpTexts.h"

namespace {

// Only the two connection codes mean the server is gone. Every other non-OK code, EOF included,
// becomes Refused, which callers treat as an answer they can inspect through Status.
FtpFailure StatusFailure(std::uint32_t code)
{
    return code == sftp::kNoConnection || code == sftp::kConnectionLost ? FtpFailure::ServerClosed
                                                                        : FtpFailure::Refused;
}

// A folder wins over a link; anything else gets '-'.
char TypeLetter(const sftp::Attributes& a)
{
    if (a.IsDirectory()) return 'd';
    if (a.IsLink()) return 'l';
    return '-';
}

} // namespace

// Joins a relative name to the current folder without doubling the slash: cwd "/" and "a" give
// "/a", while cwd "/home/u" and "a" give "/home/u/a". "." and ".." are passed on as they stand.
std::string SftpSession::Absolute(const std::string& name) const
{
    if (name.empty()) return cwd_;
    if (name[0] == '/') return name;
    return cwd_ == "/" ? "/" + name : cwd_ + "/" + name;
}

// Sends the request and waits for the reply with this id under the operation's deadline. The
// cancel flag is passed only while not cleaning up. The result: the expected type gives None; any
// other non-status type gives Protocol; a status gives None when a status was expected, and
// otherwise its mapped failure, copied into *status when given.
FtpFailure SftpSession::Call(sftp::Request& request, std::uint32_t id, std::uint8_t expected, sftp::Reply& reply,
                             std::string& storage, Status* status)
{
    if (const FtpFailure sent = channel_.Send(request.Bytes()); sent != FtpFailure::None) return sent;
    if (const FtpFailure got = channel_.Await(id, reply, storage, deadline_, cleaningUp_ ? nullptr : &cancel_);
        got != FtpFailure::None) {
        // A cancelled wait forgets its id on the channel, since no one will collect that reply.
        if (got == FtpFailure::Cancelled) channel_.Forget(id);
        return got;
    }
    if (reply.type == expected) return FtpFailure::None;
    if (reply.type != sftp::kStatus) return FtpFailure::Protocol;
    sftp::StatusReply s;
    if (!sftp::ParseStatus(reply.body, s)) return FtpFailure::Protocol;
    // When a status was expected, any code returns None, and the caller reads the code from
    // reply.body itself.
    if (expected == sftp::kStatus) return FtpFailure::None;
    if (status) {
        status->code = s.code;
        status->message = s.message;
        status->failure = StatusFailure(s.code);
    }
    return StatusFailure(s.code);
}

bool SftpSession::CallFailed(FtpFailure failure, const std::string& what)
{
    switch (failure) {
    // Cancelled is recorded without an error text.
    case FtpFailure::Cancelled: return Fail(failure, {});
    case FtpFailure::TimedOut:
        Report(FtpLogKind::Error, ftptext::kReplyTimedOut);
        // A late reply could be taken for the answer to a later request:
        // the connection is given up.
        if (connected_) {
            DropConnection();
            if (listener_) listener_->OnDisconnected();
        }
        failure_ = FtpFailure::TimedOut;
        return false;
    case FtpFailure::ServerClosed: return Fail(failure, ftptext::kServerClosed);
    case FtpFailure::Protocol:
        // Going through Fail as ServerClosed drops the connection and tells the listener. failure_
        // is then set back to Protocol, so LastFailure names the real cause.
        Fail(FtpFailure::ServerClosed, sftptext::kBadReply);
        failure_ = FtpFailure::Protocol;
        return false;
    default: return Fail(failure, what);
    }
}

bool SftpSession::StatusFailed(const Status& status, const std::string& what)
{
    return Fail(status.failure, sftptext::ServerSaid(what, status.message));
}

bool SftpSession::Simple(sftp::Request& request, std::uint32_t id, const std::string& what)
{
    sftp::Reply reply;
    std::string storage;
    const FtpFailure f = Call(request, id, sftp::kStatus, reply, storage, nullptr);
    if (f != FtpFailure::None) return CallFailed(f, what);
    sftp::StatusReply s;
    // The result is ignored because Call already parsed this same body successfully.
    sftp::ParseStatus(reply.body, s);
    if (s.code == sftp::kOk) return true;
    return Fail(StatusFailure(s.code), sftptext::ServerSaid(what, s.message));
}

bool SftpSession::Stat(const std::string& path, bool follow, sftp::Attributes& out, Status* status)
{
    // kStat follows a link, while kLstat describes the link itself. A refusal returns false with
    // failure_ untouched, so callers tell "no such path" from a broken call by checking failure_.
    // When the caller passes no Status, a local one is used.
    const std::uint32_t id = channel_.NextId();
    sftp::Request request(follow ? sftp::kStat : sftp::kLstat, id);
    request.String(path);
    sftp::Reply reply;
    std::string storage;
    Status local;
    const FtpFailure f = Call(request, id, sftp::kAttrs, reply, storage, status ? status : &local);
    if (f == FtpFailure::Refused) return false; // the caller decides whether that is a failure
    if (f != FtpFailure::None) return CallFailed(f, path);
    sftp::Reader r(reply.body);
    if (!r.Attrs(out)) return CallFailed(FtpFailure::Protocol, path);
    return true;
}

std::optional<std::uint64_t> SftpSession::Size(const std::string& name)
{
    Begin();
    if (!RequireConnected()) return std::nullopt;
    sftp::Attributes a;
    // Nothing is returned when the file is missing, the call fails, or the server sends no size.
    if (!Stat(Absolute(name), true, a) || !a.Has(sftp::kAttrSize)) return std::nullopt;
    return a.size;
}

FtpFailure SftpSession::NameOf(std::uint8_t type, const std::string& path, std::string& out, Status* status)
{
    const std::uint32_t id = channel_.NextId();
    sftp::Request request(static_cast<sftp::Type>(type), id);
    request.String(path);
    sftp::Reply reply;
    std::string storage;
    const FtpFailure f = Call(request, id, sftp::kName, reply, storage, status);
    if (f != FtpFailure::None) return f;
    std::vector<sftp::NameEntry> names;
    // ParseNames is limited to one entry, and the reply must hold exactly one non-empty name.
    if (!sftp::ParseNames(reply.body, names, 1) || names.size() != 1 || names[0].name.empty()) return FtpFailure::Protocol;
    // A real path is absolute; anything else would be taken for a folder
    // below the current one.
    if (type == sftp::kRealpath && names[0].name[0] != '/') return FtpFailure::Protocol;
    out = std::move(names[0].name);
    return FtpFailure::None;
}

bool SftpSession::GetCurrentDir(std::string& dir)
{
    Begin();
    // This check uses ssh_ and the channel, not connected_, and the folder is asked for only once
    // per connection while cwd_ is empty.
    if (!ssh_ || !channel_.IsOpen()) return RequireConnected();
    if (cwd_.empty()) {
        Status status;
        const FtpFailure f = NameOf(sftp::kRealpath, ".", cwd_, &status);
        if (f == FtpFailure::Refused) return StatusFailed(status, "pwd");
        if (f != FtpFailure::None) return CallFailed(f, "pwd");
    }
    dir = cwd_;
    return true;
}

bool SftpSession::ChangeDir(const std::string& path)
{
    Begin();
    if (!RequireConnected()) return false;
    // An empty path means "/". The target is resolved by the server's realpath and must then stat
    // as a folder, following links. cwd_ changes only when both steps succeed; for example, "../x"
    // from "/home/u" becomes whatever real path the server returns for "/home/u/../x".
    const std::string target = path.empty() ? "/" : Absolute(path);
    Report(FtpLogKind::Command, "cd " + target);
    Status status;
    std::string real;
    const FtpFailure f = NameOf(sftp::kRealpath, target, real, &status);
    if (f == FtpFailure::Refused) return StatusFailed(status, target);
    if (f != FtpFailure::None) return CallFailed(f, target);
    sftp::Attributes a;
    if (!Stat(real, true, a, &status)) {
        // A set failure_ means the call itself broke and was already reported. Otherwise the
        // server refused, and that is reported with its message.
        if (failure_ != FtpFailure::None) return false;
        return StatusFailed(status, target);
    }
    if (!a.IsDirectory()) return Fail(FtpFailure::Refused, ftptext::kCannotOpen + target);
    cwd_ = real;
    return true;
}

bool SftpSession::MakeDir(const std::string& path)
{
    Begin();
    if (!RequireConnected()) return false;
    return PathRequest(sftp::kMkdir, Absolute(path));
}

bool SftpSession::Rename(const std::string& oldName, const std::string& newName)
{
    Begin();
    if (!RequireConnected()) return false;
    const std::string from = Absolute(oldName);
    const std::string to = Absolute(newName);
    Report(FtpLogKind::Command, "rename " + from + " " + to);
    const std::uint32_t id = channel_.NextId();
    sftp::Request request(sftp::kRename, id);
    request.String(from).String(to);
    return Simple(request, id, "rename " + from);
}

// Puts `from` in the place of `to`, which may exist.
bool SftpSession::RenameOver(const std::string& from, const std::string& to)
{
    if (channel_.Offers("posix-rename@openssh.com")) {
        const std::uint32_t id = channel_.NextId();
        sftp::Request request(sftp::kExtended, id);
        request.String("posix-rename@openssh.com").String(from).String(to);
        return Simple(request, id, "rename " + to);
    }
    // Plain SFTP renames refuse an existing target. Removing it first opens
    // a short window in which neither the old nor the new file is there
    // (the new one waits complete under its temporary name); only a
    // server with posix-rename replaces a file in one step.
    sftp::Attributes a;
    // lstat is used so that a link at the target is removed rather than what it points to. A
    // refusal (no target) goes straight to the rename; a set failure_ means the call broke.
    if (Stat(to, false, a)) {
        if (!PathRequest(sftp::kRemove, to)) return false;
    } else if (failure_ != FtpFailure::None) {
        return false;
    }
    const std::uint32_t id = channel_.NextId();
    sftp::Request request(sftp::kRename, id);
    request.String(from).String(to);
    return Simple(request, id, "rename " + to);
}

bool SftpSession::DeleteFile(const std::string& path)
{
    Begin();
    if (!RequireConnected()) return false;
    return PathRequest(sftp::kRemove, Absolute(path));
}

bool SftpSession::RemoveDir(const std::string& path, bool recursive)
{
    Begin();
    if (!RequireConnected()) return false;
    const std::string target = Absolute(path);
    if (recursive) {
        // The folder itself must be a folder, not a link to one.
        sftp::Attributes a;
        Status status;
        // lstat is used here, so a link to a folder fails the IsDirectory check below.
        if (!Stat(target, false, a, &status)) return failure_ != FtpFailure::None ? false : StatusFailed(status, target);
        if (!a.IsDirectory()) return Fail(FtpFailure::Refused, ftptext::kCannotOpen + target);
        return RemoveTree(target, 0);
    }
    return PathRequest(sftp::kRmdir, target);
}

// Entries are judged by the listing's own attributes, which describe a link
// itself: a link is removed as a file, and whatever it leads to is left.
bool SftpSession::RemoveTree(const std::string& path, int depth)
{
    // The top folder has depth 0, and a folder at depth kMaxRemoveDepth is refused. Children go
    // before their folder. The first failure stops the walk, and whatever was removed until then
    // stays removed.
    if (depth >= kMaxRemoveDepth) return Fail(FtpFailure::Refused, ftptext::kTooDeep);
    std::vector<sftp::NameEntry> entries;
    if (!ReadFolder(path, entries)) return false;
    for (const sftp::NameEntry& e : entries) {
        const std::string child = path == "/" ? "/" + e.name : path + "/" + e.name;
        if (e.attributes.IsDirectory()) {
            if (!RemoveTree(child, depth + 1)) return false;
            continue;
        }
        if (!PathRequest(sftp::kRemove, child)) return false;
    }
    return PathRequest(sftp::kRmdir, path);
}

bool SftpSession::PathRequest(std::uint8_t type, const std::string& path)
{
    // Any type other than MKDIR or RMDIR is logged as "rm".
    const char* verb = type == sftp::kMkdir ? "mkdir " : type == sftp::kRmdir ? "rmdir " : "rm ";
    Report(FtpLogKind::Command, verb + path);
    const std::uint32_t id = channel_.NextId();
    sftp::Request request(static_cast<sftp::Type>(type), id);
    request.String(path);
    // MKDIR carries an empty attribute set, so no permissions are requested.
    if (type == sftp::kMkdir) request.Attrs({});
    return Simple(request, id, verb + path);
}

bool SftpSession::SetAttributes(const std::string& path, const sftp::Attributes& attributes, const std::string& what)
{
    const std::uint32_t id = channel_.NextId();
    sftp::Request request(sftp::kSetstat, id);
    request.String(path).Attrs(attributes);
    return Simple(request, id, what);
}

bool SftpSession::Chmod(const std::string& name, unsigned mode)
{
    Begin();
    if (!RequireConnected()) return false;
    const std::string target = Absolute(name);
    // Masking with kAllBits keeps both the log and the request to permission bits only.
    Report(FtpLogKind::Command, "chmod " + permissions::ModeText(mode & permissions::kAllBits) + " " + target);
    sftp::Attributes a;
    a.flags = sftp::kAttrPermissions;
    a.permissions = mode & permissions::kAllBits;
    return SetAttributes(target, a, "chmod " + target);
}

bool SftpSession::StatFile(const std::string& name, RemoteFileStat& out)
{
    // out is reset first, so a missing file reads as exists == false.
    out = RemoteFileStat{};
    Begin();
    if (!RequireConnected()) return false;
    sftp::Attributes a;
    Status status;
    // A stat that fails gives exists == false, and the result is true while the connection is
    // still up.
    if (!Stat(Absolute(name), true, a, &status)) return connected_; // refused: no such file
    out.exists = true;
    if (a.Has(sftp::kAttrSize)) out.size = static_cast<std::int64_t>(a.size);
    if (a.Has(sftp::kAttrTimes)) out.time = static_cast<std::int64_t>(a.mtime);
    return true;
}

std::optional<std::int64_t> SftpSession::ModificationTime(const std::string& name)
{
    Begin();
    if (!RequireConnected()) return std::nullopt;
    sftp::Attributes a;
    if (!Stat(Absolute(name), true, a) || !a.Has(sftp::kAttrTimes)) return std::nullopt;
    return static_cast<std::int64_t>(a.mtime);
}

bool SftpSession::SetModificationTime(const std::string& name, std::int64_t time)
{
    Begin();
    if (!RequireConnected()) return false;
    sftp::Attributes a;
    a.flags = sftp::kAttrTimes;
    // The time goes into both atime and mtime as an unsigned 32-bit value.
    a.atime = a.mtime = static_cast<std::uint32_t>(time);
    return SetAttributes(Absolute(name), a, "touch " + Absolute(name));
}

// Every entry of a folder but "." and "..". A name that is not one plain
// component is the server's lie: it is reported and left out, so that it
// can never name something elsewhere.
bool SftpSession::ReadFolder(const std::string& path, std::vector<sftp::NameEntry>& out)
{
    std::uint32_t id = channel_.NextId();
    sftp::Request open(sftp::kOpendir, id);
    open.String(path);
    sftp::Reply reply;
    std::string storage;
    Status status;
    // Opens a handle, then reads batches until the server answers with an EOF status. The handle
    // is closed after a refusal or an oversized batch too.
    FtpFailure f = Call(open, id, sftp::kHandle, reply, storage, &status);
    if (f == FtpFailure::Refused) return StatusFailed(status, ftptext::kCannotOpen + path);
    if (f != FtpFailure::None) return CallFailed(f, path);
    std::string_view handleView;
    sftp::Reader r(reply.body);
    if (!r.String(handleView)) return CallFailed(FtpFailure::Protocol, path);
    const std::string handle(handleView);
    bool ok = true;
    while (ok) {
        id = channel_.NextId();
        sftp::Request read(sftp::kReaddir, id);
        read.String(handle);
        f = Call(read, id, sftp::kName, reply, storage, &status);
        // EOF is the normal end of the listing, not a failure.
        if (f == FtpFailure::Refused && status.code == sftp::kEof) break;
        if (f == FtpFailure::Refused) {
            ok = StatusFailed(status, ftptext::kListingRefused);
            break;
        }
        if (f != FtpFailure::None) return CallFailed(f, path);
        std::vector<sftp::NameEntry> names;
        // Each batch may hold only what is left of kMaxListingEntries; for example, with a cap of
        // 1000 and 900 entries collected, the next batch may hold at most 100. std::min keeps the
        // subtraction from wrapping when out already holds the cap.
        if (!sftp::ParseNames(reply.body, names, kMaxListingEntries - std::min(out.size(), kMaxListingEntries))) {
            ok = Fail(FtpFailure::Protocol, ftptext::kListingTooLarge);
            break;
        }
        for (sftp::NameEntry& e : names) {
            if (e.name == "." || e.name == "..") continue;
            if (!paths::IsSafeComponent(e.name)) {
                Report(FtpLogKind::Error, ftptext::kUnsafeName + e.name);
                continue;
            }
            Report(FtpLogKind::ListingLine, e.longname);
            out.push_back(std::move(e));
        }
    }
    // CloseHandle runs first, so the handle is closed even when reading failed; the result is
    // false if either failed.
    return CloseHandle(handle) && ok;
}

bool SftpSession::CloseHandle(const std::string& handle)
{
    const std::uint32_t id = channel_.NextId();
    sftp::Request close(sftp::kClose, id);
    close.String(handle);
    return Simple(close, id, "close");
}

bool SftpSession::List(const std::string& argument)
{
    Begin();
    lastListEmpty_ = false;
    if (!RequireConnected()) return false;
    // An option ("-a", as FTP's LIST takes it) lists the current folder:
    // every entry is listed anyway.
    const std::string dir = Absolute(!argument.empty() && argument[0] == '-' ? std::string() : argument);
    Report(FtpLogKind::Command, "ls " + dir);
    std::vector<sftp::NameEntry> names;
    // Cleared before reading, so a failed listing leaves no stale entries behind.
    entries_.clear();
    if (!ReadFolder(dir, names)) return false;
    for (const sftp::NameEntry& n : names) {
        FtpDirEntry e;
        e.name = n.name;
        const sftp::Attributes& a = n.attributes;
        e.size = a.Has(sftp::kAttrSize) ? static_cast<std::int64_t>(a.size) : 0;
        if (a.Has(sftp::kAttrTimes)) {
            // Creation time copies mtime, since these attributes carry none of their own;
            // exactTime marks that the times came from attributes.
            e.modificationTime = e.creationTime = a.mtime;
            e.accessTime = a.atime;
            e.exactTime = true;
        }
        if (a.Has(sftp::kAttrPermissions))
            e.permissions = permissions::AttributesText(TypeLetter(a), a.permissions & permissions::kAllBits);
        e.owner = sftp::OwnerFromLongname(n.longname);
        // The owner comes from the server's long name, falling back to the numeric uid.
        if (e.owner.empty() && a.Has(sftp::kAttrUidGid)) e.owner = std::to_string(a.uid);
        if (a.IsDirectory()) e.attributes |= kFtpAttrDirectory;
        if (a.IsLink()) {
            e.attributes |= kFtpAttrLink;
            const std::string path = dir == "/" ? "/" + n.name : dir + "/" + n.name;
            Status status;
            // For a link, a refused readlink leaves linkTarget empty and the listing goes on. A
            // stat that follows the link marks links to folders as folders. Only a broken call,
            // seen through failure_, ends the listing.
            const FtpFailure f = NameOf(sftp::kReadlink, path, e.linkTarget, &status);
            if (f != FtpFailure::None && f != FtpFailure::Refused) return CallFailed(f, path);
            sftp::Attributes followed;
            if (Stat(path, true, followed) && followed.IsDirectory()) e.attributes |= kFtpAttrDirectory;
            if (failure_ != FtpFailure::None) return false;
        }
        entries_.push_back(std::move(e));
    }
    lastListEmpty_ = entries_.empty();
    if (lastListEmpty_) Report(FtpLogKind::Error, ftptext::kNoFiles);
    // An empty folder gives false with kNoFiles reported, LastListWasEmpty() true and failure_
    // None.
    return !entries_.empty();
}
