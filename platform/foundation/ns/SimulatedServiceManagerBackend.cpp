/*
 * Checks a restart request, records it as an argument list and reports the outcome through the
 * main run loop instead of inside the call. A refused request returns false with the error set,
 * and is neither recorded nor followed by a completion.
 */
#include "ns/SimulatedServiceManagerBackend.h"

#include "ns/RunLoop.h"
#include "ns/ServiceManager.h"

namespace ns {

bool SimulatedServiceManagerBackend::restartUserUnits(const std::vector<std::string>& units, Completion completion,
                                                      Error* error)
{
    if (!present_) {
        setError(error, Error{std::string(kServiceManagerErrorDomain), ServiceManagerErrorNoManager,
                              "This session has no service manager"});
        return false;
    }
    if (units.empty()) {
        setError(error, Error{std::string(kServiceManagerErrorDomain), ServiceManagerErrorFailed, "No service to restart"});
        return false;
    }
    std::vector<std::string> arguments{"--user", "restart"};
    arguments.insert(arguments.end(), units.begin(), units.end());
    requests_.push_back(std::move(arguments));
    // The outcome is settled when the request is made, so a setFailure() call before the
    // completion runs affects only later requests.
    std::optional<Error> outcome;
    if (failure_)
        outcome = Error{std::string(kServiceManagerErrorDomain), ServiceManagerErrorFailed, *failure_};
    RunLoop::main().async([completion = std::move(completion), outcome = std::move(outcome)] {
        if (completion)
            completion(outcome);
    });
    return true;
}

} // namespace ns
