#include "preview/ui/GeckoProbe.h"

#include "base/ui/HandOver.h"
#include "preview/ui/GeckoRenderer.h"

GeckoProbe::GeckoProbe(QObject* parent) : QObject(parent), handOver_(new HandOver(this)) {}

// The look (a member) joins before the hand-over (a child) goes: the look posts to it.
GeckoProbe::~GeckoProbe() = default;

void GeckoProbe::Start()
{
    // A look still running answers for this request too; a join would wait for it.
    if (looking_) return;
    looking_ = true;
    look_ = std::jthread([this] { // the ended look is joined as it is replaced
        const bool available = GeckoRenderer::GeckoAvailable();
        looking_ = false;
        handOver_->Post([this, available] { emit answered(available); });
    });
}
