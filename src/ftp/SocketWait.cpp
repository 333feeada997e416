#include "ftp/SocketWait.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>

namespace {
// Short slices while a pump is installed keep the interface live; without
// one the wait wakes only to look at the cancel flag.
constexpr int kPumpSliceMs = 20;
constexpr int kCancelSliceMs = 100;
} // namespace

int Deadline::LeftMs() const
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(at_ - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 1 << 30));
}

WaitResult WaitFd(int fd, short events, const Deadline& deadline, const WaitHooks& hooks)
{
    if (hooks.pump) hooks.pump();
    while (true) {
        if (hooks.cancel && hooks.cancel->load()) return WaitResult::Cancelled;
        const int left = deadline.LeftMs();
        if (left <= 0) return WaitResult::TimedOut;
        int slice = left;
        if (hooks.pump) slice = std::min(slice, kPumpSliceMs);
        if (hooks.cancel) slice = std::min(slice, kCancelSliceMs);
        pollfd p{fd, events, 0};
        const int r = ::poll(&p, 1, slice);
        if (r > 0) return WaitResult::Ready;
        if (r < 0 && errno != EINTR) return WaitResult::Failed;
        if (hooks.pump) hooks.pump();
    }
}
