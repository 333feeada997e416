#include "base/SafeFile.h"

#include "base/Paths.h"
#include "base/SystemError.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace safefile {
namespace {

// "<step>: <path>\n<reason>", the step in the user's words.
std::string Failure(const std::string& what, const std::string& path, int err)
{
    return what + ": " + path + "\n" + SystemErrorText(err);
}

// Follows a chain of symbolic links to the path that really holds the data;
// that path may not exist yet (a dangling link is written through too).
bool ResolveLinks(std::string path, std::string& resolved, std::string& error)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            resolved = path;
            return true;
        }
        char buf[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), buf, sizeof buf - 1);
        if (n < 0) {
            error = Failure("リンク先を読み取れません", path, errno);
            return false;
        }
        std::string target(buf, static_cast<std::size_t>(n));
        path = !target.empty() && target.front() == '/' ? target : paths::FolderOf(path) + target;
    }
    error = Failure("リンク先をたどれません", path, ELOOP);
    return false;
}

std::string TemporaryPrefix(const std::string& target)
{
    return "." + paths::FileNameOf(target) + ".tmp-";
}

std::string TemporaryName(const std::string& target)
{
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    return paths::FolderOf(target) + TemporaryPrefix(target) + std::to_string(::getpid()) + "-"
        + std::to_string(counter++) + "-" + std::to_string(rd() & 0xFFFFFF);
}

bool WriteAll(int fd, std::string_view bytes, int& err)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            return false;
        }
        if (n == 0) {
            err = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Reads "<pid>-<counter>-<random>", the tail of a name made by TemporaryName.
bool ParseTemporaryTail(std::string_view tail, pid_t& pid)
{
    std::size_t fieldStart = 0;
    long long value = 0;
    for (int field = 0; field < 3; ++field) {
        const std::size_t end = field < 2 ? tail.find('-', fieldStart) : tail.size();
        if (end == std::string_view::npos || end == fieldStart || end - fieldStart > 9) return false;
        for (std::size_t i = fieldStart; i < end; ++i) {
            if (tail[i] < '0' || tail[i] > '9') return false;
            if (field == 0) value = value * 10 + (tail[i] - '0');
        }
        fieldStart = end + 1;
    }
    if (value <= 0) return false;
    pid = static_cast<pid_t>(value);
    return true;
}

} // namespace

int RemoveStaleTemporaries(const std::string& target)
{
    const std::string folder = paths::FolderOf(target);
    const std::string prefix = TemporaryPrefix(target);
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name.substr(0, prefix.size()) != prefix) continue;
        pid_t pid = 0;
        if (!ParseTemporaryTail(name.substr(prefix.size()), pid) || pid == ::getpid()) continue;
        // A process that still lives may be saving right now; only the files
        // of processes that are gone (a killed save) are left-overs.
        if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
        const std::string path = folder + std::string(name);
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::unlink(path.c_str()) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

std::string WriteAtomically(const std::string& path, std::string_view bytes, std::optional<mode_t> mode)
{
    if (path.empty()) return "ファイル名がありません。";
    std::string target, error;
    if (!ResolveLinks(path, target, error)) return error;

    std::optional<mode_t> finalMode = mode;
    struct stat st;
    if (::stat(target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return Failure("ファイルではないため置き換えられません", target, EISDIR);
        if (!finalMode) finalMode = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        return Failure("ファイルを調べられません", target, errno);
    }

    // Left-overs of killed saves go first: they may be what fills the disk.
    RemoveStaleTemporaries(target);

    // A known final mode starts from owner-only, so content meant for the owner
    // (the settings file holds passwords) is never readable by others on the way;
    // an unknown one lets the umask decide, as for any new file.
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = TemporaryName(target);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, finalMode ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST) return Failure("一時ファイルを作成できません", target, errno);
    }
    if (fd < 0) return Failure("一時ファイルを作成できません", target, EEXIST);

    auto fail = [&](const std::string& what, int err) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        return Failure(what, target, err);
    };
    int err = 0;
    if (finalMode && ::fchmod(fd, *finalMode) != 0) return fail("属性を設定できません", errno);
    if (!WriteAll(fd, bytes, err)) return fail("書き込めません", err);
    if (::fsync(fd) != 0) return fail("ディスクに書き出せません", errno);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return fail("書き込めません", errno);
    if (::rename(temp.c_str(), target.c_str()) != 0) return fail("ファイルを置き換えられません", errno);

    // Makes the rename itself durable; a folder that cannot be opened or
    // flushed does not undo the finished write.
    const int dir = ::open(paths::FolderOf(target).empty() ? "." : paths::FolderOf(target).c_str(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

} // namespace safefile
