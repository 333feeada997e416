// Synchronous forms of the browser's asynchronous answers, for browser tests.
#pragma once
#include <QString>
#include <QVariant>
#include <functional>

class CWebBrowser2;

// Runs the event loop until `done` holds or `ms` pass.
bool WaitUntil(const std::function<bool()>& done, int ms = 20000);

// Runs `script` in the page and waits for its answer; a missing answer fails
// the current test and gives an empty value.
QVariant EvalScript(CWebBrowser2& browser, const QString& script, int ms = 20000);
