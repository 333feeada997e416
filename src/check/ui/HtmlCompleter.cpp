#include "check/ui/HtmlCompleter.h"

#include "base/Ascii.h"
#include "editor/ui/EditorControl.h"

#include <QKeyEvent>

using htmlcomplete::Kind;

namespace {

bool Opens(int ch)
{
    return ch == '<' || ch == '/' || ch == ' ' || ch == '"' || ch == '\'' || ch == '=';
}

} // namespace

HtmlCompleter::HtmlCompleter(EditorControl* editor, std::function<bool()> lowerCase, QObject* parent)
    : QObject(parent), editor_(editor), lowerCase_(std::move(lowerCase))
{
    editor_->SendScintilla(QsciScintillaBase::SCI_AUTOCSETIGNORECASE, 1);
    editor_->SendScintilla(QsciScintillaBase::SCI_AUTOCSETAUTOHIDE, 1);
    editor_->SendScintilla(QsciScintillaBase::SCI_AUTOCSETCHOOSESINGLE, 0L);
    editor_->SendScintilla(QsciScintillaBase::SCI_AUTOCSETDROPRESTOFWORD, 0L);
    editor_->SendScintilla(QsciScintillaBase::SCI_AUTOCSETCANCELATSTART, 1);
    editor_->SendScintilla(QsciScintillaBase::SCI_AUTOCSETSEPARATOR, static_cast<long>('\n'));
    editor_->SendScintilla(QsciScintillaBase::SCI_AUTOCSETMAXHEIGHT, 10);
    editor_->installEventFilter(this);
    connect(editor_, &QsciScintillaBase::SCN_CHARADDED, this, &HtmlCompleter::OnCharAdded);
    connect(editor_, &QsciScintillaBase::SCN_AUTOCCOMPLETED, this, &HtmlCompleter::OnCompleted);
}

bool HtmlCompleter::ListShown() const
{
    return editor_->SendScintilla(QsciScintillaBase::SCI_AUTOCACTIVE) != 0;
}

bool HtmlCompleter::ShowAtCaret()
{
    const long caret = editor_->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    // The text before the caret, in place: the buffer's gap sits at the
    // caret while typing, so no copy of a large page is made.
    const auto* text = reinterpret_cast<const char*>(
        editor_->SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER, 0UL, caret));
    const std::string_view before = text ? std::string_view(text, static_cast<std::size_t>(caret)) : std::string_view();
    const htmlcomplete::Context context = htmlcomplete::Analyse(before);
    if (context.kind == Kind::None) return false;
    const std::vector<std::string> choices = htmlcomplete::Choices(context, lowerCase_ ? lowerCase_() : true);
    if (choices.empty()) return false;
    std::string list;
    for (const std::string& c : choices) {
        if (!list.empty()) list += '\n';
        list += c;
    }
    shownKind_ = context.kind;
    navigated_ = false;
    // Names come sorted; values keep the table's order (lang offers ja
    // first), and Scintilla sorts a copy of its own for the typed letters.
    editor_->SendScintilla(QsciScintillaBase::SCI_AUTOCSETORDER, context.kind == Kind::AttributeValue
                                                                     ? QsciScintillaBase::SC_ORDER_CUSTOM
                                                                     : QsciScintillaBase::SC_ORDER_PRESORTED);
    editor_->SendScintilla(QsciScintillaBase::SCI_AUTOCSHOW, static_cast<unsigned long>(context.typed), list.c_str());
    return ListShown();
}

void HtmlCompleter::OnCharAdded(int ch)
{
    if (ListShown()) {
        // The list follows the letters of a name itself; a character that
        // cannot be part of one ("/" after "<", a blank, "=") ends it.
        if (!Opens(ch)) return;
        editor_->SendScintilla(QsciScintillaBase::SCI_AUTOCCANCEL);
    }
    // A list opens where a name or value begins: after "<", "</", a blank
    // in a tag, "=" or a quote, or at the first letter of a word. Further
    // letters do not bring back a list the user closed.
    if (Opens(ch)) {
        ShowAtCaret();
        return;
    }
    if (ch > 0 && ch < 0x80 && TypedWord().size() == 1) ShowAtCaret();
}

