#pragma once
// Holding the application's display cycle. A process whose screen nobody
// watches (a fuzz target) holds it: windows then wait, undrawn, at the end
// of each run-loop pass until Application::flushDisplayCycle() is called or
// the hold ends, and are drawn once for all the changes in between.
// Application::resetForTesting() ends a hold.

namespace ns {

void holdDisplayCycle(bool hold);
bool isDisplayCycleHeld();

} // namespace ns
