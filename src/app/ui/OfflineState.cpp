#include "app/ui/OfflineState.h"

#include <QNetworkInformation>

OfflineState& OfflineState::Instance()
{
    static OfflineState* state = new OfflineState; // lives as long as the application
    return *state;
}

OfflineState::OfflineState()
{
    // Offline at start only when the system says there is no connection at
    // all; an unknown state counts as connected.
    if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        if (QNetworkInformation* info = QNetworkInformation::instance())
            offline_ = info->reachability() == QNetworkInformation::Reachability::Disconnected;
    }
}

void OfflineState::SetOffline(bool offline)
{
    if (offline == offline_) return;
    offline_ = offline;
    emit changed(offline_);
}
