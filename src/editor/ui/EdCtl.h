// The editor control layer: every page's source editor, reached by editor id.
//
// Contract callers rely on: text is code page 932 bytes with CR LF line ends;
// offsets count those bytes from 1; lines and columns count from 1 (columns in
// bytes). QScintilla holds UTF-8 inside and the layer converts at its edge;
// bytes that are not valid code page 932 survive a set and get unchanged.
// The control tells its parent of a text change (kMsgTextChanged, 2024) and
// asks for its context menu (kMsgContextMenu, 2026) through
// EditorControl::parentNotify. Interface thread only.
#pragma once
#include <QString>
#include <Qt>
#include <functional>
#include <string>

class QWidget;
class EditorControl;

namespace edctl {
constexpr int kMsgTextChanged = 2024;
constexpr int kMsgContextMenu = 2026;
constexpr int kNothingSelected = -12; // EdCtl_GetSelectedText
constexpr int kOnlyCaret = -2;        // EdCtl_GetSelection
} // namespace edctl

int EdCtl_Startup(int version);                 // 100; once, before the first create
int EdCtl_Create(int id, QWidget* parent, int x, int y, int w, int h);
void EdCtl_Destroy(int id);
void EdCtl_Move(int id, int x, int y, int w, int h);
void EdCtl_Show(int id, int show);
void EdCtl_SetFocus(int id);
void EdCtl_Refresh(int id);
EditorControl* EdCtl_GetWindow(int id);         // nullptr for an unknown id

void EdCtl_SetText(int id, const std::string& text);
int EdCtl_GetTextLength(int id);                // bytes of the cp932 text
std::string EdCtl_GetText(int id);              // whole text, CR LF
void EdCtl_ReplaceSelection(int id, const std::string& text); // "" deletes
// The text as the editor holds it (UTF-8 with CR LF; bytes that are no
// character travel as U+F700 + byte): what a page in any code loads and saves.
void EdCtl_SetUnicodeText(int id, const std::string& utf8);
std::string EdCtl_GetUnicodeText(int id);
void EdCtl_ReplaceSelectionUnicode(int id, const std::string& utf8);
void EdCtl_SelectAll(int id);
int EdCtl_GetSelectedText(int id, std::string& out); // bytes, or kNothingSelected
int EdCtl_GetLineCount(int id);
const char* EdCtl_GetLineText(int id, int line);     // borrowed; valid until the next call on this id
int EdCtl_GetLineLength(int id, int line);           // bytes without the line end
int EdCtl_GetSelection(int id, int* line1, int* col1, int* line2, int* col2); // kOnlyCaret or 0
void EdCtl_GetSelectionOffsets(int id, int* start, int* end);
void EdCtl_SetSelectionOffsets(int id, int start, int end);   // start == end places the caret
int EdCtl_GetCaretLine(int id);
void EdCtl_GoToLine(int id, int line);

void EdCtl_Undo(int id);
void EdCtl_Redo(int id);
void EdCtl_Cut(int id);
void EdCtl_Copy(int id);
void EdCtl_Paste(int id);
bool EdCtl_CanUndo(int id);
bool EdCtl_CanRedo(int id);

void EdCtl_SetLineMark(int id, int line, int set, int kind);
int EdCtl_IsLineMarked(int id, int line);

// Colouring and look (rules and element numbers documented in EditorControl.h).
void EdCtl_ClearEmphasis(int id, int reserved);
void EdCtl_AddEmphasis(int id, const std::string& begin, const std::string* end, int kind, unsigned colour,
                       int extra, int level, int flags);
void EdCtl_SetColor(int id, int element, unsigned colour, int reserved);
void EdCtl_SetFont(int id, const std::string& face, int size, int reserved);
QString EdCtl_FaceName(const std::string& face); // a stored face (code page 932 or UTF-8) as a name
int EdCtl_ChooseFont(int id, std::string& face, int reserved); // size, negative when cancelled
void EdCtl_SetMetric(int id, int kind, int value, int reserved);
void EdCtl_SetViewOption(int id, int on, int option, int reserved);
void EdCtl_SetState(int id, int state);

// Called on every key press in the editor before the editor handles it;
// returning true consumes the key. One handler per editor (the page view's).
void EdCtl_SetKeyHandler(int id, std::function<bool(int key, Qt::KeyboardModifiers mods)> handler);
