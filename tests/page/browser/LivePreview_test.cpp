// The live preview of an editing page in a real Qt WebEngine: patching in
// place while typing (and reloading where a patch cannot do), the caret's
// element outlined, clicks moving the caret, the page widths, and pages in
// each of the four character codes.
#include "base/CommandIds.h"
#include "editor/ui/EdCtl.h"
#include "editor/ui/EditorControl.h"
#include "page/ui/EditingContent.h"
#include "page/ui/Tagloom2View.h"
#include "preview/ui/BrowserPane.h"
#include "preview/ui/GeckoRenderer.h"
#include "preview/ui/PagePanes.h"
#include "preview/webengine/WebBrowser2.h"
#include "support/IconvRun.h"
#include "support/ui/AppFixture.h"
#include "support/ui/BrowserWait.h"
#include "support/ui/Firefox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

QVariant Eval(CWebBrowser2* browser, const QString& script) { return EvalScript(*browser, script, 10000); }

// A page with a form field, a counter kept by its script and a style.
const std::string kStatefulPage =
    "<html><head><title>t</title><style>#a { color: rgb(0, 0, 0) }</style></head><body>\r\n"
    "<p id=\"a\">alpha</p>\r\n"
    "<input id=\"f\" value=\"\">\r\n"
    "<p id=\"c\">0</p>\r\n"
    "<script>var n = 0; document.body.setAttribute('data-start', n);\r\n"
    "setInterval(function () { document.getElementById('c').textContent = String(++n); }, 20);</script>\r\n"
    "<p id=\"z\">zeta</p>\r\n"
    "</body></html>\r\n";

// 200 numbered paragraphs, each on its own line.
std::string LongPage(const std::string& head = "")
{
    std::string page = "<html><head>" + head + "</head><body>\r\n";
    for (int i = 0; i < 200; ++i)
        page += "<p id=\"p" + std::to_string(i) + "\">paragraph " + std::to_string(i) + "</p>\r\n";
    return page + "</body></html>\r\n";
}

} // namespace

class LivePreview : public AppFixture {
protected:
    // Opens `bytes` as site/index.html in a split page and waits until the
    // preview shows it, mapped to the source.
    void Open(const std::string& bytes, const std::string& windowKeys = "")
    {
        WriteIni("[WINDOW]\nWIN_MODE=1\n" + windowKeys);
        QDir().mkpath(QString::fromStdString(dir.File("site")));
        WriteFileBytes(dir.File("site/index.html"), bytes);
        Start({dir.File("site/index.html")});
        Frame().resize(1100, 800);
        QApplication::processEvents();
        content = Frame().ActiveView()->Editing();
        preview = Web(content->Panes->IeBrowser);
        ASSERT_NE(preview, nullptr);
        ASSERT_TRUE(Synced()) << "the preview never came up in step with the source";
        reloads = 0;
        QObject::connect(preview, &CWebBrowser2::fullReloadStarted, [this] { ++reloads; });
    }

    EditorControl* Editor() { return EdCtl_GetWindow(content->Page.EditorId); }
    std::string Text() { return EdCtl_GetUnicodeText(content->Page.EditorId); }
    long Caret() { return Editor()->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS); }

    bool Synced(int ms = 20000)
    {
        return QTest::qWaitFor([&] { return preview->SourceInSync(); }, ms);
    }

    // Puts `keys` in with the caret just after `after`: letters and digits
    // as key presses, markup as one insertion (as a completion would).
    void TypeAfter(const std::string& after, const QString& keys)
    {
        const std::size_t at = Text().find(after);
        ASSERT_NE(at, std::string::npos) << after;
        Editor()->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(at + after.size()));
        const bool plain = std::all_of(keys.begin(), keys.end(), [](QChar c) { return c.isLetterOrNumber(); });
        if (!plain) {
            EdCtl_ReplaceSelectionUnicode(content->Page.EditorId, keys.toStdString());
            return;
        }
        for (const QChar c : keys) {
            QTest::keyClick(Editor(), c.toLatin1());
            QApplication::processEvents();
        }
    }

    bool Shows(const QString& script, int ms = 10000)
    {
        return QTest::qWaitFor([&] { return Eval(preview, script).toBool(); }, ms);
    }

    EditingContent* content = nullptr;
    CWebBrowser2* preview = nullptr;
    int reloads = 0;
};

