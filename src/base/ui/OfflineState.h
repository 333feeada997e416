// The application-wide offline switch. It takes the system's reachability
// where that is known, once FollowSystem has asked for it (before the first
// preview loads; asking loads the system's network plugins, which start-up
// does not wait for: the browser module answers it); while it is on, the
// preview engines fetch nothing from the network. Interface thread only.
#pragma once
#include <QObject>

#include <functional>

class OfflineState : public QObject {
    Q_OBJECT
public:
    static OfflineState& Instance();
    bool IsOffline() const { return offline_; }
    void SetOffline(bool offline);
    // Asks the system once, through `systemOffline`, whether there is any
    // connection: true when it says there is none at all (an unknown state
    // counts as connected). A switch the user made before that stays.
    void FollowSystem(const std::function<bool()>& systemOffline);

signals:
    void changed(bool offline);

private:
    OfflineState() = default;
    bool offline_ = false;
    bool asked_ = false;
};
