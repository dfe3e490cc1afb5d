#pragma once
// KXConfUILoader: the root object of the meeting module. The module entry
// creates it once the meeting core's interface is bound. The core's request
// for the meeting user interface goes through it to the registry
// (KXConfUIMgr), and it drives the windows shown before the meeting is
// ready, answering the core's join confirmations: the join window (loading,
// meeting details, name, passcode, phone verification), the join-before-
// host window, the screen-name window, the privacy consent dialog, the
// sign-in prompt and the video preview. Once the registry reports the
// meeting ready the waiting windows close and are not shown again.
//
// Every leave passes through it: it asks first (the leave confirmation) or
// leaves 0.1 s later without asking, and remembers who wanted to leave, so
// that cleanUp can tell the main-window module that the meeting window goes
// away and why the meeting ended. A join that failed is reported to the
// main-window module ("Noti_Conf_Fail") and, except for code 23, left.
// cleanUp tears the windows and the registry down.
//
// When the core reports that leaving started, the feature windows close,
// the videos stop drawing and the headset hears that the call ended; the
// rest is KLConfLifeTimeMgr's once the core reports the meeting left.
//
// The tip notices (KXConfTipNotifications) live as long as the loader.
// Not built yet: the personal-link selection window.
//
// One instance per process at a time, created by initUILoader and released
// by uninitUILoader. Main thread only.

#include "ns/Object.h"

#include <cstdint>
#include <string>

class IRnxConfContext;
class IRnxConfMgrAPI;
class KLGDPRConfirmDlg;
class KLJBHWindowController;
class KLVanityURLSelectWindowController;
class KLJoinMeetingWindowController;
class KLVideoPreviewWindowController;
class KXConfJoinByIDController;
class KXConfJoinByWebController;
class KXConfTipNotifications;
class KXLeaveConfConfirmWindowController;

namespace ns {
class Notification;
}

class KXConfUILoader : public ns::Object {
public:
    // Launch reasons that show no loading window while waiting.
    static constexpr int kLaunchReasonsWithoutLoading[] = {7, 8, 10, 11};

    // Creates the instance when none exists.
    static void initUILoader();
    // The instance, or null before initUILoader and after uninitUILoader.
    static KXConfUILoader* sharedInstance();
    static void uninitUILoader();
    // Puts a loader of the test's in place of the current one.
    static void setSharedInstanceForTesting(ns::Ref<KXConfUILoader> loader);

    ~KXConfUILoader() override;
    // Called right after make: observes the join confirmations, the leave
    // confirmation starts accepting leave actions, and the windows that live
    // with the loader are created.
    void init();

    // --- The meeting's user interface -------------------------------------------------

    // The core asked for the meeting user interface: the registry is made
    // (once) and builds it.
    void createUI();
    // Tears the windows and the registry down.
    void destroyUI() { cleanUp(); }
    void cleanUp();
    // The registry's conference style shows or hides the meeting window.
    void showUI(bool show);
    // Posts "Noti_ShowWaiting" with the flag, then showUI.
    virtual void showMeetingUI(bool show);
    // The registry reports the meeting ready: the waiting windows close and
    // the headset is told the call started.
    void onConfReady();

    // --- Windows before the meeting ----------------------------------------------------

    // Nothing once the meeting is ready; otherwise the video UI directly when
    // the core says so, else the loading window (none for some launch
    // reasons).
    void showWaitingUIBeforeMeeting();
    // Closes the join window and the join-before-host window.
    void hideWaitingUIBeforeMeeting();
    // The core asks which of the host's personal links to join: the waiting
    // window closes and the choice opens (it comes with the join windows).
    virtual void onVanityURLSelect();
    // The personal-link choice, refilled from the core, centred on the main
    // screen, key and front.
    virtual void showVanityURLSelectWindow();
    KLVanityURLSelectWindowController* vanityURLSelectWindowController() const
    {
        return vanityURLSelectWindowController_.get();
    }
    void showConnectingUIBeforeMeeting() { showWaitingUIBeforeMeeting(); }
    void showJoinMeetingLoadingWindow();
    void showJoinMeetingInfoWindow(bool needPassword, bool passwordValid);
    void showJoinMeetingNameAndPasswordWindow();
    void showJoinMeetingNameWindow();
    void showJoinMeetingPasswordWindow();
    void closeJoinMeetingWindow();
    void showJBHWindow();
    void closeJBHWindow();
    void showJoinByWebWindow();
    virtual void showVerifyInfoWindow();
    virtual void onVerifyResult(int result);
    virtual void onRequestRealNameAuthSMS(int value);
    // Brings the application forward and shows the join-by-ID window.
    void showJoinByIDWindow();
    // The preview of my camera before joining, centred on its screen.
    void showVideoPreviewWindow();
    void closeVideoPreviewWindow();
    // The registry's alert that asks a guest to sign in first.
    void showPromptLoginToJoinMeetingDialog();
    // A join failed with the code: the join window closes, the main-window
    // module hears "Noti_Conf_Fail" (with a link to join from a browser when
    // one can be made) and the meeting is left, except for code 23.
    void confFailedWithError(int code);

    KXConfJoinByIDController* joinByIDController() const { return joinByIDController_.get(); }
    KLVideoPreviewWindowController* videoPreviewController() const { return videoPreviewController_.get(); }
    KLJoinMeetingWindowController* joinMeetingController() const { return joinMeetingController_.get(); }
    KLJBHWindowController* jbhWindowController() const { return jbhWindowController_.get(); }
    KXConfJoinByWebController* joinByWebController() const { return joinByWebController_.get(); }
    KLGDPRConfirmDlg* gdprConfirmDlg() const { return gdprDlg_.get(); }
    KXConfTipNotifications* confTipNotification() const { return confTipNotification_.get(); }

