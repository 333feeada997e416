#include "editor/ui/EditPage.h"

#include "app/Prompt.h"
#include "app/SafeFile.h"
#include "app/SettingsRecord.h"
#include "editor/PageText.h"
#include "editor/SaveTransform.h"
#include "editor/ui/EdCtl.h"
#include "preview/PreviewFile.h"

#include <cstdio>

namespace {
constexpr int kOpenFile = 2;
constexpr int kFtpKind = 3;
} // namespace

void EditPage::NamePreview(const std::string& path)
{
    const pagetext::PreviewName name =
        pagetext::NamePreviewFile(path, Settings.LAST_RWDIR, Settings.PREVIEW_NAME, EditorId);
    TempPath = name.path;
    Settings.LAST_RWDIR = name.folder;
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
    const std::string error = preview::WritePreviewFile(TempPath, cp932Text);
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
    if (!TempPath.empty()) std::remove(TempPath.c_str());
}

void EditPage::MoveTo(const std::string& path)
{
    DeletePreview();
    NamePreview(path);
    FilePath = path;
    Settings.AddRecentFile(path);
}
