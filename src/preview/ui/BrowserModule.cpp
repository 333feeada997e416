#include "preview/ui/BrowserModule.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>
#include <QtGui/qtguiglobal.h>
#include <cstdio>

#if QT_CONFIG(opengl)
#include <QOpenGLContext>
// Exported by Qt GUI; Qt WebEngine sets the same context this way.
void qt_gl_set_global_share_context(QOpenGLContext* context);
#endif

namespace browsermodule {
namespace {

QString& Folder()
{
    static QString folder;
    return folder;
}

#if QT_CONFIG(opengl)
QOpenGLContext* shareContext = nullptr;

void DeleteShareContext()
{
    qt_gl_set_global_share_context(nullptr);
    delete shareContext;
    shareContext = nullptr;
}
#endif

// Qt WebEngine draws through OpenGL contexts shared with one global context.
// Qt makes that context while the application object is built when
// AA_ShareOpenGLContexts is set before it, which puts the loading of the
// OpenGL driver into every start. It is made here instead, just before the
// engine arrives; the engine finds it as it would have at start (without it
// the engine warns that it was loaded from a plugin and draws without the
// GPU).
void MakeShareContext()
{
#if QT_CONFIG(opengl)
    if (QOpenGLContext::globalShareContext()) return;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    auto* context = new QOpenGLContext;
    context->setFormat(QSurfaceFormat::defaultFormat());
    if (!context->create()) {
        delete context;
        return;
    }
    shareContext = context;
    qt_gl_set_global_share_context(context);
    qAddPostRoutine(DeleteShareContext);
#endif
}

// The places the module may be: the folder set for tests, the program's own
// folder (the build folder, a portable copy), the installed library folder.
QStringList Candidates()
{
    const QString name = QStringLiteral(TAGLOOM2_BROWSER_MODULE);
    const QString programFolder = QCoreApplication::applicationDirPath();
    QStringList list;
    if (!Folder().isEmpty()) list << Folder() + u'/' + name;
    list << programFolder + u'/' + name;
    list << programFolder + QStringLiteral("/" TAGLOOM2_BROWSER_MODULE_RELDIR "/") + name;
    return list;
}

struct Loaded {
    const BrowserModuleEntry* entry = nullptr;
    QString error;
};

Loaded LoadOnce()
{
    Loaded result;
    QString file;
    for (const QString& candidate : Candidates())
        if (QFileInfo::exists(candidate)) {
            file = candidate;
            break;
        }
    if (file.isEmpty()) {
        result.error = QStringLiteral("%1 が見つかりません。").arg(QStringLiteral(TAGLOOM2_BROWSER_MODULE));
        return result;
    }
    MakeShareContext();
    // Never unloaded: the engine's objects live until the program ends.
    auto* library = new QLibrary(file);
    using EntryFunction = const BrowserModuleEntry* (*)();
    auto function = reinterpret_cast<EntryFunction>(library->resolve(TAGLOOM2_BROWSER_MODULE_ENTRY));
    if (!function) {
        result.error = library->errorString();
        return result;
    }
    const BrowserModuleEntry* entry = function();
    if (!entry || entry->abi != kBrowserModuleAbi || !entry->create) {
        result.error = QStringLiteral("%1 は別の版のものです。").arg(file);
        return result;
    }
    result.entry = entry;
    return result;
}

} // namespace

void SetFolder(const QString& folder)
{
    Folder() = folder;
}

const BrowserModuleEntry* Load(QString* error)
{
    static const Loaded loaded = [] {
        Loaded l = LoadOnce();
        if (!l.entry) std::fprintf(stderr, "tagloom2: the browser engine cannot be loaded: %s\n", qPrintable(l.error));
        return l;
    }();
    if (error) *error = loaded.error;
    return loaded.entry;
}

} // namespace browsermodule
