// The find, replace, jump and bookmark commands of one page view. Owned by the
// view; it owns the page's open find or replace dialog (at most one) and
// destroys it with itself. It works on the page's editor through EdCtl_* and
// keeps the bookmark lines in the slots the view hands it. Nothing found is
// not reported: the selection rules say where the selection goes instead.
// Interface thread only.
#pragma once
#include "editor/Search.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <string>

class QWidget;
class CFindReplaceDialog;

class SearchCommands {
public:
    // Open dialog kinds.
    static constexpr int kNoDialog = 0;
    static constexpr int kFindDialog = 1;
    static constexpr int kReplaceDialog = 2;

    // `dialogParent`: the view (owner of the dialogs). `editorId`: the page's
    // editor, -1 on the FTP page. `bookmarks`: the page's five slots, which
    // must outlive this object.
    SearchCommands(QWidget* dialogParent, int editorId, bool ftpPage, search::BookmarkSlots& bookmarks);
    ~SearchCommands();
    SearchCommands(const SearchCommands&) = delete;
    SearchCommands& operator=(const SearchCommands&) = delete;

    // "検索(&F)": the find dialog, or in page editing (view mode 2) the
    // browser's own find through `pageEditFind`.
    void OnFind(int viewMode);
    // "置換(&H)": the replace dialog.
    void OnReplace();
    // The dialogs' notification: carries out find next, replace, replace all
    // or closing. Texts are code page 932, as the editor's.
    void OnFindReplace(unsigned flags, const std::string& findWhat, const std::string& replaceWith);
    // "指定行へジャンプ(&J)": asks through `askJumpLine`, then moves the caret.
    void OnJump(int viewMode);
    // Set bookmark k (0..4): toggles it on the caret line or moves it there.
    void OnSetBookmark(int k, int viewMode);
    // Go to bookmark k (0..4).
    void OnGoToBookmark(int k, int viewMode);

    // Menu state of the entries above.
    bool FindEnabled(int viewMode) const;
    bool ReplaceEnabled(int viewMode) const; // also jump, set bookmark, convert-and-paste
    bool GoToBookmarkEnabled(int k, int viewMode) const;

    int DialogKind() const;
    CFindReplaceDialog* Dialog() const;
    const search::BookmarkSlots& Bookmarks() const { return bookmarks_; }

    // Runs the browser's find on the page-editing tab (the view checks that
    // the browser supports and enables it). Unset: find does nothing there.
    std::function<void()> pageEditFind;
    // Asks for the jump line; the edit text (UTF-8) on OK, no value on
    // cancel. Defaults to dialog 158, modal over the view.
    std::function<std::optional<QString>()> askJumpLine;

private:
    void OpenDialog(int kind);
    void CloseDialog();
    void Select(const std::optional<search::Selection>& selection);
    bool OnSourceTab(int viewMode) const;

    QWidget* parent_;
    int editorId_;
    bool ftpPage_;
    search::BookmarkSlots& bookmarks_;
    QPointer<CFindReplaceDialog> dialog_;
    int dialogKind_ = kNoDialog;
};
