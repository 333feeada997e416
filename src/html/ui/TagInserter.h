// Builds markup and puts it into the page: wraps the editor's selection in a
// start and an end text, or inserts at the caret. One per page view.
#pragma once
#include <string>

class SettingsRecord;
class PageEditBridge;

class TagInserter {
public:
    void Initialise(SettingsRecord* settings, int kind, int editorId, PageEditBridge* bridge = nullptr);

    // The fixed-markup format and insert commands. True when `id` is one of
    // them (then it ran as the view mode allows).
    bool RunCommand(int id, int viewMode);
    // Whether `id` is one of them; `enabled` then says whether it applies.
    bool UpdateCommand(int id, int viewMode, bool& enabled) const;
    void SetDocFolder(const std::string& folder) { DocFolder = folder; }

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
};
