/*
 * Drives a PageEditBridge over a real browser pane that shows a small page written to a temporary
 * folder. It checks design mode, editing commands, HTML paste, copy and cut through the clipboard,
 * and the document source the bridge hands back. The PageEditing fixture loads the page in SetUp.
 * Its Await, DesignMode and Source helpers wrap the bridge's callback-based calls and spin until
 * the answer arrives, so each test reads as a run of blocking steps. Most tests turn design mode
 * on first, because outside it bold is reported as supported but not enabled and is not run. One
 * test has no fixture: it destroys the pane before calling and expects every call to fail.
 */
#include "html/ui/PageEditBridge.h"
#include "html/HtmlClipboard.h"
#include "preview/ui/BrowserPane.h"
#include "preview/webengine/WebBrowser2.h"
#include "support/ui/BrowserWait.h"
#include "support/TempFolder.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Qt's MIME name for the clipboard's "HTML Format" data, read back to check the fragment the
// bridge wrote.
const char kHtmlFormat[] = "application/x-qt-windows-mime;value=\"HTML Format\"";

// A page-editing browser on a small page, its bridge, and synchronous forms of
// the asynchronous calls.
class PageEditing : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SetUp writes the page before navigating and shows the pane, so the browser has a window
        // to load and edit in.
        path_ = dir_.File("Tagview0001.html");
        WriteFileBytes(path_, "<!DOCTYPE html>\r\n<html><head><title>t</title></head><body>"
                              "<p id=\"t\">hello world</p>\r\n<p id=\"u\">\x93\xfa\x96\x7b &#128512;</p>"
                              "</body></html>\r\n");
        ASSERT_NE(view_, nullptr);
        pane_->resize(500, 300);
        pane_->show();
        bool finished = false;
        // Connected before Navigate2 so a quick load is not missed, and disconnected afterwards
        // because the lambda refers to a local that goes out of scope.
        const auto c = QObject::connect(view_, &QWebEngineView::loadFinished, [&](bool) { finished = true; });
        view_->Navigate2(path_);
        const bool loaded = WaitUntil([&] { return finished; });
        QObject::disconnect(c);
        ASSERT_TRUE(loaded);
        view_->setFocus();
    }

    QVariant Eval(const QString& script) { return EvalScript(*view_, script); }

    // Selects characters [from, to) of the text of element `id`.
    void Select(const char* id, int from, int to)
    {
        // id, from and to are put into the script text; the range works on the element's first
        // child, so it assumes that child is a text node.
        Eval(QStringLiteral("(function(){var n=document.getElementById('%1').firstChild;"
                            "var r=document.createRange();r.setStart(n,%2);r.setEnd(n,%3);"
                            "var s=window.getSelection();s.removeAllRanges();s.addRange(r);})()")
                 .arg(QLatin1String(id))
                 .arg(from)
                 .arg(to));
    }

    // Hands the call a callback that records its answer, waits for it, and also checks that the
    // bridge's LastResult matches what the callback was given.
    bool Await(const std::function<void(PageEditBridge::DoneCallback)>& call)
    {
        bool answered = false, result = false;
        call([&](bool ok) {
            result = ok;
            answered = true;
        });
        EXPECT_TRUE(WaitUntil([&] { return answered; }));
        EXPECT_EQ(bridge_.LastResult(), result);
        return result;
    }

    bool DesignMode(bool on)
    {
        return Await([&](auto done) { bridge_.SetDesignMode(on, done); });
    }

    // The callback must report success; an empty string is returned if the wait times out.
    std::string Source()
    {
        bool answered = false;
        std::string source;
        bridge_.GetDocumentSource([&](bool ok, const std::string& s) {
            EXPECT_TRUE(ok);
            source = s;
            answered = true;
        });
        EXPECT_TRUE(WaitUntil([&] { return answered; }));
        return source;
    }

    TempFolder dir_;
    std::string path_;
    // The bridge works on the pane a page view gives it; the tests look into
    // the pane's browser.
    std::unique_ptr<BrowserPane> pane_ = std::make_unique<BrowserPane>();
    // view_ and bridge_ are initialised from pane_, which works because members are set up in
    // declaration order; it also means bridge_ is destroyed before pane_.
    CWebBrowser2* view_ = Web(pane_.get());
    PageEditBridge bridge_{pane_.get()};
};

} // namespace

