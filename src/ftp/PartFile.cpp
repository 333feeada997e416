/*
 * Handles the local side of a download. A PartFile is made beside the target, filled through Fd
 * (for example with WriteFully) and then committed. The constructor picks an unused hidden name
 * and opens it exclusively; Commit copies the target's mode, closes the file and renames it over
 * the target. The destructor closes and unlinks the file unless Commit kept it.
 */
#include "ftp/PartFile.h"

#include "base/Paths.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

PartFile::PartFile(const std::string& target) : target_(target)
{
    // One counter shared by all threads, together with the process id, keeps the names apart; only
    // EEXIST leads to another attempt, up to 20, and any other error leaves fd_ at -1.
    static std::atomic<unsigned> counter{0};
    const std::string folder = paths::FolderOf(target);
    for (int attempt = 0; attempt < 20 && fd_ < 0; ++attempt) {
        path_ = folder + "." + paths::FileNameOf(target) + ".part-" + std::to_string(::getpid()) + "-"
              + std::to_string(counter++);
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST) break;
    }
}

PartFile::~PartFile()
{
    if (fd_ >= 0) ::close(fd_);
    if (!kept_ && !path_.empty()) ::unlink(path_.c_str());
}

bool PartFile::Commit()
{
    struct stat st;
    // The permission bits are copied only when the target already exists; otherwise the file keeps
    // 0666 minus the umask.
    if (::stat(target_.c_str(), &st) == 0) ::fchmod(fd_, st.st_mode & 07777);
    // A failed close counts as a failed download; kept_ then stays false and the destructor
    // removes the file.
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    if (!closed || ::rename(path_.c_str(), target_.c_str()) != 0) return false;
    kept_ = true;
    return true;
}

bool PrepareDownloadTarget(const std::string& localPath, bool failIfExists)
{
    struct stat st;
    // lstat, so even a dangling link counts as existing.
    if (failIfExists && ::lstat(localPath.c_str(), &st) == 0) return false;
    const std::string folder = paths::FolderOf(localPath);
    if (!folder.empty()) paths::MakeFolderChain(folder);
    return true;
}

bool WriteFully(int fd, std::string_view bytes)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t w = ::write(fd, bytes.data() + written, bytes.size() - written);
        // An interrupted write is retried; a zero-byte write is treated as failure so the loop
        // cannot spin.
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        written += static_cast<std::size_t>(w);
    }
    return true;
}

std::string ResolveTarget(const std::string& path)
{
    struct stat st;
    // Only a symbolic link is resolved; when realpath fails, as for a dangling link, the path
    // itself is returned.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}
