#pragma once

#include <functional>

// Runs the event loop until the predicate holds or the time is up; true when it holds.
// Unlike QTest::qWaitFor, which sleeps 10 ms between rounds, it wakes as soon as an event
// arrives, so streaming through loopback in a test runs at full speed.
// The default is generous because it only matters when the wait fails: a loaded CI
// machine can be slow to start a transfer.
bool waitUntil(const std::function<bool()> &predicate, int timeoutMs = 20000);
