#pragma once
// The simulated machine around the core: audio devices, cameras and
// microphones, the privacy prompts, other applications' windows, the
// screen-recording permission, the screens and HID devices, driven as
// scenarios and tests change them (the events "audio-device",
// "capture-device", "media-access", "other-window", "screen-recording",
// "screens" and "hid"; usage in deviceEventUsage()).
// Each acts on the platform's simulated backend in use and fails with the
// reason when another backend is installed or the words do not fit.

#include <string>
#include <vector>

namespace simcore {

class SimCore;

// Adds the events (SimCore's constructor does).
void installDeviceEvents(SimCore& core);

// One usage line per event form.
std::vector<std::string> deviceEventUsage();

} // namespace simcore
