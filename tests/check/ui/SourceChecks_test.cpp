// The checks of a page in the real editor: a page in its own code loaded as
// the editing page loads it, checked on the worker, its messages in the
// 検証 pane, a marker on the line, a wavy underline at the place, and a
// double click that puts the caret on the fault.
#include "check/ui/SourceChecks.h"

#include "check/ui/CheckMarks.h"
#include "check/ui/CheckPane.h"
#include "editor/KanjiConverter.h"
#include "editor/PageCodec.h"
#include "editor/ui/EditorControl.h"
#include "support/TempFolder.h"

#include <tidy/tidyenum.h>

#include <QComboBox>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

struct Page {
    // SourceChecks is built with new and held by reference. editor is assigned inside the same
    // argument list, so it is set before the constructor uses it; host is declared first, so it
    // exists by then.
    Page() : checks(*new SourceChecks(editor = new EditorControl, [] { return true; }, kNkfFull, &host))
    {
        host.resize(800, 600);
        checks.Widget()->resize(800, 600);
        host.show();
    }
    // Decodes the bytes with code detection, as the editing page does, and puts the resulting
    // UTF-8 into the editor.
    void Load(const std::string& bytes) { editor->SetUtf8Text(DecodePage(bytes, PageFormat{}, kNkfFull).utf8); }
    bool WaitChecked(int ms = 10000)
    {
        // The spy is created only when waiting starts. This still works because the check runs on
        // the worker and its signal arrives through the event loop. It returns false on timeout.
        QSignalSpy shown(&checks, &SourceChecks::checksShown);
        return shown.wait(ms);
    }
    QTreeWidgetItem* Row(int code) const
    {
        // The pane's rows follow the order of Messages(), so message i is top-level row i.
        const auto& messages = checks.Messages();
        for (std::size_t i = 0; i < messages.size(); ++i)
            if (messages[i].code == static_cast<unsigned>(code)) return checks.Pane()->List()->topLevelItem(static_cast<int>(i));
        return nullptr;
    }
    std::string TextAtCaret(int length) const
    {
        // Reads length bytes starting at the caret.
        const long caret = editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
        std::string s(static_cast<std::size_t>(length), '\0');
        editor->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, caret, caret + length, s.data());
        return s;
    }
    QWidget host;
    EditorControl* editor;
    SourceChecks& checks; // the editor's
};

std::string Fixture(const std::string& name)
{
    return ReadFileBytes(std::string(TAGLOOM2_TEST_DATA) + "/check/" + name);
}

} // namespace

TEST(SourceChecks, FaultsAreListedMarkedAndReachedInEveryCode)
{
    struct Case {
        const char* file;
        int column;
        const char* atFault;
    } cases[] = {
        {"kana.sjis.html", 15, "<b>"},
        {"euc3.eucjp.html", 21, "<em>"},
    };
    for (const Case& c : cases) {
        Page page;
        page.Load(Fixture(c.file));
        // CheckNow starts the check without waiting for a typing pause.
        page.checks.CheckNow();
        ASSERT_TRUE(page.WaitChecked()) << c.file;
        QTreeWidgetItem* row = page.Row(MISSING_ENDTAG_BEFORE);
        ASSERT_NE(row, nullptr) << c.file;
        EXPECT_EQ(row->text(1), "警告");
        EXPECT_EQ(row->text(2), "5");
        EXPECT_EQ(row->text(3), QString::number(c.column)) << c.file;
        EXPECT_FALSE(row->text(4).isEmpty());
        // The marker on line 5, the underline on the tag.
        EXPECT_TRUE(page.editor->SendScintilla(QsciScintillaBase::SCI_MARKERGET, 4) & (1 << checkmarks::kWarningMarker));
        EXPECT_FALSE(page.editor->SendScintilla(QsciScintillaBase::SCI_MARKERGET, 3) & (1 << checkmarks::kWarningMarker));
        // PositionOf turns the editor's line and byte column into a document position. The
        // underline starts exactly there, not one byte before.
        const long at = checkmarks::PositionOf(*page.editor, 5, c.column);
        EXPECT_EQ(page.editor->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, checkmarks::kWarningIndicator, at), 1);
        EXPECT_EQ(page.editor->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, checkmarks::kWarningIndicator, at - 1), 0);
        // A double click puts the caret on the fault.
        page.checks.Pane()->List()->setCurrentItem(row);
        // For a fault in this page, the double click moves the caret onto the tag.
        emit page.checks.Pane()->List()->itemDoubleClicked(row, 0);
        EXPECT_EQ(page.TextAtCaret(static_cast<int>(std::strlen(c.atFault))), c.atFault) << c.file;
    }
}

