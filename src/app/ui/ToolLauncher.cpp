/*
 * Turns a registered tool and an optional page path into a program and at most one argument, finds
 * a bare program name on PATH, and starts it detached. BuildToolLaunch feeds ResolveToolProgram,
 * and StartTool reports any failure through the prompt.
 */
#include "app/ui/ToolLauncher.h"

#include "app/ExternalTools.h"
#include "base/Prompt.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

std::optional<ToolLaunch> BuildToolLaunch(const ToolEntry& tool, const std::optional<std::string>& pagePath)
{
    ToolLaunch launch;
    launch.program = QFile::decodeName(QByteArray::fromStdString(tool.Path));
    // Only modes from kNoArgument to kNormalPath are known. Any other mode gives no launch, which
    // StartTool reports as a start failure.
    if (tool.Mode < tools::kNoArgument || tool.Mode > tools::kNormalPath) return std::nullopt;
    if (!pagePath || tool.Mode == tools::kNoArgument) return launch;
    const QString path = QFile::decodeName(QByteArray::fromStdString(*pagePath));
    if (tool.Mode == tools::kBrowserPath)
        launch.arguments << QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    else
        launch.arguments << path;
    return launch;
}

QString ResolveToolProgram(const QString& path)
{
    // Any slash, as in "./tool" or "/usr/bin/tool", keeps the name exactly as written. Only a bare
    // name such as "tool" is searched for.
    if (path.contains(QLatin1Char('/'))) return path;
    return QStandardPaths::findExecutable(path);
}

bool StartTool(const ToolEntry& tool, const std::optional<std::string>& pagePath, Prompt& prompt)
{
    const std::optional<ToolLaunch> launch = BuildToolLaunch(tool, pagePath);
    const QString program = launch ? ResolveToolProgram(launch->program) : QString();
    // launch is dereferenced only when program is non-empty, and that needs a launch, so an
    // unknown mode reaches the warning without touching it.
    if (program.isEmpty() || !QProcess::startDetached(program, launch->arguments)) {
        prompt.Message(tools::kStartFailed, PromptIcon::Warning);
        return false;
    }
    return true;
}
