// gtest main for widget and browser tests: one QApplication for the whole run.
// The platform comes from QT_QPA_PLATFORM (offscreen for widget tests, xcb
// under xvfb-run for browser tests). Listing the tests (CTest's discovery)
// needs no display at all.
#include "base/ui/ProgramModule.h"

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>
#include <string_view>
#include <thread>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

bool UsesOffscreen()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    return platform && std::strncmp(platform, "offscreen", 9) == 0;
}

// Browser tests run in parallel against one Xvfb. A connection can be turned
// away while the server is busy (starting, or resetting after its last client
// left), and Qt treats that as fatal. Wait until the server takes a
// connection, then hold that connection for the whole run so the server never
// resets underneath this process.
xcb_connection_t* HoldDisplay()
{
    if (UsesOffscreen() || !std::getenv("DISPLAY")) return nullptr;
    for (int attempt = 1; attempt <= 40; ++attempt) {
        xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
        if (!xcb_connection_has_error(connection)) return connection;
        xcb_disconnect(connection);
        std::fprintf(stderr, "X display %s not reachable (attempt %d), waiting\n", std::getenv("DISPLAY"), attempt);
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    return nullptr; // let Qt report it
}

// The GL driver (Mesa's *_dri.so under Xvfb) is unloaded as the application
// goes, and with it the globals that still point at the driver's own
// blocks: LeakSanitizer's check at exit would report those as leaks of an
// unknown module, which no suppression can name. Kept mapped to the end,
// they stay reachable.
int KeepGlDriverMapped(dl_phdr_info* info, size_t, void*)
{
    const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
    if (name.find("/dri/") != std::string_view::npos && name.ends_with("_dri.so"))
        ::dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Chromium's sandbox refuses to start as root (CI runs as root).
    if (::geteuid() == 0) ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    ::testing::InitGoogleTest(&argc, argv);
    xcb_connection_t* held = HoldDisplay();
    int result = 0;
    {
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        QApplication app(argc, argv);
        programmodule::SetFolder(QStringLiteral(TAGLOOM2_BUILD_DIR));
        result = RUN_ALL_TESTS();
        dl_iterate_phdr(KeepGlDriverMapped, nullptr);
    }
    if (held) xcb_disconnect(held);
    return result;
}
