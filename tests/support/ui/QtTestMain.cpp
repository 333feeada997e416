// gtest main for widget and browser tests: one QApplication for the whole run.
// The platform comes from QT_QPA_PLATFORM (offscreen for widget tests, xcb
// under xvfb-run for browser tests). Listing the tests (CTest's discovery)
// needs no display at all.
#include <QApplication>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Chromium's sandbox refuses to start as root (CI runs as root).
    if (::geteuid() == 0) ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
