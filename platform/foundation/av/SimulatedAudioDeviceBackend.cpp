/*
 * Keeps an in-memory list of audio devices and the default input and output, guarded by one mutex.
 * Calls that alter a device, a default or the list check and change the state inside a locked
 * scope, leave it, and then pass what changed to report(). That order is required: report() locks
 * the same non-recursive mutex to copy the handler, so calling it with the lock held would
 * deadlock. A refused request, or one that sets the value already in place, reports nothing.
 */
#include "av/SimulatedAudioDeviceBackend.h"

#include <algorithm>

namespace av {

// Goes through plugIn(), so the microphone gets identifier 40 and the speakers 41, and each
// becomes the default of its scope because none is set yet. No handler exists at this point, so
// nothing is reported.
SimulatedAudioDeviceBackend::SimulatedAudioDeviceBackend()
{
    AudioDevice microphone;
    microphone.uid = "BuiltInMicrophoneDevice";
    microphone.name = "Built-in Microphone";
    microphone.transport = AudioTransport::BuiltIn;
    microphone.input = AudioStream{};
    AudioDevice speakers;
    speakers.uid = "BuiltInSpeakerDevice";
    speakers.name = "Built-in Output";
    speakers.transport = AudioTransport::BuiltIn;
    speakers.output = AudioStream{};
    plugIn(microphone);
    plugIn(speakers);
}

// Builds the normal pair and then drops it without a report. nextID_ is not rewound, so the first
// device plugged in afterwards gets 42. The lock refers to the mutex inside the heap object, which
// stays put when the pointer is returned.
std::unique_ptr<SimulatedAudioDeviceBackend> SimulatedAudioDeviceBackend::empty()
{
    auto backend = std::make_unique<SimulatedAudioDeviceBackend>();
    std::lock_guard lock(backend->mutex_);
    backend->devices_.clear();
    backend->defaultInput_ = kAudioObjectUnknown;
    backend->defaultOutput_ = kAudioObjectUnknown;
    return backend;
}

std::vector<AudioDevice> SimulatedAudioDeviceBackend::devices() const
{
    std::lock_guard lock(mutex_);
    return devices_;
}

AudioDeviceID SimulatedAudioDeviceBackend::defaultDevice(AudioScope scope) const
{
    std::lock_guard lock(mutex_);
    return scope == AudioScope::Input ? defaultInput_ : defaultOutput_;
}

// The caller must hold mutex_, and may use the pointer only while it does: adding or erasing a
// device can move the elements.
AudioDevice* SimulatedAudioDeviceBackend::find(AudioDeviceID device)
{
    auto it = std::find_if(devices_.begin(), devices_.end(), [&](const AudioDevice& d) { return d.deviceID == device; });
    return it == devices_.end() ? nullptr : &*it;
}

bool SimulatedAudioDeviceBackend::setVolume(AudioDeviceID device, AudioScope scope, double volume)
{
    {
        std::lock_guard lock(mutex_);
        auto* found = find(device);
        auto* stream = found ? found->stream(scope) : nullptr;
        if (!stream)
            return false;
        // NaN fails both comparisons: refused like any value outside 0...1.
        if (!(volume >= 0.0 && volume <= 1.0))
            return false;
        // Setting the present volume again succeeds but is no change, so the handler is not
        // called.
        if (stream->volume == volume)
            return true;
        stream->volume = volume;
    }
    report({{AudioDeviceChange::DeviceState, device}});
    return true;
}

bool SimulatedAudioDeviceBackend::setMute(AudioDeviceID device, AudioScope scope, bool muted)
{
    {
        std::lock_guard lock(mutex_);
        auto* found = find(device);
        auto* stream = found ? found->stream(scope) : nullptr;
        // Muting needs both a stream in that scope and one that allows it; setVolume() asks only
        // for the stream.
        if (!stream || !stream->muteSettable)
            return false;
        if (stream->muted == muted)
            return true;
        stream->muted = muted;
    }
    report({{AudioDeviceChange::DeviceState, device}});
    return true;
}

bool SimulatedAudioDeviceBackend::setDefaultDevice(AudioScope scope, AudioDeviceID device)
{
    {
        std::lock_guard lock(mutex_);
        auto* found = find(device);
        // An unknown device, or one without a stream in this scope, leaves the old default in
        // place.
        if (!found || !found->hasScope(scope))
            return false;
        // A reference, so the assignment below writes the member itself.
        auto& current = scope == AudioScope::Input ? defaultInput_ : defaultOutput_;
        if (current == device)
            return true;
        current = device;
    }
    auto change = scope == AudioScope::Input ? AudioDeviceChange::DefaultInput : AudioDeviceChange::DefaultOutput;
    report({{change, device}});
    return true;
}

void SimulatedAudioDeviceBackend::setChangeHandler(ChangeHandler handler)
{
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

AudioDeviceID SimulatedAudioDeviceBackend::plugIn(AudioDevice device)
{
    std::vector<Pending> changes;
    AudioDeviceID id;
    {
        std::lock_guard lock(mutex_);
        id = nextID_++;
        device.deviceID = id;
        devices_.push_back(device);
        // The list change goes first, so a handler hears of the device before it hears that it is
        // a default. After empty(), a headset with both streams yields DeviceList, DefaultInput
        // and DefaultOutput, all with 42.
        changes.push_back({AudioDeviceChange::DeviceList, id});
        if (device.input && defaultInput_ == kAudioObjectUnknown) {
            defaultInput_ = id;
            changes.push_back({AudioDeviceChange::DefaultInput, id});
        }
        if (device.output && defaultOutput_ == kAudioObjectUnknown) {
            defaultOutput_ = id;
            changes.push_back({AudioDeviceChange::DefaultOutput, id});
        }
    }
    report(changes);
    return id;
}

bool SimulatedAudioDeviceBackend::unplug(AudioDeviceID device)
{
    std::vector<Pending> changes;
    {
        std::lock_guard lock(mutex_);
        auto it = std::find_if(devices_.begin(), devices_.end(), [&](const AudioDevice& d) { return d.deviceID == device; });
        if (it == devices_.end())
            return false;
        devices_.erase(it);
        changes.push_back({AudioDeviceChange::DeviceList, device});
        // The system falls back to the first remaining device of the scope.
        auto fallBack = [&](AudioScope scope, AudioDeviceID& current, AudioDeviceChange change) {
            if (current != device)
                return;
            auto next = std::find_if(devices_.begin(), devices_.end(), [&](const AudioDevice& d) { return d.hasScope(scope); });
            current = next == devices_.end() ? kAudioObjectUnknown : next->deviceID;
            changes.push_back({change, current});
        };
        fallBack(AudioScope::Input, defaultInput_, AudioDeviceChange::DefaultInput);
        fallBack(AudioScope::Output, defaultOutput_, AudioDeviceChange::DefaultOutput);
    }
    report(changes);
    return true;
}

// plugIn() does not check for duplicate uids; when two devices share one, the earlier in the list
// is found.
AudioDeviceID SimulatedAudioDeviceBackend::deviceWithUID(const std::string& uid) const
{
    std::lock_guard lock(mutex_);
    auto it = std::find_if(devices_.begin(), devices_.end(), [&](const AudioDevice& d) { return d.uid == uid; });
    return it == devices_.end() ? kAudioObjectUnknown : it->deviceID;
}

// Calls a copy of the handler without the lock, so the handler may call back into this object. The
// state is already final at the first call, so a handler told of DeviceList can already see the
// new default. A handler replaced after the copy is taken still gets these changes.
void SimulatedAudioDeviceBackend::report(const std::vector<Pending>& changes)
{
    ChangeHandler handler;
    {
        std::lock_guard lock(mutex_);
        handler = handler_;
    }
    if (!handler)
        return;
    for (const auto& c : changes)
        handler(c.change, c.device);
}

} // namespace av
