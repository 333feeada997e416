// SftpSession: uploads and downloads of one file, with many requests in
// flight: one request per round trip would leave a fast link idle.
#include "ftp/SftpSession.h"

#include "base/Paths.h"
#include "ftp/FtpTexts.h"
#include "ftp/PartFile.h"
#include "ftp/SftpTexts.h"

#include <atomic>
#include <cerrno>
#include <deque>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Closes the descriptor when it leaves scope, so every early return in Upload after the open
// releases the local file; a negative descriptor from a failed open is skipped.
struct FdCloser {
    int fd;
    ~FdCloser()
    {
        if (fd >= 0) ::close(fd);
    }
};

// Builds a hidden sibling name in the target's folder, so the later rename stays in one directory:
// "/data/report.txt" in process 4321 with counter 0 gives "/data/.report.txt.part-4321-0". With no
// slash, rfind returns npos, slash + 1 wraps to 0, the folder is empty and the whole target
// becomes the name. The atomic counter gives each call in one process a distinct name.
std::string TemporaryName(const std::string& target)
{
    static std::atomic<unsigned> counter{0};
    const std::size_t slash = target.rfind('/');
    const std::string folder = target.substr(0, slash + 1);
    return folder + "." + target.substr(slash + 1) + ".part-" + std::to_string(::getpid()) + "-"
         + std::to_string(counter++);
}

} // namespace

// After a failed or cancelled transfer: replies still on their way are
// dropped, the handle is closed and a temporary file removed, as far as the
// connection still serves. The failure stays the one that stopped the
// transfer, and these requests are not cancelled themselves.
bool SftpSession::Abandon(const std::deque<Pending>& inFlight, const std::string& handle, const std::string& remove)
{
    // Ids are forgotten before the connection check, because that needs no round trip and must
    // happen even when nothing else can be sent.
    for (const Pending& p : inFlight) channel_.Forget(p.id);
    // Cleanup requests are skipped when the link is down or has just timed out.
    if (!connected_ || failure_ == FtpFailure::TimedOut) return false;
    // The cause is saved because CloseHandle and PathRequest can overwrite failure_. The deadline
    // restarts so that cleanup gets a fresh timeout instead of the one the transfer used up.
    const FtpFailure cause = failure_;
    deadline_ = Deadline(timeoutMs_);
    cleaningUp_ = true;
    // The file is removed only after its handle closed, or when no handle is given, as after a
    // failed rename.
    if (handle.empty() || CloseHandle(handle)) {
        if (!remove.empty()) PathRequest(sftp::kRemove, remove);
    }
    cleaningUp_ = false;
    failure_ = cause;
    // Always false, so callers can return this call directly as their failure result.
    return false;
}

// Sends an open request and takes the handle string from the handle reply. A caller passing status
// gets a refusal back as a bare false and reports it itself. Without status, the local one becomes
// a "cannot open" failure. Any other failure goes through CallFailed with the path.
bool SftpSession::OpenHandle(const std::string& path, std::uint32_t flags, const sftp::Attributes& attributes,
                             std::string& handle, Status* status)
{
    const std::uint32_t id = channel_.NextId();
    sftp::Request request(sftp::kOpen, id);
    request.String(path).U32(flags).Attrs(attributes);
    sftp::Reply reply;
    std::string storage;
    Status local;
    const FtpFailure f = Call(request, id, sftp::kHandle, reply, storage, status ? status : &local);
    if (f == FtpFailure::Refused) return status ? false : StatusFailed(local, ftptext::kCannotOpen + path);
    if (f != FtpFailure::None) return CallFailed(f, path);
    std::string_view view;
    sftp::Reader r(reply.body);
    // A handle reply without its string counts as a protocol failure.
    if (!r.String(view)) return CallFailed(FtpFailure::Protocol, path);
    handle.assign(view);
    return true;
}

