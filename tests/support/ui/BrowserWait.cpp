#include "support/ui/BrowserWait.h"

#include "preview/ui/WebBrowser2.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

bool WaitUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

QVariant EvalScript(CWebBrowser2& browser, const QString& script, int ms)
{
    bool answered = false;
    QVariant value;
    browser.RunScript(script, [&](const QVariant& v) {
        value = v;
        answered = true;
    });
    EXPECT_TRUE(WaitUntil([&] { return answered; }, ms)) << script.toStdString();
    return value;
}
