/*
 * Turns the browser's script answers, which come back through a callback, into blocking calls by
 * running the event loop until the callback fires. Web loads a pane's engine and returns its
 * browser widget.
 */
#include "support/ui/BrowserWait.h"

#include "preview/ui/BrowserPane.h"
#include "preview/webengine/WebBrowser2.h"

#include <gtest/gtest.h>

namespace {

template <class Browser>
QVariant Evaluate(Browser& browser, const QString& script, int ms)
{
    bool answered = false;
    QVariant value;
    browser.RunScript(script, [&](const QVariant& v) {
        value = v;
        answered = true;
    });
    // A timeout gives a non-fatal failure naming the script, and the returned QVariant stays
    // invalid.
    EXPECT_TRUE(WaitUntil([&] { return answered; }, ms)) << script.toStdString();
    return value;
}

} // namespace

QVariant EvalScript(PageBrowser& browser, const QString& script, int ms)
{
    return Evaluate(browser, script, ms);
}

QVariant EvalScript(BrowserPane& browser, const QString& script, int ms)
{
    return Evaluate(browser, script, ms);
}

CWebBrowser2* Web(BrowserPane* pane)
{
    if (!pane) {
        ADD_FAILURE() << "no browser pane";
        return nullptr;
    }
    pane->LoadEngine();
    // qobject_cast gives nullptr when the engine widget is not a CWebBrowser2.
    auto* web = qobject_cast<CWebBrowser2*>(pane->EngineWidget());
    EXPECT_NE(web, nullptr) << "the browser module did not load";
    return web;
}
