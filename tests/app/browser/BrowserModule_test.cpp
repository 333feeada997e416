// The real program loads its browser module after start-up, from beside
// itself (a portable copy, the build folder) or from the installed library
// folder, and the engine starts cleanly from there: its page process runs
// and it does not complain of being loaded from a plugin. And the program
// itself links no part of the engine. The same when the preview is beside
// the source from the start, where the module is loaded ahead.
#include "support/TempFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

const char kModule[] = TAGLOOM2_BROWSER_MODULE;

// True once a child of `parent` runs the engine's page process.
bool HasEngineChild(qint64 parent)
{
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        bool number = false;
        pid.toLongLong(&number);
        if (!number) continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly)) continue;
        const QByteArray line = stat.readAll();
        // pid (comm) state ppid ...; comm may hold spaces and parentheses.
        const qsizetype close = line.lastIndexOf(')');
        const qsizetype open = line.indexOf('(');
        if (open < 0 || close < open) continue;
        const QByteArray comm = line.mid(open + 1, close - open - 1);
        const QList<QByteArray> rest = line.mid(close + 2).split(' ');
        if (rest.size() > 1 && rest[1].toLongLong() == parent && comm.startsWith("QtWebEngine")) return true;
    }
    return false;
}

struct Layout {
    const char* name;
    const char* program;    // where the program is copied, in the test folder
    std::string moduleDir;  // where its module is copied
    const char* settings;   // the settings file beside a portable copy; none
};

} // namespace

TEST(BrowserModule, TheProgramStartsTheEngineFromItsModuleWithoutAPluginWarning)
{
    const Layout layouts[] = {
        {"portable copy", "portable/tagloom2", "portable", nullptr},
        {"installed", "usr/bin/tagloom2", std::string("usr/bin/") + TAGLOOM2_BROWSER_MODULE_RELDIR, nullptr},
        // The preview beside the source: the module is loaded ahead, on a
        // thread of its own, while the window is built.
        {"vertical split", "split/tagloom2", "split", "[WINDOW]\r\nWIN_MODE=1\r\n"},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        TempFolder dir;
        const QString program = QString::fromStdString(dir.File(layout.program));
        const QString moduleDir = QDir::cleanPath(QString::fromStdString(dir.File(layout.moduleDir)));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(program).absolutePath()));
        ASSERT_TRUE(QDir().mkpath(moduleDir));
        ASSERT_TRUE(QFile::copy(QStringLiteral(TAGLOOM2_BUILD_DIR "/tagloom2"), program));
        ASSERT_TRUE(QFile::copy(QStringLiteral(TAGLOOM2_BUILD_DIR "/") + kModule, moduleDir + u'/' + kModule));
        // The portable copy keeps its settings beside itself; the installed
        // one would write to the user's folder, so it gets one of its own.
        QDir().mkpath(QString::fromStdString(dir.File("config")));
        QDir().mkpath(QString::fromStdString(dir.File("runtime")));
        QFile::setPermissions(QString::fromStdString(dir.File("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (layout.settings) WriteFileBytes(program.toStdString() + ".ini", layout.settings);
        WriteFileBytes(dir.File("page.html"), "<html><body><p>\x93\xfa\x96\x7b</p></body></html>\r\n");

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(dir.File("config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(dir.File("runtime")));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::SeparateChannels);
        p.start(program, {QString::fromStdString(dir.File("page.html"))});
        ASSERT_TRUE(p.waitForStarted(10000));
        QElapsedTimer t;
        t.start();
        bool engine = false;
        while (!engine && t.elapsed() < 60000 && p.state() == QProcess::Running) {
            QThread::msleep(100);
            engine = HasEngineChild(p.processId());
        }
        // Let the engine settle in, then end the program as a user would not
        // (a kill is enough: what is looked at is what it printed).
        QThread::msleep(500);
        p.kill();
        p.waitForFinished(10000);
        const QString errors = QString::fromLocal8Bit(p.readAllStandardError());
        EXPECT_TRUE(engine) << "no engine process started; the program said:\n" << errors.toStdString();
        EXPECT_FALSE(errors.contains(QStringLiteral("initialized from a plugin"))) << errors.toStdString();
        EXPECT_FALSE(errors.contains(QStringLiteral("cannot be loaded"))) << errors.toStdString();
        EXPECT_FALSE(errors.contains(QStringLiteral("WebEngineContext is used before"))) << errors.toStdString();
    }
}
