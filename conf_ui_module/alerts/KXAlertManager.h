#pragma once
// KXAlertManager: the meeting's alerts and dialogs, created by the registry,
// which calls cleanUp before releasing it. The video alerts show as sheets on
// the meeting window (or run modally without one), one of each kind at a
// time: a second request of a kind already showing changes nothing. The
// other meeting alerts come with the meeting alerts.

#include "ns/Object.h"

#include <map>
#include <string>

namespace ns {
class Alert;
}

class KXAlertManager : public ns::Object {
public:
    // The kinds of alert this manager keeps apart.
    enum class Kind {
        Normal,
        DeviceAuthorized,
        DetectCameraError,
        BandWidthLimit,
    };

    // A plain message with an OK button.
    void showNormalAlertWithString(const std::string& text);
    // The camera (or microphone) may not be used: how to allow it.
    void showDeviceAuthorizedAlert(const std::string& mediaType);
    // No camera was found.
    void showDetectCameraErrorAlert();
    void closeDetectCameraErrorAlert() { closeAlert(Kind::DetectCameraError); }
    // Video is limited by the meeting's bandwidth limit.
    void showBandWidthLimitAlert();
    void closeBandWidthLimitAlert() { closeAlert(Kind::BandWidthLimit); }

    // The alert of a kind that is showing, or null.
    ns::Alert* showingAlert(Kind kind) const;
    void closeAlert(Kind kind);

    // Closes every alert it shows.
    virtual void cleanUp();

private:
    void showAlert(Kind kind, const std::string& message, const std::string& informative);

    std::map<Kind, ns::Ref<ns::Alert>> alerts_;
};
