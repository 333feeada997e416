/*
 * Keeps a table from integer editor ids to EditorControl widgets and turns each id-based call into
 * a call on the widget found there. EdCtl_Create registers a widget and also removes it again when
 * Qt destroys it; EdCtl_Destroy removes it and deletes it. Every other entry point first looks the
 * id up, so an unknown or destroyed id does nothing and returns a neutral value. Callers count
 * lines and offsets from 1; the code subtracts 1 before reaching the widget and adds 1 on the way
 * back.
 */
#include "editor/ui/EdCtl.h"

#include "base/TextCodec.h"
#include "editor/ui/EditorControl.h"
#include "editor/ui/TextMarks.h"

#include <QWidget>

#include <unordered_map>

// Calls with an id that names no editor do nothing and answer 0 (a pointer
// answer is nullptr, a line text ""), like calls on a destroyed control.

namespace {

// A function-local static, so the table is built on first use whatever order other statics start
// up in. It holds raw pointers; deletion happens in EdCtl_Destroy or by the parent widget.
std::unordered_map<int, EditorControl*>& Editors()
{
    static std::unordered_map<int, EditorControl*> editors;
    return editors;
}

// Returns nullptr for an id with no entry; every entry point below uses this as its guard.
EditorControl* Find(int id)
{
    const auto it = Editors().find(id);
    return it == Editors().end() ? nullptr : it->second;
}

// Turns a 1-based offset into a 0-based one, sending 1, 0 and negatives to 0: 5 gives 4, 1 gives
// 0, -3 gives 0.
std::size_t ToOffset(int oneBased)
{
    return oneBased > 1 ? static_cast<std::size_t>(oneBased - 1) : 0;
}

} // namespace

// Needs no setup; the version argument is ignored and the answer is always 0.
int EdCtl_Startup(int)
{
    return 0;
}

int EdCtl_Create(int id, QWidget* parent, int x, int y, int w, int h)
{
    // A second create under a live id returns -1 and leaves the existing editor as it is.
    if (Find(id)) return -1; // ids are never reused while their editor lives
    auto* e = new EditorControl(parent);
    // Each replacement of the document runs ShowStrayBytes on this editor's TextMarks.
    QObject::connect(e, &EditorControl::documentReplaced, TextMarks::Of(*e), &TextMarks::ShowStrayBytes);
    e->setGeometry(x, y, w, h);
    Editors()[id] = e;
    // The parent may delete the editor before EdCtl_Destroy; the id must not dangle then.
    QObject::connect(e, &QObject::destroyed, [id, e] {
        // The entry is erased only if it still names this widget, so a newer editor under the same
        // id keeps its entry.
        const auto it = Editors().find(id);
        if (it != Editors().end() && it->second == e) Editors().erase(it);
    });
    // Without a parent the widget stays hidden instead of opening as a window of its own.
    if (parent) e->show();
    return 0;
}

void EdCtl_Destroy(int id)
{
    if (EditorControl* e = Find(id)) {
        // Erasing before the delete means the destroyed handler, which runs inside the delete,
        // finds no entry left.
        Editors().erase(id);
        delete e;
    }
}

void EdCtl_Move(int id, int x, int y, int w, int h)
{
    if (EditorControl* e = Find(id)) e->setGeometry(x, y, w, h);
}

void EdCtl_Show(int id, int show)
{
    if (EditorControl* e = Find(id)) e->setVisible(show != 0);
}

void EdCtl_SetFocus(int id)
{
    if (EditorControl* e = Find(id)) e->setFocus(Qt::OtherFocusReason);
}

void EdCtl_Refresh(int id)
{
    // Addresses are rescanned before repainting so the repaint shows the new scan; the viewport
    // needs its own update because the text is drawn there.
    if (EditorControl* e = Find(id)) {
        e->RescanAddresses();
        e->viewport()->update();
        e->update();
    }
}

EditorControl* EdCtl_GetWindow(int id)
{
    return Find(id);
}

void EdCtl_SetText(int id, const std::string& text)
{
    if (EditorControl* e = Find(id)) e->SetCp932Text(text);
}

void EdCtl_SetUnicodeText(int id, const std::string& utf8)
{
    if (EditorControl* e = Find(id)) e->SetUtf8Text(utf8);
}

