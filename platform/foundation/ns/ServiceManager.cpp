/*
 * Works out from the process table which audio server the current user runs, and hands the
 * matching unit names to the backend, which does the actual restart. The tables below tie each
 * process to its unit, and their order decides both the detection and the order of the result.
 */
#include "ns/ServiceManager.h"

#include "ns/ProcessTable.h"
#include "ns/SimulatedServiceManagerBackend.h"
#include "ns/SystemServiceManagerBackend.h"

#include <algorithm>
#include <span>

namespace ns {

namespace service_detail {

// The audio servers of desktop sessions and the units that make each one
// up, each unit with the process that shows it runs.
struct AudioServicePart {
    const char* process;
    const char* unit;
};
// The server must stay first: userAudioServiceUnits looks at the front entry alone to decide
// whether the group counts at all.
constexpr AudioServicePart kPipeWire[] = {
    {"pipewire", "pipewire.service"},
    {"pipewire-pulse", "pipewire-pulse.service"},
    {"wireplumber", "wireplumber.service"},
};
constexpr AudioServicePart kPulseAudio[] = {
    {"pulseaudio", "pulseaudio.service"},
};

} // namespace service_detail

ServiceManager& ServiceManager::shared()
{
    static ServiceManager* manager = [] {
        auto* made = new ServiceManager;  // never destroyed: the host's last passes may still ask
        made->backend_ = std::make_shared<SimulatedServiceManagerBackend>();
        return made;
    }();
    return *manager;
}

void ServiceManager::setBackend(std::shared_ptr<ServiceManagerBackend> backend)
{
    // Null selects a new simulated backend, so backend_ is never left empty for
    // restartUserAudioService, which calls through it.
    backend_ = backend ? std::move(backend) : std::make_shared<SimulatedServiceManagerBackend>();
}

std::shared_ptr<ServiceManagerBackend> ServiceManager::makeSystemBackend()
{
    return std::make_shared<SystemServiceManagerBackend>();
}

SimulatedServiceManagerBackend* ServiceManager::simulated() const
{
    // Null while another kind of backend is installed. The pointer is borrowed and ends with the
    // backend, so don't keep it across setBackend.
    return dynamic_cast<SimulatedServiceManagerBackend*>(backend_.get());
}

void ServiceManager::resetForTesting()
{
    setBackend(nullptr);
}

std::vector<std::string> ServiceManager::userAudioServiceUnits() const
{
    const auto& table = ProcessTable::shared();
    const auto account = table.currentAccount();
    // Falls back to the backend's user identifier when the table has no entry for the current
    // account.
    const uint32_t user = account ? account->userIdentifier : table.backend()->currentUserIdentifier();
    auto runs = [&table, user](const char* name) {
        const auto found = table.processesNamed(name);
        // The owner must match too, so a server running for another logged-in user doesn't count.
        return std::any_of(found.begin(), found.end(), [user](const ProcessEntry& p) { return p.userIdentifier == user; });
    };
    std::vector<std::string> units;
    const std::span<const service_detail::AudioServicePart> servers[] = {service_detail::kPipeWire,
                                                                        service_detail::kPulseAudio};
    // The first server found ends the search, so PipeWire wins when both run. With pipewire and
    // wireplumber running but no pipewire-pulse, the result is pipewire.service,
    // wireplumber.service.
    for (const auto parts : servers) {
        // The server itself decides; its helpers join only beside it.
        if (!runs(parts.front().process))
            continue;
        for (const auto& part : parts)
            if (runs(part.process))
                units.emplace_back(part.unit);
        return units;
    }
    return units;
}

bool ServiceManager::restartUserAudioService(ServiceManagerBackend::Completion completion, Error* error)
{
    const auto units = userAudioServiceUnits();
    if (units.empty()) {
        setError(error, Error{std::string(kServiceManagerErrorDomain), ServiceManagerErrorNoAudioService,
                              "No audio service of this user is running (neither pipewire nor pulseaudio)"});
        return false;
    }
    return backend_->restartUserUnits(units, std::move(completion), error);
}

} // namespace ns
