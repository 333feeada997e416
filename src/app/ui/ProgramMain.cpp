#include "app/ui/ProgramMain.h"

#include "base/Paths.h"
#include "app/ui/InterfaceFont.h"
#include "app/ui/MainFrame.h"
#include "app/ui/ProgramPrompt.h"
#include "app/ui/SingleInstance.h"
#include "app/ui/StartupAhead.h"
#include "app/ui/Tagloom2App.h"
#include "base/PageModes.h"
#include "base/SettingsRecord.h"
#include "preview/ui/BrowserModule.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

bool HasDisplay()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform) return true; // the caller chose a platform (offscreen, vnc, ...)
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

// True when a D-Bus session bus can be found without starting anything: a
// desktop session names it in the environment or keeps it in the runtime
// folder.
bool SessionBusKnown()
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && *runtime && ::access((std::string(runtime) + "/bus").c_str(), F_OK) == 0;
}

// Whether the first page shows its preview beside the source at once, in
// the built-in engine (Firefox is a program of its own).
bool PreviewBesideSource(const SettingsRecord& settings)
{
    return (settings.WIN_MODE == kLayoutVSplit || settings.WIN_MODE == kLayoutHSplit) && settings.GECKO != 1;
}

// How long a second start waits for a running program that is still starting.
constexpr int kHandOverTimeoutMs = 10000;

} // namespace

int RunTagloom2(int argc, char** argv, const std::function<void()>& afterQApplication)
{
    if (!HasDisplay()) {
        std::fprintf(stderr,
                     "tagloom2: no display is available (DISPLAY and WAYLAND_DISPLAY are unset).\n"
                     "Start it from a desktop session, or under Xvfb: xvfb-run -a %s FILE...\n",
                     argv[0]);
        return 1;
    }
    // The page preview runs Chromium, whose sandbox refuses to start as root.
    if (::geteuid() == 0) ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    // A desktop-wide menu bar is offered over the session bus. Without one
    // (a bare X server, Xvfb) Qt would still look for it, starting D-Bus's
    // autolaunch helper and waiting for it on every start; the window's own
    // menu bar is what it would find anyway.
    if (!SessionBusKnown()) QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    // No AA_ShareOpenGLContexts here: the browser module makes the shared
    // OpenGL context as it loads, after the first page has been painted.
    // The settings are read first, beside the QApplication's start; the
    // single-instance check comes after.
    const std::string programPath = paths::ExecutablePath();
    startupahead::BeforeApplication ahead(programPath);
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tagloom2"));
    QApplication::setDesktopFileName(QStringLiteral("tagloom2"));
    // The program speaks Japanese whatever the desktop's language: Qt's own
    // dialogs (file choosers, colour and font dialogs) follow it, dates and
    // sizes included.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    QTranslator qtJapanese;
    if (qtJapanese.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtJapanese);
    if (afterQApplication) afterQApplication();

    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);

    ProgramPrompt prompt;
    CTagloom2App app(ahead.TakeSettings(), &prompt);

    SingleInstance instance(QString::fromStdString(paths::BaseNameWithoutExtension(programPath)));
    if (!instance.IsFirst()) {
        // A start without names ends silently; names go to the running
        // program, made absolute here because its working folder is another.
        std::vector<std::string> names;
        for (const std::string& a : arguments)
            if (!a.empty()) names.push_back(paths::Absolute(a));
        if (!names.empty() && !instance.HandOver(names, kHandOverTimeoutMs))
            std::fprintf(stderr, "tagloom2: the running program did not answer; the files were not opened.\n");
        return 0;
    }

    {
        const startupahead::WithApplication aheadOfFirstPaint;
        if (PreviewBesideSource(app.Settings())) browsermodule::LoadAhead();
        interfacefont::ShareEditorFace(app.Settings().Editor.FONT);
        if (!app.InitInstance(arguments)) return 1;
    }
    prompt.SetParent(app.MainFrame());
    instance.Listen([&app](const std::vector<std::string>& names) { app.OpenHandedOverFiles(names); });
    const int result = QApplication::exec();
    app.DestroyMainFrame(); // saves the settings
    return result;
}
