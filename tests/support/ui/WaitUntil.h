// Waiting on the event loop, for widget tests whose answer comes later (a
// worker's report, a queued call).
#pragma once
#include <functional>

// Runs the event loop until `done` holds or `ms` pass.
bool WaitUntil(const std::function<bool()>& done, int ms = 20000);
