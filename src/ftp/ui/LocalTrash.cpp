#include "ftp/ui/LocalTrash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
constexpr const char* kNoTrash = "ゴミ箱を用意できません";
} // namespace

bool MoveToTrash(const std::string& path, std::string& why)
{
    // Qt 6.4 sets up the home trash only inside an existing data folder
    // (~/.local/share), which a fresh account may not have yet.
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    const QString source = QFile::decodeName(QByteArray::fromStdString(path));
    QFile file(source);
    if (!file.moveToTrash()) {
        why = file.errorString().toStdString();
        return false;
    }
    if (QDir::isAbsolutePath(file.fileName())) return true;
    // When no trash could be set up at all, Qt 6.4 still reports success but
    // has moved the item into "files/" under the working folder. Put it back
    // and say that there is no trash.
    const QString moved = file.fileName(); // "./files/<name>", its record "./info/<name>.trashinfo"
    QFile::rename(moved, source);
    QFile::remove(QStringLiteral("info/") + QFileInfo(moved).fileName() + QStringLiteral(".trashinfo"));
    QDir().rmdir(QStringLiteral("files"));
    QDir().rmdir(QStringLiteral("info"));
    why = kNoTrash;
    return false;
}
