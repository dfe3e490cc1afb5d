#pragma once
// ns::Permissions: the privacy permissions the meeting features ask about
// before they act: accessibility trust (remote control drives this
// computer's input), screen recording (sharing), and the camera and the
// microphone. One place to ask about all four, with the same status numbers
// (0 not determined, 1 restricted, 2 denied, 3 authorised).
//
// Each permission keeps its one home: screen recording is the window
// server's (ns::WindowList), the camera and microphone the capture devices'
// (av::CaptureDevice), and accessibility trust the backend held here,
// chosen at start-up (simulated unless the host installs the system one).
// Nothing here waits for the user: a request shows the prompt and returns,
// and its completion runs on a later pass of the main run loop. Main thread.

#include "av/CaptureDevice.h"

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace ns {

class PermissionsBackend;
class SimulatedPermissionsBackend;

enum class PermissionKind : int { Accessibility, ScreenRecording, Camera, Microphone };

// The kind's name in scripts and logs: "accessibility", "screen-recording",
// "camera", "microphone".
const char* permissionKindName(PermissionKind kind);
std::optional<PermissionKind> permissionKindNamed(std::string_view name);

class Permissions {
public:
    // --- Accessibility trust -------------------------------------------------

    // Whether this process may drive other applications' user interfaces.
    static bool isProcessTrusted();
    // The same; with `prompt`, an untrusted process also shows the prompt
    // that sends the user to the system's settings.
    static bool isProcessTrustedWithOptions(bool prompt);

    // --- Every kind ------------------------------------------------------------

    static av::AuthorizationStatus authorizationStatus(PermissionKind kind);
    // Asks the user where the kind has a prompt and the answer is not known
    // yet; `completion` (may be empty) then gets whether the kind is
    // authorised. Accessibility and screen recording take effect only once
    // the user has changed the setting, so their completion reports the
    // state as the prompt leaves it.
    static void requestAccess(PermissionKind kind, std::function<void(bool granted)> completion);

    // --- Backend ---------------------------------------------------------------

    static void setBackend(std::shared_ptr<PermissionsBackend> backend);
    static std::shared_ptr<PermissionsBackend> makeSystemBackend();
    // The simulated backend in use, for scripting; null when another is.
    static SimulatedPermissionsBackend* simulated();
    // A fresh simulated backend (untrusted, no answer set).
    static void resetForTesting();
};

} // namespace ns
