#include "check/CheckWorker.h"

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
