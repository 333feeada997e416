// Several SFTP connections working through one queue of file transfers:
// the folder commands and the mirror of tagloom2-ftp hand their files to it
// so that 2 to 4 files move at once instead of one after the other. Each
// worker thread owns one SftpSession, logged in with the options the first
// session resolved (the same host, user, key decision and secrets). Add and
// Finish are called from one thread; reports go to the listener under a
// lock.
#pragma once
#include "ftp/SftpSession.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class SftpParallel {
public:
    struct Job {
        bool upload = true;
        std::string local;
        std::string remote;           // absolute
        std::int64_t setTime = -1;    // after an upload: the remote time to set, when >= 0
    };

    // Starts `count` workers logging in as `first` did.
    SftpParallel(const SftpSession& first, int count, FtpSessionListener* listener, const std::atomic<bool>& cancel);
    ~SftpParallel(); // waits for the workers
    SftpParallel(const SftpParallel&) = delete;
    SftpParallel& operator=(const SftpParallel&) = delete;

    void Add(Job job);
    // Waits until every job is done; true when all succeeded.
    bool Finish();
    // The first failure that stopped a job (None when none did).
    FtpFailure Failure() const;

private:
    void Work();

    SftpConnectOptions options_;
    int timeoutMs_;
    FtpSessionListener* listener_;
    const std::atomic<bool>& cancel_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<Job> queue_;
    int busy_ = 0;
    bool closing_ = false;
    bool ok_ = true;
    int alive_ = 0;
    int loggingIn_ = 0;
    FtpFailure failure_ = FtpFailure::None;
    std::vector<std::thread> threads_;
};