TEST_F(LivePreview, TypingPatchesThePageKeepingFormTextAndScriptStateAndScriptEditsReload)
{
    ASSERT_NO_FATAL_FAILURE(Open(kStatefulPage));
    Eval(preview, QStringLiteral("document.getElementById('f').value = 'typed'; true"));
    ASSERT_TRUE(Shows(QStringLiteral("Number(document.getElementById('c').textContent) > 20")));

    // Each edit in turn: whether it reloads, and what the page shows after it.
    struct Edit {
        const char* after;
        const char* keys;
        bool reload;
        const char* check;
    } edits[] = {
        {"alpha", "XYZ", false, "document.getElementById('a').textContent === 'alphaXYZ'"},
        {"<p id=\"z\"", " class=\"k\"", false, "document.getElementById('z').className === 'k'"},
        {"<p id=\"z\" class=\"k\">zeta</p>", "<b id=\"n\">new</b>", false, "!!document.getElementById('n')"},
        // The <style> text is swapped, not reloaded.
        {"rgb(0, 0, ", "1", false, "getComputedStyle(document.getElementById('a')).color === 'rgb(0, 0, 10)'"},
        // So far the page's own state has held.
        {nullptr, nullptr, false,
         "document.getElementById('f').value === 'typed' && Number(document.getElementById('c').textContent) > 20"
         " && document.body.getAttribute('data-start') === '0'"
         // The source ranges stay beside the page, out of its DOM.
         " && !document.querySelector('[data-tagloom2-src]')"},
        // A change inside the script runs the page again.
        {"var n = ", "7", true, "document.body.getAttribute('data-start') === '70'"},
        {nullptr, nullptr, true, "document.getElementById('f').value === ''"},
    };
    int expectedReloads = 0;
    for (const Edit& e : edits) {
        if (e.after) TypeAfter(e.after, QString::fromLatin1(e.keys));
        if (e.after && e.reload) ++expectedReloads;
        EXPECT_TRUE(Shows(QString::fromLatin1(e.check))) << e.check;
        ASSERT_TRUE(Synced());
        EXPECT_EQ(reloads, expectedReloads) << (e.after ? e.after : e.check);
    }
    // Tools and the second engine still read the text from the file.
    EXPECT_NE(ReadFileBytes(content->Page.TempPath).find("alphaXYZ"), std::string::npos);
    EXPECT_NE(ReadFileBytes(content->Page.TempPath).find("var n = 70"), std::string::npos);
}

