/*
 * Connects the page's menu commands to the editor through the EdCtl_* calls and the search
 * helpers, converting between the dialog's Qt strings and the editor's code page 932 bytes.
 * OpenDialog keeps one dialog at a time, whose findReplace signal feeds OnFindReplace. dialog_ and
 * dialogKind_ are cleared both when the program closes the dialog and when the dialog reports
 * closing. Find next, replace and replace all read the editor's text and selection, let the search
 * helpers decide, then write the result back as a selection or a replacement.
 */
#include "editor/ui/SearchCommands.h"

#include "base/TextCodec.h"
#include "editor/ui/EdCtl.h"
#include "editor/ui/FindReplaceDialog.h"
#include "editor/ui/JumpDialog.h"

using namespace search;

namespace {
QString ToQString(const std::string& cp932)
{
    return QString::fromStdString(textcodec::Cp932ToUtf8(cp932));
}

std::string ToCp932(const QString& text)
{
    return textcodec::Utf8ToCp932(text.toStdString());
}
} // namespace

SearchCommands::SearchCommands(QWidget* dialogParent, int editorId, bool ftpPage, BookmarkSlots& bookmarks)
    : parent_(dialogParent), editorId_(editorId), ftpPage_(ftpPage), bookmarks_(bookmarks)
{
    // askJumpLine is a public member, so another prompt can be put in place of this default.
    askJumpLine = [this] { return CJumpDialog::Ask(parent_); };
}

SearchCommands::~SearchCommands()
{
    CloseDialog();
}

int SearchCommands::DialogKind() const
{
    // The QPointer turns null once the dialog deletes itself, so a kind is reported only while its
    // dialog still exists.
    return dialog_ ? dialogKind_ : kNoDialog;
}

CFindReplaceDialog* SearchCommands::Dialog() const
{
    return dialog_.data();
}

bool SearchCommands::OnSourceTab(int viewMode) const
{
    return editorId_ >= 0 && SourceCommandEnabled(ftpPage_, viewMode);
}

void SearchCommands::OnFind(int viewMode)
{
    // No find dialog on the FTP page or without an editor.
    if (ftpPage_ || editorId_ < 0) return;
    if (viewMode == kViewPageEdit) {
        if (pageEditFind) pageEditFind();
        return;
    }
    OpenDialog(kFindDialog);
}

void SearchCommands::OnReplace()
{
    if (ftpPage_ || editorId_ < 0) return;
    OpenDialog(kReplaceDialog);
}

void SearchCommands::OpenDialog(int kind)
{
    // Asking for the other kind closes the open one first.
    if (DialogKind() == kind) return; // already open: it stays as it is
    CloseDialog();

    std::string selected;
    const bool hasSelection = EdCtl_GetSelectedText(editorId_, selected) != edctl::kNothingSelected;
    const bool findOnly = kind == kFindDialog;
    QString findWhat = hasSelection ? ToQString(selected) : QString();
    // Without a selection, the find dialog gets placeholder text, which it preselects so that
    // typing replaces it. The replace dialog starts empty, with its buttons disabled.
    if (!hasSelection && findOnly) findWhat = QStringLiteral("検索語句");

    auto* dialog = new CFindReplaceDialog(findOnly, findWhat, QString(),
                                          findOnly ? kFindDialogFlags : kReplaceDialogFlags, parent_);
    // The connection's context object is the dialog, so the connection ends when the dialog is
    // deleted.
    QObject::connect(dialog, &CFindReplaceDialog::findReplace, dialog,
                     [this](unsigned flags, const QString& findText, const QString& replaceText) {
                         OnFindReplace(flags, ToCp932(findText), ToCp932(replaceText));
                     });
    dialog_ = dialog;
    dialogKind_ = kind;
    dialog->show();
}

void SearchCommands::CloseDialog()
{
    if (dialog_) {
        // Destroyed by the program, not closed by the user: no closing notification.
        QObject::disconnect(dialog_, nullptr, nullptr, nullptr);
        delete dialog_.data();
    }
    dialog_ = nullptr;
    dialogKind_ = kNoDialog;
}

