// The live preview of a page in a real Qt WebEngine: the three window modes,
// real-time refresh, the splitter, and page editing flowing back to the source.
#include "base/CommandIds.h"
#include "base/Paths.h"
#include "base/SettingsRecord.h"
#include "controls/ui/SplitBar.h"
#include "editor/ui/EdCtl.h"
#include "editor/ui/EditorControl.h"
#include "page/ui/EditingContent.h"
#include "page/ui/Tagloom2View.h"
#include "preview/ui/GeckoRenderer.h"
#include "preview/ui/BrowserPane.h"
#include "preview/ui/PagePanes.h"
#include "preview/webengine/WebBrowser2.h"
#include "support/FileAccessChecks.h"
#include "support/ui/AppFixture.h"
#include "support/ui/BrowserWait.h"
#include "support/ui/Firefox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// 日本語のページ and ｶﾀｶﾅ in Shift_JIS, no charset declared, an image in a subfolder.
const std::string kPage = "<html><body>\r\n<h1>\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x79\x81\x5b\x83\x57</h1>\r\n"
                          "<p id=\"k\">\xb6\xc0\xb6\xc5</p>\r\n<img id=\"pic\" src=\"img/dot.png\">\r\n</body></html>\r\n";
// A 1 x 1 PNG.
const unsigned char kPng[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
                              0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00,
                              0x00, 0x90, 0x77, 0x53, 0xde, 0x00, 0x00, 0x00, 0x0c, 0x49, 0x44, 0x41, 0x54, 0x08,
                              0xd7, 0x63, 0xf8, 0xcf, 0xc0, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0x18, 0xdd, 0x8d,
                              0xb0, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// Every script evaluation in these tests goes through EvalScript with the same 10000 limit.
QVariant Eval(CWebBrowser2* browser, const QString& script) { return EvalScript(*browser, script, 10000); }

// Polls the body text until it contains `text` and returns false once `ms` runs out. Before the
// body exists the script yields an empty string, so an early poll fails instead of throwing.
bool WaitForText(CWebBrowser2* browser, const QString& text, int ms = 15000)
{
    return QTest::qWaitFor(
        [&] { return Eval(browser, QStringLiteral("document.body ? document.body.innerText : ''")).toString().contains(text); },
        ms);
}
} // namespace

// The page names its picture by the relative path img/dot.png. The picture loads only if the
// preview resolves paths against the page's own folder.
class PagePreview : public AppFixture {
protected:
    // moreWindowKeys is appended inside the [WINDOW] section. The fixed 1000 x 700 frame gives the
    // geometry checks stable numbers.
    CTagloom2View* OpenSite(int winMode, const std::string& moreWindowKeys = "")
    {
        WriteIni("[WINDOW]\nWIN_MODE=" + std::to_string(winMode) + "\n" + moreWindowKeys);
        paths::MakeFolderChain(dir.File("site/img"));
        WriteFileBytes(dir.File("site/img/dot.png"), std::string(reinterpret_cast<const char*>(kPng), sizeof kPng));
        WriteFileBytes(dir.File("site/index.html"), kPage);
        Start({dir.File("site/index.html")});
        Frame().resize(1000, 700);
        QApplication::processEvents();
        return Frame().ActiveView();
    }
};

TEST_F(PagePreview, EveryWindowModeShowsTheShiftJisPageWithItsImage)
{
    // Each window mode starts a fresh application and ends it with Shutdown, so no state leaks
    // into the next mode.
    for (int mode : {0, 1, 2}) {
        CTagloom2View* view = OpenSite(mode);
        ASSERT_EQ(view->Editing()->Page.Kind, mode);
        // The preview file lies beside the page with a four-digit counter, as NamePreviewFile
        // builds it.
        EXPECT_EQ(view->Editing()->Page.TempPath, dir.File("site/Tagview0000.html"));
        // In window mode 0 the preview shows only after the view is switched to mode 1.
        if (mode == 0) view->Editing()->SetViewMode(1);
        CWebBrowser2* preview = Web(view->Editing()->Panes->IeBrowser);
        EXPECT_TRUE(preview->isVisible()) << mode;
        EXPECT_TRUE(WaitForText(preview, QStringLiteral("日本語のページ"))) << mode;
        EXPECT_TRUE(WaitForText(preview, QStringLiteral("ｶﾀｶﾅ"))) << mode;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return Eval(preview, QStringLiteral("document.getElementById('pic').naturalWidth")).toInt() == 1; },
            10000))
            << mode;
        if (mode == 1) {
            const QRect editor = EdCtl_GetWindow(view->Editing()->Page.EditorId)->geometry();
            // The split leaves six pixels for the bar between the panes. A view 990 wide gives an
            // editor 492 wide and a browser starting at 498.
            EXPECT_EQ(editor.width(), view->width() / 2 - 3);
            EXPECT_EQ(view->Editing()->Panes->IeBrowser->geometry().x(), view->width() / 2 + 3);
            // The browser fills its pane below the width choice.
            const QRect pane = view->Editing()->Panes->IeBrowser->rect();
            // The width-choice combo sits in a bar at the pane's top, and the browser must fill
            // exactly the rest below it.
            const int bar = view->Editing()->Panes->IeBrowser->findChild<QComboBox*>()->parentWidget()->height();
            EXPECT_LT(bar, 60);
            EXPECT_EQ(preview->geometry(), QRect(0, bar, pane.width(), pane.height() - bar));
        }
        Shutdown();
    }
}

