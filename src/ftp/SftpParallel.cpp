/*
 * Runs a pool of worker threads, each logging in its own `SftpSession` with the first session's
 * resolved options and timeout, to carry out upload and download jobs from one shared queue. `Add`
 * queues a job and `Finish` waits until every job is done or no worker is left. The queue, the
 * busy, logging-in and alive counts, `ok_` and the first failure are all guarded by `mutex_`.
 * Every worker's reports pass through one process-wide mutex to the single listener.
 */
#include "ftp/SftpParallel.h"

namespace {

// Serialises the reports of the workers into the one listener.
class LockedListener : public FtpSessionListener {
public:
    LockedListener(FtpSessionListener* target, std::mutex& mutex) : target_(target), mutex_(mutex) {}
    void OnCommand(const std::string& text) override { Pass(&FtpSessionListener::OnCommand, text); }
    void OnReply(const std::string& text) override { Pass(&FtpSessionListener::OnReply, text); }
    void OnListingLine(const std::string& text) override { Pass(&FtpSessionListener::OnListingLine, text); }
    void OnError(const std::string& text) override { Pass(&FtpSessionListener::OnError, text); }

private:
    void Pass(void (FtpSessionListener::*slot)(const std::string&), const std::string& text)
    {
        if (!target_) return;
        std::lock_guard<std::mutex> lock(mutex_);
        (target_->*slot)(text);
    }
    FtpSessionListener* target_;
    std::mutex& mutex_;
};

// One mutex for every pool in the process, so reports from concurrent pools are serialised as
// well.
std::mutex g_reportMutex;

} // namespace

SftpParallel::SftpParallel(const SftpSession& first, int count, FtpSessionListener* listener,
                           const std::atomic<bool>& cancel)
    : options_(first.Resolved()), timeoutMs_(first.Timeout()), listener_(listener), cancel_(cancel)
{
    // Set before any thread starts, so `Finish` cannot see zero while logins are still pending.
    loggingIn_ = count;
    for (int i = 0; i < count; ++i) threads_.emplace_back([this] { Work(); });
}

SftpParallel::~SftpParallel()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock so that a worker between its predicate check and its wait cannot miss
        // it.
        closing_ = true;
    }
    wake_.notify_all();
    // Workers leave only once the queue is empty, so jobs still queued are carried out before the
    // join returns.
    for (std::thread& t : threads_) t.join();
}

void SftpParallel::Add(Job job)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(job));
    }
    wake_.notify_one();
}

bool SftpParallel::Finish()
{
    std::unique_lock<std::mutex> lock(mutex_);
    // Returns when every job has been taken and finished, or when no worker is logging in and none
    // is alive. For example, if all 4 workers fail to log in, the queue is cleared and the result
    // is false.
    done_.wait(lock, [this] { return (queue_.empty() && busy_ == 0) || (loggingIn_ == 0 && alive_ == 0); });
    // Workers that could not log in leave their jobs undone.
    if (!queue_.empty()) {
        queue_.clear();
        ok_ = false;
    }
    return ok_;
}

FtpFailure SftpParallel::Failure() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return failure_;
}

void SftpParallel::Work()
{
    LockedListener reports(listener_, g_reportMutex);
    SftpSession session;
    session.SetListener(&reports);
    session.SetTimeout(timeoutMs_);
    // The login runs outside the lock, so workers log in in parallel.
    const bool in = session.Login(options_);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        --loggingIn_;
        if (in) {
            ++alive_;
        } else if (failure_ == FtpFailure::None) {
            failure_ = session.LastFailure();
        }
    }
    if (!in) {
        // Wakes `Finish` so that it can check again whether every worker has gone.
        done_.notify_all();
        return;
    }
    // The shared flag reaches the running transfer at its next block.
    const FtpProgressFn progress = [this, &session](std::uint64_t) {
        if (cancel_.load()) session.SetCancel(true);
    };
    while (true) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return closing_ || !queue_.empty(); });
            if (queue_.empty()) break;
            job = std::move(queue_.front());
            queue_.pop_front();
            // `busy_` is raised under the same lock as the pop, so `Finish` never sees an empty
            // queue with zero busy while a job is still in hand.
            ++busy_;
        }
        // A job taken after a cancel stops at its first block.
        if (cancel_.load()) session.SetCancel(true);
        if (job.upload) session.SetNextUploadTime(job.setTime);
        const bool done = job.upload ? session.Upload(job.local, job.remote, true, 0, progress)
                                     : session.Download(job.remote, job.local, false, true, progress);
        std::lock_guard<std::mutex> lock(mutex_);
        --busy_;
        if (!done) {
            ok_ = false;
            const FtpFailure f = session.LastFailure();
            if (failure_ == FtpFailure::None) failure_ = f;
            // A cancel or a lost connection ends the whole queue.
            if (f == FtpFailure::Cancelled || !session.IsConnected()) queue_.clear();
        }
        done_.notify_all();
        // The worker leaves; its `alive_` decrement below lets `Finish` end once no worker
        // remains.
        if (!session.IsConnected()) break;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    --alive_;
    done_.notify_all();
}
