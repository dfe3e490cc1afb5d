/*
 * Passes audio queries and settings to the current backend and turns its change reports into
 * notifications. The handler set by install queues each report on the main run loop, where
 * State::deliver either compares the device list with the one last announced or passes on the
 * reported identifier. Changing the backend replaces the whole State. The constructor installs a
 * backend, so the other methods use state_ without a null check.
 */
#include "av/AudioDeviceManager.h"

#include "av/AudioDeviceBackend.h"
#include "av/SimulatedAudioDeviceBackend.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "ns/Value.h"

#include <algorithm>
#include <set>

namespace av {

// One backend and what the main thread last told about it. Changes hop to
// the main loop holding this weakly, so a replaced backend's late changes
// are dropped.
struct AudioDeviceManager::State {
    std::shared_ptr<AudioDeviceBackend> backend;
    std::set<AudioDeviceID> announced;  // device list as last notified

    // For a device-list change the device argument is ignored and the backend is asked for its
    // list as it is now, which may already include later changes. With 1 and 2 announced and 2 and
    // 3 present, 3 is reported as added and 1 as removed.
    void deliver(AudioDeviceChange change, AudioDeviceID device)
    {
        auto& center = ns::NotificationCenter::defaultCenter();
        switch (change) {
        case AudioDeviceChange::DeviceList: {
            std::set<AudioDeviceID> now;
            for (const auto& d : backend->devices())
                now.insert(d.deviceID);
            ns::Array added, removed;
            for (auto id : now)
                if (!announced.count(id))
                    added.emplace_back(static_cast<uint64_t>(id));
            for (auto id : announced)
                if (!now.count(id))
                    removed.emplace_back(static_cast<uint64_t>(id));
            // Stored before the early return and the post, so the next queued list change is
            // compared with this list. A device that came and went before delivery leaves no
            // difference.
            announced = std::move(now);
            // Several changes of one burst are told in the first notification.
            if (added.empty() && removed.empty())
                return;
            center.postNotificationName(AudioDevicesDidChangeNotification, nullptr,
                                        {{kAudioDevicesAddedKey, ns::Value(std::move(added))},
                                         {kAudioDevicesRemovedKey, ns::Value(std::move(removed))}});
            return;
        }
        // From here on the identifier comes from the report itself, without asking the backend
        // again, so each queued report posts its own notification.
        case AudioDeviceChange::DefaultInput:
            center.postNotificationName(AudioDefaultInputDeviceDidChangeNotification, nullptr,
                                        {{kAudioDeviceIDKey, ns::Value(static_cast<uint64_t>(device))}});
            return;
        case AudioDeviceChange::DefaultOutput:
            center.postNotificationName(AudioDefaultOutputDeviceDidChangeNotification, nullptr,
                                        {{kAudioDeviceIDKey, ns::Value(static_cast<uint64_t>(device))}});
            return;
        case AudioDeviceChange::DeviceState:
            center.postNotificationName(AudioDeviceStateDidChangeNotification, nullptr,
                                        {{kAudioDeviceIDKey, ns::Value(static_cast<uint64_t>(device))}});
            return;
        }
    }
};

AudioDeviceManager& AudioDeviceManager::shared()
{
    static auto* manager = new AudioDeviceManager();
    return *manager;
}

AudioDeviceManager::AudioDeviceManager()
{
    install(nullptr);
}

void AudioDeviceManager::install(std::shared_ptr<AudioDeviceBackend> backend)
{
    // state_ is still null when the constructor gets here. The old backend may live on through
    // another owner, so its handler is removed.
    if (state_ && state_->backend)
        state_->backend->setChangeHandler({});
    if (!backend)
        backend = std::make_shared<SimulatedAudioDeviceBackend>();
    auto state = std::make_shared<State>();
    state->backend = std::move(backend);
    // Devices already present count as announced, so the first list notification names differences
    // from this point and not every device.
    for (const auto& d : state->backend->devices())
        state->announced.insert(d.deviceID);
    // State owns the backend and the backend holds the handler, so a strong pointer in the handler
    // would keep both alive in a cycle.
    std::weak_ptr<State> weak = state;
    state->backend->setChangeHandler([weak](AudioDeviceChange change, AudioDeviceID device) {
        ns::RunLoop::main().async([weak, change, device] {
            if (auto strong = weak.lock())
                strong->deliver(change, device);
        });
    });
    state_ = std::move(state);
}

void AudioDeviceManager::setBackend(std::shared_ptr<AudioDeviceBackend> backend)
{
    install(std::move(backend));
}

SimulatedAudioDeviceBackend* AudioDeviceManager::simulated() const
{
    // The pointer is borrowed from state_ and must not be kept across a change of backend.
    return dynamic_cast<SimulatedAudioDeviceBackend*>(state_->backend.get());
}

void AudioDeviceManager::resetForTesting()
{
    install(nullptr);
}

std::vector<AudioDevice> AudioDeviceManager::devices() const
{
    return state_->backend->devices();
}

std::vector<AudioDevice> AudioDeviceManager::devices(AudioScope scope) const
{
    auto all = devices();
    std::erase_if(all, [scope](const AudioDevice& d) { return !d.hasScope(scope); });
    return all;
}

std::optional<AudioDevice> AudioDeviceManager::deviceWithID(AudioDeviceID device) const
{
    for (auto& d : devices())
        if (d.deviceID == device)
            return d;
    return std::nullopt;
}

std::optional<AudioDevice> AudioDeviceManager::deviceWithNameContaining(const std::string& pattern, AudioScope scope) const
{
    // The match is case-sensitive, and an empty pattern matches the first device of the scope.
    for (auto& d : devices(scope))
        if (d.name.find(pattern) != std::string::npos)
            return d;
    return std::nullopt;
}

AudioDeviceID AudioDeviceManager::defaultDevice(AudioScope scope) const
{
    return state_->backend->defaultDevice(scope);
}

bool AudioDeviceManager::isMuted(AudioDeviceID device, AudioScope scope) const
{
    auto d = deviceWithID(device);
    const auto* stream = d ? d->stream(scope) : nullptr;
    return stream && stream->muted;
}

// NaN fails both comparisons, so the negated test rejects it as it does 1.1, while 0 and 1 pass.
bool AudioDeviceManager::setVolume(AudioDeviceID device, AudioScope scope, double volume)
{
    // Checked here too, so no backend is ever handed NaN or a level it would
    // have to guess at.
    if (!(volume >= 0.0 && volume <= 1.0))
        return false;
    return state_->backend->setVolume(device, scope, volume);
}

bool AudioDeviceManager::setMute(AudioDeviceID device, AudioScope scope, bool muted)
{
    return state_->backend->setMute(device, scope, muted);
}

bool AudioDeviceManager::setDefaultDevice(AudioScope scope, AudioDeviceID device)
{
    return state_->backend->setDefaultDevice(scope, device);
}

} // namespace av