TEST_F(PagePreview, TypingInSplitModeRefreshesThePreviewFileAndTheBrowser)
{
    CTagloom2View* view = OpenSite(1);
    CWebBrowser2* preview = Web(view->Editing()->Panes->IeBrowser);
    ASSERT_TRUE(WaitForText(preview, QStringLiteral("日本語のページ")));
    const int id = view->Editing()->Page.EditorId;
    // Editor offsets are one-based: "<html><body>" is 12 bytes, so 13 puts the caret right after
    // it.
    EdCtl_SetSelectionOffsets(id, 13, 13); // after "<html><body>"
    // The three pieces go in one after another, each replacing the empty selection at the caret.
    for (const char* piece : {"<p>", "\x90\x56\x82\xb5\x82\xa2", "</p>"}) EdCtl_ReplaceSelection(id, piece); // 新しい
    EXPECT_TRUE(WaitForText(preview, QStringLiteral("新しい")));
    // The preview file is UTF-8 whatever the page's code.
    EXPECT_NE(ReadFileBytes(view->Editing()->Page.TempPath).find("<p>\xe6\x96\xb0\xe3\x81\x97\xe3\x81\x84</p>"), std::string::npos);

    // With refresh on Alt+R only, typing leaves the preview until Alt+R.
    Frame().DispatchCommand(ID_PAGE_ALT_R);
    EdCtl_ReplaceSelection(id, "<p>later</p>");
    // 600 ms is long enough for an automatic refresh to have happened, so the missing text shows
    // typing no longer refreshes.
    QTest::qWait(600);
    EXPECT_FALSE(Eval(preview, QStringLiteral("document.body.innerText")).toString().contains(QStringLiteral("later")));
    // UpdateCommands brings the enabled state up to date before it is read.
    Frame().UpdateCommands();
    ASSERT_TRUE(Frame().Action(ID_PREVIEW_REFRESH)->isEnabled());
    Frame().Action(ID_PREVIEW_REFRESH)->trigger(); // Alt+R
    EXPECT_TRUE(WaitForText(preview, QStringLiteral("later")));
}

TEST_F(PagePreview, TheSplitterMovesThePanesAndStopsAtItsLimits)
{
    CTagloom2View* view = OpenSite(1);
    QWidget* editor = EdCtl_GetWindow(view->Editing()->Page.EditorId);
    SplitBarBase* bar = view->Editing()->Panes->VSplitter;
    const int before = editor->width();
    // x 3 is the middle of the six-pixel bar, so the press lands on the bar itself.
    const QPoint mid(3, bar->height() / 2);
    QTest::mousePress(bar, Qt::LeftButton, {}, mid);
    QTest::mouseMove(bar, mid + QPoint(40, 0));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, mid + QPoint(40, 0));
    // A 40-pixel drag widens the editor by 40, and the browser keeps six pixels to its right.
    EXPECT_EQ(editor->width(), before + 40);
    EXPECT_EQ(view->Editing()->Panes->IeBrowser->x(), editor->width() + 6);

    QTest::mousePress(bar, Qt::LeftButton, {}, mid);
    QTest::mouseMove(bar, mid - QPoint(5000, 0));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, mid - QPoint(5000, 0));
    // A drag far past the left edge stops with the editor 50 pixels wide.
    EXPECT_EQ(editor->width(), 50);
    EXPECT_FALSE(view->Editing()->Modified) << "moving the bar is no change to the page";
}

TEST_F(PagePreview, BoldInPageEditingFlowsBackIntoTheSource)
{
    CTagloom2View* view = OpenSite(0);
    // Tab index 2 is page editing; commands are sent only once design mode is on.
    view->Editing()->Panes->TabControl->setCurrentIndex(2);
    CWebBrowser2* editing = Web(view->Editing()->Panes->EditBrowser);
    ASSERT_TRUE(WaitForText(editing, QStringLiteral("ｶﾀｶﾅ")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Eval(editing, QStringLiteral("document.designMode")).toString() == "on"; }, 10000));
    Eval(editing, QStringLiteral("var r = document.createRange(); r.selectNodeContents(document.getElementById('k'));"
                                 "var s = window.getSelection(); s.removeAllRanges(); s.addRange(r); true"));
    // On this tab find goes to the browser's own find bar, and the source's search dialog stays
    // closed.
    Frame().DispatchCommand(ID_EDIT_FIND); // the browser's own find, not the source's dialog
    EXPECT_EQ(view->Editing()->Search->DialogKind(), SearchCommands::kNoDialog);
    auto* findBar = view->findChild<QLineEdit*>();
    ASSERT_NE(findBar, nullptr);
    EXPECT_TRUE(findBar->isVisible());
    Frame().DispatchCommand(ID_TAG_H1); // a source-only command does nothing here
    Frame().DispatchCommand(ID_TAG_BOLD);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Eval(editing, QStringLiteral("document.getElementById('k').innerHTML")).toString().contains("<b>"); },
        10000));
    view->Editing()->Panes->TabControl->setCurrentIndex(0);
    // Back on the source tab the source is rebuilt from the edited page, and the test waits for
    // that switch to finish.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->Editing()->ViewMode == 0; }, 10000));
    const std::string source = EdCtl_GetText(view->Editing()->Page.EditorId);
    // The bold text must come back as the page's original code page 932 bytes, not as UTF-8.
    EXPECT_NE(source.find("<b>\xb6\xc0\xb6\xc5</b>"), std::string::npos) << source;
    EXPECT_EQ(source.find("<h1></h1>"), std::string::npos) << "a heading was typed into the source";
    EXPECT_NE(source.find("\x93\xfa\x96\x7b\x8c\xea"), std::string::npos) << "Japanese text comes back as code page 932";
    EXPECT_TRUE(view->Editing()->Modified);
}

