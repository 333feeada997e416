/*
 * True when either firefox or firefox-esr is found on PATH.
 */
#include "support/ui/Firefox.h"

#include <QStandardPaths>

bool FirefoxOnPath()
{
    return !QStandardPaths::findExecutable(QStringLiteral("firefox")).isEmpty() ||
           !QStandardPaths::findExecutable(QStringLiteral("firefox-esr")).isEmpty();
}
