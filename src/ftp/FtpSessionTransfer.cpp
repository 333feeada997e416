// FtpSession: uploads and downloads of one file.
#include "ftp/FtpSession.h"

#include "base/Paths.h"
#include "ftp/FtpTexts.h"
#include "ftp/LineEnds.h"
#include "ftp/PartFile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Local files are read and written in large pieces: one system call per
// 4096-byte block costs more than the network does over a fast link.
constexpr std::size_t kFileBuffer = 256 * 1024;
// What one send or receive on the data connection moves at most.
constexpr std::size_t kSendBatch = 64 * 1024;

// Closes a local file however a transfer ends.
struct FileCloser {
    int fd;
    ~FileCloser()
    {
        if (fd >= 0) ::close(fd);
    }
};

} // namespace

// One step of a transfer's progress: false when the user cancelled. Without
// a progress function the transfer runs to its end.
bool FtpSession::StepProgress(std::uint64_t count, const FtpProgressFn& progress)
{
    if (!progress) return true;
    if (cancel_.load()) return Fail(FtpFailure::Cancelled);
    progress(count);
    return true;
}

bool FtpSession::Upload(const std::string& localPath, const std::string& remoteName, bool binary,
                        std::uint64_t offset, const FtpProgressFn& progress)
{
    Begin();
    if (!connected_) return Fail(FtpFailure::NotConnected, ftptext::kUploadNotConnected);
    const int file = ::open(localPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) return Fail(FtpFailure::LocalFile, ftptext::kCannotOpen + localPath);
    const FileCloser closer{file};

    if (!EnsureType(binary ? 'I' : 'A') || !OpenData()) return false;
    // REST goes right before STOR: a server may forget the marker on any
    // other command, and a forgotten marker would truncate the remote file.
    if (offset != 0 && Command("REST " + std::to_string(offset)) != 350) {
        if (!connected_) return false;
        offset = 0;
    }
    if (::lseek(file, static_cast<off_t>(offset), SEEK_SET) < 0) {
        CloseDataConnection();
        return Fail(FtpFailure::LocalFile, ftptext::kCannotOpen + localPath);
    }
    const std::string name = remoteName.empty() ? paths::FileNameOf(localPath) : remoteName;
    if (!StartDataTransfer("STOR " + name)) return false;

    // Progress and the cancel flag go by blocks of 4096 file bytes; the
    // blocks go out in batches, since one send (one TLS record) per block
    // costs more than the network does over a fast link. A cancelled batch
    // is not sent.
    // Not zeroed: the read fills it, and a publish of many small files would
    // otherwise clear a quarter megabyte for each.
    const std::unique_ptr<char[]> chunk(new char[kFileBuffer]);
    std::size_t chunkSize = 0;
    std::size_t chunkPos = 0;
    std::uint64_t count = offset;
    ToWireLineEnds toWire;
    std::string batch;
    bool ok = true;
    const WaitHooks hooks = Hooks(static_cast<bool>(progress));
    auto sendBatch = [&] {
        if (batch.empty()) return true;
        const StreamStatus s = data_.Write(batch.data(), batch.size(), deadline_, hooks);
        batch.clear();
        if (s != StreamStatus::Ok) return DataFailed(s);
        deadline_.Renew();
        return true;
    };
    while (true) {
        if (chunkPos == chunkSize) {
            ssize_t r;
            do r = ::read(file, chunk.get(), kFileBuffer);
            while (r < 0 && errno == EINTR);
            if (r < 0) {
                ok = Fail(FtpFailure::LocalFile, ftptext::kCannotOpen + localPath);
                break;
            }
            chunkSize = static_cast<std::size_t>(r);
            chunkPos = 0;
        }
        const std::size_t n = std::min(kBlockSize, chunkSize - chunkPos);
        const std::string_view block(chunk.get() + chunkPos, n);
        if (binary)
            batch.append(block);
        else
            toWire.Convert(block, batch);
        chunkPos += n;
        count += n;
        if (!StepProgress(count, progress)) {
            ok = false;
            break;
        }
        if ((batch.size() >= kSendBatch || n == 0) && !sendBatch()) {
            ok = false;
            break;
        }
        if (n == 0) break;
    }
    if (ok) data_.EndUpload(deadline_, hooks);
    return FinishTransfer(ok);
}

bool FtpSession::Download(const std::string& remoteName, const std::string& localPath, bool failIfExists,
                          bool binary, const FtpProgressFn& progress)
{
    Begin();
    if (!RequireConnected()) return false;
    if (!PrepareDownloadTarget(localPath, failIfExists)) return Fail(FtpFailure::LocalFile, ftptext::kFileExists);
    // The old file stays as it is until the server has confirmed the new one.
    PartFile part(ResolveTarget(localPath));
    if (part.Fd() < 0) return Fail(FtpFailure::LocalFile, ftptext::kCannotOpen + localPath);

    if (!EnsureType(binary ? 'I' : 'A') || !OpenData() || !StartDataTransfer("RETR " + remoteName)) return false;

    std::string pending;
    pending.reserve(kFileBuffer);
    FromWireLineEnds fromWire;
    std::uint64_t count = 0;
    bool ok = true;
    // Received in large pieces; progress and the cancel flag go by blocks
    // of 4096 bytes within them.
    std::vector<char> buffer(kSendBatch);
    const WaitHooks hooks = Hooks(static_cast<bool>(progress));
    while (ok) {
        std::size_t got = 0;
        const StreamStatus s = data_.Read(buffer.data(), buffer.size(), got, deadline_, hooks);
        if (s == StreamStatus::End) break;
        if (s != StreamStatus::Ok) {
            ok = DataFailed(s);
            break;
        }
        deadline_.Renew();
        for (std::size_t at = 0; at < got && ok; at += kBlockSize) {
            const std::string_view block(buffer.data() + at, std::min(kBlockSize, got - at));
            if (binary)
                pending.append(block);
            else
                fromWire.Convert(block, pending);
            count += block.size();
            ok = StepProgress(count, progress);
        }
        if (ok && pending.size() >= kFileBuffer) {
            if (!WriteFully(part.Fd(), pending)) {
                ok = Fail(FtpFailure::LocalFile, ftptext::kCannotWrite + localPath);
                break;
            }
            pending.clear();
        }
    }
    if (ok) {
        fromWire.Finish(pending);
        // A full disk must not pass for a finished download.
        if (!WriteFully(part.Fd(), pending)) ok = Fail(FtpFailure::LocalFile, ftptext::kCannotWrite + localPath);
    }
    if (!FinishTransfer(ok)) return false;
    return part.Commit() || Fail(FtpFailure::LocalFile, ftptext::kCannotWrite + localPath);
}