TEST_F(PagePreview, APreviewFileThatCannotBeWrittenKeepsThePageAndSaysSoOnce)
{
    CTagloom2View* view = OpenSite(1);
    // Removing the whole folder makes every later write of the preview file fail; the rmdir must
    // succeed, which proves the folder was empty.
    std::remove(dir.File("site/Tagview0000.html").c_str());
    std::remove(dir.File("site/index.html").c_str());
    std::remove(dir.File("site/img/dot.png").c_str());
    ::rmdir(dir.File("site/img").c_str());
    ASSERT_EQ(::rmdir(dir.File("site").c_str()), 0);
    const int id = view->Editing()->Page.EditorId;
    // Three edits, 300 ms apart, each try to write the preview again. Only one message may appear,
    // and the edits must stay in the editor.
    for (int i = 0; i < 3; ++i) {
        EdCtl_ReplaceSelection(id, "x");
        QTest::qWait(300);
    }
    EXPECT_EQ(prompt.Messages().size(), 1u);
    EXPECT_NE(EdCtl_GetText(id).find("xxx"), std::string::npos);
    EXPECT_TRUE(view->Editing()->Modified);
    EXPECT_EQ(Frame().Views().size(), 1);
}

TEST_F(PagePreview, WithoutTheSecondEngineGeckoIsRefused)
{
    WriteIni("[WINDOW]\nGECKO=1\nWIN_MODE=1\n");
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", "/nonexistent", 1); // no firefox to be found
    WriteFileBytes(dir.File("p.html"), "p\n");
    Start({dir.File("p.html")});
    EXPECT_FALSE(app->Settings().GeckoAvailable);
    // The setting of 1 from the ini is reset to 0 once the engine is found missing.
    EXPECT_EQ(app->Settings().GECKO, 0);
    EXPECT_FALSE(Frame().ActiveView()->Editing()->UseGecko);
    Frame().DispatchCommand(ID_PAGE_ENGINE_GECKO);
    EXPECT_EQ(prompt.Messages(), std::vector<std::string>{"Gecko がインストールされていません"});
    ::setenv("PATH", path.c_str(), 1);
}

TEST_F(PagePreview, TheSecondEngineRendersOnAltROnlyAndNeverBlocksTyping)
{
    REQUIRE_WORKING_FIREFOX();
    CTagloom2View* view = OpenSite(1, "GECKO=1\n");
    ASSERT_TRUE(view->Editing()->UseGecko);
    GeckoView* picture = view->Editing()->Panes->GeckoBrowser;
    EXPECT_TRUE(picture->isVisible());
    // The first render may take long, so the wait allows 30 s.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !picture->Image().isNull(); }, 30000));
    const QImage first = picture->Image();

    QElapsedTimer typing;
    typing.start();
    EdCtl_SetSelectionOffsets(view->Editing()->Page.EditorId, 13, 13);
    EdCtl_ReplaceSelection(view->Editing()->Page.EditorId, "<h1 style=\"background:#00f;height:300px\">BLUE</h1>");
    // Inserting the text must return within a second, which shows the edit does not wait for the
    // second engine.
    EXPECT_LT(typing.elapsed(), 1000) << "typing waited for a render";
    QTest::qWait(3000);
    // Three seconds later the picture is unchanged, because this engine renders only on request.
    EXPECT_EQ(picture->Image(), first) << "typing re-rendered the second engine";

    Frame().UpdateCommands();
    Frame().Action(ID_PREVIEW_REFRESH)->trigger(); // Alt+R
    ASSERT_TRUE(QTest::qWaitFor([&] { return picture->Image() != first; }, 30000));
    const QImage after = picture->Image();
    // The sample point lies 40 pixels down in the middle of the 300-pixel blue heading, so it must
    // be pure blue.
    EXPECT_EQ(after.pixelColor(after.width() / 2, 40), QColor(0, 0, 255));
}

namespace {
// Types into the page-editing browser as the user does, over the text of the
// element `id`.
void TypeOverElement(CWebBrowser2* editing, const char* id, const QString& text)
{
    // Keys reach the page once its own widget has the focus.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // Activation and focus are asked for again on every poll until the page reports it has
            // the focus, since keys reach the page only then.
            editing->window()->activateWindow();
            editing->setFocus();
            return Eval(editing, QStringLiteral("document.hasFocus()")).toBool();
        },
        10000))
        << "the page never got the focus";
    // Selecting the element's contents makes the typed keys replace its text.
    Eval(editing, QStringLiteral("var r = document.createRange(); r.selectNodeContents(document.getElementById('%1'));"
                                 "var s = window.getSelection(); s.removeAllRanges(); s.addRange(r); true")
                      .arg(QLatin1String(id)));
    // Keys go to the focus proxy, the widget that takes input for the web view.
    QTest::keyClicks(editing->focusProxy(), text);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // The wait requires the element's text to equal `text` exactly, so lost or doubled
            // keys fail here.
            return Eval(editing, QStringLiteral("document.getElementById('%1').textContent").arg(QLatin1String(id)))
                       .toString() == text;
        },
        10000))
        << "the keys did not reach the page";
}
} // namespace

