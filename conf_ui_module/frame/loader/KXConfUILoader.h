#pragma once
// KXConfUILoader: the root object of the meeting module. The module entry
// creates it once the meeting core's interface is bound. The core's request
// for the meeting user interface goes through it to the registry
// (KXConfUIMgr), and it drives the windows shown before the meeting is
// ready, answering the core's join confirmations: the join window (loading,
// meeting details, name, passcode, phone verification), the join-before-
// host window, the screen-name window and the privacy consent dialog. Once
// the registry reports the meeting ready the waiting windows close and are
// not shown again. cleanUp tears the windows and the registry down.
//
// Not built yet: the leave paths, the join-by-ID window, the video preview,
// the personal-link selection, the sign-in prompt and the failure report.
//
// One instance per process at a time, created by initUILoader and released
// by uninitUILoader. Main thread only.

#include "ns/Object.h"

#include <string>

class IRnxConfContext;
class IRnxConfMgrAPI;
class KLGDPRConfirmDlg;
class KLJBHWindowController;
class KLJoinMeetingWindowController;
class KXConfJoinByWebController;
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

    KLJoinMeetingWindowController* joinMeetingController() const { return joinMeetingController_.get(); }
    KLJBHWindowController* jbhWindowController() const { return jbhWindowController_.get(); }
    KXConfJoinByWebController* joinByWebController() const { return joinByWebController_.get(); }
    KLGDPRConfirmDlg* gdprConfirmDlg() const { return gdprDlg_.get(); }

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

private:
    void onConfConfirmMeetingInfo(const ns::Notification& notification);
    void onConfConfirmPasswordValidateResult(const ns::Notification& notification);
    void onConfConfirmMeetingStatus(const ns::Notification& notification);
    void onShowWaitingUIBeforeMeeting();

    ns::Ref<KLJoinMeetingWindowController> joinMeetingController_;
    ns::Ref<KLJBHWindowController> jbhWindowController_;
    ns::Ref<KXConfJoinByWebController> joinByWebController_;
    ns::Ref<KLGDPRConfirmDlg> gdprDlg_;
    std::string meetingId_;
};
