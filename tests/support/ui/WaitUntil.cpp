/*
 * Polls `done` between event-loop slices of up to 20 ms. An already true `done` returns true even
 * when `ms` is 0.
 */
#include "support/ui/WaitUntil.h"

#include <QCoreApplication>
#include <QElapsedTimer>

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