class PageEditingChanges : public PagePreview {
protected:
    // The page on its page-editing tab, in design mode, with the focus.
    CTagloom2View* OpenOnPageEditingTab()
    {
        // Window mode 0 starts on the source; tab 2 is page editing.
        CTagloom2View* view = OpenSite(0);
        view->Editing()->Panes->TabControl->setCurrentIndex(2);
        CWebBrowser2* editing = Web(view->Editing()->Panes->EditBrowser);
        EXPECT_TRUE(WaitForText(editing, QStringLiteral("ｶﾀｶﾅ")));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return Eval(editing, QStringLiteral("document.designMode")).toString() == "on"; }, 10000));
        Frame().activateWindow();
        editing->setFocus();
        QTest::qWait(300); // the focus reaches the page's own widget
        // Merely opening the page-editing tab must not mark the page as changed.
        EXPECT_FALSE(view->Editing()->Modified);
        return view;
    }
    // Reads the page file from disk, which is what a save or a discarded close leaves there.
    std::string Page() { return ReadFileBytes(dir.File("site/index.html")); }
};

TEST_F(PageEditingChanges, AnEditMarksThePageAndYesOnCloseSavesThePageAsShown)
{
    // The same flow is run for closing the page's own window and for closing the whole program.
    for (const bool wholeProgram : {false, true}) {
        CTagloom2View* view = OpenOnPageEditingTab();
        const QString title = QString::fromStdString(dir.File("site/index.html"));
        TypeOverElement(Web(view->Editing()->Panes->EditBrowser), "k", QStringLiteral("typed"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->Editing()->Modified; }, 10000)) << "an edit left the page unmodified";
        EXPECT_EQ(Frame().windowTitle(), title + " *");
        EXPECT_EQ(view->parentWidget()->windowTitle(), title + " *");

        // The answer is queued before the close, since closing a changed page asks at once.
        prompt.answers.push_back(PromptAnswer::Yes);
        if (wholeProgram) Frame().close();
        else view->parentWidget()->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Frame().Views().isEmpty(); }, 10000)) << wholeProgram;
        ASSERT_EQ(prompt.asked.size(), 1u);
        EXPECT_EQ(prompt.asked[0].text, dir.File("site/index.html") + "\nが変更されています。保存しますか？");
        const std::string saved = Page();
        EXPECT_NE(saved.find(">typed</p>"), std::string::npos) << saved;
        // The typed text replaced the katakana, and the rest of the page keeps its original bytes.
        EXPECT_EQ(saved.find("\xb6\xc0\xb6\xc5"), std::string::npos) << "the typed text replaced the katakana";
        EXPECT_NE(saved.find("\x93\xfa\x96\x7b\x8c\xea"), std::string::npos) << "the rest of the page is kept";
        prompt.asked.clear();
        Shutdown();
    }
}

TEST_F(PageEditingChanges, NoOnCloseDiscardsAndAnUneditedPageClosesWithoutAsking)
{
    CTagloom2View* view = OpenOnPageEditingTab();
    QMdiSubWindow* child = static_cast<QMdiSubWindow*>(view->parentWidget());
    // An unedited page closes without any question.
    child->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Frame().Views().isEmpty(); }, 10000));
    EXPECT_TRUE(prompt.asked.empty());

    app->OpenPath(dir.File("site/index.html"));
    view = Frame().ActiveView();
    view->Editing()->Panes->TabControl->setCurrentIndex(2);
    ASSERT_TRUE(WaitForText(Web(view->Editing()->Panes->EditBrowser), QStringLiteral("ｶﾀｶﾅ")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->Editing()->Panes->EditBrowser->DesignMode(); }, 10000));
    QTest::qWait(300);
    view->Editing()->Panes->EditBrowser->setFocus();
    TypeOverElement(Web(view->Editing()->Panes->EditBrowser), "k", QStringLiteral("dropped"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->Editing()->Modified; }, 10000));
    prompt.answers.push_back(PromptAnswer::No);
    view->parentWidget()->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Frame().Views().isEmpty(); }, 10000));
    EXPECT_EQ(prompt.asked.size(), 1u);
    // After No the file is still the original page, byte for byte.
    EXPECT_EQ(Page(), kPage);
}

TEST_F(PageEditingChanges, AVisitWithoutEditsKeepsTheSourceAndAnEditChangesOnlyItsLines)
{
    CTagloom2View* view = OpenOnPageEditingTab();
    const QString title = QString::fromStdString(dir.File("site/index.html"));
    view->Editing()->Panes->TabControl->setCurrentIndex(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->Editing()->ViewMode == 0; }, 10000));
    // Visiting the page-editing tab without an edit must leave the source exactly as loaded, CR LF
    // and code included.
    EXPECT_EQ(EdCtl_GetText(view->Editing()->Page.EditorId), kPage) << "the browser's own form replaced the source";
    EXPECT_FALSE(view->Editing()->Modified);
    EXPECT_EQ(Frame().windowTitle(), title);

    view->Editing()->Panes->TabControl->setCurrentIndex(2);
    CWebBrowser2* editing = Web(view->Editing()->Panes->EditBrowser);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->Editing()->Panes->EditBrowser->DesignMode(); }, 10000));
    // The page is taken as it stood before the edit, so the test waits before typing.
    QTest::qWait(300); // the page as it was before the edit is taken
    TypeOverElement(editing, "k", QStringLiteral("typed"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->Editing()->Modified; }, 10000));
    view->Editing()->Panes->TabControl->setCurrentIndex(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->Editing()->ViewMode == 0; }, 10000));
    std::string expected = kPage;
    // Only the katakana is replaced and every other byte of the source stays, so the edit changes
    // only its own line.
    expected.replace(expected.find("\xb6\xc0\xb6\xc5"), 4, "typed");
    EXPECT_EQ(EdCtl_GetText(view->Editing()->Page.EditorId), expected) << "only the edited line changes";
    EXPECT_TRUE(view->Editing()->Modified);
}

