// Two pieces of work at once: `beside` on a second thread while `here` runs
// on the calling thread; the call returns when both are done. Neither may
// touch what the other writes. For small work, or where no thread can be
// started, `beside` runs after `here` on the calling thread. Any thread;
// reports nothing (an exception from `here` waits for `beside`, then goes on).
#pragma once
#include <cstddef>
#include <functional>
#include <system_error>
#include <thread>
#include <utility>

namespace runbeside {

// Below this many bytes of work a thread's start costs more than it saves.
constexpr std::size_t kWorthwhileSize = 256 * 1024;

// `bytes`: how much the work reads, to weigh a thread's start against.
template <typename Beside, typename Here>
void Run(std::size_t bytes, Beside&& beside, Here&& here)
{
    std::jthread second; // joins on every way out
    if (bytes >= kWorthwhileSize) {
        try {
            second = std::jthread(std::ref(beside));
        } catch (const std::system_error&) {
        }
    }
    here();
    if (second.joinable()) second.join();
    else beside();
}

} // namespace runbeside
