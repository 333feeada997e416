// `SoonCall`: runs a function once control is back in the event loop, ahead
// of the repaints and timers the same input asked for (a high-priority
// posted event). Asking again before it has run folds into the one call.
// Owned by its parent QObject; interface thread only.
#pragma once
#include <QObject>

#include <functional>

class SoonCall : public QObject {
public:
    SoonCall(std::function<void()> call, QObject* parent);

    void Post();
    bool Pending() const { return pending_; }

protected:
    bool event(QEvent* event) override;

private:
    std::function<void()> call_;
    bool pending_ = false;
};
