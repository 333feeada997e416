#include "editor/PageText.h"

#include "app/Paths.h"
#include "preview/PreviewFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pagetext {

std::string ToEditorLines(const std::string& bytes)
{
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 32 + 2);
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t lf = bytes.find('\n', start);
        const bool last = lf == std::string::npos;
        std::size_t end = last ? bytes.size() : lf;
        if (!last && end > start && bytes[end - 1] == '\r') --end;
        text.append(bytes, start, end - start);
        text += "\r\n";
        start = last ? bytes.size() : lf + 1;
    }
    return text;
}

bool LoadFile(const std::string& path, std::string& text, std::string& error)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : std::strerror(errno);
        ::close(fd);
        return false;
    }
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buf[1 << 16];
    while (true) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    text = ToEditorLines(bytes);
    return true;
}

PreviewName NamePreviewFile(const std::string& pagePath, const std::string& lastRwDir, const std::string& prefix,
                            int editorId)
{
    std::string folder;
    if (pagePath.empty()) folder = lastRwDir;
    else if (paths::IsExistingFolder(pagePath)) folder = pagePath;
    else folder = paths::FolderOf(pagePath);
    folder = paths::WithTrailingSeparator(folder);
    return {folder, preview::PreviewFileName(folder, prefix, editorId)};
}

} // namespace pagetext
