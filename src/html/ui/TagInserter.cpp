#include "html/ui/TagInserter.h"

#include "app/SettingsRecord.h"
#include "editor/Cp932.h"
#include "editor/ui/EdCtl.h"

namespace {
constexpr int kFtpKind = 3;
}

void TagInserter::Initialise(SettingsRecord* settings, int kind, int editorId)
{
    settings_ = settings;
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
    if (viewMode != 0) return;
    InsertTags("<br>", "");
}
