#pragma once
// KLPTAlertMgr: the module's one place for modal messages not tied to a
// single window, owned by the UI manager (its alertMgr). It keeps at most
// one general alert (information and certificate alerts): showing one
// closes the previous one, except that a certificate alert of the type
// already visible stays and no second one opens. Besides it keeps, made on
// first use and reused until cleanUp, the camera/microphone permission
// alert, the in-window pop-up alert and the screen-recording panel. A
// confirmation sheet's completion handler waits in one slot (a second sheet
// replaces it); only the sheet's own answers run or drop it, so that a press
// on an unrelated alert cannot confirm it, and cleanUp drops it. Main
// thread only.

#include "chats/KLChatAlertWindowController.h"

#include "KCommonUI/KXAlert.h"
#include "ns/Object.h"

#include <functional>
#include <string>

namespace ns {
class AttributedString;
class Window;
}
class KLAlertPanel;
class KLPopupAlertViewController;

class KLPTAlertMgr : public ns::Object, public KXAlertDelegate, public KLChatAlertWindowDelegate {
public:
    enum AlertType : int {
        Information = 0,
        CertificateNotVerified = 3,
        CertificateBlocked = 4,
        InformationWithCancel = 5,
        CameraDenied = 6,
        MicrophoneDenied = 7,
    };
    // The certificate prompts' "View Certificate" button.
    static constexpr int kViewCertificateTag = 102;
    static constexpr const char* kCameraPrivacyURL =
        "x-apple.systempreferences:com.apple.preference.security?Privacy_Camera";
    static constexpr const char* kMicrophonePrivacyURL =
        "x-apple.systempreferences:com.apple.preference.security?Privacy_Microphone";
    static constexpr const char* kScreenCapturePrivacyURL =
        "x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture";

    using AlertCompletion = std::function<void(long)>;

    // The UI manager's alert manager; null without one.
    static KLPTAlertMgr* sharedAlertMgr();

    ~KLPTAlertMgr() override;

    // --- General alerts ----------------------------------------------------------
    // An empty text shows nothing and changes nothing.

    virtual void showAlertWithInfo(const std::string& text);
    void showAlertWithInfo(const std::string& text, int32_t alertType);
    // Closes itself after the seconds when they are above 0.
    void showAlertWithInfoAutoCloseTime(const std::string& text, long seconds);
    void showAlertWithInfo(const std::string& text, long seconds, int32_t alertType);
    // Type 3 (the user may trust) or 4 (blocked).
    void showSecurityAlertWithAttributeInfo(const ns::Ref<ns::AttributedString>& info, int32_t alertType);
    // Closes the general alert and drops a pending automatic close.
    virtual void closeAlert();
    void closeAlertWithType(int32_t alertType);
    // The type of the general alert on screen; -1 when none is.
    int visibleAlertType() const;

    // --- Permission alerts ---------------------------------------------------------

    // The camera (any media type but audio) or microphone permission alert,
    // its text chosen from both devices' states.
    void showDeviceAuthorizedAlert(const std::string& mediaType);
    void showUnableScreenRecordingAlert();

    // --- In-window pop-up and confirmation sheets -------------------------------------

    // Shown as the main window's alert view; prepared only without one.
    void showPopAlertWithTitle(const std::string& title, const std::string& content, const std::string& confirmTitle,
                               bool showCancel, std::function<void()> actionConfirm);
    // The chat confirmation alert of the type as a sheet on the window; the
    // handler gets 0 when the user confirms and is dropped on cancel.
    // A sheet still on screen is dismissed without an answer first.
    void showSheetWithInfo(const std::string& text, ns::Window* window, uint64_t alertType,
                           AlertCompletion completionHandler);
    const AlertCompletion& alertCompletion() const { return alertCompletion_; }
    void setAlertCompletion(AlertCompletion completion) { alertCompletion_ = std::move(completion); }

    // --- Callbacks ------------------------------------------------------------------------

    void buttonDidClickedWithAlertType(int type, int tag) override;
    void alertCancelWithAlertType(int type) override;
    void onAlertConfirmed(KLChatAlertWindowController* controller) override;
    void onAlertCancel(KLChatAlertWindowController* controller) override;
    void sheetDidEnd();

    virtual void cleanUp();

    // --- What is shown ---------------------------------------------------------------------

    KXAlert* alert() const { return alert_.get(); }
    // The general alert's window and text; null and empty when none is open.
    ns::Window* alertWindow() const;
    std::string alertText() const;
    KXAlert* deviceAuthorizationAlert() const { return deviceAuthorizationAlert_.get(); }
    KLPopupAlertViewController* popupAlertController() const { return popupController_.get(); }
    KLAlertPanel* screenRecordingPanel() const { return screenRecordingPanel_.get(); }

private:
    static void openPrivacyPane(const char* address);

    ns::Ref<KXAlert> alert_;
    ns::Ref<KXAlert> deviceAuthorizationAlert_;
    ns::Ref<KLPopupAlertViewController> popupController_;
    ns::Ref<KLAlertPanel> screenRecordingPanel_;
    AlertCompletion alertCompletion_;
};
