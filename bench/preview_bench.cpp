// Keystroke to painted preview on a 50 KB and a 300 KB Shift_JIS page in
// vertical split mode, against a plain reload of the same file in a bare
// QWebEngineView measured in the same run (the rounds alternate); the number of full reloads while
// 100 plain characters are typed; and the editor's input latency while
// real-time refresh runs, against the same typing with refresh on Alt+R
// only. Run under Xvfb:
//   xvfb-run -a build/bench/preview_bench [page KB ...]
#include "BenchSupport.h"
#include "base/CommandIds.h"
#include "app/ui/MainFrame.h"
#include "app/ui/ProgramPrompt.h"
#include "app/ui/Tagloom2App.h"
#include "editor/ui/EdCtl.h"
#include "editor/ui/EditorControl.h"
#include "page/ui/EditingContent.h"
#include "page/ui/Tagloom2View.h"
#include "base/ui/ProgramModule.h"
#include "preview/ui/BrowserModule.h"
#include "preview/ui/BrowserPane.h"
#include "preview/ui/PagePanes.h"
#include "preview/webengine/WebBrowser2.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineView>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numeric>
#include <unistd.h>
#include <vector>

namespace {
std::string MakePage(std::size_t bytes)
{
    return bench::RepeatRows({"<p>\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x65\x83\x4c\x83\x58\x83\x67 sample text line</p>\r\n"},
                             bytes, "<html><body>\r\n<p id=\"m\">0</p>\r\n", "</body></html>\r\n");
}

bool Wait(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// When the browser's drawing widget last painted a frame.
class PaintClock : public QObject {
public:
    explicit PaintClock(QWidget* widget) { widget->installEventFilter(this); clock.start(); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) lastPaint = clock.nsecsElapsed();
        return false;
    }
    QElapsedTimer clock;
    qint64 lastPaint = -1;
};

// Milliseconds from `start` until the first frame painted once `done`
// holds (the document is updated); without a paint within a second the
// time `done` came to hold.
double UntilPainted(PaintClock& paints, const std::function<bool()>& done, const QElapsedTimer& start,
                    std::vector<double>& updates)
{
    if (!Wait(done, 30000)) return -1;
    const double updated = start.nsecsElapsed() / 1e6;
    updates.push_back(updated);
    const qint64 since = paints.clock.nsecsElapsed();
    if (!Wait([&] { return paints.lastPaint >= since; }, 1000)) return updated;
    return updated + (paints.lastPaint - since) / 1e6;
}

struct Figures {
    std::size_t bytes = 0;
    double bareMs = 0, oursMs = 0, bareLoadedMs = 0, oursPatchedMs = 0;
    int reloads = 0;
};

constexpr int kRounds = 15;

Figures Measure(std::size_t size, bool withLatency)
{
    Figures f;
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/";
    const std::string pagePath = folder + "page.html";
    const std::string page = MakePage(size);
    f.bytes = page.size();
    { std::ofstream(pagePath, std::ios::binary) << page; }
    { std::ofstream(folder + "tagloom2.ini", std::ios::binary) << "[WINDOW]\r\nWIN_MODE=1\r\nGECKO=0\r\n"; }

    // Bare browser: a plain reload of the same file, to its next painted
    // frame. Its rounds alternate with the keystroke rounds below, so that
    // both meet the same load of the machine.
    std::vector<double> bare, bareLoaded;
    QWebEngineView bareView;
    bareView.resize(600, 700);
    bareView.move(620, 0);
    bareView.show();
    bool bareDone = false;
    QObject::connect(&bareView, &QWebEngineView::loadFinished, [&](bool) { bareDone = true; });
    bareView.load(QUrl::fromLocalFile(QString::fromStdString(pagePath)));
    Wait([&] { return bareDone; }, 30000);
    Wait([] { return false; }, 300);
    PaintClock barePaints(bareView.focusProxy());
    auto bareRound = [&] {
        bareDone = false;
        QElapsedTimer t;
        t.start();
        bareView.reload();
        bare.push_back(UntilPainted(barePaints, [&] { return bareDone; }, t, bareLoaded));
    };

    ProgramPrompt prompt;
    CTagloom2App app(folder + "tagloom2", 1, &prompt);
    app.InitInstance({pagePath});
    app.MainFrame()->resize(1200, 700);
    app.MainFrame()->move(0, 0);
    CTagloom2View* view = app.MainFrame()->ActiveView();
    view->Editing()->Panes->IeBrowser->LoadEngine();
    auto* preview = qobject_cast<CWebBrowser2*>(view->Editing()->Panes->IeBrowser->EngineWidget());
    if (!preview) {
        std::fprintf(stderr, "the browser module did not load\n");
        std::exit(1);
    }
    const int id = view->Editing()->Page.EditorId;
    EditorControl* editor = EdCtl_GetWindow(id);
    auto marker = [&] {
        QVariant v;
        bool done = false;
        preview->RunScript(QStringLiteral("var e = document.getElementById('m'); e ? e.textContent : ''"),
                           [&](const QVariant& r) { v = r; done = true; });
        Wait([&] { return done; }, 10000);
        return v.toString();
    };
    Wait([&] { return marker() == QStringLiteral("0") && preview->SourceInSync(); }, 30000);
    Wait([] { return false; }, 300);
    PaintClock paints(preview->focusProxy());
    int reloads = 0, patches = 0;
    QObject::connect(preview, &CWebBrowser2::patched, [&] { ++patches; });
    QObject::connect(preview, &CWebBrowser2::fullReloadStarted, [&] { ++reloads; });

    auto typeKey = [&](char c) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A + (c - 'a'), Qt::NoModifier, QString(QLatin1Char(c)));
        QApplication::sendEvent(editor, &press);
    };

    // Keystroke to painted preview: one character into the marker paragraph,
    // until the patch has been applied and the next frame is painted (the
    // document is checked to hold the character afterwards).
    std::vector<double> ours, oursPatched;
    editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, page.find(">0<") + 2); // after the 0
    QString expected = QStringLiteral("0");
    for (int i = 0; i < kRounds; ++i) {
        bareRound();
        Wait([] { return false; }, 50);
        const char c = static_cast<char>('a' + i % 26);
        expected += QLatin1Char(c);
        QElapsedTimer t;
        t.start();
        const int before = patches;
        typeKey(c);
        ours.push_back(UntilPainted(paints, [&] { return patches > before || reloads > 0; }, t, oursPatched));
        if (marker() != expected) std::printf("round %d: the preview shows %s\n", i, qPrintable(marker()));
        Wait([] { return false; }, 50);
    }

    // 100 plain characters at a typist's pace: how many full reloads.
    reloads = 0;
    for (int i = 0; i < 100; ++i) {
        typeKey(static_cast<char>('a' + i % 26));
        Wait([] { return false; }, 30);
    }
    Wait([&] { return preview->SourceInSync(); }, 30000);
    f.reloads = reloads;

    if (withLatency) {
        // Input latency: the time one key press takes to reach the editor's
        // text, with real-time refresh running, and with refresh on Alt+R only.
        auto typingLatency = [&](int count) {
            std::vector<double> lat;
            for (int i = 0; i < count; ++i) {
                const int before = EdCtl_GetTextLength(id);
                QElapsedTimer t;
                t.start();
                typeKey('x');
                const bool ok = EdCtl_GetTextLength(id) == before + 1;
                lat.push_back(t.nsecsElapsed() / 1e6);
                if (!ok) std::printf("key %d did not arrive\n", i);
                Wait([] { return false; }, 30); // a typist's pace: about 30 keys a second
            }
            return lat;
        };
        const std::vector<double> realtime = typingLatency(60);
        app.MainFrame()->DispatchCommand(ID_PAGE_ALT_R);
        const std::vector<double> altR = typingLatency(60);
        std::printf("key handling, real-time refresh on    median %6.2f ms   max %6.2f ms\n", Median(realtime),
                    *std::max_element(realtime.begin(), realtime.end()));
        std::printf("key handling, refresh on Alt+R only   median %6.2f ms   max %6.2f ms\n", Median(altR),
                    *std::max_element(altR.begin(), altR.end()));
    }
    f.bareMs = Median(bare);
    f.oursMs = Median(ours);
    f.bareLoadedMs = Median(bareLoaded);
    f.oursPatchedMs = Median(oursPatched);
    for (CTagloom2View* v : app.MainFrame()->Views()) v->Editing()->Modified = false;
    app.DestroyMainFrame();
    return f;
}
} // namespace

