/*
 * Routes a page view's markup commands and puts their text into the editor or into the
 * page-editing browser. RunCommand sends user-tag ids to InsertUserTag and dialog ids to their
 * handlers. Any other id found in the tag table goes to InsertTags on the source view, or to the
 * bridge on the other views. UpdateCommand answers menu state for the same ids. InsertTags is the
 * common end: it lowercases tag names when the setting asks, then replaces the selection.
 * Initialise must run first, because an editor id below zero makes InsertTags do nothing.
 */
#include "html/ui/TagInserter.h"

#include "base/PageModes.h"
#include "base/SettingsRecord.h"
#include "base/ui/CommandTarget.h"
#include "html/MarkupText.h"
#include "editor/ui/EdCtl.h"
#include "base/CommandIds.h"
#include "base/MenuResources.h"
#include "html/TagTable.h"
#include "html/ui/ColourCodeDialog.h"
#include "html/ui/PageEditBridge.h"

#include <ctime>

void TagInserter::Initialise(SettingsRecord* settings, int editorId, PageEditBridge* bridge)
{
    settings_ = settings;
    bridge_ = bridge;
    editorId_ = editorId;
}

void TagInserter::InsertTags(std::string start, std::string end)
{
    // editorId_ stays -1 until Initialise gives it a real editor.
    if (editorId_ < 0) return;
    // Only tag and attribute names: addresses, values and the user's own
    // text keep their case.
    if (settings_ && settings_->IS_SMALL) {
        start = markup::LowerTagNames(start);
        end = markup::LowerTagNames(end);
    }
    // This test comes after lowering, so two empty texts insert nothing at all.
    if (start.empty() && end.empty()) return;
    // A lone text, or a start equal to the end, replaces the selection once. For example,
    // InsertTab passes a tab and an empty end, so any selection is overwritten by the tab.
    if (start.empty() || end.empty() || start == end) {
        EdCtl_ReplaceSelection(editorId_, start);
        return;
    }
    std::string selected;
    // The selection is read only so it can be kept between the tags; with nothing selected, start
    // and end go in side by side.
    const bool nothingSelected = EdCtl_GetSelectedText(editorId_, selected) == edctl::kNothingSelected;
    EdCtl_ReplaceSelection(editorId_, start + (nothingSelected ? std::string() : selected) + end);
    if (nothingSelected) {
        int caret = 0, unused = 0;
        EdCtl_GetSelectionOffsets(editorId_, &caret, &unused);
        // This assumes the caret lands after the inserted text, so stepping back by the end's
        // length puts it between the tags. Example: "<b>" and "</b>" inserted at offset 10 leave
        // the caret at 17, which moves back to 13.
        const int p = caret - static_cast<int>(end.size());
        EdCtl_SetSelectionOffsets(editorId_, p, p);
    }
}

void TagInserter::InsertTab()
{
    InsertTags("\t", "");
}

void TagInserter::LineBreak(int viewMode)
{
    // Going through RunCommand gives the line break the tag table's enable check and its view-mode
    // handling.
    RunCommand(ID_TAG_LINE_BREAK, viewMode);
}

void TagInserter::SetDialogHost(QWidget* parent, DialogRunner run)
{
    dialogParent_ = parent;
    runDialog_ = std::move(run);
}

int TagInserter::RunDialog(QDialog& dialog) const
{
    // Without a runner, the dialog runs its own modal loop; either way the dialog's result code
    // comes back.
    return runDialog_ ? runDialog_(dialog) : dialog.exec();
}

void TagInserter::OnColourCode(int viewMode)
{
    // A command that is disabled in this view mode opens no dialog at all.
    if (!tagtable::Enabled(ID_TAG_COLOR_CODE, viewMode)) return;
    ColourCodeDialog dialog(dialogParent_);
    if (RunDialog(dialog) != QDialog::Accepted) return;
    const std::string code = dialog.Result();
    // On the source view the code goes in at the caret with no end text. On other views it is
    // pasted through the bridge, and nothing happens when there is no bridge.
    if (viewMode == kViewSource) InsertTags(code, "");
    else if (bridge_) bridge_->PasteHtmlCp932(code);
}

bool TagInserter::RunCommand(int id, int viewMode)
{
    // User-tag ids form one contiguous range: ID_USERTAG_1 is slot 1 and ID_USERTAG_20 is slot 20.
    // InsertUserTag checks the slot again.
    if (id >= ID_USERTAG_1 && id <= ID_USERTAG_20) {
        InsertUserTag(id - ID_USERTAG_1 + 1, viewMode);
        return true;
    }
    switch (id) {
    case ID_TAG_COLOR_CODE: OnColourCode(viewMode); return true;
    case ID_TAG_FONT: OnFont(viewMode); return true;
    case ID_TAG_TABLE: OnTable(viewMode); return true;
    case ID_TAG_LINK: OnLink(viewMode); return true;
    case ID_TAG_IMAGE: OnImage(viewMode); return true;
    case ID_EDIT_PASTE_AS_HTML: OnPasteAsHtml(viewMode); return true;
    default: break;
    }
    const tagtable::TagCommand* c = tagtable::Find(id);
    if (!c) return false;
    // A table command that is disabled still counts as handled, so it is not passed on anywhere
    // else.
    if (!tagtable::Enabled(id, viewMode)) return true;
    std::string start(c->start);
    // The date command drops its table start text and uses the current local time instead,
    // formatted by the table's date format into a 64-byte buffer.
    if (id == ID_TAG_DATE) {
        char text[64];
        const std::time_t now = std::time(nullptr);
        std::strftime(text, sizeof text, std::string(tagtable::DateFormat()).c_str(), std::localtime(&now));
        start = text;
    }
    if (viewMode == kViewSource) {
        InsertTags(start, std::string(c->end));
    } else if (bridge_ && c->pageEdit == tagtable::PageEdit::Command) {
        // Off the source view, a Command entry runs the browser command c->idm and a PasteStart
        // entry pastes the start text. Any other kind does nothing, but the id is still reported
        // as handled.
        bridge_->ExecCommand(c->idm, 3);
    } else if (bridge_ && c->pageEdit == tagtable::PageEdit::PasteStart) {
        bridge_->PasteHtmlCp932(start);
    }
    return true;
}

bool TagInserter::UpdateCommand(int id, int viewMode, CommandState& state) const
{
    if (id >= ID_USERTAG_1 && id <= ID_USERTAG_20) {
        const int slot = id - ID_USERTAG_1 + 1;
        // Without settings there is no tag, so the menu entry reads as unregistered and is
        // disabled.
        const UserTag* tag = settings_ ? &settings_->UserTags[static_cast<std::size_t>(slot - 1)] : nullptr;
        const bool registered = tag && tag->Registered != 0;
        state.text = QString::fromStdString(menus::UserTagMenuText(slot, registered, tag ? tag->Name : std::string()));
        state.enabled = registered && tagtable::Enabled(id, viewMode);
        return true;
    }
    // Dialog and fixed-markup ids are answered by the tag table; ids it does not own are left for
    // other handlers.
    if (!tagtable::Owns(id)) return false;
    state.enabled = tagtable::Enabled(id, viewMode);
    return true;
}
