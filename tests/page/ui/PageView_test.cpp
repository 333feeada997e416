// A page as a user works with it: typing, saving in each code and line end,
// the close question, and the editor keys of the page view.
#include "base/CommandIds.h"
#include "base/Paths.h"
#include "base/SettingsRecord.h"
#include "base/TextCodec.h"
#include "editor/ui/EdCtl.h"
#include "editor/ui/EditorControl.h"
#include "page/ui/EditingContent.h"
#include "page/ui/Tagloom2View.h"
#include "support/IconvRun.h"
#include "support/ui/AppFixture.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>
#include <cstdio>

namespace {
// The page every save test starts from, in CP932 with CRLF line ends. Expected files are built
// from it either by adding bytes or by Iconv plus Replace, so each of its line ends must stay
// "\r\n" for those comparisons to hold.
const std::string kSjisPage = "<html><body>\r\n\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x79\x81\x5b\x83\x57\r\n</body></html>\r\n";

// Returns s with every occurrence of from replaced by to, working left to right. Searching resumes
// just past the inserted text, so text inside a replacement is never scanned again. Example:
// "a\r\nb\r\n" with "\r\n" to "\r" gives "a\rb\r".
std::string Replace(std::string s, const std::string& from, const std::string& to)
{
    for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
    return s;
}
} // namespace

class PageView : public AppFixture {
protected:
    // Writes the bytes into the test folder, starts the application with that one file and returns
    // the frame's active view, which the tests take to be the page just opened.
    CTagloom2View* OpenPage(const std::string& name, const std::string& bytes)
    {
        WriteFileBytes(dir.File(name), bytes);
        Start({dir.File(name)});
        return Frame().ActiveView();
    }
    void TypeAtEnd(CTagloom2View* view, const std::string& cp932)
    {
        // Editor offsets count from 1, so length plus one is the caret after the last byte: for
        // "ab" the length is 2 and the caret goes to offset 3. Replacing the empty selection there
        // appends the bytes as given.
        const int end = EdCtl_GetTextLength(view->Editing()->Page.EditorId) + 1;
        EdCtl_SetSelectionOffsets(view->Editing()->Page.EditorId, end, end);
        EdCtl_ReplaceSelection(view->Editing()->Page.EditorId, cp932);
    }
};

