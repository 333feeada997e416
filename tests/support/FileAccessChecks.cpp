/*
 * Removes CAP_DAC_OVERRIDE from the calling thread's effective capabilities while the object lives
 * and restores it in the destructor. It uses raw capget and capset calls with a version 3 header,
 * whose two data words hold capabilities 0 to 63.
 */
#include "support/FileAccessChecks.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
bool Capabilities(__user_cap_data_struct (&data)[2], bool set)
{
    // Pid 0 in the header addresses the calling thread.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(set ? SYS_capset : SYS_capget, &header, data) == 0;
}
} // namespace

FileAccessChecks::FileAccessChecks()
{
    __user_cap_data_struct data[2] = {};
    if (!Capabilities(data, false)) return; // no capabilities to speak of: plain permission checks
    const unsigned bit = 1u << CAP_DAC_OVERRIDE;
    // Without the override in effect, permission bits already apply: active_ stays true and
    // dropped_ false, so the destructor restores nothing.
    if (!(data[0].effective & bit)) return;
    data[0].effective &= ~bit;
    dropped_ = Capabilities(data, true);
    active_ = dropped_;
}

FileAccessChecks::~FileAccessChecks()
{
    if (!dropped_) return;
    __user_cap_data_struct data[2] = {};
    if (Capabilities(data, false)) {
        data[0].effective |= 1u << CAP_DAC_OVERRIDE;
        Capabilities(data, true);
    }
}