TEST_F(PageEditingChanges, CtrlSOnThePageEditingTabSavesWhatIsShown)
{
    CTagloom2View* view = OpenOnPageEditingTab();
    Frame().UpdateCommands();
    EXPECT_TRUE(Frame().Action(ID_FILE_SAVE)->isEnabled());
    CWebBrowser2* editing = Web(view->Editing()->Panes->EditBrowser);
    TypeOverElement(editing, "k", QStringLiteral("saved"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->Editing()->Modified; }, 10000));
    // Ctrl+S is pressed inside the page, not through the frame, so the save path starts from page
    // editing.
    QTest::keyClick(editing->focusProxy(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Page().find(">saved</p>") != std::string::npos; }, 10000)) << Page();
    EXPECT_FALSE(view->Editing()->Modified);
    EXPECT_EQ(Frame().windowTitle(), QString::fromStdString(dir.File("site/index.html")));
    // Saving clears the change mark and the title's " *" but keeps the page-editing tab.
    EXPECT_EQ(view->Editing()->ViewMode, 2) << "saving keeps the tab";

    // Editing goes on after the save and marks the page again.
    TypeOverElement(editing, "k", QStringLiteral("again"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->Editing()->Modified; }, 10000));
}

namespace {
// 200 paragraphs of Shift_JIS text (段落 n), each 40 pixels high.
std::string LongPage(const std::string& before = "")
{
    // With a zero body margin paragraph i starts exactly i * 40 pixels down the page.
    std::string page = "<html><body style=\"margin:0\">\r\n" + before;
    for (int i = 0; i < 200; ++i)
        page += "<p id=\"p" + std::to_string(i) + "\" style=\"height:40px;margin:0\">\x92\x69\x97\x8e " +
                std::to_string(i) + "</p>\r\n";
    return page + "</body></html>\r\n";
}

double TopOf(CWebBrowser2* browser, int paragraph)
{
    // The top is relative to the viewport, so 0 means the paragraph sits at the top of the view.
    return Eval(browser, QStringLiteral("document.getElementById('p%1').getBoundingClientRect().top").arg(paragraph))
        .toDouble();
}
} // namespace

class PreviewPlace : public AppFixture {
protected:
    // The test runs from the temp folder so that relative page names resolve there; the old
    // working folder is kept for TearDown.
    void SetUp() override
    {
        char here[4096];
        ASSERT_NE(::getcwd(here, sizeof here), nullptr);
        savedCwd_ = here;
        ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
    }
    void TearDown() override
    {
        // AppFixture's teardown runs while the temp folder is still current, and only then is the
        // old folder restored.
        AppFixture::TearDown();
        ASSERT_EQ(::chdir(savedCwd_.c_str()), 0);
    }
    // Opens site/page.html by its relative name, as from a terminal.
    CTagloom2View* OpenRelative(int winMode)
    {
        WriteIni("[WINDOW]\nWIN_MODE=" + std::to_string(winMode) + "\n");
        paths::MakeFolderChain(dir.File("site"));
        WriteFileBytes(dir.File("site/page.html"), LongPage());
        // The page is named relative to the working folder, as a terminal would pass it.
        Start({"site/page.html"});
        Frame().resize(1000, 700);
        QApplication::processEvents();
        NoCaretOutline();
        return Frame().ActiveView();
    }
    // The caret outline brings the caret's element into view, as it should;
    // these tests are about the place the preview keeps by itself.
    void NoCaretOutline()
    {
        // findChild takes the first QCheckBox under the preview pane and turns it off.
        Frame().ActiveView()->Editing()->Panes->IeBrowser->findChild<QCheckBox*>()->setChecked(false);
    }
    // Runs `change` and waits for the preview's next refresh (a reload, or
    // in the split modes a patch) to finish.
    bool Refreshed(CWebBrowser2* preview, const std::function<void()>& change)
    {
        int refreshes = 0;
        // Either signal counts as a refresh: a full reload, or a patch in the split modes.
        const auto c = QObject::connect(preview, &CWebBrowser2::refreshed, [&](bool) { ++refreshes; });
        const auto p = QObject::connect(preview, &CWebBrowser2::patched, [&] { ++refreshes; });
        change();
        const bool done = QTest::qWaitFor([&] { return refreshes > 0; }, 15000);
        // The lambdas capture `refreshes` by reference, so they are disconnected before it goes
        // out of scope.
        QObject::disconnect(c);
        QObject::disconnect(p);
        // A second reload folded into the first one ends too.
        if (!QTest::qWaitFor([&] { return preview->SourceInSync(); }, 5000)) ADD_FAILURE() << "never in step";
        QTest::qWait(200); // the place is put back after the load
        return done;
    }

private:
    std::string savedCwd_;
};