void SearchCommands::Select(const std::optional<Selection>& selection)
{
    if (!selection) return;
    // No value leaves both the selection and the focus untouched.
    EdCtl_SetSelectionOffsets(editorId_, selection->start, selection->end);
    EdCtl_SetFocus(editorId_);
}

void SearchCommands::OnFindReplace(unsigned flags, const std::string& findWhat, const std::string& replaceWith)
{
    if (flags & FR_DIALOGTERM) {
        // The QPointer would clear by itself once the dialog is deleted, but the kind has to be
        // reset here.
        dialog_ = nullptr; // the dialog deletes itself
        dialogKind_ = kNoDialog;
        return;
    }
    if (editorId_ < 0 || findWhat.empty()) return;
    int start = 0;
    int end = 0;
    // The selection's start is the origin for finding and replacing.
    EdCtl_GetSelectionOffsets(editorId_, &start, &end);

    if (flags & FR_FINDNEXT) {
        Select(FindNext(EdCtl_GetText(editorId_), findWhat, start, flags));
    } else if (flags & FR_REPLACE) {
        std::string text = EdCtl_GetText(editorId_);
        std::optional<std::size_t> replaced;
        // When ReplaceApplies refuses, nothing is replaced and ReplaceFollowUp gets no length, so
        // the command only moves the selection.
        if (ReplaceApplies(text, findWhat, start)) {
            // Replace exactly the bytes that matched: a bare caret or a longer
            // selection starting with the search string must not turn the
            // replacement into an insertion or swallow more text.
            EdCtl_SetSelectionOffsets(editorId_, start, start + static_cast<int>(findWhat.size()));
            EdCtl_ReplaceSelection(editorId_, replaceWith);
            // Reread after the edit, because every byte after the match has shifted by the length
            // difference; replacing "abc" with "xy" moves them back by one.
            text = EdCtl_GetText(editorId_);
            replaced = replaceWith.size();
        }
        Select(ReplaceFollowUp(text, findWhat, start, replaced));
    } else if (flags & FR_REPLACEALL) {
        // ReplaceAll works on a copy of the text; result.text is the whole new text.
        const ReplaceAllResult result = ReplaceAll(EdCtl_GetText(editorId_), findWhat, replaceWith);
        // One edit over the whole text, so one undo step takes it all back.
        EdCtl_SelectAll(editorId_);
        EdCtl_ReplaceSelection(editorId_, result.text);
    }
}

void SearchCommands::OnJump(int viewMode)
{
    if (!OnSourceTab(viewMode) || !askJumpLine) return;
    const std::optional<QString> text = askJumpLine();
    if (!text) return;
    // Text that JumpLine rejects leaves the caret where it is.
    if (const std::optional<int> line = JumpLine(text->toStdString())) EdCtl_GoToLine(editorId_, *line);
}

void SearchCommands::OnSetBookmark(int k, int viewMode)
{
    if (!OnSourceTab(viewMode)) return;
    const int line = EdCtl_GetCaretLine(editorId_);
    // The line's current mark state goes into SetBookmark, whose changes list the lines that gain
    // or lose a mark.
    const bool marked = EdCtl_IsLineMarked(editorId_, line) != 0;
    for (const MarkChange& change : SetBookmark(bookmarks_, k, line, marked))
        EdCtl_SetLineMark(editorId_, change.line, change.set ? 1 : 0, 1);
}

void SearchCommands::OnGoToBookmark(int k, int viewMode)
{
    if (!OnSourceTab(viewMode)) return;
    // An empty slot does nothing.
    if (const std::optional<int> line = BookmarkLine(bookmarks_, k)) EdCtl_GoToLine(editorId_, *line);
}

bool SearchCommands::FindEnabled(int viewMode) const
{
    return search::FindEnabled(ftpPage_, viewMode);
}

bool SearchCommands::ReplaceEnabled(int viewMode) const
{
    return SourceCommandEnabled(ftpPage_, viewMode);
}

bool SearchCommands::GoToBookmarkEnabled(int k, int viewMode) const
{
    return search::GoToBookmarkEnabled(ftpPage_, viewMode, bookmarks_, k);
}
