// Start-up to the painted preview in the vertical split: the whole program
// opening a page (its own start-up, RunTagloom2) with the window mode set to
// the vertical split, to be timed side by side with startup_preview_bare, a
// bare window with a QScintilla editor and a QWebEngineView showing the same
// page. Each run is one process that ends the moment its preview has loaded
// the page and painted. Under Xvfb, alternating the two, for example:
//   hyperfine -N 'build/bench/startup_preview_bench page.html' 'build/bench/startup_preview_bare page.html'
// Each also prints its own in-process milliseconds to standard error.
#include "PreviewPaint.h"
#include "app/ui/ProgramMain.h"
#include "base/Paths.h"
#include "base/SafeFile.h"
#include "base/ui/ProgramModule.h"

#include <cstdio>

int main(int argc, char** argv)
{
    bench::SinceMain().start();
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PAGE\n", argv[0]);
        return 2;
    }
    // The settings file beside this program, named after it: the vertical
    // split (WIN_MODE 1), everything else as a first start has it.
    const std::string exe = paths::ExecutablePath();
    const std::string ini = paths::FolderOf(exe) + paths::BaseNameWithoutExtension(exe) + ".ini";
    const std::string error = safefile::WriteAtomically(ini, "[WINDOW]\r\nWIN_MODE=1\r\n", std::nullopt);
    if (!error.empty()) {
        std::fprintf(stderr, "cannot write %s: %s\n", ini.c_str(), error.c_str());
        return 1;
    }
    char* programArgs[] = {argv[0], argv[1], nullptr};
    return RunTagloom2(2, programArgs, [] {
        // The modules lie in the build folder, not beside this program.
        programmodule::SetFolder(QStringLiteral(TAGLOOM2_BUILD_DIR));
        bench::WatchPreviewPaint();
    });
}
