// Builds markup and puts it into the page: wraps the editor's selection in a
// start and an end text, or inserts at the caret. One per page view.
#pragma once
#include <functional>
#include <string>

class SettingsRecord;
class PageEditBridge;
class QDialog;
class QWidget;

class TagInserter {
public:
    void Initialise(SettingsRecord* settings, int kind, int editorId, PageEditBridge* bridge = nullptr);

    // The fixed-markup format and insert commands. True when `id` is one of
    // them (then it ran as the view mode allows).
    bool RunCommand(int id, int viewMode);
    // Whether `id` is one of them; `enabled` then says whether it applies.
    bool UpdateCommand(int id, int viewMode, bool& enabled) const;
    void SetDocFolder(const std::string& folder) { DocFolder = folder; }

    // Where the command dialogs open: their parent and how they are run
    // (the main frame's ExecDialog, which tests replace).
    using DialogRunner = std::function<int(QDialog&)>;
    void SetDialogHost(QWidget* parent, DialogRunner run);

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
    int kind_ = 0;
    int editorId_ = -1;
    QWidget* dialogParent_ = nullptr;
    DialogRunner runDialog_;
};