    // --- Leaving ------------------------------------------------------------------------

    // Asks before leaving: nothing while the application reopens; the
    // meeting window comes forward when it may; a participant who chose not
    // to be asked leaves at once, everyone else sees the confirmation.
    void showLeaveConfConfirmWindow();
    // YES once the leave action has started (the meeting window may close).
    bool canLeaveConferencNow() const;
    // Leaves without asking, 0.1 s later.
    virtual void leaveConfWithoutConfirm();
    void performLeaveConference();
    // The host ends the meeting for all; anybody else leaves.
    void endConfWithoutConfirm();
    // A headset declined the call.
    virtual void leaveConfByHardware();
    // The user left by hand (or cancelled the confirmation); when the
    // main-window module asked to leave, its request follows the same answer.
    void setLeaveManuallyFlag(bool manually);
    // The edition's leave feedback (core slot 124), unless the main-window
    // module asked to leave.
    void sendMarloFeedback();
    // The leave-reason bits of the core's report that the meeting was left.
    void setMeetingLeaveReason(int32_t reason) { meetingLeaveReason_ = reason; }
    int32_t meetingLeaveReason() const { return meetingLeaveReason_; }
    // "Noti_ConfWindowHandleChanged" with NSNull: the meeting window goes.
    void notifyPTConfWindowWillDestroy();
    // "Noti_ConfLeavingReasonForPT": who wanted to leave, and the core's
    // reason bits unless the meeting hides them.
    void notifyPTConfLeavingReason();
    // The core reports that leaving started: the plug-in integration link,
    // preLeavingMeeting, the registry's windows close and its videos stop
    // drawing, the headset's call ends. In this order.
    virtual void onConfLeaveStarted();
    // The confirmation and the preview go; the main-window module closes the
    // video page of its settings.
    void preLeavingMeeting();
    // Opens the meeting's plug-in integration link (with whether the mail
    // client it integrates with is installed) when the user or the
    // main-window module chose to leave, or the meeting ended for a reason
    // that returns the user to the calendar.
    void handlePluginIntergrationURLWhenLeavingMeeting();
    // The meeting was left: the whole meeting UI goes.
    void confirmAppshouldTerminate() { destroyUI(); }
    // "Noti_ConferenceEndedEvent" as soon as possible (coalesced), then the
    // main-window module's meeting manager hears the meeting was left.
    void notifyConferenceEndedEvent();
    bool isForcedLeaveByPT() const { return isForcedLeaveByPT_; }
    bool isLeavedManullay() const { return isLeavedManullay_; }

    // Handlers for leave requests that arrive as notifications
    // (KXConfUILoaderLeave.cpp). "Noti_Conf_End" with the notification's
    // number, the meeting is left 0.1 s later and the headset's call ends.
    void onLeave(const ns::Notification& notification);
    // The application quits.
    void onNotificationhandleExitMeeting();
    static constexpr const char* kNotiConfEnd = "Noti_Conf_End";

    // --- Questions -------------------------------------------------------------------------

    // Always the process-wide confirmation; never stored.
    KXLeaveConfConfirmWindowController* leaveConfirmController() const;
    // The core's interface (null when the module object is gone or unbound)
    // and its conference context (slot 101).
    IRnxConfMgrAPI* getConfAPI() const;
    IRnxConfContext* getConfContext() const;
    // The reason the meeting process was started; 0 without a context.
    int getLaunchReason() const;
    // Remembered for the failure link and the leaving report.
    const std::string& meetingId() const { return meetingId_; }
    // NO in minimal video, for a share-only meeting or while I send a share;
    // otherwise whether the meeting window is visible or miniaturised.
    bool isAble2BringMainWindowFront() const;
    // The meeting window to the front and key, when it may be.
    void onNotificationFrontConfWindow();

private:
    void onConfConfirmMeetingInfo(const ns::Notification& notification);
    void onConfConfirmPasswordValidateResult(const ns::Notification& notification);
    void onConfConfirmMeetingStatus(const ns::Notification& notification);
    void onShowWaitingUIBeforeMeeting();
    void onPTAskConfForLeave(const ns::Notification& notification);
    void onPTForceToLeaveCurConf();
    void reopenWithoutShowWindow();
    // All conditions under which the confirmation brings the meeting window
    // forward.
    bool shouldShowMainWindowWhenExitingConfirm() const;

    ns::Ref<KXConfJoinByIDController> joinByIDController_;
    ns::Ref<KLVideoPreviewWindowController> videoPreviewController_;
    ns::Ref<KLJoinMeetingWindowController> joinMeetingController_;
    ns::Ref<KLJBHWindowController> jbhWindowController_;
    ns::Ref<KLVanityURLSelectWindowController> vanityURLSelectWindowController_;
    ns::Ref<KXConfJoinByWebController> joinByWebController_;
    ns::Ref<KLGDPRConfirmDlg> gdprDlg_;
    ns::Ref<KXConfTipNotifications> confTipNotification_;
    std::string meetingId_;
    int32_t meetingLeaveReason_ = 0;
    bool isForcedLeaveByPT_ = false;
    bool isLeavedManullay_ = false;
    bool reopenNotShowTheWindow_ = false;
};
