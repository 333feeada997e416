// What follows the caret: the status bar's place, the ruler's mark and the
// page's caret report, after each kind of caret move; and, after a key or a
// click, all of it drawn in the one window repaint that shows the edit
// (each repaint of a window holding the preview costs a whole composition).
#include "editor/ui/EdCtl.h"
#include "editor/ui/EditorControl.h"
#include "editor/ui/Ruler.h"
#include "page/ui/EditingContent.h"
#include "page/ui/Tagloom2View.h"
#include "support/ui/AppFixture.h"

#include <QLabel>
#include <QStatusBar>
#include <QTest>

#include <functional>
#include <set>
#include <string>

namespace {

// Numbers the window's repaints and notes which of them drew the editor (its
// text, ruler, scroll bars) or the status bar, and whether the ruler drew.
class RepaintLog : public QObject {
public:
    RepaintLog(QWidget* window, QWidget* editor, QWidget* bar) : window_(window), editor_(editor), bar_(bar)
    {
        qApp->installEventFilter(this);
    }
    ~RepaintLog() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::UpdateRequest && o == window_) ++pass_;
        // Only a paint is looked into: other events also reach objects that
        // are part way through their destruction, where no cast is safe.
        if (e->type() != QEvent::Paint) return false;
        auto* w = qobject_cast<QWidget*>(o);
        if (!w) return false;
        if (editor_->isAncestorOf(w) || bar_ == w || bar_->isAncestorOf(w)) passes.insert(pass_);
        if (qobject_cast<Ruler*>(w)) ++rulerPaints;
        return false;
    }
    std::set<int> passes;
    int rulerPaints = 0;

private:
    QWidget* window_;
    QWidget* editor_;
    QWidget* bar_;
    int pass_ = 0;
};

class CaretFollowers : public AppFixture {
public: // the moves' table reaches in
    void SetUp() override
    {
        WriteFileBytes(dir.File("page.html"), "<p>first line</p>\r\n<p>second line here</p>\r\n<p>third</p>\r\n");
        Start({dir.File("page.html")});
        page = Frame().ActiveView()->Editing();
        editor = EdCtl_GetWindow(page->Page.EditorId);
        editor->SetRulerVisible(true);
        editor->SendScintilla(QsciScintillaBase::SCI_SETCARETPERIOD, 0); // no blinking between repaints
        QObject::connect(editor, &EditorControl::caretMoved, [this] { ++reports; });
        Settle();
    }
    void Settle() { QTest::qWait(120); }
    QString CaretLabel()
    {
        for (QLabel* l : Frame().statusBar()->findChildren<QLabel*>())
            if (l->text().contains(QStringLiteral("列"))) return l->text();
        return {};
    }
    void Goto(long pos) { editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, pos); }
    void ClickAt(long pos)
    {
        const int x = static_cast<int>(editor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, pos));
        const int y = static_cast<int>(editor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, pos));
        QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x + 1, y + 3));
    }

    EditingContent* page = nullptr;
    EditorControl* editor = nullptr;
    int reports = 0;
};

struct Move {
    const char* name;
    std::function<void(CaretFollowers&)> act;
    const char* place; // the status bar's place afterwards
};

TEST_F(CaretFollowers, AKeyOrAClickIsDrawnInOneWindowRepaint)
{
    const Move moves[] = {
        {"typed letter", [](CaretFollowers& t) { QTest::keyClick(t.editor, Qt::Key_X); }, "1 行, 2 列"},
        {"Right", [](CaretFollowers& t) { QTest::keyClick(t.editor, Qt::Key_Right); }, "1 行, 3 列"},
        {"End", [](CaretFollowers& t) { QTest::keyClick(t.editor, Qt::Key_End); }, "1 行, 19 列"},
        {"Return", [](CaretFollowers& t) { QTest::keyClick(t.editor, Qt::Key_Return); }, "2 行, 1 列"},
        {"Backspace", [](CaretFollowers& t) { QTest::keyClick(t.editor, Qt::Key_Backspace); }, "1 行, 19 列"},
        {"Shift+Left", [](CaretFollowers& t) { QTest::keyClick(t.editor, Qt::Key_Left, Qt::ShiftModifier); },
         "1 行, 18 列"},
        {"click", [](CaretFollowers& t) { t.ClickAt(24); }, "2 行, 5 列"}, // line 2 from 20
    };
    Goto(0);
    Settle();
    for (const Move& m : moves) {
        SCOPED_TRACE(m.name);
        const int before = reports;
        RepaintLog log(&Frame(), editor, Frame().statusBar());
        m.act(*this);
        Settle();
        EXPECT_EQ(CaretLabel().toStdString(), m.place);
        EXPECT_EQ(reports, before + 1) << "one caret report per move";
        EXPECT_EQ(log.passes.size(), 1u) << "the editor, ruler and status bar drew in separate repaints";
        EXPECT_GE(log.rulerPaints, 1);
    }
}

TEST_F(CaretFollowers, EveryKindOfMoveReachesTheStatusBarAndTheRuler)
{
    // Line 2 is "<p>second line here</p>" from offset 19.
    const Move moves[] = {
        {"call", [](CaretFollowers& t) { t.Goto(25); }, "2 行, 7 列"},
        {"find", [](CaretFollowers& t) { t.editor->findFirst(QStringLiteral("third"), false, false, false, false); },
         "3 行, 9 列"},
        {"typed, then undone",
         [](CaretFollowers& t) {
             QTest::keyClick(t.editor, Qt::Key_Right); // off the found word's selection
             QTest::keyClick(t.editor, Qt::Key_Y);
             t.Settle();
             t.editor->UndoEdit();
         },
         "3 行, 9 列"},
        {"Home", [](CaretFollowers& t) { QTest::keyClick(t.editor, Qt::Key_Home); }, "3 行, 1 列"},
        {"click", [](CaretFollowers& t) { t.ClickAt(3); }, "1 行, 4 列"},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.name);
        RepaintLog log(&Frame(), editor, Frame().statusBar());
        m.act(*this);
        Settle();
        EXPECT_EQ(CaretLabel().toStdString(), m.place);
        EXPECT_GE(log.rulerPaints, 1) << "the ruler's mark stayed behind";
    }
}

TEST_F(CaretFollowers, TheRulerRepaintsOnlyWhenItsMarkMoves)
{
    // From line 1 column 4 down to line 2 column 4: the caret moves, its
    // column does not.
    Goto(2);
    QTest::keyClick(editor, Qt::Key_Right); // a key sets the column Down keeps
    Settle();
    RepaintLog log(&Frame(), editor, Frame().statusBar());
    QTest::keyClick(editor, Qt::Key_Down);
    Settle();
    EXPECT_EQ(CaretLabel().toStdString(), "2 行, 4 列");
    EXPECT_EQ(log.rulerPaints, 0);
    QTest::keyClick(editor, Qt::Key_Right);
    Settle();
    EXPECT_EQ(log.rulerPaints, 1);
}

} // namespace
