#pragma once
// av::AudioDevice: a snapshot of one audio device as the system's device
// list describes it. Values, copied freely; the live state belongs to the
// AudioDeviceBackend that produced the snapshot.

#include <cstdint>
#include <optional>
#include <string>

namespace av {

using AudioDeviceID = uint32_t;

// The "no device" identifier of the system's audio object model.
inline constexpr AudioDeviceID kAudioObjectUnknown = 0;

enum class AudioTransport {
    Unknown,
    BuiltIn,
    USB,
    Bluetooth,
    HDMI,
    DisplayPort,
    Virtual,
    Aggregate,
};

enum class AudioScope {
    Input,
    Output,
};

// One direction of a device: its master volume (0 to 1) and mute.
struct AudioStream {
    double volume = 1.0;
    bool muted = false;
    // Some devices expose no mute property; setting it then fails.
    bool muteSettable = true;
};

struct AudioDevice {
    AudioDeviceID deviceID = kAudioObjectUnknown;
    std::string uid;   // stable across plug-ins, unlike deviceID
    std::string name;
    AudioTransport transport = AudioTransport::Unknown;
    std::optional<AudioStream> input;   // absent: no input channels
    std::optional<AudioStream> output;  // absent: no output channels

    bool hasScope(AudioScope scope) const { return stream(scope) != nullptr; }
    const AudioStream* stream(AudioScope scope) const
    {
        const auto& s = scope == AudioScope::Input ? input : output;
        return s ? &*s : nullptr;
    }
    AudioStream* stream(AudioScope scope)
    {
        auto& s = scope == AudioScope::Input ? input : output;
        return s ? &*s : nullptr;
    }
};

} // namespace av