// The window title is the file path, with " *" added on both the frame and the page's MDI child
// while the page is modified. Ctrl+S sent to the editor widget saves and clears the mark, and the
// file gets the original bytes followed by the typed ones.
TEST_F(PageView, TypingMarksThePageAndSavingWritesTheBytes)
{
    CTagloom2View* view = OpenPage("page.html", kSjisPage);
    const QString title = QString::fromStdString(dir.File("page.html"));
    EXPECT_EQ(Frame().windowTitle(), title);
    TypeAtEnd(view, "\x92\xc7\x89\xc1\r\n"); // 追加
    EXPECT_TRUE(view->Editing()->Modified);
    EXPECT_EQ(Frame().windowTitle(), title + " *");
    EXPECT_EQ(Frame().ActiveView()->parentWidget()->windowTitle(), title + " *");
    QTest::keyClick(EdCtl_GetWindow(view->Editing()->Page.EditorId), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(view->Editing()->Modified);
    EXPECT_EQ(Frame().windowTitle(), title);
    EXPECT_EQ(ReadFileBytes(dir.File("page.html")), kSjisPage + "\x92\xc7\x89\xc1\r\n");
}

// Each case switches the save code and line end through the frame's commands and saves again. The
// text in memory stays the same, so every expected file is derived from the original page, not
// from the previous save.
TEST_F(PageView, SavesInEachCodeAndLineEndAsIconvWould)
{
    CTagloom2View* view = OpenPage("page.html", kSjisPage);
    struct Case {
        int code, br;
        const char* iconvName;
        const char* lineEnd;
    } cases[] = {
        {ID_CODE_EUC, ID_BR_LF, "EUC-JP-MS", "\n"},
        {ID_CODE_UNICODE, ID_BR_CR, "UTF-8", "\r"},
        {ID_CODE_JIS, ID_BR_CRLF, "ISO-2022-JP", "\r\n"},
        {ID_CODE_SJIS, ID_BR_LF, "CP932", "\n"},
    };
    for (const Case& c : cases) {
        Frame().DispatchCommand(c.code);
        Frame().DispatchCommand(c.br);
        EXPECT_FALSE(view->Editing()->Modified) << "changing the save code marks no page";
        // The save still writes here although the page is not marked modified, since the file
        // bytes change from case to case.
        Frame().DispatchCommand(ID_FILE_SAVE);
        // Converts the CP932 page to the case's code, then swaps each CRLF for the case's line
        // end; for the UTF-8 case every "\r\n" becomes "\r". The last case returns to CP932 with
        // LF only, so code and line end change independently.
        const std::string expected = Replace(Iconv("CP932", c.iconvName, kSjisPage), "\r\n", c.lineEnd);
        EXPECT_EQ(ReadFileBytes(dir.File("page.html")), expected) << c.iconvName;
    }
}

// The chosen path lies under an ordinary file, so the new file cannot be created. The page must
// stay modified and bound to its old path, exactly one message must name the new file, and the old
// file must keep its bytes.
TEST_F(PageView, AFailedSaveKeepsTheOldFileAndThePageModified)
{
    CTagloom2View* view = OpenPage("page.html", kSjisPage);
    TypeAtEnd(view, "x");
    WriteFileBytes(dir.File("plain-file"), "not a folder");
    prompt.saveChoices.push_back(dir.File("plain-file/new.html"));
    Frame().DispatchCommand(ID_FILE_SAVE_AS);
    EXPECT_TRUE(view->Editing()->Modified);
    ASSERT_EQ(prompt.Messages().size(), 1u);
    EXPECT_NE(prompt.Messages()[0].find("new.html"), std::string::npos);
    EXPECT_EQ(view->Editing()->Page.FilePath, dir.File("page.html"));
    EXPECT_EQ(ReadFileBytes(dir.File("page.html")), kSjisPage);
}

// Start with no file gives one page that has never been saved, so its Save goes through the save
// dialog with the default name checked below. Afterward the old preview file is gone, and a new
// one named for editor id 0 sits beside the saved file. The saved folder becomes the last folder
// and the saved file the first recent entry.
TEST_F(PageView, SaveAsMovesThePreviewFileBesideTheNewFile)
{
    Start();
    CTagloom2View* view = Frame().ActiveView();
    const std::string oldPreview = view->Editing()->Page.TempPath;
    TypeAtEnd(view, "<p>new</p>\r\n");
    TempFolder other;
    prompt.saveChoices.push_back(other.File("saved.html"));
    Frame().DispatchCommand(ID_FILE_SAVE);
    EXPECT_EQ(prompt.dialogOptions.back().defaultName, "新規ページ");
    EXPECT_EQ(ReadFileBytes(other.File("saved.html")), "<p>new</p>\r\n");
    EXPECT_FALSE(paths::IsExistingFile(oldPreview));
    EXPECT_EQ(view->Editing()->Page.TempPath, other.File("Tagview0000.html"));
    EXPECT_TRUE(paths::IsExistingFile(view->Editing()->Page.TempPath));
    EXPECT_EQ(app->Settings().LAST_RWDIR, other.Path());
    EXPECT_EQ(app->Settings().RecentFiles[0], other.File("saved.html"));
}

// One modified page is closed three times, with one answer queued each time. Cancel keeps it open
// and Yes saves then closes. After reopening and typing "y", No closes without writing, so the
// file still ends in the "x" saved by Yes.
TEST_F(PageView, TheCloseQuestionHonoursEachAnswer)
{
    CTagloom2View* view = OpenPage("page.html", kSjisPage);
    TypeAtEnd(view, "x");
    // The view's parent is its MDI child window, and closing that child is what raises the
    // question.
    QMdiSubWindow* child = static_cast<QMdiSubWindow*>(view->parentWidget());

    prompt.answers.push_back(PromptAnswer::Cancel);
    child->close();
    // Lets queued work from the close run before the views are counted.
    QApplication::processEvents();
    ASSERT_EQ(Frame().Views().size(), 1);
    EXPECT_EQ(prompt.asked.back().text, dir.File("page.html") + "\nが変更されています。保存しますか？");

    prompt.answers.push_back(PromptAnswer::Yes);
    child->close();
    QApplication::processEvents();
    EXPECT_TRUE(Frame().Views().isEmpty());
    EXPECT_EQ(ReadFileBytes(dir.File("page.html")), kSjisPage + "x");

    app->OpenPath(dir.File("page.html"));
    TypeAtEnd(Frame().ActiveView(), "y");
    prompt.answers.push_back(PromptAnswer::No);
    Frame().ActiveView()->parentWidget()->close();
    QApplication::processEvents();
    EXPECT_TRUE(Frame().Views().isEmpty());
    EXPECT_EQ(ReadFileBytes(dir.File("page.html")), kSjisPage + "x");
}

// Yes on a page with no file opens the save dialog, and a nullopt choice stands for cancelling it.
// The page must then stay open.
TEST_F(PageView, YesOnANeverSavedPageWithTheSaveDialogCancelledKeepsIt)
{
    Start();
    TypeAtEnd(Frame().ActiveView(), "x");
    prompt.answers.push_back(PromptAnswer::Yes);
    prompt.saveChoices.push_back(std::nullopt);
    Frame().ActiveView()->parentWidget()->close();
    QApplication::processEvents();
    EXPECT_EQ(Frame().Views().size(), 1);
}

// Frame().close() asks about each modified page in turn. The first answer, No, is carried out; the
// second, Cancel, stops the close, so close returns false with one view left and two.html keeps
// its bytes.
TEST_F(PageView, ClosingTheProgramStopsAtTheFirstCancel)
{
    WriteFileBytes(dir.File("one.html"), "1\n");
    WriteFileBytes(dir.File("two.html"), "2\n");
    Start({dir.File("one.html"), dir.File("two.html")});
    for (CTagloom2View* v : Frame().Views()) TypeAtEnd(v, "!");
    prompt.answers.push_back(PromptAnswer::No);
    prompt.answers.push_back(PromptAnswer::Cancel);
    EXPECT_FALSE(Frame().close());
    ASSERT_EQ(Frame().Views().size(), 1);
    EXPECT_EQ(ReadFileBytes(dir.File("two.html")), "2\n"); // the first answer (No) was carried out
}

// Offset 8 is just after "text", since offsets count from 1. Enter opens a new line starting with
// the same "\t  ". Ctrl+Enter then inserts "<br>" at the caret without adding a line end, and Tab
// inserts a tab character after it, as the expected texts show.
TEST_F(PageView, EnterRepeatsTheIndentationAndCtrlEnterBreaksTheLine)
{
    CTagloom2View* view = OpenPage("page.html", "\t  text\r\n");
    const int id = view->Editing()->Page.EditorId;
    EdCtl_SetSelectionOffsets(id, 8, 8); // after "text"
    QWidget* editor = EdCtl_GetWindow(id);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(EdCtl_GetText(id), "\t  text\r\n\t  \r\n");
    QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(EdCtl_GetText(id), "\t  text\r\n\t  <br>\r\n");
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_EQ(EdCtl_GetText(id), "\t  text\r\n\t  <br>\t\r\n");
}

// Each case restarts the application with its own settings file and a one-line page, puts the
// caret at the given 1-based offset and presses Enter. In "\t\tab", offset 3 lies between the tabs
// and "ab", so the line splits there and the new line gets both tabs. With AUTINDENT=0 nothing is
// copied.
TEST_F(PageView, AutoIndentCopiesOnlyTabsAndBlanksAndCanBeSwitchedOff)
{
    struct Case {
        const char* ini;
        std::string line;
        int caret;
        std::string expected;
    } cases[] = {
        {"", "  ", 3, "  \r\n  \r\n"},                                  // a line of blanks keeps them
        {"", "\x81\x40x", 4, "\x81\x40x\r\n\r\n"},                      // a full-width blank is no indentation
        {"", "\t\tab", 3, "\t\t\r\n\t\tab\r\n"},                        // the whole run, even with the caret inside
        {"[TAG]\nAUTINDENT=0\n", "\tab", 4, "\tab\r\n\r\n"},            // off: the plain editor's Enter
    };
    for (const Case& c : cases) {
        // Settings are written before the page opens, so each restart reads this case's file.
        WriteIni(c.ini);
        CTagloom2View* view = OpenPage("indent.html", c.line + "\r\n");
        const int id = view->Editing()->Page.EditorId;
        EdCtl_SetSelectionOffsets(id, c.caret, c.caret);
        QTest::keyClick(EdCtl_GetWindow(id), Qt::Key_Return);
        EXPECT_EQ(EdCtl_GetText(id), c.expected) << c.line;
        // No answer is queued for the close question, so the flag is cleared to keep that question
        // out of Shutdown.
        view->Editing()->Modified = false;
        Shutdown();
    }
}

// IS_SMALL=1 makes InsertTags lower the tag and attribute names in both the opening and closing
// tags. The tags are placed around the caret at offset 1, the page start, before the existing
// CRLF.
TEST_F(PageView, LowerCaseOptionLowersOnlyTagAndAttributeNames)
{
    WriteIni("[TAG]\nIS_SMALL=1\n");
    CTagloom2View* view = OpenPage("p.html", "\r\n");
    EdCtl_SetSelectionOffsets(view->Editing()->Page.EditorId, 1, 1);
    // The value and the text keep their case; ア has the trail byte 'A'.
    view->Editing()->Inserter.InsertTags("<DIV ALIGN=\"CENTER\">\x83\x41X", "</DIV>");
    EXPECT_EQ(EdCtl_GetText(view->Editing()->Page.EditorId), "<div align=\"CENTER\">\x83\x41X</div>\r\n");
}

TEST_F(PageView, SearchAndBookmarkCommandsReachTheEditorThroughTheMenus)
{
    CTagloom2View* view = OpenPage("p.html", "one\r\ntwo\r\nthree\r\n");
    const int id = view->Editing()->Page.EditorId;
    EdCtl_SetSelectionOffsets(id, 6, 6); // line 2
    Frame().DispatchCommand(ID_BOOKMARK_SET3);
    EXPECT_TRUE(EdCtl_IsLineMarked(id, 2));
    Frame().UpdateCommands();
    EXPECT_TRUE(Frame().Action(ID_BOOKMARK_GO3)->isEnabled());
    EXPECT_FALSE(Frame().Action(ID_BOOKMARK_GO1)->isEnabled());
    EdCtl_SetSelectionOffsets(id, 1, 1);
    Frame().DispatchCommand(ID_BOOKMARK_GO3);
    EXPECT_EQ(EdCtl_GetCaretLine(id), 2);
    view->Editing()->Search->askJumpLine = [] { return std::optional<QString>(QStringLiteral("3")); };
    Frame().DispatchCommand(ID_EDIT_JUMP);
    EXPECT_EQ(EdCtl_GetCaretLine(id), 3);
    Frame().DispatchCommand(ID_EDIT_FIND);
    EXPECT_EQ(view->Editing()->Search->DialogKind(), SearchCommands::kFindDialog);
}

// Select all, copy and delete empty the editor. Two pastes double the text, undo removes one paste
// and redo restores it. Offsets 1 to 4 then select the first "abc", which cut removes.
TEST_F(PageView, EditCommandsWorkOnTheSourceTabAndTheContextMenuOpens)
{
    CTagloom2View* view = OpenPage("p.html", "abc\r\n");
    const int id = view->Editing()->Page.EditorId;
    Frame().DispatchCommand(ID_EDIT_SELECT_ALL);
    Frame().DispatchCommand(ID_EDIT_COPY);
    Frame().DispatchCommand(ID_EDIT_DELETE);
    EXPECT_EQ(EdCtl_GetText(id), "");
    Frame().DispatchCommand(ID_EDIT_PASTE);
    Frame().DispatchCommand(ID_EDIT_PASTE);
    EXPECT_EQ(EdCtl_GetText(id), "abc\r\nabc\r\n");
    Frame().DispatchCommand(ID_EDIT_UNDO);
    EXPECT_EQ(EdCtl_GetText(id), "abc\r\n");
    Frame().DispatchCommand(ID_EDIT_REDO);
    EXPECT_EQ(EdCtl_GetText(id), "abc\r\nabc\r\n");
    EdCtl_SetSelectionOffsets(id, 1, 4);
    Frame().DispatchCommand(ID_EDIT_CUT);
    EXPECT_EQ(EdCtl_GetText(id), "\r\nabc\r\n");

    // The editor window's context-menu notice makes the frame show the menu with this title. The
    // menu is hidden afterward so it does not stay open.
    emit EdCtl_GetWindow(id)->parentNotify(edctl::kMsgContextMenu);
    QMenu* menu = Frame().ContextMenu(QStringLiteral("エディタ右クリックメニュー"));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
}

TEST_F(PageView, TheHundredthPageSurvivesTheEditorSettingsDialog)
{
    // Editor ids are never reused: after 99 pages opened and closed, the next
    // page's editor has id 99.
    WriteFileBytes(dir.File("page.html"), kSjisPage);
    Start({dir.File("page.html")});
    // Each round must leave no view before reopening, so exactly one page exists when its editor
    // id is read.
    for (int i = 1; i < 100; ++i) {
        Frame().DispatchCommand(ID_FILE_CLOSE);
        QApplication::processEvents();
        ASSERT_TRUE(Frame().Views().isEmpty()) << i;
        app->OpenPath(dir.File("page.html"));
        ASSERT_EQ(Frame().Views().size(), 1) << i;
    }
    CTagloom2View* view = Frame().ActiveView();
    const int id = view->Editing()->Page.EditorId;
    ASSERT_EQ(id, 99);
    TypeAtEnd(view, "\x92\xc7\x89\xc1\r\n"); // 追加
    const std::string text = EdCtl_GetText(id);

    // The settings dialog runs twice through the ExecDialog hook, first rejected and then
    // accepted, and the hook reads the text while the dialog is open. Each time, the page's editor
    // must still exist, stay inside the page and keep the typed text. The final save writes
    // exactly that text.
    for (const bool accept : {false, true}) {
        std::string shownWhileOpen;
        Frame().ExecDialog = [&](QDialog&) {
            shownWhileOpen = EdCtl_GetText(id);
            return accept ? QDialog::Accepted : QDialog::Rejected;
        };
        Frame().DispatchCommand(ID_EDITOR_SETTINGS);
        EXPECT_EQ(shownWhileOpen, text) << accept;
        ASSERT_NE(EdCtl_GetWindow(id), nullptr) << "the page's editor went with the dialog (" << accept << ")";
        // Still in the page (above its 検証 pane), not in the dialog.
        EXPECT_TRUE(view->Editing()->isAncestorOf(EdCtl_GetWindow(id)));
        EXPECT_EQ(EdCtl_GetText(id), text) << accept;
    }
    Frame().DispatchCommand(ID_FILE_SAVE);
    EXPECT_EQ(ReadFileBytes(dir.File("page.html")), text);
}

TEST_F(PageView, APageNamedLikeAPreviewFileIsNeverRewrittenNorDeleted)
{
    // A file left by a crash, opened as the first page of the run (editor id 0).
    CTagloom2View* view = OpenPage("Tagview0000.html", kSjisPage);
    ASSERT_EQ(view->Editing()->Page.EditorId, 0);
    // The opened file has the name preview files get for editor id 0, so this page's preview takes
    // the next number, 0001.
    EXPECT_EQ(view->Editing()->Page.TempPath, dir.File("Tagview0001.html"));
    TypeAtEnd(view, "x");
    // Writing the preview must leave the opened file with its original bytes, even though its name
    // has the preview form.
    view->Editing()->RefreshPreview();
    EXPECT_EQ(ReadFileBytes(dir.File("Tagview0000.html")), kSjisPage);
    // (The preview file holds the page as UTF-8 behind a byte-order mark.)
    EXPECT_EQ(ReadFileBytes(dir.File("Tagview0001.html")), "\xef\xbb\xbf" + textcodec::Cp932ToUtf8(kSjisPage) + "x");

    // The next page's own number is taken already: it takes the next free one.
    WriteFileBytes(dir.File("two.html"), "2\r\n");
    // Editor id 1 would take 0001, which the first page's preview already uses, so this page gets
    // 0002.
    app->OpenPath(dir.File("two.html"));
    CTagloom2View* two = Frame().ActiveView();
    ASSERT_EQ(two->Editing()->Page.EditorId, 1);
    EXPECT_EQ(two->Editing()->Page.TempPath, dir.File("Tagview0002.html"));

    // Saved under its own preview file's name: that file is the page now.
    prompt.saveChoices.push_back(dir.File("Tagview0002.html"));
    // After Save As, the second page's file is its former preview file, and that file keeps the
    // page bytes when the page closes.
    Frame().DispatchCommand(ID_FILE_SAVE_AS);
    EXPECT_EQ(two->Editing()->Page.FilePath, dir.File("Tagview0002.html"));
    two->parentWidget()->close();
    QApplication::processEvents();
    EXPECT_EQ(ReadFileBytes(dir.File("Tagview0002.html")), "2\r\n");

    view->Editing()->Modified = false;
    view->parentWidget()->close();
    QApplication::processEvents();
    // processEvents does not destroy objects queued with deleteLater, but sending the
    // DeferredDelete events does. The checks below therefore see the state after the window's
    // objects are gone.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Frame().Views().isEmpty());
    EXPECT_EQ(ReadFileBytes(dir.File("Tagview0000.html")), kSjisPage) << "the page went with its window";
    EXPECT_FALSE(paths::IsExistingFile(dir.File("Tagview0001.html"))) << "the page's own preview file stays behind";
    EXPECT_EQ(ReadFileBytes(dir.File("Tagview0002.html")), "2\r\n") << "a page saved over its preview file went";
}
