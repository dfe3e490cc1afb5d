/*
 * Answers permission queries and requests by sending each kind to the place that holds its state:
 * the backend slot for accessibility, WindowList for screen recording, av::CaptureDevice for
 * camera and microphone. The slot is the only state kept here. Requests of all four kinds report
 * through completeLater, which queues the completion on the main run loop.
 */
#include "ns/Permissions.h"

#include "ns/RunLoop.h"
#include "ns/SimulatedPermissionsBackend.h"
#include "ns/SystemPermissionsBackend.h"
#include "ns/WindowList.h"

#include <array>
#include <utility>

namespace ns {

namespace permissions_detail {

// Both name lookups search this table, so a new kind needs a row here; without one its name is ""
// and it cannot be found by name.
constexpr std::array<std::pair<PermissionKind, const char*>, 4> kKindNames = {{
    {PermissionKind::Accessibility, "accessibility"},
    {PermissionKind::ScreenRecording, "screen-recording"},
    {PermissionKind::Camera, "camera"},
    {PermissionKind::Microphone, "microphone"},
}};

// Returns the slot by reference so that setBackend can replace its content. It starts with a
// simulated backend and setBackend substitutes one for null, which is why callers use it without a
// null check.
std::shared_ptr<PermissionsBackend>& backendSlot()
{
    // Never destroyed: the host's last passes may still ask.
    static auto* slot = new std::shared_ptr<PermissionsBackend>(std::make_shared<SimulatedPermissionsBackend>());
    return *slot;
}

// Meant for camera and microphone only: any kind other than Camera maps to audio.
const char* mediaTypeOf(PermissionKind kind)
{
    return kind == PermissionKind::Camera ? av::AVMediaTypeVideo : av::AVMediaTypeAudio;
}

// The answer is captured now, so the completion gets the value from the time of the request even
// if the state changes before it runs.
void completeLater(std::function<void(bool)> completion, bool granted)
{
    if (completion)
        RunLoop::main().async([completion = std::move(completion), granted] { completion(granted); });
}

} // namespace permissions_detail

const char* permissionKindName(PermissionKind kind)
{
    for (const auto& [value, name] : permissions_detail::kKindNames)
        if (value == kind)
            return name;
    return "";
}

// The match is exact, so "Camera" finds nothing.
std::optional<PermissionKind> permissionKindNamed(std::string_view name)
{
    for (const auto& [value, kindName] : permissions_detail::kKindNames)
        if (name == kindName)
            return value;
    return std::nullopt;
}

bool Permissions::isProcessTrusted()
{
    return permissions_detail::backendSlot()->isAccessibilityTrusted();
}

bool Permissions::isProcessTrustedWithOptions(bool prompt)
{
    // Holding a copy of the shared pointer keeps this backend alive across both calls, even if the
    // slot is replaced in between.
    const auto backend = permissions_detail::backendSlot();
    const bool trusted = backend->isAccessibilityTrusted();
    if (prompt && !trusted)
        backend->promptForAccessibilityTrust();
    // This value was read before the prompt, so a call that prompts returns false.
    return trusted;
}

av::AuthorizationStatus Permissions::authorizationStatus(PermissionKind kind)
{
    switch (kind) {
    case PermissionKind::Accessibility: {
        const auto backend = permissions_detail::backendSlot();
        // Trust is tested first; without trust, only a recorded denial gives Denied, and otherwise
        // the question is still open.
        if (backend->isAccessibilityTrusted())
            return av::AuthorizationStatus::Authorized;
        return backend->isAccessibilityTrustDenied() ? av::AuthorizationStatus::Denied
                                                     : av::AuthorizationStatus::NotDetermined;
    }
    case PermissionKind::ScreenRecording:
        // The preflight answers only yes or no, so this kind never reports NotDetermined.
        return WindowList::preflightScreenCaptureAccess() ? av::AuthorizationStatus::Authorized
                                                          : av::AuthorizationStatus::Denied;
    case PermissionKind::Camera:
    case PermissionKind::Microphone:
        return av::CaptureDevice::authorizationStatusForMediaType(permissions_detail::mediaTypeOf(kind));
    }
    return av::AuthorizationStatus::NotDetermined;
}

void Permissions::requestAccess(PermissionKind kind, std::function<void(bool granted)> completion)
{
    switch (kind) {
    case PermissionKind::Accessibility:
        // The check and any prompt happen during this call, as the argument is evaluated; only the
        // completion is deferred.
        permissions_detail::completeLater(std::move(completion), isProcessTrustedWithOptions(true));
        return;
    case PermissionKind::ScreenRecording:
        permissions_detail::completeLater(std::move(completion), WindowList::requestScreenCaptureAccess());
        return;
    case PermissionKind::Camera:
    case PermissionKind::Microphone:
        // The capture devices answer off the main thread; the caller hears
        // it on the main one.
        av::CaptureDevice::requestAccessForMediaType(permissions_detail::mediaTypeOf(kind), [completion = std::move(completion)](bool granted) {
            // The lambda is not mutable, so its captured completion is const and is copied here,
            // not moved.
            permissions_detail::completeLater(completion, granted);
        });
        return;
    }
}

// Null installs a fresh simulated backend. The old one lives on only while someone else shares it.
void Permissions::setBackend(std::shared_ptr<PermissionsBackend> backend)
{
    permissions_detail::backendSlot() = backend ? std::move(backend) : std::make_shared<SimulatedPermissionsBackend>();
}

std::shared_ptr<PermissionsBackend> Permissions::makeSystemBackend()
{
    return std::make_shared<SystemPermissionsBackend>();
}

// The pointer does not own the backend; it must not be kept past a setBackend or resetForTesting
// call.
SimulatedPermissionsBackend* Permissions::simulated()
{
    return dynamic_cast<SimulatedPermissionsBackend*>(permissions_detail::backendSlot().get());
}

// Replaces only the backend slot; this call does not reset WindowList or the capture devices.
void Permissions::resetForTesting()
{
    setBackend(nullptr);
}

} // namespace ns
