/*
 * Each Post queues one call and emits one queued signal; each signal runs the oldest waiting call
 * on the owner's thread.
 */
#include "base/ui/HandOver.h"

HandOver::HandOver(QObject* owner) : QObject(owner)
{
    connect(this, &HandOver::posted, this, &HandOver::RunNext, Qt::QueuedConnection);
}

HandOver::~HandOver() = default;

void HandOver::Post(std::function<void()> call)
{
    {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }
    emit posted();
}

void HandOver::RunNext()
{
    std::function<void()> call;
    {
        std::lock_guard lock(mutex_);
        if (calls_.empty()) return;
        call = std::move(calls_.front());
        calls_.pop_front();
    }
    // Called outside the lock, so a call may itself Post.
    call();
}
