#include "app/ui/SingleInstance.h"

#include <QDir>
#include <QStandardPaths>

QString SingleInstance::LockPath(const QString& baseName)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QDir::tempPath();
    return folder + QLatin1Char('/') + baseName + QStringLiteral(".lock");
}

SingleInstance::SingleInstance(const QString& baseName) : lock_(std::make_unique<QLockFile>(LockPath(baseName)))
{
    lock_->setStaleLockTime(0); // held for the whole run: only a dead owner makes it stale
    first_ = lock_->tryLock(0);
}
