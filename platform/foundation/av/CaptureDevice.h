#pragma once
// av::CaptureDevice: what the system says about the camera and the
// microphone that the modules ask before using them. Only the privacy
// authorisation is modelled: the host reports it, tests set it, and the
// modules read it; a state not reported is NotDetermined. Main thread.

#include <string>

namespace av {

// The platform's media types.
inline constexpr const char* AVMediaTypeVideo = "vide";
inline constexpr const char* AVMediaTypeAudio = "soun";

enum class AuthorizationStatus : int {
    NotDetermined = 0,
    Restricted = 1,
    Denied = 2,
    Authorized = 3,
};

class CaptureDevice {
public:
    static AuthorizationStatus authorizationStatusForMediaType(const std::string& mediaType);
    static void setAuthorizationStatus(const std::string& mediaType, AuthorizationStatus status);
    // Every media type back to NotDetermined.
    static void resetForTesting();
};

} // namespace av
