// Builds markup and puts it into the page: wraps the editor's selection in a
// start and an end text, or inserts at the caret. One per page view.
#pragma once
#include <functional>
#include <string>
#include <vector>

struct CommandState;
class Prompt;
class SettingsRecord;
class PageEditBridge;
class QDialog;
class QWidget;

class TagInserter {
public:
    void Initialise(SettingsRecord* settings, int editorId, PageEditBridge* bridge = nullptr);

    // The fixed-markup format and insert commands. True when `id` is one of
    // them (then it ran as the view mode allows).
    bool RunCommand(int id, int viewMode);
    // Whether `id` is one of the inserter's commands (the fixed markup, the
    // dialogs, the paste as HTML and the user tags); `state` then says
    // whether it applies and, for a user tag, what its menu entry reads.
    bool UpdateCommand(int id, int viewMode, CommandState& state) const;
    void SetDocFolder(const std::string& folder) { DocFolder = folder; }

    // Where the command dialogs open: their parent and how they are run
    // (the main frame's ExecDialog, which tests replace).
    using DialogRunner = std::function<int(QDialog&)>;
    void SetDialogHost(QWidget* parent, DialogRunner run);
    // Answers the browse buttons of the link and image dialogs.
    void SetPrompt(Prompt* prompt) { prompt_ = prompt; }

    // "フォントの設定(&F)": dialog 166; on the page-editing tab its choices go
    // to the browser's fontName, fontSize and foreColor commands.
    void OnFont(int viewMode);
    // "表(&H)": dialog 183; the table replaces the selection.
    void OnTable(int viewMode);
    // "リンク(&L)": dialog 168; on the page-editing tab the address goes to
    // the browser's createLink command.
    void OnLink(int viewMode);
    // "画像(&I)": dialog 167; the tag replaces the selection.
    void OnImage(int viewMode);
    // "HTMLに変換して貼り付け(&M)": the clipboard's text as HTML (source tab only).
    void OnPasteAsHtml(int viewMode);
    // Picture files dropped on the source: one "<img>" each, its address
    // relative to the page and its size measured, at the caret. False (and
    // nothing inserted) unless every file is a picture Qt can read.
    bool InsertImageFiles(const std::vector<std::string>& files);
    static bool IsImageFile(const std::string& file);
    // User tag slot 1-20 (source tab only; a free slot does nothing).
    void InsertUserTag(int slot, int viewMode);

    // "カラーコード(&C)": the colour code dialog; its "#rrggbb" goes in at the
    // caret on the source tab and into the page on the page-editing tab.
    void OnColourCode(int viewMode);

    // Texts are code page 932.
    void InsertTags(std::string start, std::string end);
    void InsertTab();
    // "改行(&B)": a line break tag in the source.
    void LineBreak(int viewMode);

    std::string DocFolder;

private:
    SettingsRecord* settings_ = nullptr;
    PageEditBridge* bridge_ = nullptr;
    int editorId_ = -1;
    int RunDialog(QDialog& dialog) const;
    // Where the file dialog of a browse button starts.
    std::string BrowseStart(const std::string& stored) const;

    QWidget* dialogParent_ = nullptr;
    DialogRunner runDialog_;
    Prompt* prompt_ = nullptr;
};
