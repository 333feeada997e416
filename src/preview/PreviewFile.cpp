#include "preview/PreviewFile.h"

#include "base/SystemError.h"
#include "base/Cp932.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace preview {

namespace {

bool HasLoneLf(const std::string& text)
{
    for (const char* p = text.data(); (p = static_cast<const char*>(std::memchr(p, '\n', text.data() + text.size() - p)));
         ++p)
        if (p == text.data() || p[-1] != '\r') return true;
    return false;
}

std::string WithCrLf(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 32);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += "\r\n";
            ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

// Where a tag that starts at `pos` of the lowered text ends (one past its
// '>'), when the name there is exactly `name`; npos otherwise.
std::size_t TagEnd(const std::string& lowered, std::size_t pos, std::string_view name)
{
    if (lowered.compare(pos + 1, name.size(), name) != 0) return std::string::npos;
    const std::size_t after = pos + 1 + name.size();
    if (after >= lowered.size()) return std::string::npos;
    const char c = lowered[after];
    if (c != '>' && c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '/') return std::string::npos;
    const std::size_t close = lowered.find('>', after);
    return close == std::string::npos ? std::string::npos : close + 1;
}

// The end of the first tag called `name` in the lowered text, or npos.
std::size_t FirstTagEnd(const std::string& lowered, std::string_view name)
{
    for (std::size_t pos = lowered.find('<'); pos != std::string::npos; pos = lowered.find('<', pos + 1)) {
        const std::size_t end = TagEnd(lowered, pos, name);
        if (end != std::string::npos) return end;
    }
    return std::string::npos;
}

// A file URL for a local folder: every byte but the unreserved ones and "/"
// percent-encoded, so the address is plain ASCII and safe in an attribute.
std::string FolderUrl(const std::string& folder)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (const unsigned char c : folder) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
            || c == '_' || c == '~' || c == '/') {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

// 0 or the errno of the failed write.
int WriteAll(int fd, std::string_view bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<size_t>(n);
    }
    return 0;
}

std::string Failure(const std::string& path, int error)
{
    return "プレビューファイルを書き込めません。\n" + path + "\n" + SystemErrorText(error);
}

} // namespace

std::string WritePreviewFile(const std::string& path, const std::string& utf8Text)
{
    // The editor's text is CR LF throughout: only a lone LF needs the copy.
    std::string converted;
    if (HasLoneLf(utf8Text)) converted = WithCrLf(utf8Text);
    const std::string& text = converted.empty() ? utf8Text : converted;
    // Written over in place and cut to the new length afterwards, not
    // truncated to nothing first: on ext4 a file emptied and written again
    // is pushed to the disk when closed, and the next emptying waits for
    // that write to end, a disk round trip on every keystroke of live
    // preview.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return Failure(path, errno);
    constexpr std::string_view kMark = "\xEF\xBB\xBF";
    int error = WriteAll(fd, kMark);
    if (error == 0) error = WriteAll(fd, text);
    if (error == 0 && ::ftruncate(fd, static_cast<off_t>(kMark.size() + text.size())) != 0) error = errno;
    if (error != 0) {
        ::close(fd);
        return Failure(path, error);
    }
    if (::close(fd) != 0) return Failure(path, errno);
    return {};
}

bool DeclaresCharset(std::string_view page)
{
    if (page.substr(0, 3) == "\xEF\xBB\xBF" || page.substr(0, 2) == "\xFF\xFE" || page.substr(0, 2) == "\xFE\xFF")
        return true;
    std::string head(page.substr(0, 8192));
    cp932::LowerAsciiInPlace(head);
    const size_t body = head.find("<body");
    const size_t charset = head.find("charset");
    return charset != std::string::npos && (body == std::string::npos || charset < body);
}

std::string PreviewFileName(const std::string& folder, const std::string& prefix, int number)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04d", number);
    return folder + prefix + digits + ".html";
}

int ClaimPreviewFile(const std::string& folder, const std::string& prefix, int first, std::string& path)
{
    // Bounded, so a folder full of such names ends in an error, not a hang.
    for (int number = first; number < first + 10000; ++number) {
        const std::string candidate = PreviewFileName(folder, prefix, number);
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            path = candidate;
            return 0;
        }
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

std::string WithBaseHref(const std::string& pageText, const std::string& pageFolder)
{
    std::string lowered = pageText;
    cp932::LowerAsciiInPlace(lowered);
    if (FirstTagEnd(lowered, "base") != std::string::npos) return pageText;
    std::size_t at = FirstTagEnd(lowered, "head");
    if (at == std::string::npos) at = FirstTagEnd(lowered, "html");
    if (at == std::string::npos) {
        // Nothing may stand before a doctype, or the page falls into quirks mode.
        std::size_t start = lowered.find_first_not_of(" \t\r\n");
        at = 0;
        if (start != std::string::npos && lowered.compare(start, 9, "<!doctype") == 0) {
            const std::size_t close = lowered.find('>', start);
            if (close != std::string::npos) at = close + 1;
        }
    }
    std::string base = "<base href=\"" + FolderUrl(pageFolder) + "\" " + kPreviewBaseMarker + "=\"\">";
    return pageText.substr(0, at) + base + pageText.substr(at);
}

} // namespace preview