// Typing starts a check once the typing pauses; the switch turns the checks
// and their marks off; an older page's doctype is the default.
TEST(SourceChecks, TypingSwitchAndDoctype)
{
    Page page;
    page.Load("<!DOCTYPE html>\r\n<html><head><title>t</title></head><body>\r\n<p>x</p>\r\n</body></html>\r\n");
    page.checks.CheckNow();
    ASSERT_TRUE(page.WaitChecked());
    EXPECT_EQ(page.Row(MISSING_ENDTAG_BEFORE), nullptr);

    page.editor->SendScintilla(QsciScintillaBase::SCI_GOTOLINE, 2);
    QTest::keyClicks(page.editor, "<i>");
    // Typing triggers the check only after a pause, so the wait allows twenty pauses.
    ASSERT_TRUE(page.WaitChecked(SourceChecks::kPauseMs * 20));
    // Either missing-end-tag code is accepted for the unclosed "<i>".
    EXPECT_NE(page.Row(MISSING_ENDTAG_FOR) ? page.Row(MISSING_ENDTAG_FOR) : page.Row(MISSING_ENDTAG_BEFORE), nullptr);
    EXPECT_GT(page.editor->SendScintilla(QsciScintillaBase::SCI_MARKERNEXT, 0, 1 << checkmarks::kWarningMarker), -1);

    // Turning checks off clears both the list rows and the markers.
    page.checks.Pane()->SetChecksOn(false);
    EXPECT_EQ(page.checks.Pane()->List()->topLevelItemCount(), 0);
    EXPECT_EQ(page.editor->SendScintilla(QsciScintillaBase::SCI_MARKERNEXT, 0, 1 << checkmarks::kWarningMarker), -1);
    QTest::keyClicks(page.editor, "<u>");
    QSignalSpy shown(&page.checks, &SourceChecks::checksShown);
    // With checks off, typing must not lead to a check within three pauses.
    EXPECT_FALSE(shown.wait(SourceChecks::kPauseMs * 3));

    Page old;
    old.Load("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n<html><body><p>x</p></body></html>\r\n");
    old.checks.CheckNow();
    ASSERT_TRUE(old.WaitChecked());
    // The pane shows the doctype taken from the page's own declaration.
    EXPECT_EQ(old.checks.Pane()->Doctype(), htmlcheck::Doctype::Html401Transitional);
}

TEST(SourceChecks, FolderMessagesNameTheirFileAndPlace)
{
    TempFolder dir;
    WriteFileBytes(dir.File("a.html"), Fixture("kana.sjis.html"));
    WriteFileBytes(dir.File("b.html"), Fixture("euc3.eucjp.html"));
    Page page;
    // A folder check reports through the page's pane, each row naming its file and place.
    page.checks.CheckFolder(dir.Path());
    ASSERT_TRUE(page.WaitChecked());
    QTreeWidget* list = page.checks.Pane()->List();
    QTreeWidgetItem* fault = nullptr;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0) == QString::fromStdString(dir.File("b.html:5:21"))) fault = list->topLevelItem(i);
    ASSERT_NE(fault, nullptr);
    // A double click on a folder row emits placeRequested with path, line and column, rather than
    // moving this editor's caret.
    QSignalSpy place(&page.checks, &SourceChecks::placeRequested);
    emit list->itemDoubleClicked(fault, 0);
    ASSERT_EQ(place.count(), 1);
    EXPECT_EQ(place[0][0].toString(), QString::fromStdString(dir.File("b.html")));
    EXPECT_EQ(place[0][1].toInt(), 5);
    EXPECT_EQ(place[0][2].toInt(), 21);
}
