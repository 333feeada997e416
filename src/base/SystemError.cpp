#include "base/SystemError.h"

#include <cerrno>
#include <cstring>

std::string SystemErrorText(int err)
{
    switch (err) {
    case ENOENT: return "ファイルまたはフォルダが見つかりません。";
    case EACCES:
    case EPERM: return "アクセスが拒否されました。";
    case EISDIR: return "ファイルではなくフォルダです。";
    case ENOSPC:
    case EDQUOT: return "ディスクの空き容量が足りません。";
    case EROFS: return "読み取り専用のファイルシステムです。";
    default: break;
    }
    // strerror_r's GNU form may return a static text instead of filling buf.
    char buf[256] = {};
    const char* text = ::strerror_r(err, buf, sizeof buf);
    return text ? std::string(text) : "error " + std::to_string(err);
}
