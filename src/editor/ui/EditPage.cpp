#include "editor/ui/EditPage.h"

#include "app/Paths.h"
#include "app/Prompt.h"
#include "app/SafeFile.h"
#include "app/SettingsRecord.h"
#include "editor/PageText.h"
#include "editor/SaveTransform.h"
#include "editor/ui/EdCtl.h"
#include "preview/PreviewFile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cstdio>
#include <sys/stat.h>

namespace {
constexpr int kOpenFile = 2;
constexpr int kFtpKind = 3;
} // namespace

void EditPage::NamePreview(const std::string& path)
{
    pagetext::PreviewName name =
        pagetext::NamePreviewFile(path, Settings.LAST_RWDIR, Settings.PREVIEW_NAME, EditorId);
    // The browsers and a <base> need the folder as it is, not as seen from
    // wherever the program was started.
    if (name.folder.empty() || name.folder.front() != '/')
        name.folder = QFile::encodeName(QDir::cleanPath(QDir::current().absoluteFilePath(QFile::decodeName(
                                            QByteArray::fromStdString(name.folder)))))
                          .toStdString()
                      + "/";
    name.path = preview::PreviewFileName(name.folder, Settings.PREVIEW_NAME, EditorId);
    Folder = name.folder;
    Settings.LAST_RWDIR = name.folder;
    PreviewAway = false;
    previewMade_ = false;
    TempPath = name.path;
    const int first = EditorId < 0 ? 0 : EditorId;
    std::string claimed;
    if (preview::ClaimPreviewFile(name.folder, Settings.PREVIEW_NAME, first, claimed) != 0) {
        // The page's folder takes no new file: the preview goes to the user's
        // own folder and points back at the page's folder for its links.
        const std::string away = FallbackPreviewFolder();
        if (away.empty() || preview::ClaimPreviewFile(away, Settings.PREVIEW_NAME, first, claimed) != 0) return;
        PreviewAway = true;
    }
    TempPath = claimed;
    previewMade_ = true;
}

std::string EditPage::FallbackPreviewFolder()
{
    for (const auto location : {QStandardPaths::RuntimeLocation, QStandardPaths::GenericCacheLocation}) {
        const QString base = QStandardPaths::writableLocation(location);
        if (base.isEmpty()) continue;
        const std::string folder = QFile::encodeName(QDir::cleanPath(base)).toStdString() + "/tagloom2-preview/";
        if (paths::MakeFolderChain(folder)) {
            ::chmod(folder.c_str(), 0700); // pages may be private
            return folder;
        }
    }
    return {};
}

bool EditPage::Initialise(int kind, int editorId, int openMode, const std::string& path)
{
    Kind = kind;
    EditorId = editorId;
    OpenMode = openMode;
    if (kind == kFtpKind) return true;
    std::string text;
    if (openMode == kOpenFile) {
        std::string error;
        if (!pagetext::LoadFile(path, text, error)) {
            prompt_.Message(path + "\nを開けませんでした。\n" + error, PromptIcon::Error);
            return false;
        }
        EdCtl_SetText(EditorId, text);
        FilePath = path;
        Settings.AddRecentFile(path);
    }
    NamePreview(path);
    WritePreview(text); // the editor holds exactly these bytes now
    return true;
}

bool EditPage::WritePreview()
{
    return WritePreview(EdCtl_GetText(EditorId));
}

bool EditPage::WritePreview(const std::string& cp932Text)
{
    const std::string error =
        preview::WritePreviewFile(TempPath, PreviewAway ? preview::WithBaseHref(cp932Text, Folder) : cp932Text);
    if (error.empty()) {
        previewFailureShown_ = false;
        return true;
    }
    // One message per run of failures: typing must not raise a box per key.
    if (!previewFailureShown_) prompt_.Message(error, PromptIcon::Warning);
    previewFailureShown_ = true;
    return false;
}

bool EditPage::WriteFile(const std::string& path)
{
    const std::string bytes =
        BuildSaveBytes(EdCtl_GetText(EditorId), Settings.CHARA_CODE, Settings.BR_MODE, Settings.NkfState);
    const std::string error = safefile::WriteAtomically(path, bytes, std::nullopt);
    if (error.empty()) return true;
    prompt_.Message(path + "\nを保存できませんでした。\n" + error, PromptIcon::Error);
    return false;
}

void EditPage::DeletePreview()
{
    if (previewMade_ && !TempPath.empty()) std::remove(TempPath.c_str());
    previewMade_ = false;
}

void EditPage::MoveTo(const std::string& path)
{
    // Saved over its own preview file: that file is the page now.
    struct stat saved, preview;
    if (::stat(path.c_str(), &saved) == 0 && ::stat(TempPath.c_str(), &preview) == 0 && saved.st_dev == preview.st_dev
        && saved.st_ino == preview.st_ino)
        previewMade_ = false;
    DeletePreview();
    NamePreview(path);
    FilePath = path;
    Settings.AddRecentFile(path);
}
