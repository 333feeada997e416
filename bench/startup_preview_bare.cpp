// The reference of startup_preview_bench: a bare window with a QScintilla
// editor (the page read as Shift_JIS, as the program reads it) beside a
// QWebEngineView showing the same file (its default text encoding Shift_JIS,
// as the program's preview has it), ending once the view has loaded the page
// and painted. Links Qt Widgets, QScintilla and Qt WebEngine only.
#include "PreviewPaint.h"
#include "base/TextCodec.h"

#include <QApplication>
#include <QMainWindow>
#include <QSplitter>
#include <QUrl>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <unistd.h>

int main(int argc, char** argv)
{
    bench::SinceMain().start();
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PAGE\n", argv[0]);
        return 2;
    }
    // As the program: Chromium's sandbox refuses to start as root.
    if (::geteuid() == 0) ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    bench::WatchPreviewPaint();
    std::ifstream in(argv[1], std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    QMainWindow window;
    auto* split = new QSplitter(Qt::Horizontal, &window);
    auto* editor = new QsciScintilla(split);
    editor->setUtf8(true);
    editor->setText(QString::fromStdString(textcodec::Cp932ToUtf8(bytes)));
    auto* view = new QWebEngineView(split);
    view->settings()->setDefaultTextEncoding(QStringLiteral("Shift_JIS"));
    view->load(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])));
    window.setCentralWidget(split);
    window.resize(1000, 750);
    window.show();
    return QApplication::exec();
}
