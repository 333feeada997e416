// Ends the process right after a visible browser view (a QWebEngineView, or
// a class made from one) has finished loading its page and then painted,
// printing the milliseconds since main() began. Used by the two programs of
// the preview start-up benchmark (startup_preview_bench, startup_preview_bare)
// so that a whole-process timer measures start-up to the painted preview.
// Knows the view by its class name only: the program's benchmark links no
// part of the browser engine, as the program does not.
#pragma once
#include "FirstPaint.h"

#include <QPointer>
#include <QSet>
#include <QTimer>

namespace bench {

class PreviewPaint : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (done_) return false;
        if (!hooked_.contains(watched) && watched->isWidgetType() && watched->inherits("QWebEngineView")) Hook(watched);
        if (event->type() != QEvent::Paint || !loaded_) return false;
        // The engine draws into a child of the view; the view's own paint
        // shows nothing of the page.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget == loaded_ || !widget->isVisible() || !loaded_->isAncestorOf(widget)) return false;
        done_ = true;
        QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::HighEventPriority);
        return false;
    }

    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::User) return QObject::event(event);
        ReportAndExit("preview painted");
    }

private:
    void Hook(QObject* view)
    {
        hooked_.insert(view);
        // loadFinished(bool) reaches a timer's start(); the timer, in turn,
        // names the view. No moc needed for a signal known only by name.
        auto* timer = new QTimer(this);
        timer->setSingleShot(true);
        timer->setInterval(0);
        connect(view, SIGNAL(loadFinished(bool)), timer, SLOT(start()));
        QPointer<QWidget> widget = qobject_cast<QWidget*>(view);
        connect(timer, &QTimer::timeout, this, [this, widget] {
            if (!widget || !widget->isVisible() || loaded_) return;
            loaded_ = widget;
            // The page may have been drawn before its load ended: paint once more.
            for (QWidget* child : widget->findChildren<QWidget*>()) child->update();
        });
    }

    QSet<QObject*> hooked_;
    QPointer<QWidget> loaded_;
    bool done_ = false;
};

// Call once the QApplication exists.
inline void WatchPreviewPaint()
{
    QCoreApplication::instance()->installEventFilter(new PreviewPaint(QCoreApplication::instance()));
}

} // namespace bench
