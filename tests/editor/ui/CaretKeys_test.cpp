// The caret keys and the status bar's column on characters the page's code
// page 932 form cannot hold (é, an emoji outside the BMP, a combining mark)
// and half-width kana, in the tab layout and both split layouts alike.
#include "editor/ui/EdCtl.h"
#include "editor/ui/EditorControl.h"
#include "page/ui/EditingContent.h"
#include "page/ui/Tagloom2View.h"
#include "support/ui/AppFixture.h"

#include <QTest>
#include <string>
#include <vector>

namespace {

struct Character {
    const char* name;
    // The pieces a caret move passes one at a time: the editor steps by code
    // point, so a base letter and its combining mark are two.
    std::vector<std::string> steps;
    // Where Ctrl+Right stops in "a" + character + "b c", from its start to
    // after "b ": a letter joins the word, an emoji is a word of its own.
    std::vector<std::string> wordStops;
};

const Character kCharacters[] = {
    {"e-acute", {"\xc3\xa9"}, {"a\xc3\xa9" "b "}},
    {"emoji", {"\xf0\x9f\x98\x80"}, {"a", "a\xf0\x9f\x98\x80", "a\xf0\x9f\x98\x80" "b "}},
    {"half-width kana", {"\xef\xbd\xb1"}, {"a\xef\xbd\xb1" "b "}},
    {"combining acute", {"e", "\xcc\x81"}, {"ae\xcc\x81" "b "}},
};

class CaretKeys : public AppFixture {
protected:
    void Open(int layout, const std::string& utf8)
    {
        WriteIni("[WINDOW]\nWIN_MODE=" + std::to_string(layout) + "\n");
        WriteFileBytes(dir.File("page.html"), utf8);
        Start({dir.File("page.html")});
        view = Frame().ActiveView();
        editor = EdCtl_GetWindow(view->Editing()->Page.EditorId);
    }
    long Pos(const std::string& prefix) const { return static_cast<long>(prefix.size()); }
    void Place(long caret, long anchor)
    {
        editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(anchor), caret);
    }
    long Caret() const { return editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS); }
    long Anchor() const { return editor->SendScintilla(QsciScintillaBase::SCI_GETANCHOR); }
    void Press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier, int times = 1)
    {
        for (int i = 0; i < times; ++i) QTest::keyClick(editor, key, mods);
    }

    CTagloom2View* view = nullptr;
    EditorControl* editor = nullptr;
};

TEST_F(CaretKeys, EveryCaretKeyCrossesEachCharacterInEveryLayout)
{
    for (int layout : {0, 1, 2}) {
        for (const Character& c : kCharacters) {
            std::string x;
            for (const std::string& s : c.steps) x += s;
            const int n = static_cast<int>(c.steps.size());
            const std::string line = "a" + x + "b c";
            Open(layout, "<p>" + line + "</p>\r\n");
            const std::string before = "<p>a", after = "<p>a" + x, lineEnd = "<p>" + line + "</p>";
            SCOPED_TRACE(std::string(c.name) + ", layout " + std::to_string(layout));

            // Right and Left pass every piece, one per press, and never stay put.
            Place(Pos(before), Pos(before));
            std::string passed = before;
            for (const std::string& s : c.steps) {
                Press(Qt::Key_Right);
                passed += s;
                EXPECT_EQ(Caret(), Pos(passed));
            }
            Press(Qt::Key_Right);
            EXPECT_EQ(Caret(), Pos(after + "b"));
            Press(Qt::Key_Left, Qt::NoModifier, n + 1);
            EXPECT_EQ(Caret(), Pos(before));

            // Shift selects exactly the character, from either side.
            Press(Qt::Key_Right, Qt::ShiftModifier, n);
            EXPECT_EQ(Anchor(), Pos(before));
            EXPECT_EQ(Caret(), Pos(after));
            Place(Pos(after), Pos(after));
            Press(Qt::Key_Left, Qt::ShiftModifier, n);
            EXPECT_EQ(Anchor(), Pos(after));
            EXPECT_EQ(Caret(), Pos(before));

            // Home and End, word moves and word selection.
            Place(Pos(after), Pos(after));
            Press(Qt::Key_Home);
            EXPECT_EQ(Caret(), 0);
            Press(Qt::Key_End);
            EXPECT_EQ(Caret(), Pos(lineEnd));
            Place(Pos("<p>"), Pos("<p>"));
            for (const std::string& stop : c.wordStops) {
                Press(Qt::Key_Right, Qt::ControlModifier);
                EXPECT_EQ(Caret(), Pos("<p>" + stop));
            }
            for (auto stop = c.wordStops.rbegin() + 1; stop != c.wordStops.rend(); ++stop) {
                Press(Qt::Key_Left, Qt::ControlModifier);
                EXPECT_EQ(Caret(), Pos("<p>" + *stop));
            }
            Press(Qt::Key_Left, Qt::ControlModifier);
            EXPECT_EQ(Caret(), Pos("<p>"));
            Press(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
            EXPECT_EQ(editor->selectedText().toStdString(), c.wordStops.front());

            // Delete and Backspace remove it whole, and nothing else.
            Place(Pos(before), Pos(before));
            Press(Qt::Key_Delete, Qt::NoModifier, n);
            EXPECT_EQ(EdCtl_GetUnicodeText(view->Editing()->Page.EditorId), "<p>ab c</p>\r\n");
            editor->UndoEdit();
            Place(Pos(after), Pos(after));
            Press(Qt::Key_Backspace, Qt::NoModifier, n);
            EXPECT_EQ(EdCtl_GetUnicodeText(view->Editing()->Page.EditorId), "<p>ab c</p>\r\n");
            EXPECT_EQ(Caret(), Pos(before));
            Shutdown();
        }
    }
}

TEST_F(CaretKeys, StatusBarColumnCountsCharactersFromOneAndTabsToTheirStop)
{
    const struct {
        int tabWidth;
        std::string line, beforeCaret, column;
    } cases[] = {
        {8, "<p>新しい</p>", "<p>新しい</p>", "11"},
        {8, "<p>新しい</p>", "", "1"},
        {8, "a\xf0\x9f\x98\x80\xc3\xa9\xef\xbd\xb1z", "a\xf0\x9f\x98\x80\xc3\xa9\xef\xbd\xb1", "5"},
        {8, "ab\tc", "ab\t", "9"},
        {4, "\tx\ty", "\tx\t", "9"},
        {4, "\tx\ty", "\tx", "6"},
    };
    WriteFileBytes(dir.File("col.html"), "first\r\n");
    Start({dir.File("col.html")});
    CTagloom2View* page = Frame().ActiveView();
    EditorControl* e = EdCtl_GetWindow(page->Editing()->Page.EditorId);
    for (const auto& c : cases) {
        e->setTabWidth(c.tabWidth);
        EdCtl_SetUnicodeText(page->Editing()->Page.EditorId, "first\r\n" + c.line + "\r\n");
        e->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(7 + c.beforeCaret.size()));
        EXPECT_EQ(page->CaretPositionText().toStdString(), "2 行, " + c.column + " 列") << c.line;
    }
}

} // namespace
