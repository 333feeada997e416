#include "page/ui/EditPage.h"

#include "base/Paths.h"
#include "base/Prompt.h"
#include "base/RunBeside.h"
#include "base/SafeFile.h"
#include "base/SettingsRecord.h"
#include "editor/BinaryCheck.h"
#include "editor/CharsetDeclaration.h"
#include "editor/OffsetIndex.h"
#include "editor/PageText.h"
#include "editor/SiteConvert.h"
#include "editor/ui/EdCtl.h"
#include "preview/PreviewFile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int kOpenFile = 2;
// A file without any write permission bit, or one this user may not write.
// The bits are looked at too because root may write anything.
bool IsReadOnlyFile(const std::string& path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0;
}
} // namespace

void EditPage::NamePreview(const std::string& path)
{
    pagetext::PreviewName name =
        pagetext::NamePreviewFile(path, settings_.LAST_RWDIR, settings_.PREVIEW_NAME, EditorId);
    // The browsers and a <base> need the folder as it is, not as seen from
    // wherever the program was started.
    if (name.folder.empty() || name.folder.front() != '/')
        name.folder = QFile::encodeName(QDir::cleanPath(QDir::current().absoluteFilePath(QFile::decodeName(
                                            QByteArray::fromStdString(name.folder)))))
                          .toStdString()
                      + "/";
    name.path = preview::PreviewFileName(name.folder, settings_.PREVIEW_NAME, EditorId);
    Folder = name.folder;
    settings_.LAST_RWDIR = name.folder;
    PreviewAway = false;
    previewMade_ = false;
    TempPath = name.path;
    const int first = EditorId < 0 ? 0 : EditorId;
    std::string claimed;
    if (preview::ClaimPreviewFile(name.folder, settings_.PREVIEW_NAME, first, claimed) != 0) {
        // The page's folder takes no new file: the preview goes to the user's
        // own folder and points back at the page's folder for its links.
        const std::string away = FallbackPreviewFolder();
        if (away.empty() || preview::ClaimPreviewFile(away, settings_.PREVIEW_NAME, first, claimed) != 0) return;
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
    // A new page, and a page that is pure ASCII or has no line end, takes
    // the settings' code and line end.
    Format = PageFormat{settings_.CHARA_CODE, settings_.BR_MODE};
    if (openMode != kOpenFile) {
        NamePreview(path);
        WritePreview(Origin.utf8); // none on a new page
        return true;
    }
    if (!Read(path)) return false;
    FilePath = path;
    settings_.AddRecentFile(path);
    NamePreview(path);
    // The preview file holds the text the editor is given; the two are
    // written side by side.
    WritePreviewWhile(Origin.utf8, [this] { EdCtl_SetUnicodeText(EditorId, Origin.utf8); });
    return true;
}

bool EditPage::Read(const std::string& path)
{
    const PageFormat defaults{settings_.CHARA_CODE, settings_.BR_MODE};
    std::string bytes, error;
    const FileStamp stamp = FileStamp::Of(path);
    if (!pagetext::ReadFile(path, bytes, error)) {
        prompt_.Message(path + "\nを開けませんでした。\n" + error, PromptIcon::Error);
        return false;
    }
    // The look for binary content runs beside the decoding; the question
    // still comes before the editor gets anything, and a No drops the text.
    bool binary = false;
    DecodedPage page;
    runbeside::Run(
        bytes.size(), [&binary, &bytes] { binary = binarycheck::LooksBinary(bytes); },
        [&] { page = DecodePage(bytes, defaults, settings_.NkfState); });
    if (binary && !prompt_.YesNo(path + "\nバイナリファイルのようです。開きますか？")) return false;
    Format = page.format;
    // A save keeps the bytes of every line the user leaves alone, a binary
    // file's included.
    Origin = PageOrigin{std::move(bytes), std::move(page.utf8), Format};
    OriginStrays = page.strays;
    stamp_ = stamp;
    return true;
}

bool EditPage::Reload()
{
    if (FilePath.empty() || !Read(FilePath)) return false;
    WritePreviewWhile(Origin.utf8, [this] { EdCtl_SetUnicodeText(EditorId, Origin.utf8); });
    return true;
}

bool EditPage::ChangedOnDisk() const
{
    return !FilePath.empty() && FileStamp::Of(FilePath).ChangedSince(stamp_);
}

void EditPage::KeepDiskChange()
{
    stamp_ = FileStamp::Of(FilePath);
}

void EditPage::SetSaveCode(int code)
{
    Format.charaCode = code;
    settings_.CHARA_CODE = code;
}

void EditPage::SetLineBreak(int lineBreak)
{
    Format.lineBreak = lineBreak;
    settings_.BR_MODE = lineBreak;
}

void EditPage::ReloadDetected()
{
    // The editor shows a page misread in another code as code page 932
    // characters; their bytes are the page's bytes again.
    // Text that is code page 932 already is replaced by itself, as the
    // command always replaces the whole text.
    const std::string bytes = EdCtl_GetText(EditorId);
    const KanjiSource source = CKanjiConverter::DetectSourceCode(bytes);
    EdCtl_SelectAll(EditorId);
    if (source == KanjiSource::Ascii || source == KanjiSource::Cp932) {
        EdCtl_ReplaceSelectionUnicode(EditorId, EdCtl_GetUnicodeText(EditorId));
        return;
    }
    const DecodedPage page = DecodePage(bytes, Format, settings_.NkfState);
    EdCtl_ReplaceSelectionUnicode(EditorId, page.utf8);
    Origin = PageOrigin();
    Format.charaCode = page.format.charaCode;
    Format.bom = false;
    Format.jisKanaShift = page.format.jisKanaShift;
}

bool EditPage::WritePreview()
{
    return WritePreview(EdCtl_GetUnicodeText(EditorId));
}

std::string EditPage::WritePreviewFile(const std::string& utf8Text) const
{
    // Not one conditional expression: its two sides would make a copy of
    // the whole text even where the text is written as it is.
    if (PreviewAway) return preview::WritePreviewFile(TempPath, preview::WithBaseHref(utf8Text, Folder));
    return preview::WritePreviewFile(TempPath, utf8Text);
}

bool EditPage::WritePreviewWhile(const std::string& utf8Text, const std::function<void()>& meanwhile)
{
    std::string error;
    runbeside::Run(utf8Text.size(), [this, &error, &utf8Text] { error = WritePreviewFile(utf8Text); }, meanwhile);
    return PreviewWritten(error);
}

bool EditPage::WritePreview(const std::string& utf8Text)
{
    return PreviewWritten(WritePreviewFile(utf8Text));
}

bool EditPage::PreviewWritten(const std::string& error)
{
    if (error.empty()) {
        previewFailureShown_ = false;
        return true;
    }
    // One message per run of failures: typing must not raise a box per key.
    if (!previewFailureShown_) prompt_.Message(error, PromptIcon::Warning);
    previewFailureShown_ = true;
    return false;
}

bool EditPage::ConfirmDeclaration(std::string& utf8)
{
    const int code = EffectiveSaveCode(Format.charaCode, settings_.NkfState);
    const std::vector<charsetdecl::Declaration> wrong = charsetdecl::Mismatched(utf8, code);
    if (wrong.empty()) return true;
    const std::string name = charsetdecl::NameOfCode(code);
    const std::string question = "このページは文字コードを「" + wrong.front().name + "」と宣言していますが、「" + name
                                 + "」で保存します。\n宣言を「" + name + "」に書き換えますか？";
    switch (prompt_.YesNoCancel(question)) {
    case PromptAnswer::Cancel: return false;
    case PromptAnswer::No: return true;
    case PromptAnswer::Yes: break;
    }
    // Rewritten in the editor too, one replacement each, from the last one
    // up so that the earlier positions stay valid; the caret keeps its place.
    int selStart = 0, selEnd = 0;
    EdCtl_GetSelectionOffsets(EditorId, &selStart, &selEnd);
    for (auto it = wrong.rbegin(); it != wrong.rend(); ++it) {
        const int at = static_cast<int>(OffsetIndex::Cp932Length(std::string_view(utf8).substr(0, it->pos))) + 1;
        const int delta = static_cast<int>(name.size()) - static_cast<int>(it->length);
        EdCtl_SetSelectionOffsets(EditorId, at, at + static_cast<int>(it->length));
        EdCtl_ReplaceSelection(EditorId, name);
        utf8.replace(it->pos, it->length, name);
        if (selStart > at) selStart += delta;
        if (selEnd > at) selEnd += delta;
    }
    EdCtl_SetSelectionOffsets(EditorId, selStart, selEnd);
    return true;
}

bool EditPage::ConfirmUnheld(const std::string& utf8)
{
    const std::vector<siteconvert::Unheld> unheld = siteconvert::FindUnheld(utf8, Format, settings_.NkfState);
    if (unheld.empty()) return true;
    // The first few, each with its place; a page full of them says how many.
    constexpr std::size_t kListed = 10;
    std::string list;
    for (std::size_t i = 0; i < unheld.size() && i < kListed; ++i) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(unheld[i].c));
        list += std::to_string(unheld[i].line) + ":" + std::to_string(unheld[i].column) + "  " + code + "\n";
    }
    if (unheld.size() > kListed) list += "ほか " + std::to_string(unheld.size() - kListed) + " 個\n";
    const std::string name = charsetdecl::NameOfCode(EffectiveSaveCode(Format.charaCode, settings_.NkfState));
    return prompt_.YesNo("「" + name + "」にない文字があります。\n" + list
                         + "これらを &#N; の形で書いて保存しますか？\n（いいえ: 保存しません）");
}

bool EditPage::WriteFile(const std::string& path)
{
    if (IsReadOnlyFile(path) && !prompt_.YesNoDefaultNo(path + "\n読み取り専用のファイルです。上書きしますか？"))
        return false;
    std::string text = EdCtl_GetUnicodeText(EditorId);
    if (!ConfirmDeclaration(text)) return false;
    std::string bytes = EncodePage(text, Format, settings_.NkfState, Origin);
    if (siteconvert::WroteReferences(text, bytes) && !ConfirmUnheld(text)) return false;
    // The file keeps its own mode, read-only included.
    const std::string error = safefile::WriteAtomically(path, bytes, std::nullopt);
    if (error.empty()) {
        stamp_ = FileStamp::Of(path);
        Origin = PageOrigin{std::move(bytes), std::move(text), Format};
        return true;
    }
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
    settings_.AddRecentFile(path);
}
