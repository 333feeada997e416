// Marks of the editor text that show what plain glyphs would hide: each stray
// byte (U+F7xx) drawn as a boxed "\xNN", and, when the setting asks, a light
// box around each full-width space U+3000. Owned by the editor it is made
// for (a child object); interface thread only; reports nothing.
#pragma once
#include <QObject>

class QsciScintilla;

class TextMarks : public QObject {
    Q_OBJECT
public:
    explicit TextMarks(QsciScintilla& editor);

    void ShowFullWidthSpaces(bool on);
    // Scintilla forgets the stray bytes' look with a new document: the
    // editor's owner calls this again after each.
    void ShowStrayBytes();
    bool FullWidthSpacesShown() const { return fullWidthSpaces_; }

    // The editor of `editorId`'s marks, made on first use.
    static TextMarks* Of(QsciScintilla& editor);

private:
    void MarkVisibleLines();

    QsciScintilla& editor_;
    bool fullWidthSpaces_ = false;
};
