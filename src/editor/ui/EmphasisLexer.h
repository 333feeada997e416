// The lexer of a page's editor: paints the colouring rules the editor holds
// (EditorControl::EmphasisRules, fed by EdCtl_AddEmphasis) through the
// emphasis::Matcher. Owned by its editor (a child object); interface thread
// only.
//
// It styles only what Scintilla asks for, whole lines from the first unstyled
// one, and keeps in each line's Scintilla line state the multi-line ranges
// (comments) open at its end, so styling can resume at any line. An edit
// leaves everything after it unstyled in Scintilla, so a comment opened or
// closed anywhere recolours the lines below as they come into view. New rules
// restyle the document; colour and font changes only reset the style colours.
#pragma once
#include "editor/Emphasis.h"

#include <Qsci/qscilexercustom.h>

#include <vector>

class EditorControl;

class EmphasisLexer : public QsciLexerCustom {
    Q_OBJECT
public:
    // Puts a lexer on the editor, or returns the one it already has.
    static EmphasisLexer* Install(EditorControl& editor);

    const char* language() const override { return "Tagloom2"; }
    QString description(int style) const override;
    void styleText(int start, int end) override;

    QColor defaultColor(int style) const override;
    QColor defaultPaper(int style) const override;
    QFont defaultFont(int style) const override;

    // The Scintilla style that carries a rule's colour (0 for plain text),
    // by the rule's place in EditorControl::EmphasisRules.
    int StyleOfRule(std::size_t rule);

private:
    explicit EmphasisLexer(EditorControl& editor);
    void OnRulesChanged();
    void Rebuild();
    void ApplyStyleColours();

    EditorControl& editor_;
    emphasis::Matcher matcher_;
    bool dirty_ = true;
    bool rebuildQueued_ = false;
    std::vector<emphasis::Style> styles_;
    std::vector<int> lineStates_;
};