TEST_F(LivePreview, AMovedElementKeepsItsNodeWithTypedTextAndListeners)
{
    // A field inside a paragraph, a named one, and plain paragraphs around;
    // the page's script counts input events on the field.
    const std::string page =
        "<html><head></head><body>\r\n"
        "<p>one</p>\r\n"
        "<p>two <input id=\"f\" value=\"\"></p>\r\n"
        "<p>three</p>\r\n"
        "<div><input name=\"g\"></div>\r\n"
        "<p>four</p>\r\n"
        "<p>five</p>\r\n"
        "<script>var heard = 0; document.getElementById('f').addEventListener('input', function () {"
        " this.setAttribute('data-heard', String(++heard)); });</script>\r\n"
        "</body></html>\r\n";
    const std::string fieldLine = "<p>two <input id=\"f\" value=\"\"></p>\r\n";
    const std::string namedLine = "<div><input name=\"g\"></div>\r\n";
    // Each move: the line taken out, the line it goes after, and whether it
    // is cut and pasted (two edits, each patched) or moved in one edit.
    struct Move {
        const std::string* line;
        const char* after;
        bool twoEdits;
    } moves[] = {
        {&fieldLine, "<p>four</p>\r\n", true},  // down, cut then paste
        {&fieldLine, "<body>\r\n", true},       // up, cut then paste
        {&fieldLine, "<p>three</p>\r\n", false}, // down, in one edit
        {&namedLine, "<body>\r\n", false},       // up, in one edit: a field known by its name
        {&namedLine, "<p>four</p>\r\n", true},
    };
    ASSERT_NO_FATAL_FAILURE(Open(page));
    // Our own world keeps the shown nodes; the page's script typed nothing.
    Eval(preview, QStringLiteral("window.keptF = document.getElementById('f'); window.keptG = document.querySelector('[name=g]');"
                                 " keptF.value = 'typed f'; keptG.value = 'typed g';"
                                 " keptF.dispatchEvent(new Event('input')); true"));
    ASSERT_TRUE(Shows(QStringLiteral("document.getElementById('f').getAttribute('data-heard') === '1'")));
    const int id = content->Page.EditorId;
    int heard = 1;
    for (const Move& m : moves) {
        auto setText = [&](const std::string& text) {
            EdCtl_SelectAll(id);
            EdCtl_ReplaceSelectionUnicode(id, text);
        };
        std::string text = Text();
        const std::size_t from = text.find(*m.line);
        ASSERT_NE(from, std::string::npos);
        text.erase(from, m.line->size());
        if (m.twoEdits) {
            setText(text);
            ASSERT_TRUE(Shows(QStringLiteral("!document.body.contains(keptF) || !document.body.contains(keptG)")))
                << "the cut was not patched on its own";
            ASSERT_TRUE(Synced());
        }
        text.insert(text.find(m.after) + std::string(m.after).size(), *m.line);
        setText(text);
        // The order the source now has.
        std::vector<std::pair<std::size_t, std::string>> expected;
        const std::string now = Text();
        for (const auto& [marker, name] : std::vector<std::pair<std::string, std::string>>{
                 {"<p>one", "one"}, {"<p>two", "f"}, {"<p>three", "three"}, {"<div>", "g"}, {"<p>four", "four"},
                 {"<p>five", "five"}})
            expected.emplace_back(now.find(marker), name);
        std::sort(expected.begin(), expected.end());
        QString want;
        for (const auto& e : expected) want += (want.isEmpty() ? "" : ",") + QString::fromStdString(e.second);
        // The page shows it, with the very nodes it had.
        const QString order = QStringLiteral(
            "Array.from(document.body.children).filter(function (e) { return e.tagName !== 'SCRIPT'; })"
            ".map(function (e) { return e.querySelector('input') ? (e.querySelector('input').id || 'g') : e.textContent; }).join(',')");
        EXPECT_TRUE(Shows(order + QStringLiteral(" === '%1'").arg(want)))
            << want.toStdString() << " shown as " << Eval(preview, order).toString().toStdString();
        ASSERT_TRUE(Synced());
        EXPECT_TRUE(Eval(preview, QStringLiteral(
            "document.getElementById('f') === keptF && document.querySelector('[name=g]') === keptG"
            " && keptF.value === 'typed f' && keptG.value === 'typed g'")).toBool())
            << "moved before " << m.after << (m.twoEdits ? " in two edits" : " in one edit");
        // The page's listener is still on the field.
        Eval(preview, QStringLiteral("keptF.dispatchEvent(new Event('input')); true"));
        ++heard;
        EXPECT_TRUE(Shows(QStringLiteral("keptF.getAttribute('data-heard') === '%1'").arg(heard)));
    }
    EXPECT_EQ(reloads, 0);
    if (!qEnvironmentVariableIsEmpty("TAGLOOM2_SHOT_DIR"))
        Frame().grab().save(QDir(qEnvironmentVariable("TAGLOOM2_SHOT_DIR")).filePath(QStringLiteral("moved.png")));
}

