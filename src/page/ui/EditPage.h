// The page of one editing view: its editor id, its real file and its
// temporary preview file beside it. The text itself lives only in the editor.
// Interface thread only.
#pragma once
#include "editor/FileStamp.h"
#include "editor/PageCodec.h"

#include <functional>
#include <string>

class SettingsRecord;
class Prompt;

class EditPage {
public:
    EditPage(SettingsRecord& settings, Prompt& prompt) : settings_(settings), prompt_(prompt) {}

    // Names the preview file for `path`, loads the file when `openMode` is
    // OpenFile and writes the preview. A file that looks binary opens only
    // after a question. False (after a message, or after No to that
    // question) when there is no page to show: the caller then builds none.
    bool Initialise(int kind, int editorId, int openMode, const std::string& path);

    // Writes the editor text to `path` in the page's code and line end. A
    // read-only file is overwritten only after a question (default No), and
    // keeps its mode. When the page declares another charset, asks first
    // whether to rewrite the declaration (Cancel saves nothing); when the code
    // lacks characters of the text, lists them and asks whether to write them
    // as "&#N;" (No saves nothing). The lines the user left alone keep their
    // bytes (see Origin). False after a message or a No/Cancel; the old file
    // is then untouched.
    bool WriteFile(const std::string& path);

    // Reads FilePath into the editor again (a binary file asks again), and
    // writes the preview. False after a message or No; the text then stays.
    bool Reload();
    // True when another program changed FilePath since the page read or
    // wrote it (a file that is gone is no change).
    bool ChangedOnDisk() const;
    // The user keeps the page's text: the file as it is now is no longer news.
    void KeepDiskChange();

    // Writes the editor text to the preview file. False after a message: the
    // caller skips that refresh, the page stays as it is.
    bool WritePreview();
    // The same with the text already at hand (UTF-8, just loaded).
    bool WritePreview(const std::string& utf8Text);

    // The page's save code and line end, changed through the File menu; the
    // choice also becomes the settings' default for new pages.
    void SetSaveCode(int code);
    void SetLineBreak(int lineBreak);
    // After "SJISで再読み込み(&R)": the page takes the code the text was in.
    void ReloadDetected();

    // After a save under a new name: the old preview file goes, a new one is
    // named beside the new file, and the path joins the recent files.
    void MoveTo(const std::string& path);
    // Deletes the preview file, but only one this page created.
    void DeletePreview();

    // Where a preview goes when the page's folder takes no new file (a
    // read-only folder or medium): the user's runtime folder, else the cache.
    static std::string FallbackPreviewFolder();

    int Kind = 0;
    int EditorId = -1;
    int OpenMode = 0;
    std::string TempPath;
    std::string FilePath;
    PageFormat Format;
    // The page as opened or last saved: a save keeps the bytes of the lines
    // the user left alone. Empty for a new page and after the reload.
    PageOrigin Origin;
    std::size_t OriginStrays = 0; // stray bytes in Origin.utf8 as it was read
    // The page's folder (ends in "/"): where relative links start, the save
    // dialog opens and the preview normally lies.
    std::string Folder;
    // Set when the preview lies elsewhere; it then names Folder in a <base>.
    bool PreviewAway = false;

private:
    void NamePreview(const std::string& path);
    // Reads and decodes `path` into Format and Origin; false after a message
    // or No to the binary question, with the page left as it was.
    bool Read(const std::string& path);
    // The preview file's write; the error message, empty when written.
    // Reads only TempPath, Folder and PreviewAway: any thread.
    std::string WritePreviewFile(const std::string& utf8Text) const;
    // Writes the preview file (of a large text on a second thread) while
    // `meanwhile` runs here; the same result as WritePreview.
    bool WritePreviewWhile(const std::string& utf8Text, const std::function<void()>& meanwhile);
    // The message of a failed write, once per run of failures.
    bool PreviewWritten(const std::string& error);
    bool ConfirmDeclaration(std::string& utf8);
    // Lists the characters the save code lacks with line:column and asks
    // whether to write them as "&#N;"; false cancels the save.
    bool ConfirmUnheld(const std::string& utf8);

    SettingsRecord& settings_;
    Prompt& prompt_;
    bool previewFailureShown_ = false;
    bool previewMade_ = false; // TempPath is a file this page created
    FileStamp stamp_; // the file as last read or written
};
