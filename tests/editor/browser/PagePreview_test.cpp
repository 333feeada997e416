// The live preview of a page in a real Qt WebEngine: the three window modes,
// real-time refresh, the splitter, and page editing flowing back to the source.
#include "app/CommandIds.h"
#include "app/Paths.h"
#include "app/SettingsRecord.h"
#include "controls/ui/SplitBar.h"
#include "editor/ui/EdCtl.h"
#include "editor/ui/EditorControl.h"
#include "editor/ui/Tagloom2View.h"
#include "preview/ui/GeckoRenderer.h"
#include "preview/ui/PagePanes.h"
#include "preview/ui/WebBrowser2.h"
#include "support/ui/AppFixture.h"
#include "support/ui/BrowserWait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <cstdio>
#include <cstdlib>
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

QVariant Eval(CWebBrowser2* browser, const QString& script) { return EvalScript(*browser, script, 10000); }

bool WaitForText(CWebBrowser2* browser, const QString& text, int ms = 15000)
{
    return QTest::qWaitFor(
        [&] { return Eval(browser, QStringLiteral("document.body ? document.body.innerText : ''")).toString().contains(text); },
        ms);
}
} // namespace

class PagePreview : public AppFixture {
protected:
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
    for (int mode : {0, 1, 2}) {
        CTagloom2View* view = OpenSite(mode);
        ASSERT_EQ(view->Page.Kind, mode);
        EXPECT_EQ(view->Page.TempPath, dir.File("site/Tagview0000.html"));
        if (mode == 0) view->SetViewMode(1);
        CWebBrowser2* preview = view->Panes->IeBrowser;
        EXPECT_TRUE(preview->isVisible()) << mode;
        EXPECT_TRUE(WaitForText(preview, QStringLiteral("日本語のページ"))) << mode;
        EXPECT_TRUE(WaitForText(preview, QStringLiteral("ｶﾀｶﾅ"))) << mode;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return Eval(preview, QStringLiteral("document.getElementById('pic').naturalWidth")).toInt() == 1; },
            10000))
            << mode;
        if (mode == 1) {
            const QRect editor = EdCtl_GetWindow(view->Page.EditorId)->geometry();
            EXPECT_EQ(editor.width(), view->width() / 2 - 3);
            EXPECT_EQ(preview->geometry().x(), view->width() / 2 + 3);
        }
        Shutdown();
    }
}

TEST_F(PagePreview, TypingInSplitModeRefreshesThePreviewFileAndTheBrowser)
{
    CTagloom2View* view = OpenSite(1);
    CWebBrowser2* preview = view->Panes->IeBrowser;
    ASSERT_TRUE(WaitForText(preview, QStringLiteral("日本語のページ")));
    const int id = view->Page.EditorId;
    EdCtl_SetSelectionOffsets(id, 13, 13); // after "<html><body>"
    for (const char* piece : {"<p>", "\x90\x56\x82\xb5\x82\xa2", "</p>"}) EdCtl_ReplaceSelection(id, piece); // 新しい
    EXPECT_TRUE(WaitForText(preview, QStringLiteral("新しい")));
    // The preview file is UTF-8 whatever the page's code.
    EXPECT_NE(ReadFileBytes(view->Page.TempPath).find("<p>\xe6\x96\xb0\xe3\x81\x97\xe3\x81\x84</p>"), std::string::npos);

    // With refresh on Alt+R only, typing leaves the preview until Alt+R.
    Frame().DispatchCommand(ID_PAGE_ALT_R);
    EdCtl_ReplaceSelection(id, "<p>later</p>");
    QTest::qWait(600);
    EXPECT_FALSE(Eval(preview, QStringLiteral("document.body.innerText")).toString().contains(QStringLiteral("later")));
    Frame().UpdateCommands();
    ASSERT_TRUE(Frame().Action(ID_PREVIEW_REFRESH)->isEnabled());
    Frame().Action(ID_PREVIEW_REFRESH)->trigger(); // Alt+R
    EXPECT_TRUE(WaitForText(preview, QStringLiteral("later")));
}

TEST_F(PagePreview, TheSplitterMovesThePanesAndStopsAtItsLimits)
{
    CTagloom2View* view = OpenSite(1);
    QWidget* editor = EdCtl_GetWindow(view->Page.EditorId);
    SplitBarBase* bar = view->Panes->VSplitter;
    const int before = editor->width();
    const QPoint mid(3, bar->height() / 2);
    QTest::mousePress(bar, Qt::LeftButton, {}, mid);
    QTest::mouseMove(bar, mid + QPoint(40, 0));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, mid + QPoint(40, 0));
    EXPECT_EQ(editor->width(), before + 40);
    EXPECT_EQ(view->Panes->IeBrowser->x(), editor->width() + 6);

    QTest::mousePress(bar, Qt::LeftButton, {}, mid);
    QTest::mouseMove(bar, mid - QPoint(5000, 0));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, mid - QPoint(5000, 0));
    EXPECT_EQ(editor->width(), 50);
    EXPECT_FALSE(view->Modified) << "moving the bar is no change to the page";
}