TEST_F(PreviewPlace, TypingKeepsTheParagraphInViewForARelativeNameInEveryMode)
{
    for (int mode : {1, 2, 0}) {
        CTagloom2View* view = OpenRelative(mode);
        const int id = view->Editing()->Page.EditorId;
        CWebBrowser2* preview = Web(view->Editing()->Panes->IeBrowser);
        // In window mode 0 the preview is reached through view mode 1, and each edit switches to
        // the source and back.
        if (mode == 0) view->Editing()->SetViewMode(1);
        ASSERT_TRUE(WaitForText(preview, QStringLiteral("段落 199"))) << mode;
        Eval(preview, QStringLiteral("document.getElementById('p20').scrollIntoView(true); true"));
        ASSERT_NEAR(TopOf(preview, 20), 0, 1) << mode;

        // One character typed in paragraph 150: the view stays on paragraph 20.
        const std::string mark = "\x92\x69\x97\x8e 150";
        // The one-based offset of "段落 150" puts the typed x just before it, giving "x段落 150".
        const int at = static_cast<int>(EdCtl_GetText(id).find(mark)) + 1;
        auto type = [&](int offset, const std::string& text) {
            if (mode == 0) view->Editing()->SetViewMode(0);
            EdCtl_SetSelectionOffsets(id, offset, offset);
            EdCtl_ReplaceSelection(id, text);
            if (mode == 0) view->Editing()->SetViewMode(1);
        };
        ASSERT_TRUE(Refreshed(preview, [&] { type(at, "x"); })) << "no refresh in place (mode " << mode << ")";
        EXPECT_TRUE(WaitForText(preview, QStringLiteral("x段落 150"))) << mode;
        // The preview must not jump after a refresh: paragraph 20 stays at the top of the view.
        EXPECT_NEAR(TopOf(preview, 20), 0, 1) << "the preview jumped (mode " << mode << ")";

        // A block added above the view: paragraph 20 stays at the top.
        ASSERT_TRUE(Refreshed(preview, [&] { type(static_cast<int>(EdCtl_GetText(id).find("<p id=\"p0\"")) + 1,
                                                   "<div style=\"height:500px\"></div>"); }))
            << mode;
        EXPECT_NEAR(TopOf(preview, 20), 0, 1) << "the height above moved the view (mode " << mode << ")";
        // A 500-pixel block above paragraph 0 must move the scroll position with it. Paragraph 20
        // at the top then means scrollY = 500 + 20 * 40 = 1300.
        EXPECT_NEAR(Eval(preview, QStringLiteral("window.scrollY")).toDouble(), 500 + 20 * 40, 1) << mode;

        // The Alt+R check runs only in the split modes.
        if (mode != 0) {
            // Alt+R: refreshed on demand only, and in place too.
            Frame().DispatchCommand(ID_PAGE_ALT_R);
            QTest::qWait(500);
            Eval(preview, QStringLiteral("document.getElementById('p30').scrollIntoView(true); true"));
            // A 70-pixel paragraph goes in above paragraph 10, which lies above the place shown.
            // With Alt+R on, it appears only at the refresh.
            type(static_cast<int>(EdCtl_GetText(id).find("<p id=\"p10\"")) + 1, "<p style=\"height:70px\">new</p>");
            ASSERT_TRUE(Refreshed(preview, [&] { Frame().DispatchCommand(ID_PREVIEW_REFRESH); })) << mode;
            EXPECT_NEAR(TopOf(preview, 30), 0, 1) << "Alt+R lost the place (mode " << mode << ")";
        }
        Shutdown();
    }
}