TEST_F(PageEditing, BoldInDesignModeChangesTheSource)
{
    ASSERT_TRUE(DesignMode(true));
    // Characters 0 to 5 of "hello world" select "hello".
    Select("t", 0, 5);
    EXPECT_TRUE(Await([&](auto done) { bridge_.ExecCommand(IDM_BOLD, 3, done); }));
    const std::string source = Source();
    EXPECT_TRUE(source.find("<b>hello</b> world") != std::string::npos ||
                source.find("<strong>hello</strong> world") != std::string::npos)
        << source;
}

TEST_F(PageEditing, SourceIsUtf8WithDoctypeCrLfAndEveryCharacter)
{
    const std::string source = Source();
    // rfind with position 0 only matches at the start, so this checks that the source begins with
    // the doctype followed by CRLF.
    EXPECT_EQ(source.rfind("<!DOCTYPE html>\r\n<html>", 0), 0u) << source;
    // "日本" and the emoji come back as themselves, for a page in any code.
    EXPECT_NE(source.find("<p id=\"u\">\xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80</p>"), std::string::npos) << source;
    // Each LF found must have a CR just before it.
    for (size_t i = source.find('\n'); i != std::string::npos; i = source.find('\n', i + 1))
        ASSERT_EQ(source[i - 1], '\r') << "bare LF at " << i;
}

TEST_F(PageEditing, CommandTheBrowserReportsUnavailableIsNotRun)
{
    // Outside design mode the text is not editable: bold is supported but
    // not enabled.
    Select("t", 0, 5);
    // -1 marks "no answer yet", so an answer of 0 can still be told apart.
    int flags = -1;
    bridge_.QueryStatus(IDM_BOLD, [&](int f) { flags = f; });
    ASSERT_TRUE(WaitUntil([&] { return flags != -1; }));
    EXPECT_EQ(flags, kCommandSupported);
    // Taken before the failed commands so that the test can show they left the document as it was.
    const std::string before = Source();
    EXPECT_FALSE(Await([&](auto done) { bridge_.ExecCommand(IDM_BOLD, 3, done); }));
    // Ids the browser has no command for.
    EXPECT_FALSE(Await([&](auto done) { bridge_.ExecCommand(IDM_FONT, 3, done); }));
    EXPECT_FALSE(Await([&](auto done) { bridge_.ExecCommand(IDM_FIND, 3, done); }));
    EXPECT_EQ(Source(), before);

    // In design mode with nothing to undo, undo is not enabled either.
    ASSERT_TRUE(DesignMode(true));
    EXPECT_FALSE(Await([&](auto done) { bridge_.ExecCommand(IDM_UNDO, 3, done); }));
}

TEST_F(PageEditing, HyperlinkNeedsOnlySupportAndTakesTheAddress)
{
    ASSERT_TRUE(DesignMode(true));
    Select("t", 6, 11);
    // This overload takes the address as its argument, and the selected "world" (characters 6 to
    // 11) becomes the link text.
    EXPECT_TRUE(Await([&](auto done) { bridge_.ExecCommand(IDM_HYPERLINK, "http://example.com/", 1, done); }));
    EXPECT_NE(Source().find("<a href=\"http://example.com/\">world</a>"), std::string::npos) << Source();
}

TEST_F(PageEditing, PasteHtmlReplacesTheSelection)
{
    ASSERT_TRUE(DesignMode(true));
    Select("t", 6, 11);
    // "表" in code page 932 ends in 0x5C; it must arrive as the character.
    EXPECT_TRUE(Await([&](auto done) { bridge_.PasteHtmlCp932("<i>\x95\x5c</i>", done); }));
    const std::string source = Source();
    EXPECT_NE(source.find("<p id=\"t\">hello"), std::string::npos) << source;
    EXPECT_NE(source.find("<i>\xe8\xa1\xa8</i></p>"), std::string::npos) << source;
    EXPECT_EQ(source.find("world"), std::string::npos);
}

