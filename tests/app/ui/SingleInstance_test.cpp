// The real program started twice: a second start without names ends at
// once, silently; one with names hands them to the running program, which
// opens them. And the hand-over itself, in one process.
#include "app/ui/SingleInstance.h"
#include "support/TempFolder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

namespace {
class Program {
public:
    explicit Program(const TempFolder& dir)
    {
        QDir().mkpath(QString::fromStdString(dir.File("runtime")));
        QFile::setPermissions(QString::fromStdString(dir.File("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(dir.File("runtime")));
        // A copy beside its own settings file, so the run writes nothing into the build.
        exe_ = QString::fromStdString(dir.File("tagloom2"));
        QFile::copy(QStringLiteral(TAGLOOM2_BUILD_DIR "/tagloom2"), exe_);
        lock_ = QString::fromStdString(dir.File("runtime/tagloom2.lock"));
    }
    void Start(QProcess& p, const QStringList& args = {})
    {
        p.setProcessEnvironment(env_);
        p.start(exe_, args);
    }
    bool WaitForLock(int ms) { return WaitForFile(lock_, ms); }
    static bool WaitForFile(const QString& path, int ms)
    {
        for (int waited = 0; waited < ms; waited += 50) {
            if (QFile::exists(path)) return true;
            QThread::msleep(50);
        }
        return false;
    }

private:
    QProcessEnvironment env_;
    QString exe_;
    QString lock_;
};
} // namespace

TEST(SingleInstance, ASecondStartEndsSilentlyAndADeadOwnersLockIsTakenOver)
{
    TempFolder dir;
    Program program(dir);
    QProcess first;
    program.Start(first);
    ASSERT_TRUE(first.waitForStarted(10000));
    ASSERT_TRUE(program.WaitForLock(20000)) << "the first instance never took its lock";

    QProcess second;
    program.Start(second);
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(dir.File("tagloom2.ini")))) << "the second start wrote settings";

    first.kill(); // a crash leaves its lock file behind
    first.waitForFinished(10000);
    QProcess third;
    program.Start(third);
    ASSERT_TRUE(third.waitForStarted(10000));
    EXPECT_FALSE(third.waitForFinished(3000)) << "a stale lock kept the program from starting";
    third.kill();
    third.waitForFinished(10000);
}

TEST(SingleInstance, ASecondStartWithNamesOpensThemInTheRunningProgram)
{
    TempFolder dir;
    Program program(dir);
    QDir().mkpath(QString::fromStdString(dir.File("pages")));
    WriteFileBytes(dir.File("pages/handed over.html"), "<p>h</p>\n");
    QProcess first;
    program.Start(first);
    ASSERT_TRUE(first.waitForStarted(10000));
    ASSERT_TRUE(program.WaitForLock(20000)) << "the first instance never took its lock";

    // With a name relative to the second start's own folder.
    QProcess second;
    second.setWorkingDirectory(QString::fromStdString(dir.File("pages")));
    program.Start(second, {QStringLiteral("handed over.html")});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    // The first program opened it: the page's preview file appears beside it
    // (the first page of the run, the start-up page, had editor id 0).
    EXPECT_TRUE(Program::WaitForFile(QString::fromStdString(dir.File("pages/Tagview0001.html")), 20000))
        << "the running program did not open the handed-over file";
    EXPECT_FALSE(QFile::exists(QString::fromStdString(dir.File("pages/Tagview0002.html"))));

    // The socket is the user's alone.
    QFileInfo socket(SingleInstance::SocketPath(QStringLiteral("tagloom2")).replace(
        QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation),
        QString::fromStdString(dir.File("runtime"))));
    EXPECT_TRUE(socket.exists());
    EXPECT_EQ(socket.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther), 0);
    first.kill();
    first.waitForFinished(10000);
}

TEST(SingleInstance, HandOverReachesTheListenerAndAStaleSocketIsReplaced)
{
    TempFolder dir;
    QDir().mkpath(QString::fromStdString(dir.File("runtime")));
    QFile::setPermissions(QString::fromStdString(dir.File("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(dir.File("runtime")));
    // What a crashed run leaves: a socket file nobody listens on.
    WriteFileBytes(dir.File("runtime/handover-test.socket"), "");
    {
        SingleInstance first(QStringLiteral("handover-test"));
        ASSERT_TRUE(first.IsFirst());
        std::vector<std::vector<std::string>> received;
        ASSERT_TRUE(first.Listen([&](const std::vector<std::string>& names) { received.push_back(names); }));

        SingleInstance second(QStringLiteral("handover-test"));
        EXPECT_FALSE(second.IsFirst());
        const std::vector<std::string> names = {"/w/x\" y.html", "/w/日本語.html"};
        ASSERT_TRUE(second.HandOver(names, 5000));
        QDeadlineTimer deadline(5000);
        while (received.empty() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0], names);
    }
    // Nobody listens any more: the hand-over gives up within its time.
    SingleInstance later(QStringLiteral("handover-test"));
    EXPECT_TRUE(later.IsFirst());
    EXPECT_FALSE(SingleInstance(QStringLiteral("other")).HandOver({"/a"}, 300));
    if (oldRuntime.isNull()) qunsetenv("XDG_RUNTIME_DIR");
    else qputenv("XDG_RUNTIME_DIR", oldRuntime);
}