TEST_F(LivePreview, TheTabModePreviewIsPatchedWhenItsTabIsShownKeepingItsStateAndPlace)
{
    WriteIni("[WINDOW]\nWIN_MODE=0\n");
    QDir().mkpath(QString::fromStdString(dir.File("site")));
    std::string page = LongPage();
    page.replace(page.find("<p id=\"p1\">"), 0, "<input id=\"f\">\r\n");
    WriteFileBytes(dir.File("site/index.html"), page);
    Start({dir.File("site/index.html")});
    Frame().resize(1100, 800);
    content = Frame().ActiveView()->Editing();
    ASSERT_EQ(content->Panes->Kind, preview::kLayoutTab);
    preview = Web(content->Panes->IeBrowser);
    ASSERT_NE(preview, nullptr);
    content->SetViewMode(preview::kViewPreview);
    ASSERT_TRUE(Synced());
    QObject::connect(preview, &CWebBrowser2::fullReloadStarted, [this] { ++reloads; });
    Eval(preview, QStringLiteral("document.getElementById('f').value = 'typed'; window.scrollTo(0, 2000); true"));
    ASSERT_TRUE(Shows(QStringLiteral("window.scrollY === 2000")));
    for (int round = 0; round < 3; ++round) {
        content->SetViewMode(preview::kViewSource);
        TypeAfter("paragraph 150", QStringLiteral("x"));
        TypeAfter("paragraph 2", QStringLiteral("<b>b</b>"));
        content->SetViewMode(preview::kViewPreview);
        EXPECT_TRUE(Shows(QStringLiteral("document.querySelectorAll('#p2 b').length === %1").arg(round + 1))) << round;
        ASSERT_TRUE(Synced());
        EXPECT_EQ(Eval(preview, QStringLiteral("document.getElementById('f').value")).toString(), QStringLiteral("typed"));
        EXPECT_EQ(Eval(preview, QStringLiteral("window.scrollY")).toInt(), 2000);
        EXPECT_EQ(reloads, 0) << round;
    }
    // A change the patch cannot make still reloads the page.
    content->SetViewMode(preview::kViewSource);
    TypeAfter("<head>", QStringLiteral("<title>t</title>"));
    content->SetViewMode(preview::kViewPreview);
    EXPECT_TRUE(Shows(QStringLiteral("document.title === 't'")));
    EXPECT_EQ(reloads, 1);
}

TEST_F(LivePreview, TheScrollPlaceHoldsOverFiftyEdits)
{
    ASSERT_NO_FATAL_FAILURE(Open(LongPage()));
    // The caret outline would bring the edit far below into view, as it should.
    content->Panes->IeBrowser->findChild<QCheckBox*>()->setChecked(false);
    Eval(preview, QStringLiteral("window.scrollTo(0, 3000); true"));
    ASSERT_TRUE(Shows(QStringLiteral("window.scrollY === 3000")));
    // The paragraph that sits in the middle of the view, and one far below.
    const int middle = Eval(preview, QStringLiteral(
        "Number(Array.from(document.querySelectorAll('p')).find(function (p) {"
        " return p.getBoundingClientRect().top > innerHeight / 2; }).id.slice(1))")).toInt();
    ASSERT_GT(middle, 0);
    for (int i = 0; i < 50; ++i) {
        if (i % 10 == 9) TypeAfter("paragraph 190", QStringLiteral("<i>i</i>")); // an element added
        else TypeAfter("paragraph " + std::to_string(middle), QStringLiteral("x"));
        ASSERT_TRUE(Synced());
        ASSERT_EQ(Eval(preview, QStringLiteral("window.scrollY")).toInt(), 3000) << "after edit " << i << ", reloads " << reloads;
    }
    EXPECT_TRUE(Shows(QStringLiteral("document.getElementById('p%1').textContent.endsWith('xxxxx')").arg(middle)));
    EXPECT_EQ(Eval(preview, QStringLiteral("document.querySelectorAll('#p190 i').length")).toInt(), 5);
    EXPECT_EQ(reloads, 0);
}

