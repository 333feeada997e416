// Start-up to the first painted editable page: the whole program opening a
// page (its own start-up, RunTagloom2), to be timed side by side with
// startup_bare, a bare Qt window with a QScintilla editor showing the same
// page. Each run is one process that ends the moment its editor has been
// painted. Under Xvfb, alternating the two, for example:
//   hyperfine -N 'build/bench/startup_bench page.html' 'build/bench/startup_bare page.html'
// Each also prints its own in-process milliseconds to standard error.
#include "FirstPaint.h"
#include "app/ui/ProgramMain.h"
#include "base/ui/ProgramModule.h"

#include <cstdio>

int main(int argc, char** argv)
{
    bench::SinceMain().start();
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PAGE\n", argv[0]);
        return 2;
    }
    char* programArgs[] = {argv[0], argv[1], nullptr};
    return RunTagloom2(2, programArgs, [] {
        // The modules lie in the build folder, not beside this program.
        programmodule::SetFolder(QStringLiteral(TAGLOOM2_BUILD_DIR));
        bench::WatchFirstPaint();
    });
}
