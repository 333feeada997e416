// The editing page's command and menu-state handlers.
#include "page/ui/EditingContent.h"

#include "base/CommandIds.h"
#include "base/Prompt.h"
#include "base/SettingsRecord.h"
#include "editor/CharCodeRules.h"
#include "check/ui/SourceChecks.h"
#include "editor/ui/EditorSettingsApply.h"
#include "preview/ui/PagePanes.h"

// Each id in a bookmark range becomes a slot number by its offset from the first id of that range,
// so ID_BOOKMARK_SET1 is slot 0. Any id this method recognises counts as handled, even when the
// search side does nothing with it.
bool EditingContent::OnSearchCommand(int id)
{
    // Search exists only once Initialise has run; before then every id falls through to the other
    // handlers.
    if (!Search) return false;
    if (id >= ID_BOOKMARK_SET1 && id <= ID_BOOKMARK_SET5) Search->OnSetBookmark(id - ID_BOOKMARK_SET1, ViewMode);
    else if (id >= ID_BOOKMARK_GO1 && id <= ID_BOOKMARK_GO5) Search->OnGoToBookmark(id - ID_BOOKMARK_GO1, ViewMode);
    else if (id == ID_EDIT_FIND) Search->OnFind(ViewMode);
    else if (id == ID_EDIT_REPLACE) {
        // Replace runs only where the current tab allows it, yet the id is still consumed so no
        // later handler sees it.
        if (Search->ReplaceEnabled(ViewMode)) Search->OnReplace();
    } else if (id == ID_EDIT_JUMP) Search->OnJump(ViewMode);
    else return false;
    return true;
}

bool EditingContent::OnUpdateSearchCommand(int id, CommandState& state)
{
    if (!Search) return false;
    // Setting a bookmark, replacing and jumping share one test, ReplaceEnabled; going to a
    // bookmark depends on that slot.
    if (id >= ID_BOOKMARK_GO1 && id <= ID_BOOKMARK_GO5)
        state.enabled = Search->GoToBookmarkEnabled(id - ID_BOOKMARK_GO1, ViewMode);
    else if ((id >= ID_BOOKMARK_SET1 && id <= ID_BOOKMARK_SET5) || id == ID_EDIT_REPLACE || id == ID_EDIT_JUMP)
        state.enabled = Search->ReplaceEnabled(ViewMode);
    else if (id == ID_EDIT_FIND) state.enabled = Search->FindEnabled(ViewMode);
    else return false;
    return true;
}

bool EditingContent::OnPreviewCommand(int id)
{
    // Without panes, before BuildLayout, the preview commands stay unhandled and reach no further
    // handler here.
    if (!Panes) return false;
    switch (id) {
    case ID_PREVIEW_REFRESH:
        // A manual refresh acts only in split layouts, as its menu state shows; on tab layouts the
        // id is consumed with no effect.
        if (Split()) RefreshPreview(true);
        return true;
    case ID_PAGE_APPLY_EDITOR_SETTINGS:
        if (CanApplyEditorSettings(false, ViewMode))
            ApplyEditorSettings(Page.EditorId, settings_.Editor, settings_.GetSettingFolder());
        return true;
    case ID_PAGE_ENGINE_IE:
        // A full reload, not a patch, so the engine just shown loads the preview file afresh.
        UseGecko = false;
        Panes->ShowEngine(false);
        RefreshPreview();
        return true;
    case ID_PAGE_ENGINE_GECKO:
        if (!settings_.GeckoAvailable) {
            prompt_.Message("Gecko がインストールされていません", PromptIcon::Warning);
            return true;
        }
        // Real-time refresh is switched off both here and in the panes, the copy that decides each
        // refresh on an edit.
        RealTime = false; // the second engine refreshes on Alt+R only
        Panes->RealTime = false;
        UseGecko = true;
        Panes->ShowEngine(true);
        RefreshPreview();
        return true;
    case ID_PAGE_REALTIME:
    case ID_PAGE_ALT_R:
        // The two ids act as one radio pair: ID_PAGE_REALTIME sets real-time on, ID_PAGE_ALT_R
        // sets it off.
        RealTime = id == ID_PAGE_REALTIME;
        Panes->RealTime = RealTime;
        RefreshPreview();
        return true;
    default: return false;
    }
}

bool EditingContent::OnUpdatePreviewCommand(int id, CommandState& state)
{
    // The engine entries' enabled and checked bits all come from one function of layout, tab,
    // engine and refresh mode.
    const preview::EngineMenuState menu = preview::EngineMenu(layout_, ViewMode, UseGecko, RealTime);
    state.checkable = true;
    switch (id) {
    case ID_PAGE_ENGINE_IE: state.enabled = menu.ieEnabled; state.checked = menu.ieChecked; return true;
    case ID_PAGE_ENGINE_GECKO: state.enabled = menu.geckoEnabled; state.checked = menu.geckoChecked; return true;
    case ID_PAGE_REALTIME: state.enabled = menu.realTimeEnabled; state.checked = menu.realTimeChecked; return true;
    case ID_PAGE_ALT_R: state.enabled = menu.altREnabled; state.checked = menu.altRChecked; return true;
    case ID_PAGE_APPLY_EDITOR_SETTINGS:
        state.checkable = false;
        state.enabled = CanApplyEditorSettings(false, ViewMode);
        return true;
    case ID_PREVIEW_REFRESH:
        state.checkable = false;
        state.enabled = Split();
        return true;
    // Checkable is cleared so an id left to other handlers is not marked checkable by this one.
    default: state.checkable = false; return false;
    }
}