// Plain typing in each kind of place: the patched page must hold what a
// fresh parse of the text gives, before and after edits elsewhere moved the
// offsets of what follows.
TEST_F(LivePreview, TypingAnywhereLeavesThePageAsAFreshParseOfTheText)
{
    const std::string page =
        "<html><head><title>Tit</title></head><body>\r\n"
        "<p id=\"e\">a &amp; b</p>\r\n"
        "<p id=\"t\" title=\"abc\">titled</p>\r\n"
        "<!-- note -->\r\n"
        "<table id=\"tb\">\r\n<tr><td id=\"c1\">cell</td></tr>\r\n</table>\r\n"
        "<div id=\"d\"><p id=\"open\">open text\r\n<p id=\"next\">next</div>\r\n"
        "<p id=\"n\">x <b>bold</b> y</p>\r\n"
        "<ul><li>item</ul>\r\n"
        "<pre id=\"pre\">  pre\r\n  text</pre>\r\n"
        "<p id=\"last\">last</p>\r\n"
        "</body></html>\r\n";
    ASSERT_NO_FATAL_FAILURE(Open(page));
    struct Edit {
        const char* after;
        const char* keys;
        bool reload = false;
    } edits[] = {
        {"a &amp; b", "X"},            // after an entity
        {"title=\"abc", "Q"},          // inside an attribute's value
        {"<!-- note", "C"},            // inside a comment
        {"<td id=\"c1\">cell", "Y"},   // in a table cell
        {"<table id=\"tb\">", "W"},     // in the table itself: shown before it
        {"open text", "O"},            // in a paragraph its end tag leaves open
        {"x <b>bo", "B"},              // inside a child element
        {"</b> y", "Z"},               // after a child element
        {"<li>item", "L"},             // in a list item left open
        {"  pre", "P"},                // in preformatted text
        {"<title>Tit", "T", true},     // in the title: the head outside <style> reloads
        {"a &amp; bX", "2"},           // the same places again, offsets moved
        {"last", "9"},
        {"title=\"abcQ", "3"},
    };
    const QString sameAsParsed = QStringLiteral(
        "(function (src) { var d = new DOMParser().parseFromString(src, 'text/html');"
        " return d.body.innerHTML === document.body.innerHTML && d.title === document.title; })(%1)");
    int expectedReloads = 0;
    for (const Edit& e : edits) {
        TypeAfter(e.after, QString::fromLatin1(e.keys));
        expectedReloads += e.reload;
        ASSERT_TRUE(Synced());
        const QString text = QString::fromStdString(Text());
        const QByteArray quoted = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
        const QString literal = QString::fromUtf8(quoted.mid(1, quoted.size() - 2));
        EXPECT_TRUE(Shows(sameAsParsed.arg(literal))) << "after typing " << e.keys << " after " << e.after << "\n"
                                                      << Eval(preview, QStringLiteral("document.body.innerHTML"))
                                                             .toString()
                                                             .toStdString();
        EXPECT_EQ(reloads, expectedReloads) << e.after;
    }
}

// Watches every frame the preview renders, in a script world of the test's
// own that comes up again with each new document: whether the frame showed
// the whole page, styled, at the reader's place. The record lives in
// window.name, which a reload of the same page keeps, so a reload between
// two frames shows up as a second document and as the frames it began with.
const char kFrameWatch[] = R"JS(
(function () {
  var doc = Math.random().toString(36).slice(2);
  function frame() {
    requestAnimationFrame(frame);
    if (window.name.indexOf('{"watch"') !== 0) return;
    var w = JSON.parse(window.name);
    var p = document.getElementById('p150'), body = document.body;
    var paragraphs = body ? body.getElementsByTagName('p').length : 0;
    // Unstyled: the colour the page's style sheet gives every paragraph is gone.
    var styled = !!p && getComputedStyle(p).color !== 'rgb(0, 0, 0)';
    if (w.docs.indexOf(doc) < 0) w.docs.push(doc);
    ++w.frames;
    if ((paragraphs < 200 || !styled || window.scrollY !== w.y) && w.bad.length < 10)
      w.bad.push('frame ' + w.frames + ': ' + paragraphs + ' paragraphs, ' + (styled ? 'styled' : 'unstyled') +
                 ', scrolled to ' + window.scrollY);
    window.name = JSON.stringify(w);
  }
  requestAnimationFrame(frame);
})();
)JS";

