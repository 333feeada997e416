// The worker threads of the FTP page's batch transfers: a fixed number of
// slots (the page uses one). Owned by the transfer runner of the FTP page's
// session controller and called from the interface thread only. A thread is never killed: Stop and the destructor
// wait for it, so whoever stops a transfer first sets the session's cancel
// flag (FtpSession::SetCancel), which ends it within one 4096-byte block.
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class TransferThreadSlots {
public:
    // What ExitCode reports while the thread runs (Windows' STILL_ACTIVE).
    static constexpr int kStillActive = 259;

    explicit TransferThreadSlots(int count = 1);
    ~TransferThreadSlots(); // waits for every thread
    TransferThreadSlots(const TransferThreadSlots&) = delete;
    TransferThreadSlots& operator=(const TransferThreadSlots&) = delete;

    // Runs `fn` on a new thread in the first slot that is empty or whose
    // thread has ended. The slot index, or -1 when every slot holds a
    // running thread or no thread could be created.
    int Start(std::function<int()> fn);
    // kStillActive while running, else the function's result; -1 for an
    // empty slot or a bad index.
    int ExitCode(int slot) const;
    // Waits for the slot's thread to end and empties the slot.
    void Stop(int slot);
    int Count() const { return static_cast<int>(slots_.size()); }

private:
    struct Slot {
        std::thread thread;
        std::shared_ptr<std::atomic<int>> exitCode;
    };
    std::vector<Slot> slots_;
};
