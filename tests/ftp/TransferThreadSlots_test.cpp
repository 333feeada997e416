/*
 * Tests a fixed set of slots, each running one thread started from a callable that returns an int.
 * Start returns the slot it used, or -1 when every slot is busy. ExitCode gives kStillActive while
 * the thread runs and its return value once it ends. It gives -1 for a slot emptied by Stop and
 * for an index past the count.
 */
#include "ftp/TransferThreadSlots.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

TEST(TransferThreadSlots, BusySlotRefusesUntilTheThreadEnds)
{
    TransferThreadSlots slots(1);
    std::atomic<bool> release{false};
    // Waits on release, so the thread holds the only slot while the checks run.
    const int slot = slots.Start([&] {
        while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return 7;
    });
    ASSERT_EQ(slot, 0);
    EXPECT_EQ(slots.ExitCode(0), TransferThreadSlots::kStillActive);
    EXPECT_EQ(slots.Start([] { return 0; }), -1);

    release = true;
    slots.Stop(0);
    EXPECT_EQ(slots.ExitCode(0), -1); // emptied
    EXPECT_EQ(slots.Start([] { return 3; }), 0);
}

TEST(TransferThreadSlots, EndedThreadFreesItsSlotAndKeepsItsExitCode)
{
    TransferThreadSlots slots(2);
    ASSERT_EQ(slots.Start([] { return 5; }), 0);
    while (slots.ExitCode(0) == TransferThreadSlots::kStillActive) std::this_thread::yield();
    EXPECT_EQ(slots.ExitCode(0), 5);
    // The ended thread's slot is taken again before the second one.
    EXPECT_EQ(slots.Start([] { return 1; }), 0);
    // 5 is past the two slots.
    EXPECT_EQ(slots.ExitCode(5), -1);
}

TEST(TransferThreadSlots, DestructionWaitsForRunningThreads)
{
    std::atomic<bool> finished{false};
    {
        TransferThreadSlots slots(1);
        slots.Start([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            finished = true;
            return 0;
        });
    }
    // The 50 ms thread has finished, so the destructor waited for it.
    EXPECT_TRUE(finished.load());
}

} // namespace
