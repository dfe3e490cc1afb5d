#pragma once
// av::AudioDeviceManager: the process's view of its audio devices, on the
// main thread. It reads the device list from the AudioDeviceBackend chosen
// at start-up (a SimulatedAudioDeviceBackend unless replaced) and turns the
// backend's changes, which may arrive on any thread, into notifications of
// the default centre posted from the main run loop, in the order the
// changes happened. A device-list notification names the devices that came
// and went since the previous one, so a caller can tell whether the device
// it uses was unplugged.

#include "av/AudioDevice.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace av {

class AudioDeviceBackend;
class SimulatedAudioDeviceBackend;

// Posted when devices were plugged in or unplugged. userInfo: the identifiers
// (unsigned integers) under kAudioDevicesAddedKey and kAudioDevicesRemovedKey.
inline constexpr const char* AudioDevicesDidChangeNotification = "AVAudioDevicesDidChangeNotification";
// Posted when the default device of a scope is another one. userInfo: the new
// default under kAudioDeviceIDKey (kAudioObjectUnknown when none is left).
inline constexpr const char* AudioDefaultInputDeviceDidChangeNotification = "AVAudioDefaultInputDeviceDidChangeNotification";
inline constexpr const char* AudioDefaultOutputDeviceDidChangeNotification = "AVAudioDefaultOutputDeviceDidChangeNotification";
// Posted when a device's volume or mute changed. userInfo: kAudioDeviceIDKey.
inline constexpr const char* AudioDeviceStateDidChangeNotification = "AVAudioDeviceStateDidChangeNotification";

inline constexpr const char* kAudioDevicesAddedKey = "added";
inline constexpr const char* kAudioDevicesRemovedKey = "removed";
inline constexpr const char* kAudioDeviceIDKey = "deviceID";

class AudioDeviceManager {
public:
    static AudioDeviceManager& shared();

    // --- Lifecycle -----------------------------------------------------------

    // Replaces the backend (null: a fresh simulated one). Changes of the old
    // backend not yet delivered are dropped.
    void setBackend(std::shared_ptr<AudioDeviceBackend> backend);
    // The simulated backend in use, for scripting; null when another is.
    SimulatedAudioDeviceBackend* simulated() const;
    // A fresh simulated backend with the built-in devices.
    void resetForTesting();

    // --- Queries -------------------------------------------------------------

    std::vector<AudioDevice> devices() const;
    // Devices that have channels of that scope.
    std::vector<AudioDevice> devices(AudioScope scope) const;
    std::optional<AudioDevice> deviceWithID(AudioDeviceID device) const;
    // The first device of the scope whose name contains `pattern`.
    std::optional<AudioDevice> deviceWithNameContaining(const std::string& pattern, AudioScope scope) const;
    AudioDeviceID defaultDevice(AudioScope scope) const;
    // False for a device that is gone or lacks the scope.
    bool isMuted(AudioDeviceID device, AudioScope scope) const;

    // --- Actions -------------------------------------------------------------

    // False, changing nothing, for a volume outside 0...1 or NaN.
    bool setVolume(AudioDeviceID device, AudioScope scope, double volume);
    bool setMute(AudioDeviceID device, AudioScope scope, bool muted);
    bool setDefaultDevice(AudioScope scope, AudioDeviceID device);

private:
    struct State;
    AudioDeviceManager();
    void install(std::shared_ptr<AudioDeviceBackend> backend);

    std::shared_ptr<State> state_;
};

} // namespace av
