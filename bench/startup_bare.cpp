// The reference of startup_bench: a bare Qt window with a QScintilla editor
// showing the page (read as Shift_JIS, as the program reads it), ending at
// the editor's first paint. Links Qt Widgets and QScintilla only.
#include "FirstPaint.h"
#include "base/TextCodec.h"

#include <QApplication>
#include <QMainWindow>
#include <fstream>
#include <iterator>

int main(int argc, char** argv)
{
    bench::SinceMain().start();
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PAGE\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    bench::WatchFirstPaint();
    std::ifstream in(argv[1], std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    QMainWindow window;
    auto* editor = new QsciScintilla(&window);
    editor->setUtf8(true);
    editor->setText(QString::fromStdString(textcodec::Cp932ToUtf8(bytes)));
    window.setCentralWidget(editor);
    window.resize(1000, 750);
    window.show();
    return QApplication::exec();
}
