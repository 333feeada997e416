// The real program started twice: the second start ends at once, silently.
#include "app/ui/SingleInstance.h"
#include "support/TempFolder.h"

#include <QDir>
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
    bool WaitForLock(int ms)
    {
        for (int waited = 0; waited < ms; waited += 50) {
            if (QFile::exists(lock_)) return true;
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
    program.Start(second, {QStringLiteral("page.html")});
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
