/*
 * Presents an EditorControl to Qt accessibility as editable multi-line text. Offsets count code
 * points through Scintilla's UTF-32 line character index, while Scintilla itself works in byte
 * positions. OffsetOf and PositionOf convert between the two, and every text, selection, boundary
 * and edit method goes through them. Install registers the factory that builds this object for
 * each editor. ReportSelection tells listening clients about caret and selection moves.
 */
#include "editor/ui/EditorAccessible.h"

#include "editor/ui/EditorControl.h"

#include <QAccessible>

#include <algorithm>

namespace {

// Returning nullptr lets Qt fall back to the next class in the object's ancestry.
QAccessibleInterface* MakeEditorAccessible(const QString& className, QObject* object)
{
    // Asked once per class of the object's ancestry, most derived first: the
    // answer for EditorControl comes before QScintilla's for its base.
    if (className != QLatin1String(EditorControl::staticMetaObject.className())) return nullptr;
    auto* editor = qobject_cast<EditorControl*>(object);
    return editor ? new EditorAccessible(editor) : nullptr;
}

} // namespace

// The editor becomes widget(), which Editor() casts back to EditorControl.
EditorAccessible::EditorAccessible(EditorControl* editor) : QAccessibleWidget(editor, QAccessible::EditableText) {}

// The line character index stays with the document: the editor may already
// be gone when Qt drops this object.
EditorAccessible::~EditorAccessible() = default;

void EditorAccessible::Install()
{
    // The lambda runs on the first call only, so the factory is installed once however often
    // Install is called.
    static const bool installed = [] {
        QAccessible::installFactory(MakeEditorAccessible);
        return true;
    }();
    (void)installed;
}

bool EditorAccessible::Listening() { return QAccessible::isActive(); }

void EditorAccessible::ReportSelection(EditorControl& editor)
{
    // With no client listening it returns at once, so no interface or index is created for
    // nothing.
    if (!Listening()) return;
    // The cast fails when some other factory answered for this editor; then nothing is reported.
    auto* self = dynamic_cast<EditorAccessible*>(QAccessible::queryAccessibleInterface(&editor));
    if (!self) return;
    const long anchor = editor.SendScintilla(QsciScintillaBase::SCI_GETANCHOR);
    const long caret = editor.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const int caretOffset = self->OffsetOf(caret);
    // A collapsed selection is reported as a caret move. Otherwise the range is ordered: anchor at
    // offset 8 with caret at 3 reports 3 to 8, with the cursor at 3.
    if (anchor == caret) {
        QAccessibleTextCursorEvent event(&editor, caretOffset);
        QAccessible::updateAccessibility(&event);
        return;
    }
    const int anchorOffset = self->OffsetOf(anchor);
    QAccessibleTextSelectionEvent event(&editor, std::min(anchorOffset, caretOffset),
                                        std::max(anchorOffset, caretOffset));
    event.setCursorPosition(caretOffset);
    QAccessible::updateAccessibility(&event);
}

EditorControl& EditorAccessible::Editor() const { return *static_cast<EditorControl*>(widget()); }

long EditorAccessible::Send(unsigned msg, unsigned long w, long l) const { return Editor().SendScintilla(msg, w, l); }

// Both text interfaces are this object; other types go to the base class.
void* EditorAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State EditorAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    // Editable follows Scintilla's read-only flag, and readOnly is always its opposite.
    s.editable = Send(QsciScintillaBase::SCI_GETREADONLY) == 0;
    s.readOnly = !s.editable;
    s.multiLine = true;
    s.selectableText = true;
    s.focusable = true;
    return s;
}

QString EditorAccessible::text(QAccessible::Text t) const
{
    // Only the Value role gives the whole document; the other roles come from QAccessibleWidget.
    if (t != QAccessible::Value) return QAccessibleWidget::text(t);
    const std::string_view all = Editor().Utf8Range(0, Send(QsciScintillaBase::SCI_GETLENGTH));
    return QString::fromUtf8(all.data(), static_cast<qsizetype>(all.size()));
}

// --- offsets -----------------------------------------------------------------

int EditorAccessible::OffsetOf(long pos) const
{
    // The index is allocated on the first conversion only. The result is the code points before
    // the line start plus the characters from the line start to pos. Example: 20 code points
    // before the line and 5 characters into it gives 25.
    if (!indexed_) {
        // Scintilla keeps the index up to date from here on, a line at a time.
        Send(QsciScintillaBase::SCI_ALLOCATELINECHARACTERINDEX, QsciScintillaBase::SC_LINECHARACTERINDEX_UTF32);
        indexed_ = true;
    }
    const long line = Send(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos));
    const long lineStart = Send(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long before = Send(QsciScintillaBase::SCI_INDEXPOSITIONFROMLINE, static_cast<unsigned long>(line),
                             QsciScintillaBase::SC_LINECHARACTERINDEX_UTF32);
    return static_cast<int>(before
                            + Send(QsciScintillaBase::SCI_COUNTCHARACTERS, static_cast<unsigned long>(lineStart), pos));
}

