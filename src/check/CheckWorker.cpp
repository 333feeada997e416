#include "check/CheckWorker.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace htmlcheck {

CheckWorker::CheckWorker() : thread_([this] { Run(); }) {}

CheckWorker::~CheckWorker()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        pending_ = nullptr;
    }
    wake_.notify_one();
    thread_.join();
}

void CheckWorker::Post(std::function<void()> job)
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        pending_ = std::move(job);
    }
    wake_.notify_one();
}

void CheckWorker::Run()
{
    // Checks are background work: a check of a large page must not take
    // the processor from the interface or the preview's engine. On Linux
    // the nice value of a thread is its own.
    setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), kNice);
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || pending_; });
            if (stop_) return;
            job = std::move(pending_);
            pending_ = nullptr;
        }
        job();
    }
}

} // namespace htmlcheck
