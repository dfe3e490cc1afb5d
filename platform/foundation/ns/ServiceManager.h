#pragma once
// ns::ServiceManager: restarts the user's own audio service when the
// meeting's audio stops answering, without asking for any privilege: the
// audio server of a desktop session runs as the user, under the user's
// session service manager.
//
// shared() is the process's manager; its backend is chosen at start-up (a
// SimulatedServiceManagerBackend unless the host installs the system one).
// Which service runs is read from the process table: the user's own
// "pipewire" process (with "pipewire-pulse" and "wireplumber" beside it
// when they run) or "pulseaudio". Main thread.

#include "ns/ServiceManagerBackend.h"

#include <memory>

namespace ns {

class SimulatedServiceManagerBackend;

inline constexpr std::string_view kServiceManagerErrorDomain = "ServiceManagerErrorDomain";
enum ServiceManagerErrorCode : int64_t {
    ServiceManagerErrorNoManager = 1,      // the session has no service manager
    ServiceManagerErrorNoAudioService = 2, // no audio service of the user runs
    ServiceManagerErrorFailed = 3,         // the manager refused or failed
};

class ServiceManager {
public:
    static ServiceManager& shared();

    // --- Backend -------------------------------------------------------------

    void setBackend(std::shared_ptr<ServiceManagerBackend> backend);
    std::shared_ptr<ServiceManagerBackend> backend() const { return backend_; }
    static std::shared_ptr<ServiceManagerBackend> makeSystemBackend();
    SimulatedServiceManagerBackend* simulated() const;
    void resetForTesting();

    // --- Audio service -------------------------------------------------------

    // The units of the user's audio service running now, the server first;
    // none when no audio service of the current user runs.
    std::vector<std::string> userAudioServiceUnits() const;
    bool isUserAudioServiceRunning() const { return !userAudioServiceUnits().empty(); }
    // Restarts them. False with the reason (no audio service of the user
    // runs, no service manager) and no completion; else the completion
    // reports the outcome on the main run loop.
    bool restartUserAudioService(ServiceManagerBackend::Completion completion, Error* error = nullptr);

private:
    std::shared_ptr<ServiceManagerBackend> backend_;
};

} // namespace ns