TEST_F(LivePreview, EditsShowNoBlankOrUnstyledFrameAndKeepTheScrollPlace)
{
    ASSERT_NO_FATAL_FAILURE(Open(LongPage("<style>p { color: rgb(0, 0, 10) }</style>")));
    content->Panes->IeBrowser->findChild<QCheckBox*>()->setChecked(false); // the outline would scroll
    QWebEngineScript watch;
    watch.setSourceCode(QString::fromLatin1(kFrameWatch));
    watch.setWorldId(QWebEngineScript::UserWorld);
    watch.setInjectionPoint(QWebEngineScript::DocumentCreation);
    preview->page()->scripts().insert(watch);
    preview->page()->runJavaScript(QString::fromLatin1(kFrameWatch), QWebEngineScript::UserWorld);
    Eval(preview, QStringLiteral("window.scrollTo(0, 2000); true"));
    ASSERT_TRUE(Shows(QStringLiteral("window.scrollY === 2000")));
    Eval(preview, QStringLiteral("window.name = JSON.stringify({watch: 1, y: 2000, frames: 0, docs: [], bad: []}); true"));
    const QString frames = QStringLiteral("JSON.parse(window.name).frames");
    ASSERT_TRUE(Shows(frames + QStringLiteral(" >= 5"))) << "no frames watched";

    // Text typed, an attribute, an element added, the style sheet's text
    // changed: in view of the reader, one after another, each shown before
    // the next.
    const struct {
        const char* after;
        const char* keys;
        const char* check;
    } edits[] = {
        {"paragraph 150", "abc", "document.getElementById('p150').textContent === 'paragraph 150abc'"},
        {"<p id=\"p151\"", " title=\"t\"", "document.getElementById('p151').title === 't'"},
        {"paragraph 152", "<b>bold</b>", "document.querySelectorAll('#p152 b').length === 1"},
        {"rgb(0, 0, 1", "5", "getComputedStyle(document.getElementById('p150')).color === 'rgb(0, 0, 150)'"},
        {"paragraph 153", "def", "document.getElementById('p153').textContent === 'paragraph 153def'"},
    };
    for (const auto& e : edits) {
        TypeAfter(e.after, QString::fromLatin1(e.keys));
        ASSERT_TRUE(Shows(QString::fromLatin1(e.check))) << e.check;
        ASSERT_TRUE(Synced());
    }
    const int seen = Eval(preview, frames).toInt();
    ASSERT_TRUE(Shows(frames + QStringLiteral(" >= %1").arg(seen + 5)));

    const QVariantMap record = Eval(preview, QStringLiteral("JSON.parse(window.name)")).toMap();
    EXPECT_EQ(record.value(QStringLiteral("docs")).toList().size(), 1) << "the document was replaced";
    const QStringList bad = record.value(QStringLiteral("bad")).toStringList();
    EXPECT_TRUE(bad.isEmpty()) << bad.join(QStringLiteral("; ")).toStdString();
    EXPECT_EQ(reloads, 0);
}

TEST_F(LivePreview, TheOutlineFollowsTheCaretAndScrollsItsElementIntoView)
{
    ASSERT_NO_FATAL_FAILURE(Open(LongPage()));
    ASSERT_TRUE(content->Panes->FollowCaret()) << "on by default in the split modes";
    const QString boxMatches = QStringLiteral(
        "(function (id) { var b = document.querySelector('tagloom2-caret'); if (!b || b.style.display === 'none') return false;"
        " var r = b.getBoundingClientRect(), e = document.getElementById(id).getBoundingClientRect();"
        " return Math.abs(r.left + 2 - e.left) < 1 && Math.abs(r.top + 2 - e.top) < 1 && Math.abs(r.width - 4 - e.width) < 1"
        " && e.top >= 0 && e.bottom <= innerHeight; })('%1')");
    for (const char* target : {"paragraph 3", "paragraph 150", "paragraph 7"}) {
        const std::size_t at = Text().find(target);
        Editor()->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(at + 4));
        const QString id = QStringLiteral("p") + QString::fromLatin1(target + 10);
        EXPECT_TRUE(Shows(boxMatches.arg(id))) << target;
    }
    if (!qEnvironmentVariableIsEmpty("TAGLOOM2_SHOT_DIR"))
        Frame().grab().save(QDir(qEnvironmentVariable("TAGLOOM2_SHOT_DIR")).filePath(QStringLiteral("highlight.png")));
    content->Panes->IeBrowser->findChild<QCheckBox*>()->setChecked(false);
    EXPECT_TRUE(Shows(QStringLiteral("document.querySelector('tagloom2-caret').style.display === 'none'")));
    EXPECT_EQ(app->Settings().PREVIEW_CARET, 0);
    EXPECT_EQ(reloads, 0);
}

