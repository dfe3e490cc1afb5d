#pragma once
// av::CaptureDevice: the cameras and microphones of the machine and the
// privacy authorisation the modules ask about before using them.
//
// Devices come from the CaptureDeviceBackend chosen at start-up (a
// SimulatedCaptureDeviceBackend unless replaced). A device keeps its object
// for as long as the process knows its uniqueID: asking again returns the
// same object, and one that was unplugged answers isConnected() false.
// Connections and disconnections are posted to the default centre from the
// main run loop, with the device as the object.
//
// Authorisation: a state not reported is NotDetermined. Requesting access
// in that state shows the prompt once (further requests while it is on
// screen wait for the same answer), records the answer as Authorized or
// Denied, then calls each completion handler on a thread that is not the
// main one, as the system does. In any other state no prompt shows and the
// handler is called, again off the main thread, with whether the state is
// Authorized. Device queries belong to the main thread; the authorisation
// status may be read from any thread.

#include "av/CaptureDeviceBackend.h"
#include "ns/Object.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace av {

class SimulatedCaptureDeviceBackend;

// The platform's media types.
inline constexpr const char* AVMediaTypeVideo = "vide";
inline constexpr const char* AVMediaTypeAudio = "soun";

inline constexpr const char* AVCaptureDeviceWasConnectedNotification = "AVCaptureDeviceWasConnectedNotification";
inline constexpr const char* AVCaptureDeviceWasDisconnectedNotification = "AVCaptureDeviceWasDisconnectedNotification";

enum class AuthorizationStatus : int {
    NotDetermined = 0,
    Restricted = 1,
    Denied = 2,
    Authorized = 3,
};

class CaptureDevice : public ns::Object {
public:
    explicit CaptureDevice(CaptureDeviceDescription description);

    // --- Devices (main thread) -----------------------------------------------

    // Connected devices of the media type, the system's default first.
    static std::vector<ns::Ref<CaptureDevice>> devicesWithMediaType(const std::string& mediaType);
    // Null when no device of the media type is connected.
    static ns::Ref<CaptureDevice> defaultDeviceWithMediaType(const std::string& mediaType);
    // Null when no connected device has that identifier.
    static ns::Ref<CaptureDevice> deviceWithUniqueID(const std::string& uniqueID);

    // --- Authorisation -------------------------------------------------------

    // Any thread.
    static AuthorizationStatus authorizationStatusForMediaType(const std::string& mediaType);
    // What the host reports, or the user changed in the system's settings.
    static void setAuthorizationStatus(const std::string& mediaType, AuthorizationStatus status);
    // See the class comment; `completionHandler` may be empty.
    static void requestAccessForMediaType(const std::string& mediaType, std::function<void(bool granted)> completionHandler);

    // --- Backend -------------------------------------------------------------

    // Replaces the backend (null: a fresh simulated one).
    static void setBackend(std::shared_ptr<CaptureDeviceBackend> backend);
    // The simulated backend in use, for scripting; null when another is.
    static SimulatedCaptureDeviceBackend* simulated();
    // Every media type back to NotDetermined, a fresh simulated backend, no
    // device objects kept.
    static void resetForTesting();

    // --- Properties ----------------------------------------------------------

    const std::string& uniqueID() const { return d_.uniqueID; }
    const std::string& localizedName() const { return d_.localizedName; }
    const std::string& modelID() const { return d_.modelID; }
    const std::string& mediaType() const { return d_.mediaType; }
    bool hasMediaType(const std::string& mediaType) const { return d_.mediaType == mediaType; }
    CaptureDevicePosition position() const { return d_.position; }
    const std::vector<CaptureDeviceFormat>& formats() const { return d_.formats; }
    bool isConnected() const { return connected_; }
    // The first format until another is chosen; a zero format for a device
    // without formats.
    CaptureDeviceFormat activeFormat() const;
    // False, changing nothing, for a format the device does not offer.
    bool setActiveFormat(const CaptureDeviceFormat& format);

private:
    friend class CaptureDeviceRegistry;

    CaptureDeviceDescription d_;
    bool connected_ = true;
    size_t activeFormat_ = 0;
};

} // namespace av
