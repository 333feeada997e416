// The seven edit commands of a page (undo, redo, cut, copy, paste, delete,
// select all), sent by view mode: to the editor on the source tab, to the
// page-editing browser on the page-editing tab, nowhere on the preview tab.
// Also holds the page's five bookmark slots. Owned by an editing page.
#pragma once
#include <array>
#include <functional>

class EditCommandRouter {
public:
    // Runs a browser editing command (an IDM_* id) on the page-editing tab.
    using BrowserCommand = std::function<void(int idm)>;

    void Initialise(int editorId, BrowserCommand browser);

    // True when `id` is one of the seven edit commands (then it was run).
    bool Run(int id, int viewMode);
    // Whether the seven edit commands apply in this mode on this page.
    bool Enabled(int viewMode) const;

    std::array<int, 5> Bookmarks{-1, -1, -1, -1, -1};

private:
    int editorId_ = -1;
    BrowserCommand browser_;
};