// Keeps up to kInFlight reads of kBlock bytes outstanding and takes the replies oldest first. Each
// block is written at its own offset in a part file, which is committed only after the remote
// handle closes.
bool SftpSession::Download(const std::string& remoteName, const std::string& localPath, bool failIfExists, bool,
                           const FtpProgressFn& progress)
{
    Begin();
    if (!RequireConnected()) return false;
    if (!PrepareDownloadTarget(localPath, failIfExists)) return Fail(FtpFailure::LocalFile, ftptext::kFileExists);
    const std::string source = Absolute(remoteName);
    Report(FtpLogKind::Command, "get " + source);
    // The old file stays as it is until the whole new one is here.
    PartFile part(ResolveTarget(localPath));
    if (part.Fd() < 0) return Fail(FtpFailure::LocalFile, ftptext::kCannotOpen + localPath);
    std::string handle;
    if (!OpenHandle(source, sftp::kOpenRead, {}, handle)) return false;

    std::deque<Pending> inFlight;
    std::uint64_t next = 0;
    std::uint64_t moved = 0;
    bool eof = false;
    bool ok = true;
    sftp::Reply reply;
    std::string storage;
    // The entry is queued before sending, so a read whose send fails is still in inFlight for
    // Abandon to forget.
    auto request = [&](std::uint64_t offset, std::uint32_t length) {
        const std::uint32_t id = channel_.NextId();
        sftp::Request read(sftp::kRead, id);
        read.String(handle).U64(offset).U32(length);
        inFlight.push_back({id, offset, length});
        const FtpFailure f = channel_.Send(read.Bytes());
        return f == FtpFailure::None || CallFailed(f, source);
    };
    while (ok) {
        // The window refills after each reply until EOF is seen. next advances by a full block
        // even past the file's end; such reads are answered with an EOF status.
        while (!eof && inFlight.size() < static_cast<std::size_t>(kInFlight) && ok) {
            ok = request(next, kBlock);
            next += kBlock;
        }
        if (!ok || inFlight.empty()) break;
        const Pending p = inFlight.front();
        inFlight.pop_front();
        const FtpFailure f = channel_.Await(p.id, reply, storage, deadline_, &cancel_);
        if (f != FtpFailure::None) {
            // The entry has already been popped, so Abandon would not forget it; a cancelled wait
            // forgets it here because its reply may still arrive.
            if (f == FtpFailure::Cancelled) channel_.Forget(p.id);
            ok = CallFailed(f, source);
            break;
        }
        // Renewed on each reply, so the timeout measures silence rather than the length of the
        // whole transfer.
        deadline_.Renew();
        if (reply.type == sftp::kStatus) {
            sftp::StatusReply s;
            if (!sftp::ParseStatus(reply.body, s)) {
                ok = CallFailed(FtpFailure::Protocol, source);
            } else if (s.code == sftp::kEof) {
                // EOF stops new requests; reads already sent are still drained until inFlight is
                // empty.
                eof = true;
            } else {
                ok = Fail(s.code == sftp::kConnectionLost ? FtpFailure::ServerClosed : FtpFailure::Refused,
                          sftptext::ServerSaid(ftptext::kReceiveError, s.message));
            }
            continue;
        }
        std::string_view data;
        sftp::Reader r(reply.body);
        // A reply of another type, or data longer than was asked for, is a protocol failure.
        if (reply.type != sftp::kData || !r.String(data) || data.size() > p.length) {
            ok = CallFailed(FtpFailure::Protocol, source);
            break;
        }
        // pwrite at the request's own offset lets a re-requested tail land in place, after blocks
        // that follow it.
        if (::pwrite(part.Fd(), data.data(), data.size(), static_cast<off_t>(p.offset))
            != static_cast<ssize_t>(data.size())) {
            ok = Fail(FtpFailure::LocalFile, ftptext::kCannotWrite + localPath);
            break;
        }
        moved += data.size();
        // A short block: the rest of it is asked for again.
        if (!data.empty() && data.size() < p.length && !eof)
            ok = request(p.offset + data.size(), p.length - static_cast<std::uint32_t>(data.size()));
        // An empty data reply also ends the file.
        if (data.empty()) eof = true;
        if (progress) {
            progress(moved);
            // Cancellation is only checked here when a progress callback is given.
            if (cancel_.load()) ok = Fail(FtpFailure::Cancelled, {});
        }
    }
    // The part file is never committed on failure.
    if (!ok) return Abandon(inFlight, handle, {});
    if (!CloseHandle(handle)) return false;
    return part.Commit() || Fail(FtpFailure::LocalFile, ftptext::kCannotWrite + localPath);
}