bool EditingContent::OnCommand(int id)
{
    // The order decides ownership: the first handler that claims an id ends the search, and the
    // tag inserter and the preview commands only get what none of these took.
    if (Commands.Run(id, ViewMode)) return true;
    if (TextTools.Run(id, ViewMode == preview::kViewSource)) return true;
    if (OnSearchCommand(id)) return true;
    if (OnSaveFormatCommand(id)) return true;
    switch (id) {
    // On the page-editing tab the page as shown is saved: its HTML comes
    // back into the source first.
    case ID_FILE_SAVE:
        // The save waits until the page-editing document is back in the source; if a take is
        // already under way, this request is dropped.
        if (ViewMode != preview::kViewPreview) TakeEditedSource([this] { Save(); });
        return true;
    case ID_FILE_SAVE_AS:
        if (ViewMode != preview::kViewPreview) TakeEditedSource([this] { SaveAs(); });
        return true;
    case ID_FILE_RELOAD_SJIS:
        // The same test as the menu state guards the command, so a shortcut on a disabled entry
        // does nothing.
        if (ReloadAsSjisEnabled(true, false, ViewMode, settings_.NkfState)) ReloadAsSjis();
        return true;
    case ID_TOOL_CHECK_FOLDER:
        if (ViewMode == preview::kViewSource) {
            if (const auto folder = prompt_.ChooseFolder("検証するフォルダを選んでください", Page.Folder))
                Checks->CheckFolder(*folder);
        }
        return true;
    default: return Inserter.RunCommand(id, ViewMode) || OnPreviewCommand(id);
    }
}

// The save code and line end entries show and change the page's own.
bool EditingContent::OnSaveFormatCommand(int id)
{
    // Each id becomes its value by offset from the first id of its group, so ID_CODE_SJIS gives 0
    // and ID_BR_CRLF gives 0.
    if (id >= ID_CODE_SJIS && id <= ID_CODE_UNICODE) Page.SetSaveCode(id - ID_CODE_SJIS);
    else if (id >= ID_BR_CRLF && id <= ID_BR_LF) Page.SetLineBreak(id - ID_BR_CRLF);
    else return false;
    // Menus re-read their checks after the page's format changes.
    emit stateChanged();
    return true;
}

bool EditingContent::OnUpdateSaveFormatCommand(int id, CommandState& state)
{
    if (id >= ID_CODE_SJIS && id <= ID_CODE_UNICODE) {
        const EntryState e = SaveCodeEntryState(id - ID_CODE_SJIS, Page.Format.charaCode, settings_.NkfState);
        state.enabled = e.enabled;
        state.checked = e.checked;
    } else if (id >= ID_BR_CRLF && id <= ID_BR_LF) {
        // Line ends are never disabled: only the check mark is set, and enabled stays as the
        // caller left it.
        state.checked = Page.Format.lineBreak == id - ID_BR_CRLF;
    } else {
        return false;
    }
    state.checkable = true;
    return true;
}

bool EditingContent::OnUpdateCommand(int id, CommandState& state)
{
    if (OnUpdateSearchCommand(id, state)) return true;
    if (OnUpdateSaveFormatCommand(id, state)) return true;
    // Text tools work only on the source tab, so they are told whether it is shown.
    if (TextTools.State(id, ViewMode == preview::kViewSource, state)) return true;
    switch (id) {
    case ID_EDIT_UNDO:
    case ID_EDIT_REDO:
    case ID_EDIT_CUT:
    case ID_EDIT_COPY:
    case ID_EDIT_PASTE:
    case ID_EDIT_DELETE:
    // All the plain editing ids share one enablement from the command router.
    case ID_EDIT_SELECT_ALL: state.enabled = Commands.Enabled(ViewMode); return true;
    case ID_FILE_SAVE:
    case ID_FILE_SAVE_AS: state.enabled = ViewMode != preview::kViewPreview; return true;
    case ID_FILE_RELOAD_SJIS:
        state.enabled = ReloadAsSjisEnabled(true, false, ViewMode, settings_.NkfState);
        return true;
    case ID_TOOL_CHECK_FOLDER: state.enabled = ViewMode == preview::kViewSource; return true;
    default: return Inserter.UpdateCommand(id, ViewMode, state) || OnUpdatePreviewCommand(id, state);
    }
}
