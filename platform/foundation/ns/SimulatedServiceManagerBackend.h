#pragma once
// A session service manager that tests and scenarios script: it records
// each request as the argument list the system tool would get ("--user",
// "restart", then the units) and answers on a later pass of the main run
// loop: success unless a failure is set. It can also be absent, refusing
// every request as a session without a manager does. Main thread.

#include "ns/ServiceManagerBackend.h"

namespace ns {

class SimulatedServiceManagerBackend : public ServiceManagerBackend {
public:
    bool restartUserUnits(const std::vector<std::string>& units, Completion completion, Error* error) override;

    // --- Scripting -----------------------------------------------------------

    void setPresent(bool present) { present_ = present; }
    // The message the next restarts fail with; none: they succeed.
    void setFailure(std::optional<std::string> message) { failure_ = std::move(message); }
    // The argument lists of the requests made, oldest first.
    const std::vector<std::vector<std::string>>& requests() const { return requests_; }

private:
    bool present_ = true;
    std::optional<std::string> failure_;
    std::vector<std::vector<std::string>> requests_;
};

} // namespace ns