TEST_F(LivePreview, AClickInThePreviewPutsTheCaretAtTheStartTagAndCentresItsLine)
{
    ASSERT_NO_FATAL_FAILURE(Open(LongPage()));
    // Without the caret outline, which scrolls the preview to the caret.
    content->Panes->IeBrowser->findChild<QCheckBox*>()->setChecked(false);
    auto clickOn = [&](const QString& id) {
        Eval(preview, QStringLiteral("document.getElementById('%1').scrollIntoView({block: 'center'}); true").arg(id));
        const QVariantList box = Eval(preview, QStringLiteral(
            "(function () { var r = document.getElementById('%1').getBoundingClientRect(); return [r.left + 5, r.top + r.height / 2]; })()")
                                                   .arg(id)).toList();
        ASSERT_EQ(box.size(), 2);
        // Clicks reach the page through its last drawn frame, which must show
        // the scrolled page first.
        const QPoint at(box[0].toInt(), box[1].toInt());
        QTest::mouseMove(preview->focusProxy(), at);
        QTest::qWait(300);
        QTest::mouseClick(preview->focusProxy(), Qt::LeftButton, {}, at);
    };
    auto expectCaretOn = [&](const std::string& startTag) {
        const long want = static_cast<long>(Text().find(startTag));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Caret() == want; }, 10000)) << startTag << ": caret at " << Caret();
        const long line = Editor()->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, want);
        const long first = Editor()->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
        const long shown = Editor()->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN);
        EXPECT_LE(std::abs(line - (first + shown / 2)), 1) << "line " << line << " first " << first << " of " << shown;
    };
    clickOn(QStringLiteral("p120"));
    expectCaretOn("<p id=\"p120\">");
    // Patches move every offset after the edit; the mapping moves with them.
    TypeAfter("paragraph 2", QStringLiteral("<em>more</em>"));
    ASSERT_TRUE(Synced());
    clickOn(QStringLiteral("p60"));
    expectCaretOn("<p id=\"p60\">");
    EXPECT_EQ(reloads, 0);
}

TEST_F(LivePreview, WidthsLayThePageOutAtTheDeviceWidthAndAreRemembered)
{
    const std::string meta = "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">";
    struct Case {
        bool withMeta;
        int choice;
        int innerWidth; // 0: the pane's
    } cases[] = {
        {true, 1, 375}, {true, 2, 768}, {true, 3, 1280}, {true, 0, 0},
        // Without a viewport meta a phone lays the page out 980 wide.
        {false, 1, 980},
    };
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(Open(LongPage(c.withMeta ? meta : "")));
        QComboBox* widths = content->Panes->IeBrowser->findChild<QComboBox*>();
        ASSERT_NE(widths, nullptr);
        EXPECT_EQ(widths->count(), 4);
        widths->setCurrentIndex(c.choice);
        const int want = c.innerWidth ? c.innerWidth : content->Panes->IeBrowser->width();
        EXPECT_TRUE(Shows(QStringLiteral("window.innerWidth === %1").arg(want)))
            << c.choice << ": " << Eval(preview, QStringLiteral("window.innerWidth")).toInt() << " not " << want;
        EXPECT_LE(preview->width(), content->Panes->IeBrowser->width());
        if (c.choice == 1 && c.withMeta && !qEnvironmentVariableIsEmpty("TAGLOOM2_SHOT_DIR"))
            Frame().grab().save(QDir(qEnvironmentVariable("TAGLOOM2_SHOT_DIR")).filePath(QStringLiteral("phone.png")));
        Shutdown();
        // The choice outlives the run.
        Start({dir.File("site/index.html")});
        EXPECT_EQ(Frame().ActiveView()->Editing()->Panes->IeBrowser->findChild<QComboBox*>()->currentIndex(), c.choice);
        EXPECT_EQ(Frame().ActiveView()->Editing()->Panes->WidthChoice(), c.choice);
        Shutdown();
    }
}

