#include "preview/PreviewFile.h"

#include "app/SystemError.h"
#include "editor/Cp932.h"

#include <cerrno>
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
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return Failure(path, errno);
    int error = WriteAll(fd, "\xEF\xBB\xBF");
    if (error == 0) error = WriteAll(fd, text);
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

} // namespace preview
