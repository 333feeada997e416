#include "base/ui/ProgramModule.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <vector>
#include <memory>
#include <QStringList>

namespace programmodule {
namespace {

QString& Folder()
{
    static QString folder;
    return folder;
}

QStringList Candidates(const QString& fileName)
{
    const QString programFolder = QCoreApplication::applicationDirPath();
    QStringList list;
    if (!Folder().isEmpty()) list << Folder() + u'/' + fileName;
    list << programFolder + u'/' + fileName;
    list << programFolder + QStringLiteral("/" TAGLOOM2_MODULE_RELDIR "/") + fileName;
    return list;
}

} // namespace

void SetFolder(const QString& folder)
{
    Folder() = folder;
}

void* LoadEntry(const QString& fileName, const char* entrySymbol, QString* error)
{
    QString file;
    for (const QString& candidate : Candidates(fileName))
        if (QFileInfo::exists(candidate)) {
            file = candidate;
            break;
        }
    if (file.isEmpty()) {
        if (error) *error = QStringLiteral("%1 が見つかりません。").arg(fileName);
        return nullptr;
    }
    // Never unloaded: the module's objects live until the program ends. The
    // handles stay listed (a QLibrary going away does not unload its library).
    static std::vector<std::unique_ptr<QLibrary>> loaded;
    QLibrary* library = loaded.emplace_back(std::make_unique<QLibrary>(file)).get();
    void* entry = reinterpret_cast<void*>(library->resolve(entrySymbol));
    if (!entry && error) *error = library->errorString();
    return entry;
}

} // namespace programmodule
