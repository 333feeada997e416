#include "preview/ui/BrowserModule.h"

#include "base/ui/ProgramModule.h"

#include <QCoreApplication>
#include <QtGui/qtguiglobal.h>
#include <utility>

#if QT_CONFIG(opengl)
#include <QOpenGLContext>
// Exported by Qt GUI; Qt WebEngine sets the same context this way.
void qt_gl_set_global_share_context(QOpenGLContext* context);
#endif

namespace browsermodule {
namespace {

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
    static bool tried = false; // once, like the module itself
    if (std::exchange(tried, true) || QOpenGLContext::globalShareContext()) return;
    // Set once: Qt warns on each setting after the application object's start.
    if (!QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts))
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

bool Valid(const BrowserModuleEntry& entry)
{
    return entry.abi == kBrowserModuleAbi && entry.create && entry.systemOffline;
}

} // namespace

void LoadAhead()
{
    // The engine's library checks as it loads that contexts are to be
    // shared, and warns that it came from a plugin if not; the shared
    // context itself is made by Load, before the engine starts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    programmodule::LoadAhead(QStringLiteral(TAGLOOM2_BROWSER_MODULE));
}

const BrowserModuleEntry* Load(QString* error)
{
    MakeShareContext();
    return programmodule::Load<BrowserModuleEntry>(QStringLiteral(TAGLOOM2_BROWSER_MODULE),
                                                   TAGLOOM2_BROWSER_MODULE_ENTRY, &Valid, "the browser engine", error);
}

} // namespace browsermodule
