#pragma once
// The simulated machine's processes, accounts, privacy permissions and
// session service manager, driven as scenarios and tests change them (the
// events "process", "account", "permission" and "service-manager"; usage in
// machineEventUsage()). Each acts on the platform's simulated backend in use
// and fails with the reason when another backend is installed or the words
// do not fit.

#include <string>
#include <vector>

namespace simcore {

class SimCore;

// Adds the events (SimCore's constructor does).
void installMachineEvents(SimCore& core);

// One usage line per event form.
std::vector<std::string> machineEventUsage();

} // namespace simcore
