// Two pieces of work at once: `beside` on a second thread while `here` runs
// on the calling thread; the call returns when both are done. Neither may
// touch what the other writes. For small work, or where no thread can be
// started, `beside` runs after `here` on the calling thread. Any thread;
// reports nothing (an exception from `here` waits for `beside`, then goes on).
#pragma once
#include <cstddef>
#include <functional>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

namespace runbeside {

// A thread running `work`; an empty one (not joinable) where the system
// cannot start a thread. It joins when it goes.
template <typename Work>
std::jthread Started(Work&& work)
{
    try {
        return std::jthread(std::forward<Work>(work));
    } catch (const std::system_error&) {
        return {};
    }
}

// Below this many bytes of work a thread's start costs more than it saves.
constexpr std::size_t kWorthwhileSize = 256 * 1024;

// `bytes`: how much the work reads, to weigh a thread's start against.
template <typename Beside, typename Here>
void Run(std::size_t bytes, Beside&& beside, Here&& here)
{
    std::jthread second; // joins on every way out
    if (bytes >= kWorthwhileSize) second = Started(std::ref(beside));
    here();
    if (second.joinable()) second.join();
    else beside();
}

// A large text is worked on in two halves at once, cut right after an LF:
// no character of the codes read here (code page 932, EUC-JP, UTF-8) holds
// the byte 0A, and it ends a line whatever comes before it.
constexpr std::size_t kHalvesSize = 1 << 20;

// Where the halves of a text of kHalvesSize bytes or more meet: right after
// the first LF from its middle on. 0 (no cut) for a smaller text and for one
// without such an LF short of its end.
inline std::size_t HalvesCut(std::string_view text)
{
    if (text.size() < kHalvesSize) return 0;
    const std::size_t lf = text.find('\n', text.size() / 2);
    return lf == std::string_view::npos || lf + 1 >= text.size() ? 0 : lf + 1;
}

} // namespace runbeside
