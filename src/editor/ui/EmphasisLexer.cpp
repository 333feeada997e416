#include "editor/ui/EmphasisLexer.h"

#include "base/TextCodec.h"
#include "base/ui/ColourValue.h"
#include "editor/ui/EditorControl.h"

#include <QMetaObject>

EmphasisLexer* EmphasisLexer::Install(EditorControl& editor)
{
    if (auto* existing = qobject_cast<EmphasisLexer*>(editor.lexer())) return existing;
    auto* lexer = new EmphasisLexer(editor);
    editor.setLexer(lexer);
    // Style and line-state changes would reach the editor's change handler
    // once per styled piece and per changed line; nobody listens for them.
    editor.SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK,
                         static_cast<unsigned long>(QsciScintillaBase::SC_MODEVENTMASKALL
                                                    & ~(QsciScintillaBase::SC_MOD_CHANGESTYLE
                                                        | QsciScintillaBase::SC_MOD_CHANGELINESTATE)));
    // setLexer puts QScintilla's idea of the default style on the editor;
    // the editor's own font and colours go back on.
    editor.SetEditorFont(editor.RequestedFace(), editor.EditorFont().pointSize());
    return lexer;
}

EmphasisLexer::EmphasisLexer(EditorControl& editor) : QsciLexerCustom(&editor), editor_(editor)
{
    connect(&editor, &EditorControl::emphasisChanged, this, &EmphasisLexer::OnRulesChanged);
    connect(&editor, &EditorControl::lookChanged, this, &EmphasisLexer::ApplyStyleColours);
}

QString EmphasisLexer::description(int) const
{
    // No style is offered for user preferences; the colours come from the rules.
    return QString();
}

QColor EmphasisLexer::defaultColor(int) const
{
    return ColourToQColor(editor_.ElementColour(EditorControl::kText));
}

QColor EmphasisLexer::defaultPaper(int) const
{
    return ColourToQColor(editor_.ElementColour(EditorControl::kBackground));
}

QFont EmphasisLexer::defaultFont(int) const
{
    return editor_.EditorFont();
}

void EmphasisLexer::OnRulesChanged()
{
    dirty_ = true;
    // Everything is unstyled now; Scintilla asks again for what it shows.
    editor_.SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, 0UL);
    // A settings apply adds thousands of rules one by one: build once after them.
    if (rebuildQueued_) return;
    rebuildQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            rebuildQueued_ = false;
            if (dirty_) Rebuild();
            editor_.viewport()->update();
        },
        Qt::QueuedConnection);
}

void EmphasisLexer::Rebuild()
{
    std::vector<emphasis::Rule> rules;
    rules.reserve(editor_.EmphasisRules().size());
    // The editor holds UTF-8; the rules arrive in code page 932.
    for (const EditorControl::EmphasisRule& r : editor_.EmphasisRules()) {
        emphasis::Rule rule{textcodec::Cp932ToUtf8(r.begin), std::nullopt, r.kind, r.colour, r.extra, r.level, r.flags};
        if (r.end) rule.end = textcodec::Cp932ToUtf8(*r.end);
        rules.push_back(std::move(rule));
    }
    matcher_ = emphasis::Matcher(rules, emphasis::Encoding::Utf8);
    dirty_ = false;
    ApplyStyleColours();
}

void EmphasisLexer::ApplyStyleColours()
{
    if (dirty_) return; // the rebuild sets them
    for (const emphasis::Style s : matcher_.Styles())
        editor_.SendScintilla(QsciScintillaBase::SCI_STYLESETFORE, s, static_cast<long>(matcher_.StyleColour(s)));
}

int EmphasisLexer::StyleOfRule(std::size_t rule)
{
    if (dirty_) Rebuild();
    return matcher_.StyleOfRule(rule);
}

void EmphasisLexer::styleText(int start, int end)
{
    if (dirty_) Rebuild();
    using B = QsciScintillaBase;
    EditorControl& e = editor_;
    const long length = e.SendScintilla(B::SCI_GETLENGTH);
    const long lastAsked = std::min<long>(end, length);
    const long firstLine = e.SendScintilla(B::SCI_LINEFROMPOSITION, static_cast<unsigned long>(std::max(0, start)));
    const long from = e.SendScintilla(B::SCI_POSITIONFROMLINE, static_cast<unsigned long>(firstLine));
    if (lastAsked <= from) return;
    // Whole lines, so every line styled gets its state.
    const long lastLine = e.SendScintilla(B::SCI_LINEFROMPOSITION, static_cast<unsigned long>(lastAsked - 1));
    long to = length;
    if (lastLine + 1 < e.SendScintilla(B::SCI_GETLINECOUNT))
        to = e.SendScintilla(B::SCI_POSITIONFROMLINE, static_cast<unsigned long>(lastLine + 1));
    const long count = to - from;
    if (count <= 0) return;

    int state = firstLine > 0 ? static_cast<int>(e.SendScintilla(B::SCI_GETLINESTATE, firstLine - 1)) : 0;
    const auto* text = reinterpret_cast<const char*>(
        e.SendScintilla(B::SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), count));
    if (!text) return;
    e.SendScintilla(B::SCI_STARTSTYLING, static_cast<unsigned long>(from));
    // In pieces of whole lines: a small buffer stays in the cache and a large
    // page needs no second copy of its size.
    constexpr std::size_t kPiece = 64 * 1024;
    const auto total = static_cast<std::size_t>(count);
    long line = firstLine;
    for (std::size_t pos = 0; pos < total;) {
        std::size_t end = std::min(total, pos + kPiece);
        while (end < total && text[end - 1] != '\n' && !(text[end - 1] == '\r' && text[end] != '\n')) ++end;
        const std::string_view piece(text + pos, end - pos);
        styles_.resize(piece.size());
        state = matcher_.StyleLines(piece, state, styles_.data(), &lineStates_);
        e.SendScintilla(B::SCI_SETSTYLINGEX, static_cast<unsigned long>(piece.size()),
                        reinterpret_cast<const char*>(styles_.data()));
        for (const int lineState : lineStates_)
            e.SendScintilla(B::SCI_SETLINESTATE, static_cast<unsigned long>(line++), static_cast<long>(lineState));
        pos = end;
    }
}