long EditorAccessible::PositionOf(int offset) const
{
    // Offsets at or below 0 give position 0, and offsets at or past the last character give the
    // length; the rest go through the line found in the index.
    const long length = Send(QsciScintillaBase::SCI_GETLENGTH);
    if (offset <= 0) return 0;
    if (offset >= OffsetOf(length)) return length; // also allocates the index
    const long line = Send(QsciScintillaBase::SCI_LINEFROMINDEXPOSITION, static_cast<unsigned long>(offset),
                           QsciScintillaBase::SC_LINECHARACTERINDEX_UTF32);
    const long lineStart = Send(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long before = Send(QsciScintillaBase::SCI_INDEXPOSITIONFROMLINE, static_cast<unsigned long>(line),
                             QsciScintillaBase::SC_LINECHARACTERINDEX_UTF32);
    // Moves offset - before characters forward from the line start. Example: offset 25 on a line
    // with 20 before gives 5 characters in.
    return Send(QsciScintillaBase::SCI_POSITIONRELATIVE, static_cast<unsigned long>(lineStart), offset - before);
}

int EditorAccessible::characterCount() const { return OffsetOf(Send(QsciScintillaBase::SCI_GETLENGTH)); }

QString EditorAccessible::text(int startOffset, int endOffset) const
{
    const long start = PositionOf(startOffset);
    // An end before the start is raised to the start, so a reversed range gives an empty string.
    const long end = std::max(start, PositionOf(endOffset));
    const std::string_view range = Editor().Utf8Range(start, end);
    return QString::fromUtf8(range.data(), static_cast<qsizetype>(range.size()));
}

// --- caret and selection -----------------------------------------------------

int EditorAccessible::cursorPosition() const { return OffsetOf(Send(QsciScintillaBase::SCI_GETCURRENTPOS)); }

void EditorAccessible::setCursorPosition(int position)
{
    Send(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(PositionOf(position)));
}

int EditorAccessible::selectionCount() const
{
    // Only the main selection is looked at, so the count is 0 or 1.
    return Send(QsciScintillaBase::SCI_GETSELECTIONSTART) != Send(QsciScintillaBase::SCI_GETSELECTIONEND) ? 1 : 0;
}

void EditorAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    // Leaves both outputs 0 for any index but 0, and when nothing is selected.
    if (selectionIndex != 0 || selectionCount() == 0) return;
    *startOffset = OffsetOf(Send(QsciScintillaBase::SCI_GETSELECTIONSTART));
    *endOffset = OffsetOf(Send(QsciScintillaBase::SCI_GETSELECTIONEND));
}

void EditorAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    // Only one selection exists, so any index other than 0 is ignored.
    if (selectionIndex != 0) return;
    // The caret goes to the end offset, as with a selection made by keys.
    Send(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(PositionOf(startOffset)), PositionOf(endOffset));
}

// With a single selection, adding one replaces the current one.
void EditorAccessible::addSelection(int startOffset, int endOffset) { setSelection(0, startOffset, endOffset); }

void EditorAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex != 0) return;
    // The selection collapses onto the caret, which stays where it is.
    Send(QsciScintillaBase::SCI_SETEMPTYSELECTION,
         static_cast<unsigned long>(Send(QsciScintillaBase::SCI_GETCURRENTPOS)));
}

// --- text around an offset ---------------------------------------------------

void EditorAccessible::Bounds(long pos, QAccessible::TextBoundaryType type, long* start, long* end) const
{
    // Bounds are byte positions; the caller converts them to offsets.
    const long length = Send(QsciScintillaBase::SCI_GETLENGTH);
    switch (type) {
    case QAccessible::CharBoundary:
        *start = pos;
        *end = std::min(length, Send(QsciScintillaBase::SCI_POSITIONAFTER, static_cast<unsigned long>(pos)));
        return;
    case QAccessible::WordBoundary:
        *start = Send(QsciScintillaBase::SCI_WORDSTARTPOSITION, static_cast<unsigned long>(pos), 1);
        *end = Send(QsciScintillaBase::SCI_WORDENDPOSITION, static_cast<unsigned long>(pos), 1);
        if (*start == *end) { // between words: the run of blanks or punctuation there
            *start = Send(QsciScintillaBase::SCI_WORDSTARTPOSITION, static_cast<unsigned long>(pos), 0);
            *end = Send(QsciScintillaBase::SCI_WORDENDPOSITION, static_cast<unsigned long>(pos), 0);
        }
        return;
    case QAccessible::NoBoundary:
        *start = 0;
        *end = length;
        return;
    default: { // a line; in a source text sentences and paragraphs are lines too
        const long line = Send(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos));
        *start = Send(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
        const long next = Send(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line + 1));
        *end = next < *start ? length : next; // the last line has no next
        return;
    }
    }
}