// Reads the local file in 256 KiB chunks and sends each chunk as kBlock-sized writes, with up to
// kInFlight writes unacknowledged. A fresh upload goes to an exclusive temporary name that is
// renamed over the target at the end. A resume (offset > 0) writes into the target directly from
// offset.
bool SftpSession::Upload(const std::string& localPath, const std::string& remoteName, bool, std::uint64_t offset,
                         const FtpProgressFn& progress)
{
    Begin();
    // The time is taken and cleared first, so it applies to this call only, even when the call
    // fails early.
    const std::int64_t uploadTime = nextUploadTime_;
    nextUploadTime_ = -1;
    if (!RequireConnected()) return false;
    FdCloser file{::open(localPath.c_str(), O_RDONLY | O_CLOEXEC)};
    struct stat local;
    if (file.fd < 0 || ::fstat(file.fd, &local) != 0 || !S_ISREG(local.st_mode))
        return Fail(FtpFailure::LocalFile, ftptext::kCannotOpen + localPath);
    std::string target = Absolute(remoteName.empty() ? paths::FileNameOf(localPath) : remoteName);
    Report(FtpLogKind::Command, "put " + target);

    sftp::Attributes existing;
    Status status;
    const bool exists = Stat(target, false, existing, &status);
    // No entry with failure_ set means the stat itself failed, rather than the target being
    // absent.
    if (!exists && failure_ != FtpFailure::None) return false;
    if (exists && existing.IsLink()) {
        // Written through the link, as a local download is: the link stays.
        std::string real;
        const FtpFailure f = NameOf(sftp::kRealpath, target, real, &status);
        if (f == FtpFailure::None) target = real;
        else if (f != FtpFailure::Refused) return CallFailed(f, target);
        Stat(target, true, existing);
    }
    if (exists && existing.IsDirectory()) return Fail(FtpFailure::Refused, ftptext::kFileExists + std::string("： ") + target);

    // A new file gets the local file's permission bits, a replaced one
    // keeps those it had on the server.
    sftp::Attributes create;
    create.flags = sftp::kAttrPermissions;
    // A replaced file with permissions 0104755 keeps 04755, since 07777 keeps the setuid, setgid
    // and sticky bits. A new file from a local mode of 0100644 gets 0644.
    create.permissions = exists && existing.Has(sftp::kAttrPermissions) ? existing.permissions & 07777
                                                                        : local.st_mode & 0777;
    const bool resume = offset > 0;
    const std::string written = resume ? target : TemporaryName(target);
    std::string handle;
    const std::uint32_t flags = resume ? sftp::kOpenWrite
                                       : sftp::kOpenWrite | sftp::kOpenCreate | sftp::kOpenTruncate | sftp::kOpenExclusive;
    if (!OpenHandle(written, flags, create, handle)) return false;
    if (resume && ::lseek(file.fd, static_cast<off_t>(offset), SEEK_SET) < 0)
        return Fail(FtpFailure::LocalFile, ftptext::kCannotOpen + localPath);

    std::deque<Pending> inFlight;
    std::vector<char> buffer(256 * 1024);
    std::uint64_t at = offset;
    // Progress reports acknowledged bytes, not bytes sent.
    std::uint64_t acknowledged = offset;
    bool ok = true;
    bool end = false;
    sftp::Reply reply;
    std::string storage;
    auto awaitOldest = [&]() {
        const Pending p = inFlight.front();
        inFlight.pop_front();
        const FtpFailure f = channel_.Await(p.id, reply, storage, deadline_, &cancel_);
        if (f != FtpFailure::None) {
            if (f == FtpFailure::Cancelled) channel_.Forget(p.id);
            return CallFailed(f, target);
        }
        deadline_.Renew();
        sftp::StatusReply s;
        if (reply.type != sftp::kStatus || !sftp::ParseStatus(reply.body, s)) return CallFailed(FtpFailure::Protocol, target);
        if (s.code != sftp::kOk)
            return Fail(s.code == sftp::kConnectionLost ? FtpFailure::ServerClosed : FtpFailure::Refused,
                        sftptext::ServerSaid(ftptext::kCannotWrite + target, s.message));
        // The time-setting entry has length 0, so its acknowledgement leaves the count unchanged.
        acknowledged += p.length;
        if (progress) {
            progress(acknowledged);
            if (cancel_.load()) return Fail(FtpFailure::Cancelled, {});
        }
        return true;
    };
    while (ok && !end) {
        ssize_t got;
        // A read interrupted by a signal is retried.
        do got = ::read(file.fd, buffer.data(), buffer.size());
        while (got < 0 && errno == EINTR);
        if (got < 0) {
            ok = Fail(FtpFailure::LocalFile, ftptext::kCannotOpen + localPath);
            break;
        }
        end = got == 0;
        // A 100000-byte chunk with a block of 32768 is sent as 32768, 32768, 32768 and 1696 bytes.
        for (std::size_t pos = 0; ok && pos < static_cast<std::size_t>(got); pos += kBlock) {
            const std::uint32_t n = static_cast<std::uint32_t>(std::min<std::size_t>(kBlock, static_cast<std::size_t>(got) - pos));
            if (cancel_.load() && progress) {
                ok = Fail(FtpFailure::Cancelled, {});
                break;
            }
            while (ok && inFlight.size() >= static_cast<std::size_t>(kInFlight)) ok = awaitOldest();
            if (!ok) break;
            const std::uint32_t id = channel_.NextId();
            sftp::Request write(sftp::kWrite, id);
            write.String(handle).U64(at).String(std::string_view(buffer.data() + pos, n));
            // Queued before sending, so a write whose send fails is still forgotten by Abandon.
            inFlight.push_back({id, at, n});
            at += n;
            if (const FtpFailure f = channel_.Send(write.Bytes()); f != FtpFailure::None) ok = CallFailed(f, target);
        }
    }
    if (ok && uploadTime >= 0) {
        // Set on the open file, its reply awaited with the last writes.
        const std::uint32_t id = channel_.NextId();
        sftp::Attributes times;
        times.flags = sftp::kAttrTimes;
        // The time is narrowed to the 32-bit field of the attribute encoding.
        times.atime = times.mtime = static_cast<std::uint32_t>(uploadTime);
        sftp::Request touch(sftp::kFsetstat, id);
        touch.String(handle).Attrs(times);
        inFlight.push_back({id, at, 0});
        if (const FtpFailure f = channel_.Send(touch.Bytes()); f != FtpFailure::None) ok = CallFailed(f, target);
    }
    while (ok && !inFlight.empty()) ok = awaitOldest();
    // The target was never touched; what was written under the temporary
    // name goes.
    if (!ok) return Abandon(inFlight, handle, resume ? std::string() : written);
    if (!CloseHandle(handle)) return false;
    if (resume || RenameOver(written, target)) return true;
    // A failed rename removes only the temporary file; there are no pending requests or handle
    // left.
    return Abandon({}, {}, written);
}
