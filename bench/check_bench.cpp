// HTML checks and completion in the real editor:
//  - a 100 KB page with faults spread through it: from the pause (the
//    moment the 500 ms wait ends and the check starts) to its messages in
//    the pane and its markers on the editor (target: at most 200 ms);
//  - completion on a 5 MB page: from the key to the list shown, for "<",
//    "</" deep in the page, a blank inside a tag and a quote opening a value
//    (target: at most 16 ms), beside the same key in an editor without
//    completion and in plain QScintilla; the repaint that follows each key
//    is timed apart, for all three alike, and with the key as "key -> list
//    painted", what the user waits for.
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include "BenchSupport.h"
#include "check/HtmlCheck.h"
#include "check/ui/HtmlCompleter.h"
#include "check/ui/SourceChecks.h"
#include "editor/ui/EditorControl.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using bench::Clock;
using bench::Ms;

std::string MakePage(std::size_t bytes)
{
    return bench::RepeatRows(
        {
            "<tr><td class=\"name\">日本語の見出しと本文</td><td>ｶﾀｶﾅ 12345</td></tr>\r\n",
            "  <p>This paragraph is plain ASCII text with a <a href=\"x.html\">link</a>.</p>\r\n",
            "  <p>漢字とひらがなの段落です。<b>太字が閉じていません</p>\r\n",
            "  <img src=\"a.png\" loading=\"lazy\"><span>ｱｲｳ</span>\r\n",
        },
        bytes, "<!DOCTYPE html>\r\n<html lang=\"ja\"><head><title>t</title></head><body><table>\r\n",
        "</table></body></html>\r\n");
}

struct Stats {
    double median = 0, max = 0;
};

Stats Of(std::vector<double> t)
{
    std::sort(t.begin(), t.end());
    return {t[t.size() / 2], t.back()};
}

void CheckPause()
{
    QWidget host;
    auto* editor = new EditorControl;
    SourceChecks& checks = *new SourceChecks(editor, [] { return true; }, 1, &host); // the editor's
    host.resize(1000, 700);
    checks.Widget()->resize(1000, 700);
    host.show();
    const std::string page = MakePage(100 * 1024);
    editor->SetUtf8Text(page);

    std::vector<double> times, tidy;
    std::size_t messages = 0;
    for (int run = 0; run < 15; ++run) {
        QEventLoop loop;
        const auto c = QObject::connect(&checks, &SourceChecks::checksShown, &loop, &QEventLoop::quit);
        const auto start = Clock::now();
        checks.CheckNow();
        loop.exec();
        times.push_back(Ms(Clock::now() - start));
        QObject::disconnect(c);
        messages = checks.Messages().size();
        tidy.push_back(bench::BestMs(1, [&] { htmlcheck::Check(page, htmlcheck::Doctype::Html5); }));
    }
    const Stats s = Of(times), t = Of(tidy);
    std::printf("check of a %zu KB page, %zu messages:\n", page.size() / 1024, messages);
    std::printf("  pause -> pane and markers   median %7.1f ms  max %7.1f ms  (target <= 200 ms)\n", s.median, s.max);
    std::printf("  of which the check alone    median %7.1f ms  max %7.1f ms\n", t.median, t.max);
}

struct KeyStats {
    Stats key;     // from the key to the list shown
    Stats repaint; // the editor's repaint that follows, outside the key's time
    Stats painted; // the two together: from the key to the list on screen
};

