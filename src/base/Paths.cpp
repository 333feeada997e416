/*
 * Pure string helpers that split, join and rebase paths on the single separator kSeparator, plus a
 * few calls that ask the file system (stat, mkdir, getcwd, readlink). Folder strings keep their
 * trailing separator by convention: FolderOf returns one, Join and Absolute add one, and
 * RelativeTo tells a folder from a file by it. Nothing here resolves symbolic links, and only
 * RelativeTo collapses "." and "..".
 */
#include "base/Paths.h"

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace paths {

std::string WithTrailingSeparator(std::string_view path)
{
    std::string out(path);
    // An empty path stays empty rather than becoming the root.
    if (!out.empty() && out.back() != kSeparator) out.push_back(kSeparator);
    return out;
}

std::string WithoutTrailingSeparators(std::string_view path)
{
    while (path.size() > 1 && path.back() == kSeparator) path.remove_suffix(1);
    return std::string(path);
}

std::string FolderOf(std::string_view path)
{
    const std::size_t slash = path.rfind(kSeparator);
    if (slash == std::string_view::npos) return {};
    // Keeps the separator: "/a/b.txt" gives "/a/". A bare name has no folder and gives "".
    return std::string(path.substr(0, slash + 1));
}

std::string FileNameOf(std::string_view path)
{
    const std::size_t slash = path.rfind(kSeparator);
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string BaseNameWithoutExtension(std::string_view path)
{
    std::string name = FileNameOf(path);
    const std::size_t dot = name.rfind('.');
    // A dot at position 0 is kept, so ".bashrc" stays whole; "a.tar.gz" gives "a.tar".
    if (dot != std::string::npos && dot != 0) name.erase(dot);
    return name;
}

std::string ExtensionOf(std::string_view path)
{
    const std::string name = FileNameOf(path);
    const std::size_t dot = name.rfind('.');
    // No dot rule applies here, so ".bashrc" gives "bashrc" and "a." gives "".
    if (dot == std::string::npos) return {};
    return name.substr(dot + 1);
}

std::string Join(std::string_view folder, std::string_view name)
{
    // An empty folder means the current one, so the name is returned without a leading separator.
    if (folder.empty()) return std::string(name);
    return WithTrailingSeparator(folder) + std::string(name);
}

std::string Absolute(std::string_view path, std::string_view base)
{
    if (path.empty() || path.front() == kSeparator) return std::string(path);
    // Every leading "./" is dropped, with any separators after it: "././/x" with base "/home"
    // gives "/home/x". ".." is left as it is.
    while (path.size() >= 2 && path[0] == '.' && path[1] == kSeparator) {
        path.remove_prefix(2);
        while (!path.empty() && path.front() == kSeparator) path.remove_prefix(1);
    }
    // "." alone names the base itself, giving the base with its trailing separator.
    if (path == ".") path = {};
    return WithTrailingSeparator(base) + std::string(path);
}

std::string Absolute(std::string_view path)
{
    if (path.empty() || path.front() == kSeparator) return std::string(path);
    char cwd[PATH_MAX];
    // If the working folder cannot be read, the relative path is returned unchanged.
    if (!::getcwd(cwd, sizeof cwd)) return std::string(path);
    return Absolute(path, cwd);
}

bool HasScheme(std::string_view text)
{
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (text.empty() || !letter(text[0])) return false;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ':') return true;
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
    }
    return false;
}

namespace {
// The pieces of an absolute path, "." dropped and ".." taking one back.
std::vector<std::string_view> PiecesOf(std::string_view path)
{
    std::vector<std::string_view> pieces;
    std::size_t pos = 0;
    while (pos <= path.size()) {
        std::size_t next = path.find(kSeparator, pos);
        if (next == std::string_view::npos) next = path.size();
        const std::string_view piece = path.substr(pos, next - pos);
        if (piece == "..") {
            // A ".." at the root has nothing to remove and is dropped.
            if (!pieces.empty()) pieces.pop_back();
        } else if (!piece.empty() && piece != ".") {
            pieces.push_back(piece);
        }
        pos = next + 1;
    }
    return pieces;
}
} // namespace

std::string RelativeTo(std::string_view baseFolder, std::string_view path)
{
    // Only two absolute paths can be compared; otherwise the path is returned unchanged.
    if (path.empty() || path.front() != kSeparator || baseFolder.empty() || baseFolder.front() != kSeparator)
        return std::string(path);
    // The base names a folder; a last piece without "/" after it is a file in
    // it. The pieces point into `baseDir`, which therefore outlives them.
    const std::string baseDir = baseFolder.back() == kSeparator ? std::string(baseFolder) : FolderOf(baseFolder);
    const std::vector<std::string_view> base = PiecesOf(baseDir);
    const std::vector<std::string_view> target = PiecesOf(path);
    std::size_t common = 0;
    while (common < base.size() && common < target.size() && base[common] == target[common]) ++common;
    std::string out;
    for (std::size_t i = common; i < base.size(); ++i) out += "../";
    for (std::size_t i = common; i < target.size(); ++i) {
        out += target[i];
        if (i + 1 < target.size()) out += kSeparator;
    }
    // Equal locations give "./" rather than an empty string.
    if (out.empty()) return "./";
    // A path written with a trailing separator keeps it in the result, so it is still read as a
    // folder.
    const bool folder = path.back() == kSeparator && !target.empty() && common < target.size();
    if (folder || (out.back() != kSeparator && common == target.size())) out += kSeparator;
    return out;
}

bool IsExistingFolder(const std::string& path)
{
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsExistingFile(const std::string& path)
{
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string ExecutablePath()
{
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    // readlink does not add a terminating NUL, so the string is built from the returned length.
    return std::string(buf, static_cast<std::size_t>(n));
}

std::string ExecutableFolder()
{
    return FolderOf(ExecutablePath());
}

bool MakeFolderChain(const std::string& folder)
{
    if (folder.empty()) return false;
    std::string path = WithTrailingSeparator(folder);
    // Starts at 1 so the root itself is never created; each prefix ending at a separator is made
    // in turn.
    for (std::size_t pos = 1; pos < path.size(); ++pos) {
        if (path[pos] != kSeparator) continue;
        const std::string part = path.substr(0, pos);
        if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
    // EEXIST also appears when a prefix is a plain file, so the result is confirmed with stat.
    return IsExistingFolder(folder);
}

bool IsSafeComponent(std::string_view name)
{
    if (name.empty() || name == "." || name == "..") return false;
    // True only for a single name that cannot leave its folder or cut a C string short.
    return name.find(kSeparator) == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

std::vector<std::string> SplitTrimmed(std::string_view text, char sep)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(sep, start);
        std::string_view piece = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        while (!piece.empty() && (piece.front() == ' ' || piece.front() == '\t')) piece.remove_prefix(1);
        while (!piece.empty() && (piece.back() == ' ' || piece.back() == '\t')) piece.remove_suffix(1);
        // Empty pieces are kept, so "a, ,b" with ',' gives "a", "", "b" and empty text gives one
        // empty piece.
        pieces.emplace_back(piece);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return pieces;
}

} // namespace paths
