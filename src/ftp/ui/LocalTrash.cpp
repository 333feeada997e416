#include "ftp/ui/LocalTrash.h"

#include <QFile>

bool MoveToTrash(const std::string& path, std::string& why)
{
    QFile file(QFile::decodeName(QByteArray::fromStdString(path)));
    if (file.moveToTrash()) return true;
    why = file.errorString().toStdString();
    return false;
}