std::string EdCtl_GetUnicodeText(int id)
{
    const EditorControl* e = Find(id);
    return e ? e->Utf8Text() : std::string();
}

void EdCtl_ReplaceSelectionUnicode(int id, const std::string& utf8)
{
    if (EditorControl* e = Find(id)) e->ReplaceSelectionUtf8(utf8);
}

int EdCtl_GetTextLength(int id)
{
    const EditorControl* e = Find(id);
    return e ? static_cast<int>(e->Cp932Length()) : 0;
}

std::string EdCtl_GetText(int id)
{
    const EditorControl* e = Find(id);
    return e ? e->Cp932Text() : std::string();
}

void EdCtl_ReplaceSelection(int id, const std::string& text)
{
    if (EditorControl* e = Find(id)) e->ReplaceSelectionCp932(text);
}

void EdCtl_SelectAll(int id)
{
    if (EditorControl* e = Find(id)) e->selectAll(true);
}

int EdCtl_GetSelectedText(int id, std::string& out)
{
    // Cleared first so `out` is empty on every failing return.
    out.clear();
    const EditorControl* e = Find(id);
    if (!e) return edctl::kNothingSelected;
    std::optional<std::string> selected = e->SelectedCp932();
    if (!selected) return edctl::kNothingSelected;
    out = std::move(*selected);
    // On success the answer is the byte count of the code page 932 selection.
    return static_cast<int>(out.size());
}

int EdCtl_GetLineCount(int id)
{
    const EditorControl* e = Find(id);
    return e ? e->lines() : 0;
}

const char* EdCtl_GetLineText(int id, int line)
{
    EditorControl* e = Find(id);
    // The line goes to the widget 0-based; an unknown id gets a string literal, which never
    // dangles.
    return e ? e->BorrowLine(line - 1) : "";
}

int EdCtl_GetLineLength(int id, int line)
{
    const EditorControl* e = Find(id);
    return e ? static_cast<int>(e->LineLengthCp932(line - 1)) : 0;
}

int EdCtl_GetSelection(int id, int* line1, int* col1, int* line2, int* col2)
{
    const EditorControl* e = Find(id);
    if (!e) return 0;
    const long start = e->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
    const long end = e->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
    const OffsetIndex& index = e->Index();
    auto place = [&](long pos, int* line, int* col) {
        const std::size_t offset = e->OffsetFromPosition(pos);
        const std::size_t l = index.LineOfCp932(offset);
        if (line) *line = static_cast<int>(l) + 1;
        if (col) *col = static_cast<int>(offset - index.Cp932LineStart(l)) + 1;
    };
    place(start, line1, col1);
    place(end, line2, col2);
    // An empty selection, where start equals end, reports kOnlyCaret.
    return start == end ? edctl::kOnlyCaret : 0;
}

// Offsets come back 1-based. An unknown id leaves both outputs untouched.
void EdCtl_GetSelectionOffsets(int id, int* start, int* end)
{
    const EditorControl* e = Find(id);
    if (!e) return;
    if (start)
        *start = static_cast<int>(e->OffsetFromPosition(e->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART))) + 1;
    if (end)
        *end = static_cast<int>(e->OffsetFromPosition(e->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND))) + 1;
}

void EdCtl_SetSelectionOffsets(int id, int start, int end)
{
    EditorControl* e = Find(id);
    if (!e) return;
    // The start becomes the anchor and the end becomes the caret, since SCI_SETSEL puts the caret
    // at its second argument.
    const long anchor = e->PositionFromOffset(ToOffset(start));
    const long caret = e->PositionFromOffset(ToOffset(end));
    e->SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(anchor), caret);
}

int EdCtl_GetCaretLine(int id)
{
    const EditorControl* e = Find(id);
    if (!e) return 0;
    // Scintilla counts lines from 0, so the caret's line is raised by 1.
    return static_cast<int>(e->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                             e->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS)))
           + 1;
}

