/*
 * Turns a file's bytes into the editor's CR LF text, reads files with POSIX calls, finds the first
 * line end and names a page's preview file. ReadFile is the only step here that touches the disk,
 * and LoadFile chains it with ToEditorLines without any code conversion.
 */
#include "editor/PageText.h"

#include "base/Paths.h"
#include "base/SystemError.h"
#include "editor/SaveTransform.h"
#include "preview/PreviewFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pagetext {

std::string ToEditorLines(std::string_view bytes)
{
    std::string text;
    // Each lone CR or LF grows by one byte, and the extra 1/32 leaves room for that; a 3200-byte
    // text reserves 3302 bytes.
    text.reserve(bytes.size() + bytes.size() / 32 + 2);
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    while (p < end) {
        const char* q = p;
        while (q < end && *q != '\r' && *q != '\n') ++q; // a plain loop: find_first_of is far slower here
        text.append(p, static_cast<std::size_t>(q - p));
        if (q == end) break;
        text += "\r\n";
        // A CR followed by an LF is taken as one line end, so "a\rb" becomes "a\r\nb". A text that
        // ends in "\r\n" ends the loop with p at end, and no empty line is added after it.
        p = q + (*q == '\r' && q + 1 < end && q[1] == '\n' ? 2 : 1);
    }
    return text;
}

int DetectLineBreak(std::string_view bytes, int fallback)
{
    const std::size_t end = bytes.find_first_of("\r\n");
    if (end == std::string_view::npos) return fallback;
    if (bytes[end] == '\n') return kBreakLf;
    // A CR as the very last byte counts as a lone CR.
    return end + 1 < bytes.size() && bytes[end + 1] == '\n' ? kBreakCrLf : kBreakCr;
}

bool ReadFile(const std::string& path, std::string& bytes, std::string& error)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = SystemErrorText(errno);
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? SystemErrorText(EISDIR) : SystemErrorText(errno);
        ::close(fd);
        return false;
    }
    bytes.clear();
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buf[1 << 16];
    while (true) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            // A read cut short by a signal is tried again rather than reported as a failure.
            if (errno == EINTR) continue;
            error = SystemErrorText(errno);
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

bool LoadFile(const std::string& path, std::string& text, std::string& error)
{
    std::string bytes;
    if (!ReadFile(path, bytes, error)) return false;
    text = ToEditorLines(bytes);
    return true;
}

PreviewName NamePreviewFile(const std::string& pagePath, const std::string& lastRwDir, const std::string& prefix,
                            int editorId)
{
    std::string folder;
    // An unsaved page has no path, so its folder is the last folder read from or written to.
    if (pagePath.empty()) folder = lastRwDir;
    else if (paths::IsExistingFolder(pagePath)) folder = pagePath;
    else folder = paths::FolderOf(pagePath);
    folder = paths::WithTrailingSeparator(folder);
    return {folder, preview::PreviewFileName(folder, prefix, editorId)};
}

} // namespace pagetext
