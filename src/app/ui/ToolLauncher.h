// Starts an external tool with a page. The program is started directly with
// its argument list, never through a shell, so a page path with blanks,
// quotes or ";" is one argument and nothing else. Interface thread.
#pragma once
#include "base/SettingsTypes.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <string>

class Prompt;

struct ToolLaunch {
    QString program;
    QStringList arguments; // empty, or exactly one
};

// What starting `tool` with the page at `pagePath` runs: mode 0 (or no page,
// as on the FTP page) no argument; mode 1 the page's file:// address, every
// character that a URL cannot carry ("#", "%", blanks, non-ASCII) encoded;
// mode 2 the path itself. No value for any other mode.
std::optional<ToolLaunch> BuildToolLaunch(const ToolEntry& tool, const std::optional<std::string>& pagePath);

// The program to run for `path`: a bare name is looked up on PATH; anything
// else is used as it is. Empty when a bare name is found nowhere.
QString ResolveToolProgram(const QString& path);

// Starts `tool` detached. "起動失敗" through `prompt` when it cannot start
// (or the mode is unknown). True when it started.
bool StartTool(const ToolEntry& tool, const std::optional<std::string>& pagePath, Prompt& prompt);
