// Completion in the real QScintilla editor: keys typed as a user types
// them, with a key handler in place that takes Tab and Enter as the page's
// does, so the list must get them first.
#include "check/ui/HtmlCompleter.h"

#include "editor/ui/EditorControl.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

struct Editor {
    explicit Editor(bool lowerCase = true)
    {
        editor.resize(600, 300);
        editor.show();
        // As the page: Tab inserts a tab and Enter a line break of its own.
        editor.SetKeyHandler([this](int key, Qt::KeyboardModifiers) {
            if (key == Qt::Key_Tab) editor.ReplaceSelectionUtf8("\t");
            else if (key == Qt::Key_Return) editor.ReplaceSelectionUtf8("\r\n");
            else return false;
            return true;
        });
        completer = new HtmlCompleter(&editor, [lowerCase] { return lowerCase; }, &editor);
    }
    std::string Text() const { return editor.Utf8Text(); }
    std::string Current() const
    {
        const long length = editor.SendScintilla(QsciScintillaBase::SCI_AUTOCGETCURRENTTEXT, 0UL, static_cast<const char*>(nullptr));
        std::string s(static_cast<std::size_t>(length) + 1, '\0');
        editor.SendScintilla(QsciScintillaBase::SCI_AUTOCGETCURRENTTEXT, 0UL, s.data());
        s.resize(static_cast<std::size_t>(length));
        return s;
    }
    void Type(const char* text, const std::string& before = {})
    {
        if (!before.empty()) {
            editor.SetUtf8Text(before);
            editor.SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
        }
        QTest::keyClicks(&editor, QString::fromUtf8(text));
    }
    EditorControl editor;
    HtmlCompleter* completer;
};

} // namespace

// What the list offers where, and what Tab or Enter makes of it.
TEST(HtmlCompleter, ListsAndWhatTheyInsert)
{
    struct Case {
        const char* before;  // text already there
        const char* typed;   // keys typed
        const char* offered; // the list's choice once typed
        int moves;           // Down presses
        Qt::Key key;         // the key that takes it
        const char* result;
        bool lowerCase;
    } cases[] = {
        {"", "<ta", "table", 0, Qt::Key_Tab, "<table", true},
        {"", "<TA", "table", 0, Qt::Key_Return, "<table", true},
        {"", "<ta", "TABLE", 0, Qt::Key_Tab, "<TABLE", false},
        {"", "<img sr", "src", 0, Qt::Key_Tab, "<img src=\"\"", true},
        {"", "<table bor", "BORDER", 0, Qt::Key_Return, "<table BORDER=\"\"", false},
        {"", "<a href=\"x\" target=\"", "_blank", 1, Qt::Key_Return, "<a href=\"x\" target=\"_self", true},
        {"", "<html lang=\"", "ja", 0, Qt::Key_Down, "", true},
        {"", "<input type=\"ch", "checkbox", 0, Qt::Key_Tab, "<input type=\"checkbox", true},
        {"", "<link rel=\"st", "stylesheet", 0, Qt::Key_Tab, "<link rel=\"stylesheet", true},
        {"", "<meta charset=\"", "UTF-8", 1, Qt::Key_Tab, "<meta charset=\"Shift_JIS", true},
        {"<div><table><tr><td>x", "</", "td", 0, Qt::Key_Return, "<div><table><tr><td>x</td>", true},
        {"<div><p>x</p>", "</", "DIV", 0, Qt::Key_Tab, "<div><p>x</p></DIV>", false},
    };
    for (const Case& c : cases) {
        Editor e(c.lowerCase);
        e.Type(c.typed, c.before);
        ASSERT_TRUE(e.completer->ListShown()) << c.typed;
        EXPECT_EQ(e.Current(), c.offered) << c.typed;
        for (int i = 0; i < c.moves; ++i) QTest::keyClick(&e.editor, Qt::Key_Down);
        if (c.key == Qt::Key_Down) continue; // only what is offered first
        QTest::keyClick(&e.editor, c.key);
        EXPECT_EQ(e.Text(), c.result) << c.typed;
        // After an attribute the caret waits between the quotes.
        if (std::string(c.result).ends_with("=\"\"")) {
            EXPECT_EQ(e.editor.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), static_cast<long>(e.Text().size()) - 1);
        }
    }
}

// Keys the user meant as text stay text: Esc only closes; Enter or Tab on a
// word typed in full, or before anything is typed or chosen, goes to the
// text; a character that matches nothing closes the list and is typed.
TEST(HtmlCompleter, KeysMeantAsTextStayText)
{
    struct Case {
        const char* typed;
        Qt::Key key;
        const char* result;
    } cases[] = {
        {"<ta", Qt::Key_Escape, "<ta"},
        {"<p", Qt::Key_Return, "<p\r\n"},
        {"<table", Qt::Key_Tab, "<table\t"},
        {"<", Qt::Key_Return, "<\r\n"},
    };
    for (const Case& c : cases) {
        Editor e;
        e.Type(c.typed);
        ASSERT_TRUE(e.completer->ListShown()) << c.typed;
        QTest::keyClick(&e.editor, c.key);
        EXPECT_FALSE(e.completer->ListShown()) << c.typed;
        EXPECT_EQ(e.Text(), c.result) << c.typed;
    }
    Editor e;
    e.Type("<ta>");
    EXPECT_FALSE(e.completer->ListShown());
    EXPECT_EQ(e.Text(), "<ta>");
    // A list closed with Esc does not come back at the next letter.
    Editor closed;
    closed.Type("<t");
    QTest::keyClick(&closed.editor, Qt::Key_Escape);
    closed.Type("a");
    EXPECT_FALSE(closed.completer->ListShown());
    // Plain text never opens a list.
    Editor prose;
    prose.Type("a < b and c");
    EXPECT_FALSE(prose.completer->ListShown());
    EXPECT_EQ(prose.Text(), "a < b and c");
}