void EdCtl_GoToLine(int id, int line)
{
    EditorControl* e = Find(id);
    if (!e) return;
    // Out-of-range lines are clamped: 0 goes to the first line, and 999 in a 50-line text goes to
    // index 49.
    const int target = std::clamp(line, 1, e->lines()) - 1;
    // The target line is made visible before the caret moves there.
    e->SendScintilla(QsciScintillaBase::SCI_ENSUREVISIBLEENFORCEPOLICY, target);
    e->SendScintilla(QsciScintillaBase::SCI_GOTOLINE, target);
}

void EdCtl_Undo(int id)
{
    if (EditorControl* e = Find(id)) e->UndoEdit();
}

void EdCtl_Redo(int id)
{
    if (EditorControl* e = Find(id)) e->RedoEdit();
}

void EdCtl_Cut(int id)
{
    if (EditorControl* e = Find(id)) e->CutEdit();
}

void EdCtl_Copy(int id)
{
    if (EditorControl* e = Find(id)) e->copy();
}

void EdCtl_Paste(int id)
{
    if (EditorControl* e = Find(id)) e->PasteEdit();
}

bool EdCtl_CanUndo(int id)
{
    const EditorControl* e = Find(id);
    return e && e->isUndoAvailable();
}

bool EdCtl_CanRedo(int id)
{
    const EditorControl* e = Find(id);
    return e && e->isRedoAvailable();
}

void EdCtl_SetLineMark(int id, int line, int set, int)
{
    // The kind argument is ignored.
    if (EditorControl* e = Find(id)) e->SetBookmark(line - 1, set != 0);
}

int EdCtl_IsLineMarked(int id, int line)
{
    const EditorControl* e = Find(id);
    // Parsed as (e && HasBookmark) ? 1 : 0, so an unknown id answers 0.
    return e && e->HasBookmark(line - 1) ? 1 : 0;
}

void EdCtl_ClearEmphasis(int id, int)
{
    if (EditorControl* e = Find(id)) e->ClearEmphasis();
}

void EdCtl_AddEmphasis(int id, const std::string& begin, const std::string* end, int kind, unsigned colour, int extra,
                       int level, int flags)
{
    EditorControl* e = Find(id);
    if (!e) return;
    EditorControl::EmphasisRule rule;
    rule.begin = begin;
    // A null end leaves rule.end at its default.
    if (end) rule.end = *end;
    rule.kind = kind;
    rule.colour = colour;
    rule.extra = extra;
    rule.level = level;
    rule.flags = flags;
    e->AddEmphasis(std::move(rule));
}

void EdCtl_SetColor(int id, int element, unsigned colour, int)
{
    if (EditorControl* e = Find(id)) e->SetElementColour(element, colour);
}

QString EdCtl_FaceName(const std::string& face)
{
    // The stored face is code page 932 like every stored text; a caller that
    // already holds UTF-8 is served too (ASCII names are the same in both).
    return textcodec::IsValidUtf8(face) ? QString::fromStdString(face)
                                        : QString::fromStdString(textcodec::Cp932ToUtf8(face));
}

void EdCtl_SetFont(int id, const std::string& face, int size, int)
{
    EditorControl* e = Find(id);
    if (!e) return;
    e->SetEditorFont(EdCtl_FaceName(face), size);
}

int EdCtl_ChooseFont(int id, std::string& face, int)
{
    EditorControl* e = Find(id);
    // An unknown id answers -1, the same sign as a cancelled choice.
    return e ? e->ChooseFont(face) : -1;
}

void EdCtl_SetMetric(int id, int kind, int value, int)
{
    EditorControl* e = Find(id);
    if (!e) return;
    // Only kinds 1, 2 and 7 act; any other kind is ignored.
    switch (kind) {
    case 1: e->SetRulerVisible(value != 0); break;
    case 2: e->SetLineNumberWidth(value); break;
    case 7: e->SetAddressKinds(value); break;
    default: break;
    }
}

void EdCtl_SetViewOption(int id, int on, int option, int)
{
    EditorControl* e = Find(id);
    // Only option 0, wrapping at the edge, is handled.
    if (e && option == 0) e->SetWrapAtEdge(on != 0);
}

// Accepts the call and changes nothing.
void EdCtl_SetState(int, int)
{
}

void EdCtl_SetKeyHandler(int id, std::function<bool(int key, Qt::KeyboardModifiers mods)> handler)
{
    if (EditorControl* e = Find(id)) e->SetKeyHandler(std::move(handler));
}
