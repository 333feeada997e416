// Keystroke to refreshed preview on a 300 KB Shift_JIS page in vertical split
// mode, against a plain reload of the same file in a bare QWebEngineView; and
// the editor's input latency while real-time refresh runs, against the same
// typing with refresh on Alt+R only. Run under Xvfb:
//   xvfb-run -a build/bench/preview_bench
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
} // namespace

int main(int argc, char** argv)
{
    if (::geteuid() == 0) ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication qapp(argc, argv);
    programmodule::SetFolder(QStringLiteral(TAGLOOM2_BUILD_DIR));
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/";
    const std::string pagePath = folder + "page.html";
    { std::ofstream(pagePath, std::ios::binary) << MakePage(300 * 1024); }
    { std::ofstream(folder + "tagloom2.ini", std::ios::binary) << "[WINDOW]\r\nWIN_MODE=1\r\nGECKO=0\r\n"; }
    constexpr int kRounds = 15;

    // Bare browser: reload of the same file.
    std::vector<double> bare;
    {
        QWebEngineView view;
        view.resize(600, 700);
        view.show();
        bool loaded = false;
        QObject::connect(&view, &QWebEngineView::loadFinished, [&](bool) { loaded = true; });
        view.load(QUrl::fromLocalFile(QString::fromStdString(pagePath)));
        Wait([&] { return loaded; }, 30000);
        for (int i = 0; i < kRounds; ++i) {
            loaded = false;
            QElapsedTimer t;
            t.start();
            view.reload();
            Wait([&] { return loaded; }, 30000);
            bare.push_back(t.nsecsElapsed() / 1e6);
        }
    }

    ProgramPrompt prompt;
    CTagloom2App app(folder + "tagloom2", 1, &prompt);
    app.InitInstance({pagePath});
    app.MainFrame()->resize(1200, 700);
    CTagloom2View* view = app.MainFrame()->ActiveView();
    view->Editing()->Panes->IeBrowser->LoadEngine();
    auto* preview = qobject_cast<CWebBrowser2*>(view->Editing()->Panes->IeBrowser->EngineWidget());
    if (!preview) {
        std::fprintf(stderr, "the browser module did not load\n");
        return 1;
    }
    const int id = view->Editing()->Page.EditorId;
    auto marker = [&] {
        QVariant v;
        bool done = false;
        preview->RunScript(QStringLiteral("var e = document.getElementById('m'); e ? e.textContent : ''"),
                           [&](const QVariant& r) { v = r; done = true; });
        Wait([&] { return done; }, 10000);
        return v.toString();
    };
    Wait([&] { return marker() == QStringLiteral("0"); }, 30000);

    // Keystroke to refreshed preview: type one character into the marker
    // paragraph and wait until the preview shows it.
    std::vector<double> ours;
    EdCtl_SetSelectionOffsets(id, 26, 26); // inside <p id="m">0</p>, after the 0
    QString expected = QStringLiteral("0");
    for (int i = 0; i < kRounds; ++i) {
        const char c = static_cast<char>('a' + i % 26);
        expected += QLatin1Char(c);
        QElapsedTimer t;
        t.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A + i % 26, Qt::NoModifier, QString(QLatin1Char(c)));
        QApplication::sendEvent(EdCtl_GetWindow(id), &press);
        if (!Wait([&] { return marker() == expected; }, 30000))
            std::printf("preview never showed round %d: %s\n", i, marker().toUtf8().constData());
        ours.push_back(t.nsecsElapsed() / 1e6);
    }

    // Input latency: the time one key press takes to reach the editor's
    // text, with real-time refresh running, and with refresh on Alt+R only.
    auto typingLatency = [&](int count) {
        std::vector<double> lat;
        for (int i = 0; i < count; ++i) {
            const int before = EdCtl_GetTextLength(id);
            QElapsedTimer t;
            t.start();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
            QApplication::sendEvent(EdCtl_GetWindow(id), &press);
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

    const double bareMs = Median(bare), oursMs = Median(ours);
    std::printf("page: %zu bytes, %d rounds, medians\n", MakePage(300 * 1024).size(), kRounds);
    std::printf("bare QWebEngineView reload           %8.1f ms\n", bareMs);
    std::printf("keystroke to refreshed preview        %8.1f ms   ratio %.2f (target <= 1.5)\n", oursMs,
                oursMs / bareMs);
    std::printf("key handling, real-time refresh on    median %6.2f ms   max %6.2f ms\n", Median(realtime),
                *std::max_element(realtime.begin(), realtime.end()));
    std::printf("key handling, refresh on Alt+R only   median %6.2f ms   max %6.2f ms\n", Median(altR),
                *std::max_element(altR.begin(), altR.end()));
    for (CTagloom2View* v : app.MainFrame()->Views()) v->Editing()->Modified = false;
    app.DestroyMainFrame();
    return 0;
}
