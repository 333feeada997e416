#include "preview/ui/GeckoProbe.h"

#include "base/ui/HandOver.h"
#include "preview/ui/GeckoRenderer.h"

GeckoProbe::GeckoProbe(QObject* parent) : QObject(parent), handOver_(new HandOver(this)) {}

GeckoProbe::~GeckoProbe()
{
    // Before the hand-over (a child) goes: the look posts to it.
    if (look_.joinable()) look_.join();
}

void GeckoProbe::Start()
{
    // A look still running answers for this request too; a join would wait for it.
    if (looking_) return;
    if (look_.joinable()) look_.join(); // ended
    looking_ = true;
    look_ = std::jthread([this] {
        const bool available = GeckoRenderer::GeckoAvailable();
        looking_ = false;
        handOver_->Post([this, available] { emit answered(available); });
    });
}
