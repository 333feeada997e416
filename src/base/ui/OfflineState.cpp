#include "base/ui/OfflineState.h"


OfflineState& OfflineState::Instance()
{
    static OfflineState* state = new OfflineState; // lives as long as the application
    return *state;
}

void OfflineState::FollowSystem(const std::function<bool()>& systemOffline)
{
    if (asked_) return;
    asked_ = true;
    const bool offline = systemOffline();
    if (offline == offline_) return;
    offline_ = offline;
    emit changed(offline_);
}

void OfflineState::SetOffline(bool offline)
{
    asked_ = true; // the user's choice outranks the system's
    if (offline == offline_) return;
    offline_ = offline;
    emit changed(offline_);
}
