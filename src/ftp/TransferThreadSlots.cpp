/*
 * Keeps a fixed set of slots, each a std::thread plus a shared atomic exit code that the thread
 * writes when it finishes. Start fills the first free or finished slot, ExitCode polls a slot, and
 * Stop joins its thread and empties it. At least one slot always exists.
 */
#include "ftp/TransferThreadSlots.h"

#include <system_error>

TransferThreadSlots::TransferThreadSlots(int count) : slots_(count > 0 ? static_cast<std::size_t>(count) : 1) {}

TransferThreadSlots::~TransferThreadSlots()
{
    for (int i = 0; i < Count(); ++i) Stop(i);
}

int TransferThreadSlots::Start(std::function<int()> fn)
{
    for (int i = 0; i < Count(); ++i) {
        Slot& slot = slots_[static_cast<std::size_t>(i)];
        if (slot.thread.joinable()) {
            // A running thread's slot is skipped; a finished one is joined first, because
            // assigning over a joinable std::thread would terminate the program.
            if (slot.exitCode->load() == kStillActive) continue;
            slot.thread.join();
        }
        // The thread holds its own share, so its final store stays valid even after Stop resets
        // the slot's pointer.
        auto exitCode = std::make_shared<std::atomic<int>>(kStillActive);
        try {
            slot.thread = std::thread([fn = std::move(fn), exitCode] {
                int result = 0;
                try {
                    result = fn();
                } catch (...) {
                    // An exception escaping `fn` is reported as exit code -1.
                    result = -1;
                }
                // A function that returns the marker itself must not look alive forever.
                exitCode->store(result == kStillActive ? 0 : result);
            });
        } catch (const std::system_error&) {
            // If the thread cannot be created, the slot is left empty and -1 is returned without
            // trying the remaining slots.
            slot.exitCode.reset();
            return -1;
        }
        slot.exitCode = std::move(exitCode);
        return i;
    }
    return -1;
}

int TransferThreadSlots::ExitCode(int slot) const
{
    if (slot < 0 || slot >= Count()) return -1;
    const Slot& s = slots_[static_cast<std::size_t>(slot)];
    return s.exitCode ? s.exitCode->load() : -1;
}

void TransferThreadSlots::Stop(int slot)
{
    if (slot < 0 || slot >= Count()) return;
    Slot& s = slots_[static_cast<std::size_t>(slot)];
    if (s.thread.joinable()) s.thread.join();
    s.exitCode.reset();
}
