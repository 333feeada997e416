#include "check/FolderCheck.h"

#include "base/Ascii.h"
#include "base/Paths.h"
#include "editor/PageCodec.h"
#include "editor/PageText.h"
#include "editor/SiteConvert.h"

namespace htmlcheck {

namespace {

bool IsPage(const std::string& path)
{
    const std::string ext = ascii::Lowered(paths::ExtensionOf(path));
    return ext == "html" || ext == "htm" || ext == "shtml" || ext == "xhtml";
}

} // namespace

std::vector<FileMessage> CheckFolder(const std::string& folder, int nkfState, const std::atomic<bool>* cancel)
{
    std::vector<std::string> missing;
    std::vector<FileMessage> out;
    for (const std::string& path : siteconvert::CollectPages({folder}, missing)) {
        // The flag is polled only between files, so a cancel takes effect once the current page's
        // check has ended.
        if (cancel && cancel->load()) break;
        // The extension is lowered before comparing, so ".HTML" counts as a page.
        if (!IsPage(path)) continue;
        std::string bytes, error;
        if (!pagetext::ReadFile(path, bytes, error)) {
            out.push_back({path, Message{Level::Error, 1, 1, 0, "読み込めませんでした: " + error}});
            continue;
        }
        const DecodedPage page = DecodePage(bytes, PageFormat{}, nkfState);
        for (Message& m : Check(page.utf8, DoctypeOfPage(page.utf8))) out.push_back({path, std::move(m)});
    }
    for (const std::string& name : missing)
        out.push_back({name, Message{Level::Error, 1, 1, 0, "フォルダが見つかりません"}});
    return out;
}

std::string Place(const FileMessage& m)
{
    return m.path + ":" + std::to_string(m.message.line) + ":" + std::to_string(m.message.column);
}

} // namespace htmlcheck
