#pragma once
// KXCMDWindowController: one incoming-call window: the caller's name, the
// call line and Accept and Decline (or, in single-button mode, "Back to
// Meeting"). It lives from the manager's showing until any ending (accept,
// decline, the close button, a missed call, a call handled elsewhere, the
// manager's clean-up); each ending tells the core, stops the ring when no
// other call window remains, and closes the window.
//
// The manager owns its controllers; a controller keeps a plain pointer back
// that it drops at clean-up.

#include "frame/KLWindowMgr.h"

#include "ns/Window.h"

#include <string>

class KLButton;
class KXCMDWindowManager;
class KXIncomingVideoCallView;
class KXCMDWindowModel;
namespace ns {
class TextField;
}

class KXCMDWindowController : public KLWindowMgr, public ns::WindowDelegate {
public:
    static constexpr const char* kWindowClassName = "KXCMDWindow";
    // The UI-command log's window actions.
    static constexpr int32_t kLogAccept = 0;
    static constexpr int32_t kLogDecline = 1;
    static constexpr int32_t kLogBackToMeeting = 3;

    KXCMDWindowController(ns::Ref<KXCMDWindowModel> model, KXCMDWindowManager* manager);
    ~KXCMDWindowController() override;
    // Loads the window and gives it its accessibility text.
    void initWithCMDWindowModel();

    KXCMDWindowModel* model() const { return model_.get(); }
    KXCMDWindowManager* manager() const { return manager_; }
    // YES at creation; cleared before closing a call handled elsewhere.
    bool shouldSendNotification() const { return shouldSendNotification_; }
    void setShouldSendNotification(bool send) { shouldSendNotification_ = send; }

    // --- Window ------------------------------------------------------------------------
    void manualLoadWindow() override;
    // The line's tool tip and the first responder (Accept).
    void updateUI();
    void updateAccessibilityInfo();
    // The model's texts changed (a further caller joined): refresh the window.
    void modelDidChange();
    // During a phone call: refills the phone-call form from the model.
    void updateUIWhenInSipCall();
    // The phone-call form's content; null in the ordinary form.
    KXIncomingVideoCallView* incomingCallView() const { return incomingCallView_.get(); }
    KLButton* acceptButton() const { return acceptButton_.get(); }
    KLButton* cancelButton() const { return cancelButton_.get(); }
    KLButton* singleButton() const { return singleButton_.get(); }
    ns::TextField* nameTextField() const { return nameTextField_.get(); }
    ns::TextField* descTextField() const { return descTextField_.get(); }

    // --- Endings -----------------------------------------------------------------------
    // Hangs up phone calls, joins the meeting and ends the other calls as missed.
    void accept(ns::Object* sender);
    void clickedAcceptBtn(ns::Object* sender) { accept(sender); }
    // Declines, and tells the headset that no call is left unless in a meeting.
    void cancel(ns::Object* sender);
    // The phone-call form's decline: no word to the headset.
    void clickedDeclineBtn(ns::Object* sender);
    void single(ns::Object* sender);
    bool windowShouldClose(ns::Window*) override;
    void actionCloseWindow() { actionCloseWindowWithMissedCall(false); }
    // A missed call also tells the messaging core; either way the invitation
    // is declined (in single-button mode only the ring stops).
    void actionCloseWindowWithMissedCall(bool missed);
    // The call was handled elsewhere: closes quietly.
    void closeAndRemoveWindow();

    void cmdWindowAccept(KXCMDWindowModel* model);
    void cmdWindowReject(KXCMDWindowModel* model);
    void cmdWindowSingleButton(KXCMDWindowModel* model);
    void stopRinging();
    void onRingTimerEnded() {}
    // A voice-only invitation (option bit 0x4000 or 0x8000).
    static bool isOnlyAudioCall(const KXCMDWindowModel* model);

    void cleanUp() { cleanUpWithRemoveFromMgr(true); }
    // Detaches the buttons, clears the model, leaves the manager's list when
    // asked, and closes the window.
    void cleanUpWithRemoveFromMgr(bool remove);

private:
    void takePhoneCallForm(ns::Window& callWindow);
    std::string logParameter(const KXCMDWindowModel* model) const;
    void setHeadsetIdleUnlessInMeeting() const;

    ns::Ref<KXCMDWindowModel> model_;
    KXCMDWindowManager* manager_;
    bool shouldSendNotification_ = true;
    ns::Ref<KLButton> acceptButton_;
    ns::Ref<KLButton> cancelButton_;
    ns::Ref<KLButton> singleButton_;
    ns::Ref<ns::TextField> nameTextField_;
    ns::Ref<ns::TextField> descTextField_;
    ns::Ref<KXIncomingVideoCallView> incomingCallView_;
};