int main(int argc, char** argv)
{
    if (::geteuid() == 0) ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication qapp(argc, argv);
    programmodule::SetFolder(QStringLiteral(TAGLOOM2_BUILD_DIR));
    // Other page sizes, in KB, may be named on the command line.
    std::vector<std::size_t> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::strtoul(argv[i], nullptr, 10) * 1024);
    if (sizes.empty()) sizes = {50 * 1024, 300 * 1024};
    std::vector<Figures> all;
    for (const std::size_t size : sizes) all.push_back(Measure(size, size == 300 * 1024));
    std::printf("%d rounds each, medians; times to the first frame painted after the update\n", kRounds);
    for (const Figures& f : all) {
        std::printf("page %7zu bytes: bare QWebEngineView reload %7.1f ms   keystroke to painted preview %7.1f ms   "
                    "ratio %.2f (target <= 0.5)\n",
                    f.bytes, f.bareMs, f.oursMs, f.oursMs / f.bareMs);
        std::printf("page %7zu bytes: (before painting: reload finished %7.1f ms, patch applied %7.1f ms)\n", f.bytes,
                    f.bareLoadedMs, f.oursPatchedMs);
        std::printf("page %7zu bytes: full reloads during 100 typed plain characters: %d (target 0)\n", f.bytes,
                    f.reloads);
    }
    return 0;
}
