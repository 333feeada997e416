// GeckoRenderer::GeckoAvailable on a thread of its own. The look runs
// Firefox with --version, which takes tens of milliseconds on a quick
// machine and up to the probe's time limit on a stuck one; the window must
// not wait for it. The answer comes as `answered` on the owner's thread.
// Interface thread only; the destructor waits for a look still running.
#pragma once
#include <QObject>

#include <atomic>
#include <thread>

class HandOver;

class GeckoProbe : public QObject {
    Q_OBJECT
public:
    explicit GeckoProbe(QObject* parent);
    ~GeckoProbe() override;

    // Looks again, so that a Firefox installed while the program runs is
    // found; while a look runs, that look answers.
    void Start();

signals:
    void answered(bool available);

private:
    HandOver* handOver_;
    std::atomic<bool> looking_ = false;
    std::jthread look_;
};