TEST_F(PagePreview, APageInAReadOnlyFolderPreviewsFromTheRuntimeFolderAndPageEdits)
{
    TempFolder runtime;
    const char* oldRuntime = std::getenv("XDG_RUNTIME_DIR");
    const std::string savedRuntime = oldRuntime ? oldRuntime : "";
    ::setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
    ::chmod(runtime.Path().c_str(), 0700);
    paths::MakeFolderChain(dir.File("site/img"));
    WriteFileBytes(dir.File("site/img/dot.png"), std::string(reinterpret_cast<const char*>(kPng), sizeof kPng));
    WriteFileBytes(dir.File("site/index.html"), kPage);
    // The page's folder is read-only, so no preview file can be written beside the page.
    ASSERT_EQ(::chmod(dir.File("site").c_str(), 0555), 0);
    {
        FileAccessChecks checks;
        // The rest of the block relies on checks.Active() holding.
        ASSERT_TRUE(checks.Active());
        WriteIni("[WINDOW]\nWIN_MODE=0\n");
        Start({dir.File("site/index.html")});
        Frame().resize(1000, 700);
        CTagloom2View* view = Frame().ActiveView();
        EXPECT_TRUE(prompt.Messages().empty()) << prompt.Messages()[0];
        // The preview file goes to a folder under the runtime folder. The page's folder and the
        // last writable folder still name the page's own folder.
        EXPECT_EQ(view->Editing()->Page.TempPath, runtime.File("tagloom2-preview/Tagview0000.html"));
        EXPECT_EQ(view->Editing()->Page.Folder, dir.File("site/"));
        EXPECT_EQ(app->Settings().LAST_RWDIR, dir.File("site/"));

        view->Editing()->SetViewMode(1);
        CWebBrowser2* preview = Web(view->Editing()->Panes->IeBrowser);
        EXPECT_TRUE(WaitForText(preview, QStringLiteral("日本語のページ")));
        // The picture must still load although the preview file lies elsewhere, so relative paths
        // must resolve against the page's folder.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return Eval(preview, QStringLiteral("document.getElementById('pic').naturalWidth")).toInt() == 1; },
            10000))
            << "the picture beside the page did not resolve";

        view->Editing()->SetViewMode(2);
        CWebBrowser2* editing = Web(view->Editing()->Panes->EditBrowser);
        ASSERT_TRUE(WaitForText(editing, QStringLiteral("ｶﾀｶﾅ")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return editing->DesignMode(); }, 10000));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return Eval(editing, QStringLiteral("document.getElementById('pic').naturalWidth")).toInt() == 1; },
            10000))
            << "the picture did not resolve in page editing";
        Frame().activateWindow();
        editing->setFocus();
        QTest::qWait(300);
        TypeOverElement(editing, "k", QStringLiteral("ro"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->Editing()->Modified; }, 10000));
        view->Editing()->SetViewMode(0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->Editing()->ViewMode == 0; }, 10000));
        const std::string source = EdCtl_GetText(view->Editing()->Page.EditorId);
        EXPECT_NE(source.find(">ro</p>"), std::string::npos) << source;
        // The preview's means of resolving paths must not reach the source that page editing
        // writes back.
        EXPECT_EQ(source.find("<base"), std::string::npos) << "the preview's <base> leaked into the page: " << source;
        // The change mark is cleared so that Shutdown meets no save question for the read-only
        // folder.
        view->Editing()->Modified = false;
        Shutdown();
        // Shutdown removes the preview file from the runtime folder.
        EXPECT_FALSE(paths::IsExistingFile(runtime.File("tagloom2-preview/Tagview0000.html")));
    }
    ::chmod(dir.File("site").c_str(), 0755);
    // The environment is put back as found: restored if the variable existed, unset if it did not.
    if (oldRuntime) ::setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
    else ::unsetenv("XDG_RUNTIME_DIR");
}

TEST_F(PagePreview, TheSecondEngineShowsItIsRenderingAndRendersAtThePanesWidth)
{
    REQUIRE_WORKING_FIREFOX();
    CTagloom2View* view = OpenSite(1, "GECKO=1\n");
    ASSERT_TRUE(view->Editing()->UseGecko);
    GeckoView* pane = view->Editing()->Panes->GeckoBrowser;
    // The first render is under way and says so.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pane->Notice().isEmpty(); }, 5000));
    EXPECT_EQ(pane->Notice(), QStringLiteral("Gecko で描画中…"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pane->Image().isNull(); }, 60000)) << pane->Notice().toStdString();
    EXPECT_TRUE(pane->Notice().isEmpty());
    EXPECT_GT(pane->width(), 450);
    // The first render takes the pane's current width, so a page that fits needs no scroll bars.
    EXPECT_EQ(pane->Image().width(), pane->RenderWidth()) << "the first render did not take the pane's width";
    QApplication::processEvents();
    EXPECT_FALSE(pane->horizontalScrollBar()->isVisible()) << "a page that fits got a scroll bar";
    EXPECT_FALSE(pane->verticalScrollBar()->isVisible()) << "a page that fits got a scroll bar";

    // A wider pane is rendered again at its new width.
    Frame().resize(1200, 700);
    // Widening the frame must bring a new render at the new width.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane->Image().width() == pane->RenderWidth(); }, 60000));

    // A long page scrolls down only.
    EdCtl_SetSelectionOffsets(view->Editing()->Page.EditorId, 13, 13);
    // A 3000-pixel block makes the page long but no wider, so only the vertical bar may appear.
    EdCtl_ReplaceSelection(view->Editing()->Page.EditorId, "<div style=\"height:3000px\">tall</div><p>end</p>");
    const QImage before = pane->Image();
    Frame().DispatchCommand(ID_PREVIEW_REFRESH);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane->Image() != before; }, 60000));
    QApplication::processEvents();
    EXPECT_TRUE(pane->verticalScrollBar()->isVisible());
    EXPECT_FALSE(pane->horizontalScrollBar()->isVisible()) << "a long page also scrolls sideways";
}

