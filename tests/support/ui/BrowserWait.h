// Synchronous forms of the browser's asynchronous answers, for browser tests.
#pragma once
#include "support/ui/WaitUntil.h"

#include <QString>
#include <QVariant>

class BrowserPane;
class CWebBrowser2;
class PageBrowser;

// Runs `script` in the page and waits for its answer; a missing answer fails
// the current test and gives an empty value.
QVariant EvalScript(PageBrowser& browser, const QString& script, int ms = 20000);
QVariant EvalScript(BrowserPane& browser, const QString& script, int ms = 20000);

// The engine's browser in a page view's pane, the engine loaded first;
// fails the current test (and gives nullptr) when there is none.
CWebBrowser2* Web(BrowserPane* pane);
