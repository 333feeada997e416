// The one way a worker thread hands a call to an object on the interface
// thread: Post() from any thread queues the call, and the owner's thread
// runs the calls in order from its event loop. A HandOver is a child of its
// owner and goes with it, dropping what has not run. The owner must stop
// its workers before it goes, as with any queued call.
//
// The calls wait in a queue under a standard mutex, and Qt's event only
// says "run the next one". So the order between what the worker wrote and
// what the owner reads is one that ThreadSanitizer can see; a lambda queued
// through Qt directly is ordered only by a lock inside the Qt libraries,
// which are not built for the sanitizer.
#pragma once
#include <QObject>

#include <deque>
#include <functional>
#include <mutex>

class HandOver : public QObject {
    Q_OBJECT
public:
    explicit HandOver(QObject* owner);
    ~HandOver() override;

    // Any thread.
    void Post(std::function<void()> call);

signals:
    void posted();

private:
    void RunNext();

    std::mutex mutex_;
    std::deque<std::function<void()>> calls_;
};