KeyStats TimeKey(QsciScintilla& editor, const std::string& before, const char* keys, HtmlCompleter* completer)
{
    std::vector<double> times, repaints, painted;
    for (int run = 0; run < 21; ++run) {
        editor.SendScintilla(QsciScintillaBase::SCI_AUTOCCANCEL);
        // The text before the caret ends with all but the last key.
        editor.SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
        const long end = editor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
        editor.SendScintilla(QsciScintillaBase::SCI_SETSEL, end - static_cast<long>(before.size()), end);
        editor.SendScintilla(QsciScintillaBase::SCI_REPLACESEL, 0UL, before.c_str());
        QApplication::processEvents();
        const auto start = Clock::now();
        QTest::keyClick(&editor, keys[0]);
        const double ms = Ms(Clock::now() - start);
        if (completer && !completer->ListShown()) {
            editor.SendScintilla(QsciScintillaBase::SCI_DELETEBACK);
            std::printf("  (no list shown for \"%s%s\")\n", before.c_str(), keys);
            return {};
        }
        times.push_back(ms);
        const auto paintStart = Clock::now();
        editor.viewport()->repaint();
        repaints.push_back(Ms(Clock::now() - paintStart));
        painted.push_back(Ms(Clock::now() - start));
        editor.SendScintilla(QsciScintillaBase::SCI_AUTOCCANCEL);
        editor.SendScintilla(QsciScintillaBase::SCI_DELETEBACK);
    }
    return {Of(times), Of(repaints), Of(painted)};
}

void CompletionKeys()
{
    const std::string page = MakePage(5 * 1024 * 1024);
    const std::string text = page + "<div>x" + std::string(8, ' ');
    EditorControl with, without;
    QsciScintilla plain; // QScintilla itself, for what a key costs on such a page
    plain.setUtf8(true);
    for (QsciScintilla* e : {static_cast<QsciScintilla*>(&with), static_cast<QsciScintilla*>(&without), &plain}) {
        e->resize(1000, 700);
        e->show();
        // The caret deep in the page, inside an open <div> after a long run
        // of closed elements.
        e->SendScintilla(QsciScintillaBase::SCI_SETTEXT, 0UL, text.c_str());
        e->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    }
    with.SetUtf8Text(text);
    without.SetUtf8Text(text);
    for (EditorControl* e : {&with, &without}) e->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    auto* completer = new HtmlCompleter(&with, [] { return true; }, &with);
    std::printf("completion on a %zu MB page, key -> list shown (target <= 16 ms):\n", page.size() >> 20);
    struct Case {
        const char* name;
        std::string before;
        const char* key;
    } cases[] = {
        {"\"<\" (element names)", " ", "<"},
        {"\"</\" (innermost open element)", "<", "/"},
        {"blank in a tag (attributes)", "<img", " "},
        {"quote in a value (values)", "<a target=", "\""},
    };
    for (const Case& c : cases) {
        const KeyStats k = TimeKey(with, c.before, c.key, completer);
        const KeyStats r = TimeKey(without, c.before, c.key, nullptr);
        const KeyStats q = TimeKey(plain, c.before, c.key, nullptr);
        const Stats& s = k.key;
        // The list's own part: the look back, the choices and showing them.
        std::vector<double> own;
        with.SendScintilla(QsciScintillaBase::SCI_ADDTEXT, 1UL, c.key); // the key's character, as typed
        for (int run = 0; run < 21; ++run) {
            with.SendScintilla(QsciScintillaBase::SCI_AUTOCCANCEL);
            const auto start = Clock::now();
            completer->ShowAtCaret();
            own.push_back(Ms(Clock::now() - start));
        }
        with.SendScintilla(QsciScintillaBase::SCI_AUTOCCANCEL);
        with.SendScintilla(QsciScintillaBase::SCI_DELETEBACK);
        const Stats o = Of(own);
        std::printf("  %-32s median %6.2f ms  max %6.2f ms | the list alone median %5.2f ms  max %5.2f ms"
                    " | without completion median %6.2f ms | plain QScintilla median %6.2f ms\n",
                    c.name, s.median, s.max, o.median, o.max, r.key.median, q.key.median);
        std::printf("  %-32s the repaint after the key: median %6.2f ms | without completion %6.2f ms"
                    " | plain QScintilla %6.2f ms\n",
                    "", k.repaint.median, r.repaint.median, q.repaint.median);
        std::printf("  %-32s key -> list painted: median %6.2f ms  max %6.2f ms (target <= 16 ms)"
                    " | plain QScintilla, key -> painted %6.2f ms\n",
                    "", k.painted.median, k.painted.max, q.painted.median);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    CheckPause();
    CompletionKeys();
    return 0;
}
