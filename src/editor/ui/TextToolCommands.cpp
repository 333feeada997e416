/*
 * Runs the kana and width conversions of the selection and the jump to the next stray byte for one
 * editor id, and supplies the status texts. Each edit calls TextChanged, which restarts a 300 ms
 * single-shot timer. When the timer fires, the whole text is counted again, and countChanged goes
 * out only if the stray-byte count moved. The same count enables the jump command, so it can trail
 * the text by that delay.
 */
#include "editor/ui/TextToolCommands.h"

#include "base/CommandIds.h"
#include "base/ui/CommandTarget.h"
#include "editor/PageCodec.h"
#include "editor/TextTools.h"
#include "editor/ui/EdCtl.h"
#include "editor/ui/EditorControl.h"

namespace {

constexpr int kRecountDelayMs = 300;

bool IsKanaCommand(int id) { return id >= ID_EDIT_KANA_1 && id <= ID_EDIT_KANA_6; }

} // namespace

TextToolCommands::TextToolCommands(QObject* parent) : QObject(parent)
{
    recount_.setSingleShot(true);
    recount_.setInterval(kRecountDelayMs);
    // Since TextChanged restarts the timer, a burst of typing costs one recount 300 ms after the
    // last key.
    connect(&recount_, &QTimer::timeout, this, [this] {
        const std::size_t before = strayCount_;
        Recount(EdCtl_GetUnicodeText(editorId_));
        if (strayCount_ != before) emit countChanged();
    });
}

void TextToolCommands::Initialise(int editorId) { editorId_ = editorId; }

bool TextToolCommands::Run(int id, bool sourceTab)
{
    // The command ids this class owns count as handled even when nothing runs, off the source tab
    // or without an editor.
    if (id != ID_EDIT_NEXT_STRAY_BYTE && !IsKanaCommand(id)) return false;
    EditorControl* editor = EdCtl_GetWindow(editorId_);
    if (!sourceTab || !editor) return true;
    if (id == ID_EDIT_NEXT_STRAY_BYTE) {
        JumpToNextStrayByte();
        return true;
    }
    const QByteArray selected = editor->selectedText().toUtf8();
    if (selected.isEmpty()) return true;
    // The six kana ids map in order onto the tool values from 0.
    const std::string converted = texttools::Apply(static_cast<texttools::KanaTool>(id - ID_EDIT_KANA_1),
                                                   std::string_view(selected.constData(), static_cast<std::size_t>(selected.size())));
    // An unchanged result makes no edit.
    if (converted == std::string_view(selected.constData(), static_cast<std::size_t>(selected.size()))) return true;
    // The converted text stays selected, so that another tool can follow.
    const long start = editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
    EdCtl_ReplaceSelectionUnicode(editorId_, converted);
    editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, start, start + static_cast<long>(converted.size()));
    return true;
}

bool TextToolCommands::State(int id, bool sourceTab, CommandState& state) const
{
    if (id == ID_EDIT_NEXT_STRAY_BYTE) {
        state.enabled = sourceTab && strayCount_ > 0;
        return true;
    }
    if (!IsKanaCommand(id)) return false;
    const EditorControl* editor = EdCtl_GetWindow(editorId_);
    state.enabled = sourceTab && editor && editor->hasSelectedText();
    return true;
}

void TextToolCommands::JumpToNextStrayByte()
{
    EditorControl* editor = EdCtl_GetWindow(editorId_);
    const std::string text = EdCtl_GetUnicodeText(editorId_);
    // Scintilla's positions are byte offsets of the same UTF-8 text.
    const long caret = editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
    const std::size_t at = texttools::NextStrayByte(text, static_cast<std::size_t>(caret));
    if (at == std::string::npos) return;
    // Each stray byte is selected as three UTF-8 bytes.
    editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<long>(at), static_cast<long>(at) + 3);
    editor->SendScintilla(QsciScintillaBase::SCI_SCROLLCARET);
}

QString TextToolCommands::CharacterText(int code) const
{
    const EditorControl* editor = EdCtl_GetWindow(editorId_);
    if (!editor) return {};
    const long pos = editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const long length = editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    // At most four bytes are read, one UTF-8 character, clamped at the text end. The zeroed
    // eight-byte buffer leaves room for a terminator, and the text is empty at the very end.
    const long end = std::min(length, pos + 4);
    if (end <= pos) return {};
    char buffer[8] = {};
    editor->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, pos, end, buffer);
    return QString::fromStdString(
        texttools::CharacterStatus(std::string_view(buffer, static_cast<std::size_t>(end - pos)), 0, code));
}

QString TextToolCommands::StrayText() const { return QString::fromStdString(texttools::StrayStatus(strayCount_)); }

void TextToolCommands::TextChanged() { recount_.start(); }

void TextToolCommands::Recount(const std::string& utf8) { strayCount_ = CountStrayBytes(utf8); }
