#include "base/ui/ProgramModule.h"

#include "base/RunBeside.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>
#include <dlfcn.h>
#include <memory>
#include <thread>
#include <vector>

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

QString Find(const QString& fileName)
{
    for (const QString& candidate : Candidates(fileName))
        if (QFileInfo::exists(candidate)) return candidate;
    return {};
}

// The one loading ahead; a later ask joins it.
std::jthread& Ahead()
{
    static std::jthread ahead;
    return ahead;
}

void JoinAhead()
{
    if (Ahead().joinable()) Ahead().join();
}

} // namespace

void SetFolder(const QString& folder)
{
    Folder() = folder;
}

void LoadAhead(const QString& fileName)
{
    if (Ahead().joinable()) return;
    const QString file = Find(fileName);
    if (file.isEmpty()) return;
    // The flags QLibrary loads with, so that its later load finds this one;
    // the handle stays open, as the module is never unloaded.
    Ahead() = runbeside::Started([path = QFile::encodeName(file)] { ::dlopen(path.constData(), RTLD_LAZY); });
    if (Ahead().joinable()) qAddPostRoutine(JoinAhead);
}

void* LoadEntry(const QString& fileName, const char* entrySymbol, QString* error)
{
    JoinAhead();
    const QString file = Find(fileName);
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
