#include "html/ui/TagInserter.h"

#include "app/SettingsRecord.h"
#include "editor/Cp932.h"
#include "editor/ui/EdCtl.h"
#include "app/CommandIds.h"
#include "html/TagTable.h"
#include "html/ui/ColourCodeDialog.h"
#include "html/ui/PageEditBridge.h"

#include <ctime>

namespace {
constexpr int kFtpKind = 3;
}

void TagInserter::Initialise(SettingsRecord* settings, int kind, int editorId, PageEditBridge* bridge)
{
    settings_ = settings;
    bridge_ = bridge;
    kind_ = kind;
    editorId_ = editorId;
}

void TagInserter::InsertTags(std::string start, std::string end)
{
    if (kind_ == kFtpKind || editorId_ < 0) return;
    if (settings_ && settings_->IS_SMALL) {
        cp932::LowerAsciiInPlace(start);
        cp932::LowerAsciiInPlace(end);
    }
    if (start.empty() && end.empty()) return;
    if (start.empty() || end.empty() || start == end) {
        EdCtl_ReplaceSelection(editorId_, start);
        return;
    }
    std::string selected;
    const bool nothingSelected = EdCtl_GetSelectedText(editorId_, selected) == edctl::kNothingSelected;
    EdCtl_ReplaceSelection(editorId_, start + (nothingSelected ? std::string() : selected) + end);
    if (nothingSelected) {
        int caret = 0, unused = 0;
        EdCtl_GetSelectionOffsets(editorId_, &caret, &unused);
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
    RunCommand(ID_TAG_LINE_BREAK, viewMode);
}

void TagInserter::SetDialogHost(QWidget* parent, DialogRunner run)
{
    dialogParent_ = parent;
    runDialog_ = std::move(run);
}

namespace {
// Commands that open a dialog work where group A of the fixed markup does:
// the source and page-editing tabs of an editing page.
bool DialogCommandEnabled(int viewMode, bool ftpPage) { return !ftpPage && viewMode != 1; }
} // namespace

void TagInserter::OnColourCode(int viewMode)
{
    if (!DialogCommandEnabled(viewMode, kind_ == kFtpKind)) return;
    ColourCodeDialog dialog(dialogParent_);
    const int answer = runDialog_ ? runDialog_(dialog) : dialog.exec();
    if (answer != QDialog::Accepted) return;
    const std::string code = dialog.Result();
    if (viewMode == 0) InsertTags(code, "");
    else if (bridge_) bridge_->PasteHtmlCp932(code);
}

bool TagInserter::RunCommand(int id, int viewMode)
{
    if (id == ID_TAG_COLOR_CODE) {
        OnColourCode(viewMode);
        return true;
    }
    const tagtable::TagCommand* c = tagtable::Find(id);
    if (!c) return false;
    if (!tagtable::Enabled(id, viewMode, kind_ == kFtpKind)) return true;
    std::string start(c->start);
    if (id == ID_TAG_DATE) {
        char text[64];
        const std::time_t now = std::time(nullptr);
        std::strftime(text, sizeof text, std::string(tagtable::DateFormat()).c_str(), std::localtime(&now));
        start = text;
    }
    if (viewMode == 0) {
        InsertTags(start, std::string(c->end));
    } else if (bridge_ && c->pageEdit == tagtable::PageEdit::Command) {
        bridge_->ExecCommand(c->idm, 3, 0);
    } else if (bridge_ && c->pageEdit == tagtable::PageEdit::PasteStart) {
        bridge_->PasteHtmlCp932(start);
    }
    return true;
}

bool TagInserter::UpdateCommand(int id, int viewMode, bool& enabled) const
{
    if (id == ID_TAG_COLOR_CODE) {
        enabled = DialogCommandEnabled(viewMode, kind_ == kFtpKind);
        return true;
    }
    if (!tagtable::Find(id)) return false;
    enabled = tagtable::Enabled(id, viewMode, kind_ == kFtpKind);
    return true;
}
