/*
 * Folds repeated requests into one high-priority posted event, which runs the stored function on
 * the object's thread.
 */
#include "base/ui/SoonCall.h"

#include <QCoreApplication>
#include <QEvent>

namespace {
const QEvent::Type kSoonCallEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
} // namespace

SoonCall::SoonCall(std::function<void()> call, QObject* parent) : QObject(parent), call_(std::move(call)) {}

void SoonCall::Post()
{
    if (pending_) return;
    pending_ = true;
    QCoreApplication::postEvent(this, new QEvent(kSoonCallEvent), Qt::HighEventPriority);
}

bool SoonCall::event(QEvent* event)
{
    if (event->type() != kSoonCallEvent) return QObject::event(event);
    // Cleared before the call, so the function may Post again for a later run.
    pending_ = false;
    if (call_) call_();
    return true;
}
