// gtest main for widget and browser tests: one QApplication for the whole run.
// The platform comes from QT_QPA_PLATFORM (offscreen for widget tests, xcb
// under xvfb-run for browser tests).
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
