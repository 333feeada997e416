// One worker thread for the checks of one page: it runs the newest job
// posted and drops a job that a newer one replaced before it started, so
// that a burst of requests costs one check. It runs at a lower priority
// than the interface. Owned by the page's checks;
// Post from one thread (the interface's). The destructor waits for the
// running job and joins: a job must end soon on its own (a folder check
// watches a cancel flag).
#pragma once
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace htmlcheck {

class CheckWorker {
public:
    CheckWorker();
    ~CheckWorker();
    CheckWorker(const CheckWorker&) = delete;
    CheckWorker& operator=(const CheckWorker&) = delete;

    void Post(std::function<void()> job);

    static constexpr int kNice = 10; // the worker's scheduling priority

private:
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::function<void()> pending_;
    bool stop_ = false;
    std::thread thread_; // last: starts once the rest is set up
};

} // namespace htmlcheck