TEST_F(PageEditing, CopyFallsBackToTheHtmlFormatWriter)
{
    ASSERT_TRUE(DesignMode(true));
    // The clipboard is set to other text first, so a stale "hello" cannot make the check pass.
    QGuiApplication::clipboard()->setText("before");
    Select("t", 0, 5);
    ASSERT_TRUE(Await([&](auto done) { bridge_.Copy(done); }));
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime);
    EXPECT_EQ(mime->text(), "hello");
    const QByteArray data = mime->data(kHtmlFormat);
    const auto offsets = htmlclip::ParseHtmlFormatHeader(data.toStdString());
    ASSERT_TRUE(offsets) << data.toStdString();
    // The header's offsets mark the fragment inside the data; the selected text is expected there
    // between CRLFs.
    EXPECT_EQ(data.mid(offsets->startFragment, offsets->endFragment - offsets->startFragment), "\r\nhello\r\n");
    EXPECT_EQ(mime->html(), "hello");
    EXPECT_NE(Source().find("hello world"), std::string::npos) << "copy leaves the text";
}

TEST_F(PageEditing, CutByHandRemovesTheSelectionAfterWritingIt)
{
    ASSERT_TRUE(DesignMode(true));
    // Characters 5 to 11 take the space as well, so the clipboard gets " world" and the paragraph
    // keeps "hello".
    Select("t", 5, 11);
    ASSERT_TRUE(Await([&](auto done) { bridge_.Cut(done); }));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), " world");
    EXPECT_NE(Source().find("<p id=\"t\">hello</p>"), std::string::npos) << Source();
}

TEST_F(PageEditing, CutWithAnEmptySelectionWritesNothingAndFails)
{
    ASSERT_TRUE(DesignMode(true));
    QGuiApplication::clipboard()->setText("before");
    // Start and end are the same, so the selection is empty; the earlier clipboard text must
    // survive with no HTML Format added.
    Select("t", 3, 3);
    EXPECT_FALSE(Await([&](auto done) { bridge_.Cut(done); }));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasFormat(kHtmlFormat));
}

TEST_F(PageEditing, DesignModeSurvivesANavigationStillRunning)
{
    view_->Navigate2(path_);
    // Asked with no callback while the navigation is still running; design mode must still be on
    // once the new page has loaded.
    bridge_.SetDesignMode(true); // asked before the new page is there
    bool finished = false;
    const auto c = QObject::connect(view_, &QWebEngineView::loadFinished, [&](bool) { finished = true; });
    const bool loaded = WaitUntil([&] { return finished; });
    QObject::disconnect(c);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(WaitUntil([&] { return Eval("document.designMode").toString() == "on"; }, 3000));
}

TEST(PageEditBridgeWithoutBrowser, EveryOperationFails)
{
    auto view = std::make_unique<BrowserPane>();
    PageEditBridge bridge(view.get());
    // The pane is destroyed before any call, so the bridge has no browser to work on.
    view.reset();
    EXPECT_FALSE(bridge.EnsureDocument());
    int answers = 0;
    bridge.ExecCommand(IDM_BOLD, 3, [&](bool ok) { EXPECT_FALSE(ok); ++answers; });
    bridge.PasteHtml("<b>x</b>", [&](bool ok) { EXPECT_FALSE(ok); ++answers; });
    bridge.Copy([&](bool ok) { EXPECT_FALSE(ok); ++answers; });
    bridge.GetDocumentSource([&](bool ok, const std::string&) { EXPECT_FALSE(ok); ++answers; });
    // The count is read without waiting, so each failing call must answer before it returns.
    EXPECT_EQ(answers, 4);
}

TEST_F(PageEditing, PasteIsTheBrowsersOwnPasteOverTheSelection)
{
    ASSERT_TRUE(DesignMode(true));
    QGuiApplication::clipboard()->setText("planet");
    // The window is activated and the browser given focus before the paste.
    view_->activateWindow();
    view_->setFocus();
    Select("t", 6, 11);
    int flags = 0;
    bridge_.QueryStatus(IDM_PASTE, [&](int f) { flags = f; });
    EXPECT_EQ(flags, kCommandSupported | kCommandEnabled);
    EXPECT_TRUE(Await([&](auto done) { bridge_.ExecCommand(IDM_PASTE, 3, done); }));
    EXPECT_TRUE(WaitUntil([&] { return Source().find("hello planet</p>") != std::string::npos; }, 3000)) << Source();
}
