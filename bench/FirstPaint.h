// Ends the process right after the first paint of a visible QScintilla
// editor, printing the milliseconds since main() began. Used by the two
// start-up programs (startup_bench, startup_bare) so that a whole-process
// timer measures start-up to the first painted editable page.
#pragma once
#include <Qsci/qsciscintilla.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>
#include <cstdio>
#include <unistd.h>

namespace bench {

inline QElapsedTimer& SinceMain()
{
    static QElapsedTimer timer;
    return timer;
}

// Prints what was painted and the milliseconds since main(), and ends the
// process at once.
[[noreturn]] inline void ReportAndExit(const char* what)
{
    std::fprintf(stderr, "%s after %.1f ms\n", what, SinceMain().nsecsElapsed() / 1e6);
    std::fflush(stderr);
    ::_exit(0);
}

class FirstPaint : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || done_) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || !widget->isVisible() || !qobject_cast<QsciScintilla*>(widget->parentWidget())) return false;
        done_ = true;
        // Posted: the painted frame is flushed to the screen before the
        // process ends. High priority: ahead of the work a program queued
        // for after its first paint (the browser engine's start).
        QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::HighEventPriority);
        return false;
    }

    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::User) return QObject::event(event);
        ReportAndExit("first editor paint");
    }

private:
    bool done_ = false;
};

// Call once the QApplication exists.
inline void WatchFirstPaint()
{
    QCoreApplication::instance()->installEventFilter(new FirstPaint(QCoreApplication::instance()));
}

} // namespace bench