QString EditorAccessible::Around(long pos, QAccessible::TextBoundaryType type, int* startOffset,
                                 int* endOffset) const
{
    // Converts the unit's byte bounds to offsets and returns its text.
    long start = 0, end = 0;
    Bounds(pos, type, &start, &end);
    *startOffset = OffsetOf(start);
    *endOffset = OffsetOf(end);
    const std::string_view range = Editor().Utf8Range(start, end);
    return QString::fromUtf8(range.data(), static_cast<qsizetype>(range.size()));
}

QString EditorAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                                       int* endOffset) const
{
    return Around(PositionOf(offset), type, startOffset, endOffset);
}

QString EditorAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                                           int* endOffset) const
{
    *startOffset = *endOffset = -1;
    long start = 0, end = 0;
    Bounds(PositionOf(offset), type, &start, &end);
    // The unit at offset starts the text, so there is nothing before it.
    if (start <= 0) return {};
    // Takes the unit that holds the character just before the current unit starts.
    return Around(Send(QsciScintillaBase::SCI_POSITIONBEFORE, static_cast<unsigned long>(start)), type, startOffset,
                  endOffset);
}

QString EditorAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                                          int* endOffset) const
{
    *startOffset = *endOffset = -1;
    long start = 0, end = 0;
    Bounds(PositionOf(offset), type, &start, &end);
    if (end >= Send(QsciScintillaBase::SCI_GETLENGTH)) return {};
    // The next unit starts where the current one ends.
    return Around(end, type, startOffset, endOffset);
}

QString EditorAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = offset; // the colouring is no text attribute
    return {};
}

// --- places on screen --------------------------------------------------------

QRect EditorAccessible::characterRect(int offset) const
{
    const long pos = PositionOf(offset);
    const long x = Send(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, pos);
    const long y = Send(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, pos);
    const long line = Send(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos));
    const long height = Send(QsciScintillaBase::SCI_TEXTHEIGHT, static_cast<unsigned long>(line));
    const long next = Send(QsciScintillaBase::SCI_POSITIONAFTER, static_cast<unsigned long>(pos));
    long width = Send(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, next) - x;
    // A zero width, or a next character on another line, marks a line end. Its box is the width of
    // a space in the default style.
    if (width <= 0 || Send(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, next) != y) // a line end
        width = Editor().SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH, QsciScintillaBase::STYLE_DEFAULT, " ");
    // Scintilla points are in viewport coordinates; accessibility wants screen coordinates.
    const QPoint topLeft = Editor().viewport()->mapToGlobal(QPoint(static_cast<int>(x), static_cast<int>(y)));
    return {topLeft, QSize(static_cast<int>(width), static_cast<int>(height))};
}

int EditorAccessible::offsetAtPoint(const QPoint& point) const
{
    const QPoint local = Editor().viewport()->mapFromGlobal(point);
    const long pos = Send(QsciScintillaBase::SCI_CHARPOSITIONFROMPOINTCLOSE, static_cast<unsigned long>(local.x()),
                          local.y());
    // The CLOSE variant gives -1 away from any character, and that is passed on as -1.
    return pos < 0 ? -1 : OffsetOf(pos);
}

void EditorAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    // The start is the position that must end up visible; the end is brought in as far as the view
    // allows.
    Send(QsciScintillaBase::SCI_SCROLLRANGE, static_cast<unsigned long>(PositionOf(endIndex)),
         PositionOf(startIndex));
}

// --- edits -------------------------------------------------------------------

void EditorAccessible::deleteText(int startOffset, int endOffset) { replaceText(startOffset, endOffset, QString()); }

void EditorAccessible::insertText(int offset, const QString& text) { replaceText(offset, offset, text); }

// An empty text deletes the range, and insertText passes an empty range. The end is never allowed
// before the start.
void EditorAccessible::replaceText(int startOffset, int endOffset, const QString& text)
{
    const long start = PositionOf(startOffset);
    const long end = std::max(start, PositionOf(endOffset));
    const QByteArray utf8 = text.toUtf8();
    Send(QsciScintillaBase::SCI_SETTARGETRANGE, static_cast<unsigned long>(start), end);
    Editor().SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, static_cast<unsigned long>(utf8.size()),
                           utf8.constData());
}