TEST_F(PagePreview, BoldInPageEditingFlowsBackIntoTheSource)
{
    CTagloom2View* view = OpenSite(0);
    view->Panes->TabControl->setCurrentIndex(2);
    CWebBrowser2* editing = view->Panes->EditBrowser;
    ASSERT_TRUE(WaitForText(editing, QStringLiteral("ｶﾀｶﾅ")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Eval(editing, QStringLiteral("document.designMode")).toString() == "on"; }, 10000));
    Eval(editing, QStringLiteral("var r = document.createRange(); r.selectNodeContents(document.getElementById('k'));"
                                 "var s = window.getSelection(); s.removeAllRanges(); s.addRange(r); true"));
    Frame().DispatchCommand(ID_EDIT_FIND); // the browser's own find, not the source's dialog
    EXPECT_EQ(view->Search->DialogKind(), SearchCommands::kNoDialog);
    auto* findBar = view->findChild<QLineEdit*>();
    ASSERT_NE(findBar, nullptr);
    EXPECT_TRUE(findBar->isVisible());
    Frame().DispatchCommand(ID_TAG_H1); // a source-only command does nothing here
    Frame().DispatchCommand(ID_TAG_BOLD);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Eval(editing, QStringLiteral("document.getElementById('k').innerHTML")).toString().contains("<b>"); },
        10000));
    view->Panes->TabControl->setCurrentIndex(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->ViewMode == 0; }, 10000));
    const std::string source = EdCtl_GetText(view->Page.EditorId);
    EXPECT_NE(source.find("<b>\xb6\xc0\xb6\xc5</b>"), std::string::npos) << source;
    EXPECT_EQ(source.find("<h1></h1>"), std::string::npos) << "a heading was typed into the source";
    EXPECT_NE(source.find("\x93\xfa\x96\x7b\x8c\xea"), std::string::npos) << "Japanese text comes back as code page 932";
    EXPECT_TRUE(view->Modified);
}

TEST_F(PagePreview, APreviewFileThatCannotBeWrittenKeepsThePageAndSaysSoOnce)
{
    CTagloom2View* view = OpenSite(1);
    std::remove(dir.File("site/Tagview0000.html").c_str());
    std::remove(dir.File("site/index.html").c_str());
    std::remove(dir.File("site/img/dot.png").c_str());
    ::rmdir(dir.File("site/img").c_str());
    ASSERT_EQ(::rmdir(dir.File("site").c_str()), 0);
    const int id = view->Page.EditorId;
    for (int i = 0; i < 3; ++i) {
        EdCtl_ReplaceSelection(id, "x");
        QTest::qWait(300);
    }
    EXPECT_EQ(prompt.Messages().size(), 1u);
    EXPECT_NE(EdCtl_GetText(id).find("xxx"), std::string::npos);
    EXPECT_TRUE(view->Modified);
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
    EXPECT_EQ(app->Settings().GECKO, 0);
    EXPECT_FALSE(Frame().ActiveView()->UseGecko);
    Frame().DispatchCommand(ID_PAGE_ENGINE_GECKO);
    EXPECT_EQ(prompt.Messages(), std::vector<std::string>{"Gecko がインストールされていません"});
    ::setenv("PATH", path.c_str(), 1);
}

TEST_F(PagePreview, TheSecondEngineRendersOnAltROnlyAndNeverBlocksTyping)
{
    if (!GeckoRenderer::GeckoAvailable()) GTEST_SKIP() << "needs Firefox (firefox-esr) installed";
    CTagloom2View* view = OpenSite(1, "GECKO=1\n");
    ASSERT_TRUE(view->UseGecko);
    GeckoView* picture = view->Panes->GeckoBrowser;
    EXPECT_TRUE(picture->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !picture->Image().isNull(); }, 30000));
    const QImage first = picture->Image();

    QElapsedTimer typing;
    typing.start();
    EdCtl_SetSelectionOffsets(view->Page.EditorId, 13, 13);
    EdCtl_ReplaceSelection(view->Page.EditorId, "<h1 style=\"background:#00f;height:300px\">BLUE</h1>");
    EXPECT_LT(typing.elapsed(), 1000) << "typing waited for a render";
    QTest::qWait(3000);
    EXPECT_EQ(picture->Image(), first) << "typing re-rendered the second engine";

    Frame().UpdateCommands();
    Frame().Action(ID_PREVIEW_REFRESH)->trigger(); // Alt+R
    ASSERT_TRUE(QTest::qWaitFor([&] { return picture->Image() != first; }, 30000));
    const QImage after = picture->Image();
    EXPECT_EQ(after.pixelColor(after.width() / 2, 40), QColor(0, 0, 255));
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
        EXPECT_TRUE(WaitForText(Frame().ActiveView()->Panes->IeBrowser, c.shown));
        Shutdown();
    }
}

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
    EXPECT_EQ(EdCtl_GetText(view->Page.EditorId), kPage);
    EXPECT_FALSE(view->Panes->EngineLoaded());
    EXPECT_FALSE(view->Panes->IeBrowser->EngineLoaded());
    // Once the page is up the preview fills in by itself.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->Panes->EngineLoaded(); }, 10000));
    EXPECT_TRUE(WaitForText(view->Panes->IeBrowser, QStringLiteral("日本語のページ")));
    EXPECT_EQ(view->Panes->IeBrowser->url(), QUrl::fromLocalFile(QString::fromStdString(view->Page.TempPath)));
}
