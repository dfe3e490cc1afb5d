#pragma once
// ns::ServiceManagerBackend: the user's session service manager, which
// starts and restarts the services that run as the user (the audio server
// among them). Chosen at start-up and held by ServiceManager: the system
// one runs the manager's command-line tool, the simulated one records what
// it was asked. Main thread.

#include "ns/Error.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ns {

class ServiceManagerBackend {
public:
    // Called on the main run loop once the request has finished: nothing on
    // success, else why it failed.
    using Completion = std::function<void(std::optional<Error> failure)>;

    virtual ~ServiceManagerBackend() = default;

    // Restarts the units (names the caller chose, never outside input).
    // False with the reason, and no completion, when the request cannot be
    // made at all (no manager in this session).
    virtual bool restartUserUnits(const std::vector<std::string>& units, Completion completion, Error* error) = 0;
};

} // namespace ns
