#include "base/ui/OfflineState.h"

#include <QNetworkInformation>

OfflineState& OfflineState::Instance()
{
    static OfflineState* state = new OfflineState; // lives as long as the application
    return *state;
}

void OfflineState::FollowSystem()
{
    if (asked_) return;
    asked_ = true;
    if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) return;
    if (QNetworkInformation* info = QNetworkInformation::instance()) {
        const bool offline = info->reachability() == QNetworkInformation::Reachability::Disconnected;
        if (offline == offline_) return;
        offline_ = offline;
        emit changed(offline_);
    }
}

void OfflineState::SetOffline(bool offline)
{
    asked_ = true; // the user's choice outranks the system's
    if (offline == offline_) return;
    offline_ = offline;
    emit changed(offline_);
}
