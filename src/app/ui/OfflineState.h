// The application-wide offline switch. It starts from the system's
// reachability where that is known; while it is on, the preview engines
// fetch nothing from the network. Interface thread only.
#pragma once
#include <QObject>

class OfflineState : public QObject {
    Q_OBJECT
public:
    static OfflineState& Instance();
    bool IsOffline() const { return offline_; }
    void SetOffline(bool offline);

signals:
    void changed(bool offline);

private:
    OfflineState();
    bool offline_ = false;
};
