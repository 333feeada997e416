// What a screen reader sees of an EditorControl: its text, caret, selection
// and character places, in characters (code points, as QScintilla counts
// them). Created by Qt's accessibility factory on request; interface thread
// only.
//
// QScintilla's own accessible object turns every caret move into a count of
// the characters from the start of the text, whether or not anything
// listens: on a 5 MB page that is tens of milliseconds per key. This one
// answers through Scintilla's line character index, which it allocates
// only when a question comes, and the editor sends caret events only while
// an assistive technology is active.
#pragma once
#include <QAccessibleWidget>

class EditorControl;

class EditorAccessible : public QAccessibleWidget,
                         public QAccessibleTextInterface,
                         public QAccessibleEditableTextInterface {
public:
    explicit EditorAccessible(EditorControl* editor);
    ~EditorAccessible() override;

    // Makes Qt build this object for every EditorControl. Idempotent.
    static void Install();
    // True while an assistive technology listens; every report below is a
    // no-op otherwise.
    static bool Listening();
    // The caret or the selection of `editor` moved.
    static void ReportSelection(EditorControl& editor);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                             int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                            int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

private:
    EditorControl& Editor() const;
    long Send(unsigned msg, unsigned long w = 0, long l = 0) const;
    // Character offset <-> byte position in the editor's UTF-8 text.
    int OffsetOf(long pos) const;
    long PositionOf(int offset) const;
    // The line or word around a position, as byte positions.
    void Bounds(long pos, QAccessible::TextBoundaryType type, long* start, long* end) const;
    QString Around(long pos, QAccessible::TextBoundaryType type, int* startOffset, int* endOffset) const;

    mutable bool indexed_ = false; // the line character index is allocated
};