TEST_F(LivePreview, PagesInEachOfTheFourCodesPatchAndMapByTheirCharacters)
{
    struct Code {
        const char* iconvName;
        const char* charset;
    } codes[] = {{"CP932", "Shift_JIS"}, {"EUC-JP", "EUC-JP"}, {"ISO-2022-JP", "ISO-2022-JP"}, {"UTF-8", "UTF-8"}};
    const std::string utf8 = "<html><head><meta charset=\"%s\"></head><body>\r\n"
                             "<p id=\"j\">日本語のページ</p>\r\n<p id=\"k\">カナ</p>\r\n</body></html>\r\n";
    for (const Code& code : codes) {
        std::string page = utf8;
        page.replace(page.find("%s"), 2, code.charset);
        ASSERT_NO_FATAL_FAILURE(Open(Iconv("UTF-8", code.iconvName, page)));
        EXPECT_TRUE(Shows(QStringLiteral("document.getElementById('j').textContent === '日本語のページ'"))) << code.charset;
        const std::size_t at = Text().find("ページ") + std::string("ページ").size();
        Editor()->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(at));
        EdCtl_ReplaceSelectionUnicode(content->Page.EditorId, "です");
        EXPECT_TRUE(Shows(QStringLiteral("document.getElementById('j').textContent === '日本語のページです'")))
            << code.charset;
        ASSERT_TRUE(Synced());
        // The offsets count the editor's bytes, Japanese characters included.
        const QVariantList box = Eval(preview, QStringLiteral(
            "(function () { var r = document.getElementById('k').getBoundingClientRect(); return [r.left + 3, r.top + r.height / 2]; })()"))
                                     .toList();
        ASSERT_EQ(box.size(), 2);
        QTest::mouseClick(preview->focusProxy(), Qt::LeftButton, {}, QPoint(box[0].toInt(), box[1].toInt()));
        const long want = static_cast<long>(Text().find("<p id=\"k\">"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return Caret() == want; }, 10000)) << code.charset << " caret " << Caret();
        EXPECT_EQ(reloads, 0) << code.charset;
        Shutdown();
    }
}

TEST_F(LivePreview, ASavedStyleSheetIsSwappedInWithoutAReload)
{
    QDir().mkpath(QString::fromStdString(dir.File("site")));
    WriteFileBytes(dir.File("site/style.css"), "p { color: rgb(255, 0, 0) }\r\n");
    ASSERT_NO_FATAL_FAILURE(Open("<html><head><link rel=\"stylesheet\" href=\"style.css\"></head><body><p id=\"a\">a</p></body></html>\r\n"));
    ASSERT_TRUE(Shows(QStringLiteral("getComputedStyle(document.getElementById('a')).color === 'rgb(255, 0, 0)'")));
    CTagloom2View* page = Frame().ActiveView();
    app->OpenPath(dir.File("site/style.css"));
    ASSERT_NE(Frame().ActiveView(), page);
    const int css = Frame().ActiveView()->Editing()->Page.EditorId;
    EdCtl_SelectAll(css);
    EdCtl_ReplaceSelection(css, "p { color: rgb(0, 128, 0) }\r\n");
    Frame().DispatchCommand(ID_FILE_SAVE);
    EXPECT_TRUE(Shows(QStringLiteral("getComputedStyle(document.getElementById('a')).color === 'rgb(0, 128, 0)'")));
    EXPECT_EQ(reloads, 0);
}

TEST_F(LivePreview, TheSecondEngineRendersAtTheChosenWidth)
{
    REQUIRE_WORKING_FIREFOX();
    // Blue only where the window is phone-narrow.
    WriteIni("[WINDOW]\nWIN_MODE=1\nGECKO=1\nPREVIEW_WIDTH=1\n");
    QDir().mkpath(QString::fromStdString(dir.File("site")));
    WriteFileBytes(dir.File("site/index.html"),
                   "<html><head><style>@media (max-width: 400px) { body { background: rgb(0, 0, 255) } }</style>"
                   "</head><body><p>narrow</p></body></html>\r\n");
    Start({dir.File("site/index.html")});
    Frame().resize(1100, 800);
    GeckoView* picture = Frame().ActiveView()->Editing()->Panes->GeckoBrowser;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !picture->Image().isNull(); }, 30000)) << picture->Notice().toStdString();
    EXPECT_EQ(picture->Image().width(), 375);
    EXPECT_EQ(picture->Image().pixelColor(200, 200), QColor(0, 0, 255));
}