// Pages in other codes, declaring them or not, preview with every character:
// the NEC and IBM extensions, half-width kana, and what only UTF-8 holds.
TEST_F(PagePreview, PagesInEveryCodePreviewWithAllTheirCharacters)
{
    struct Case {
        const char* name;
        std::string bytes;
        QString shown;
    } const cases[] = {
        {"utf8.html", "<html><head><meta charset=\"utf-8\"></head><body><p>\xf0\x9f\x98\x80 caf\xc3\xa9 \xe3\x88\xb1</p></body></html>",
         QStringLiteral("😀 café ㈱")},
        {"euc.html", "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=EUC-JP\"></head>"
                     "<body><p>\xa4\xb3\xa4\xf3\xa4\xcb\xa4\xc1\xa4\xcf \x8e\xb6</p></body></html>",
         QStringLiteral("こんにちは ｶ")},
        {"sjis.html", "<html><body><p>\xee\xe0\xed\x95 \x87\x40 \xfa\x58</p></body></html>", QStringLiteral("髙﨑 ① ㈱")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteIni("[WINDOW]\nWIN_MODE=1\n");
        WriteFileBytes(dir.File(c.name), c.bytes);
        Start({dir.File(c.name)});
        EXPECT_TRUE(WaitForText(Web(Frame().ActiveView()->Editing()->Panes->IeBrowser), c.shown));
        Shutdown();
    }
}

// The app is built directly instead of through Start, so its state can be seen right after
// InitInstance, before the browser engine is started.
TEST_F(PagePreview, TheEditorComesFirstThePreviewFollowsOnceItIsPainted)
{
    WriteIni("[WINDOW]\nWIN_MODE=1\n");
    paths::MakeFolderChain(dir.File("site/img"));
    WriteFileBytes(dir.File("site/index.html"), kPage);
    app = std::make_unique<CTagloom2App>(dir.File("tagloom2"), 1, &prompt);
    ASSERT_TRUE(app->InitInstance({dir.File("site/index.html")}));
    CTagloom2View* view = Frame().ActiveView();
    ASSERT_NE(view, nullptr);
    // Start-up has built the page and its editor; the browser engine has not
    // been started for it yet.
    EXPECT_EQ(EdCtl_GetText(view->Editing()->Page.EditorId), kPage);
    EXPECT_FALSE(view->Editing()->Panes->EngineLoaded());
    EXPECT_FALSE(view->Editing()->Panes->IeBrowser->EngineLoaded());
    // Once the page is up the preview fills in by itself.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->Editing()->Panes->EngineLoaded(); }, 10000));
    EXPECT_TRUE(WaitForText(Web(view->Editing()->Panes->IeBrowser), QStringLiteral("日本語のページ")));
    // The preview shows the preview file, not the page file itself.
    EXPECT_EQ(Web(view->Editing()->Panes->IeBrowser)->url(), QUrl::fromLocalFile(QString::fromStdString(view->Editing()->Page.TempPath)));
}

// A page of several megabytes takes seconds to load again; meanwhile the
// preview must go on showing the reader's place, not the page's top.
TEST_F(PreviewPlace, ALargePageKeepsShowingThePlaceWhileItLoadsAgain)
{
    WriteIni("[WINDOW]\nWIN_MODE=1\n");
    std::string page = "<html><body style=\"margin:0\">\r\n";
    // Each paragraph is about 80 bytes, so 60000 of them make about 5 MB and the reload takes long
    // enough to watch.
    constexpr int kParagraphs = 60000; // about 5 MB
    for (int i = 0; i < kParagraphs; ++i)
        page += "<p id=\"p" + std::to_string(i) + "\" style=\"height:40px;margin:0\">\x92\x69\x97\x8e " + std::to_string(i)
                + " " + std::string(40, 'w') + "</p>\r\n";
    page += "</body></html>\r\n";
    WriteFileBytes(dir.File("big.html"), page);
    Start({dir.File("big.html")});
    Frame().resize(1000, 700);
    NoCaretOutline();
    CTagloom2View* view = Frame().ActiveView();
    CWebBrowser2* preview = Web(view->Editing()->Panes->IeBrowser);
    const QString last = QStringLiteral("document.getElementById('p%1') !== null").arg(kParagraphs - 1);
    // Loading the whole page may take up to a minute; the test waits until the last paragraph
    // exists.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Eval(preview, last).toBool(); }, 60000));
    Eval(preview, QStringLiteral("document.getElementById('p30000').scrollIntoView(true); true"));
    QTest::qWait(500);
    ASSERT_NEAR(TopOf(preview, 30000), 0, 1);

    // What the preview widget shows, held picture included. Not a grab of
    // the screen: the other tests of a parallel run put their own windows on
    // the same display, and one opening over this place is no fault of it.
    const auto shown = [&] { return preview->grab().toImage(); };
    const QImage before = shown();
    int samples = 0, elsewhere = 0;
    int refreshes = 0;
    const auto c = QObject::connect(preview, &CWebBrowser2::refreshed, [&](bool) { ++refreshes; });
    const int id = view->Editing()->Page.EditorId;
    // The x goes into paragraph 59000, far below the place shown, so nothing visible should
    // change.
    const int at = static_cast<int>(EdCtl_GetText(id).find("\x92\x69\x97\x8e 59000 ")) + 1;
    EdCtl_SetSelectionOffsets(id, at, at);
    EdCtl_ReplaceSelection(id, "x"); // far below the place shown
    QElapsedTimer clock;
    clock.start();
    // The widget is sampled every 50 ms until the reload ends, and any sample that differs from
    // the picture before counts as the preview showing another place.
    while (refreshes == 0 && clock.elapsed() < 60000) {
        QTest::qWait(50);
        ++samples;
        if (shown() != before) ++elsewhere;
    }
    QObject::disconnect(c);
    ASSERT_GT(refreshes, 0) << "no refresh";
    // More than five samples means the reload lasted over about 250 ms, long enough for the check
    // to mean something.
    EXPECT_GT(samples, 5) << "the load was too quick to show anything";
    EXPECT_EQ(elsewhere, 0) << "the preview showed another part of the page while it loaded";
    QTest::qWait(500);
    // After the reload the place must be back, with paragraph 30000 at the top and the same
    // picture as before.
    EXPECT_NEAR(TopOf(preview, 30000), 0, 1) << "the place did not come back";
    EXPECT_EQ(shown(), before);
}
