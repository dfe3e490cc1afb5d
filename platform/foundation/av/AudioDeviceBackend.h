#pragma once
// av::AudioDeviceBackend: where the audio device list comes from. The
// process has one, chosen at start-up and held by AudioDeviceManager; the
// only one here is SimulatedAudioDeviceBackend, since this layer does not
// reach the machine's sound devices.
//
// All methods may be called from any thread. Changes are reported through
// the change handler on whatever thread made them, as the system's property
// listeners are; AudioDeviceManager moves them to the main run loop.

#include "av/AudioDevice.h"

#include <functional>
#include <vector>

namespace av {

enum class AudioDeviceChange {
    DeviceList,      // a device was plugged in or unplugged
    DefaultInput,    // the default input device is another one
    DefaultOutput,   // the default output device is another one
    DeviceState,     // a device's volume or mute changed
};

class AudioDeviceBackend {
public:
    using ChangeHandler = std::function<void(AudioDeviceChange change, AudioDeviceID device)>;

    virtual ~AudioDeviceBackend() = default;

    // --- Queries -------------------------------------------------------------

    // Every device, in the system's order.
    virtual std::vector<AudioDevice> devices() const = 0;
    // kAudioObjectUnknown when there is no device for that scope.
    virtual AudioDeviceID defaultDevice(AudioScope scope) const = 0;

    // --- Actions -------------------------------------------------------------

    // False when the device is gone, lacks that scope or the property cannot
    // be set, and, changing nothing, for a volume outside 0...1 or NaN.
    virtual bool setVolume(AudioDeviceID device, AudioScope scope, double volume) = 0;
    virtual bool setMute(AudioDeviceID device, AudioScope scope, bool muted) = 0;
    // False when the device is gone or lacks that scope.
    virtual bool setDefaultDevice(AudioScope scope, AudioDeviceID device) = 0;

    // --- Notifications -------------------------------------------------------

    // Replaces the change handler (empty: none).
    virtual void setChangeHandler(ChangeHandler handler) = 0;
};

} // namespace av
