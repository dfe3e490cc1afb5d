#pragma once
// av::SimulatedAudioDeviceBackend: an audio device list that tests, the
// simulated core and the demo script. It behaves as the system does where a
// caller can tell: identifiers are never reused, a device plugged in again
// gets a new identifier but keeps its uid, and when the default device goes
// away the first remaining device of that scope becomes the default (a
// device-list change, then a default change). Thread-safe; the change
// handler is called after the lock is released, on the caller's thread.

#include "av/AudioDeviceBackend.h"

#include <memory>
#include <mutex>
#include <string>

namespace av {

class SimulatedAudioDeviceBackend : public AudioDeviceBackend {
public:
    // Starts with a built-in microphone and built-in speakers, both default.
    SimulatedAudioDeviceBackend();
    // Starts with no device at all.
    static std::unique_ptr<SimulatedAudioDeviceBackend> empty();

    std::vector<AudioDevice> devices() const override;
    AudioDeviceID defaultDevice(AudioScope scope) const override;
    bool setVolume(AudioDeviceID device, AudioScope scope, double volume) override;
    bool setMute(AudioDeviceID device, AudioScope scope, bool muted) override;
    bool setDefaultDevice(AudioScope scope, AudioDeviceID device) override;
    void setChangeHandler(ChangeHandler handler) override;

    // --- Scripting -----------------------------------------------------------

    // Adds the device with a fresh identifier (its deviceID is ignored) and
    // returns that identifier. A device of a scope that had no default
    // becomes its default.
    AudioDeviceID plugIn(AudioDevice device);
    // Removes the device; false when it is not there.
    bool unplug(AudioDeviceID device);
    // The device whose uid this is; kAudioObjectUnknown when none.
    AudioDeviceID deviceWithUID(const std::string& uid) const;

private:
    struct Pending {
        AudioDeviceChange change;
        AudioDeviceID device;
    };
    void report(const std::vector<Pending>& changes);
    AudioDevice* find(AudioDeviceID device);

    mutable std::mutex mutex_;
    std::vector<AudioDevice> devices_;
    AudioDeviceID defaultInput_ = kAudioObjectUnknown;
    AudioDeviceID defaultOutput_ = kAudioObjectUnknown;
    AudioDeviceID nextID_ = 40;
    ChangeHandler handler_;
};

} // namespace av
