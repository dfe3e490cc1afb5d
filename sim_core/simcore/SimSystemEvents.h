#pragma once
// The simulated machine's system state, as scenarios and tests change it:
// "screen-lock on|off", "session active|inactive", "display-sleep on|off",
// "time-zone ZONE" and "clock-change" (usage in systemEventUsage()). Each
// changes ns::SystemState, which posts what the platform posts.
// "machine-sleep on|off" posts the workspace's will-sleep or did-wake
// notification, as the platform does around a sleep.

#include <string>
#include <vector>

namespace simcore {

class SimCore;

// Adds the events (SimCore's constructor does).
void installSystemEvents(SimCore& core);

// One usage line per event form.
std::vector<std::string> systemEventUsage();

} // namespace simcore
