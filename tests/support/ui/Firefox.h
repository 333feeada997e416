// The second engine's tests run whenever a Firefox sits on PATH, and then
// must find it working: a Firefox that is there but does not answer fails
// them rather than skipping them. Only a machine without one skips.
#pragma once
#include "preview/ui/GeckoRenderer.h"

#include <gtest/gtest.h>

bool FirefoxOnPath();

#define REQUIRE_WORKING_FIREFOX()                                                                        \
    do {                                                                                                 \
        if (!FirefoxOnPath()) GTEST_SKIP() << "needs firefox or firefox-esr on PATH";                     \
        ASSERT_TRUE(GeckoRenderer::GeckoAvailable()) << "a Firefox is on PATH but did not answer --version"; \
    } while (false)