std::string HtmlCompleter::TypedWord() const
{
    const long caret = editor_->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const long start = editor_->SendScintilla(QsciScintillaBase::SCI_WORDSTARTPOSITION, caret, 1L);
    std::string word(static_cast<std::size_t>(caret - start), '\0');
    if (caret > start) editor_->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, start, caret, word.data());
    return word;
}

void HtmlCompleter::OnCompleted(const char*, int, int, int)
{
    const long caret = editor_->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const int next = static_cast<int>(editor_->SendScintilla(QsciScintillaBase::SCI_GETCHARAT, caret));
    if (shownKind_ == Kind::CloseTag && next != '>') {
        editor_->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, caret, ">");
        editor_->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, caret + 1);
    } else if (shownKind_ == Kind::AttributeName && next != '=') {
        // name="" with the caret between the quotes, and the values when
        // the table knows some.
        editor_->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, caret, "=\"\"");
        editor_->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, caret + 2);
        shownKind_ = Kind::None;
        QMetaObject::invokeMethod(this, [this] { ShowAtCaret(); }, Qt::QueuedConnection);
        return;
    }
    shownKind_ = Kind::None;
}

bool HtmlCompleter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != editor_ || (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        || !ListShown())
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool take = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Tab;
    const bool move = key->key() == Qt::Key_Up || key->key() == Qt::Key_Down || key->key() == Qt::Key_PageUp
                      || key->key() == Qt::Key_PageDown;
    if (!take && !move && key->key() != Qt::Key_Escape) return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::ShortcutOverride) { // the list's keys, not a window shortcut's
        event->accept();
        return true;
    }
    if (key->key() == Qt::Key_Escape) {
        editor_->SendScintilla(QsciScintillaBase::SCI_AUTOCCANCEL);
        return true;
    }
    if (move) {
        navigated_ = true;
        // Sent straight to the list: the page's own key handling (the
        // caret keys of the split layouts) would move the caret instead.
        const int command = key->key() == Qt::Key_Up     ? QsciScintillaBase::SCI_LINEUP
                            : key->key() == Qt::Key_Down ? QsciScintillaBase::SCI_LINEDOWN
                            : key->key() == Qt::Key_PageUp ? QsciScintillaBase::SCI_PAGEUP
                                                           : QsciScintillaBase::SCI_PAGEDOWN;
        editor_->SendScintilla(command);
        return true;
    }
    // Tab or Enter: a choice that adds nothing to the word typed leaves the
    // key to the text.
    const long start = editor_->SendScintilla(QsciScintillaBase::SCI_AUTOCPOSSTART);
    const long caret = editor_->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    std::string typed(static_cast<std::size_t>(std::max(0L, caret - start)), '\0');
    if (caret > start) editor_->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, start, caret, typed.data());
    const long length = editor_->SendScintilla(QsciScintillaBase::SCI_AUTOCGETCURRENTTEXT, 0UL, static_cast<const char*>(nullptr));
    std::string current(static_cast<std::size_t>(std::max(0L, length)) + 1, '\0');
    editor_->SendScintilla(QsciScintillaBase::SCI_AUTOCGETCURRENTTEXT, 0UL, current.data());
    current.resize(static_cast<std::size_t>(std::max(0L, length)));
    // Nothing typed yet and no choice made with the arrows: the key was
    // meant for the text ("<" then Enter), except where "</" asks for the
    // one element there is to close.
    const bool unchosen = typed.empty() && !navigated_ && shownKind_ != Kind::CloseTag;
    if (editor_->SendScintilla(QsciScintillaBase::SCI_AUTOCGETCURRENT) < 0 || unchosen
        || ascii::EqualNoCase(current, typed)) {
        editor_->SendScintilla(QsciScintillaBase::SCI_AUTOCCANCEL);
        return QObject::eventFilter(watched, event);
    }
    editor_->SendScintilla(QsciScintillaBase::SCI_AUTOCCOMPLETE);
    return true;
}
