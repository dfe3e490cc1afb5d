#pragma once
// KXConfUIMgr: the registry of one meeting's user interface, from the core's
// request for it until it is destroyed. It creates, owns and tears down every
// feature manager of the meeting, the main and second-monitor UI managers and
// the two presentation strategies (display style, conference style); every
// other part of the module reaches a manager through its class accessors.
// initUI builds in a fixed order, onConfReady runs the ready sequence and
// cleanUp tears down in a fixed order (each step is written to the log under
// "KXConfUIMgr" as it runs). While the meeting is ready it keeps the display
// awake with one power assertion, released by enableScreenSaver. It answers
// a few meeting-wide notices itself: another meeting of mine in progress,
// no host, the result of a room pairing code.
//
// One instance at a time, created by initUIMgr and released by uninitUIMgr.
// Main thread only.

#include "ns/Object.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace ns {
class Notification;
class Window;
}

class KLAnnotationMgr;
class KLAttentionTrackMgr;
class KLAudioMgr;
class KLAuxUIMgr;
class KLBandWidthLimitMgr;
class KLBreakoutSessionMgr;
class KLCameraControlHelper;
class KLClosedCaptionMgr;
class KLCompanionMgr;
class KLConfWallViewController;
class KLConfStyleHelper;
class KLDialInPadMgr;
class KLEventMonitorMgr;
class KLFitBarMgr;
class KLGliderMgr;
class KLInterpretationMgr;
class KLLiveStreamMgr;
class KLMainUIMgr;
class KLMeetingDisplayStrategyProtocol;
class KLMeetingDisplayStyleHelper;
class KLMeetingViewMenuMgr;
class KLNotificationCenter;
class KLPinVideoMgr;
class KLQAUIMgr;
class KLRecordMgr;
class KLShareMgr;
class KLShortcuts;
class KLSilentModeHelper;
class KLStatusBarMenuMgr;
class KLUserMeetingPreferences;
class KXAlertManager;
class KXConfChatMgr;
class KXConfLayoutMgr;
class KXConfMainWindow;
class KXConfSendingSharingController;
class KXConfVideoMgr;
class KXConfVideoThumbnailViewBarController;

class KXConfUIMgr : public ns::Object {
public:
    // Settings key of the menu-bar item; absent or true shows it.
    static constexpr const char* kShowIconInMenuBarKey = "KeloShowIconInMenuBar";
    // Tells the main-window module the meeting window (or NSNull when it goes).
    static constexpr const char* kNotiConfWindowHandleChanged = "Noti_ConfWindowHandleChanged";
    static constexpr const char* kParamConfWindowHandleChanged = "Param_ConfWindowHandleChanged";
    // The display-sleep assertion's name.
    static constexpr const char* kScreenSaverAssertionName = "Describe Activity Type";

    // --- Instance ------------------------------------------------------------

    // Creates the registry (and starts its observations) when none exists.
    static void initUIMgr();
    static void uninitUIMgr();
    // The registry, or null.
    static KXConfUIMgr* sharedUIMgr();
    // The registry's managers, or null.
    static KLMainUIMgr* sharedMainUIMgr();
    static KLAuxUIMgr* sharedAuxUIMgr();
    static KXConfLayoutMgr* sharedLayoutMgr();
    static KXConfVideoThumbnailViewBarController* sharedThumbnailController();
    // The meeting window, or null.
    static KXConfMainWindow* sharedMainWindow();
    // Thumbnail strip: the second-monitor window, or null.
    static ns::Window* sharedAuxWindow();
    // Puts a registry of the test's in place of the current one.
    static void setSharedUIMgrForTesting(ns::Ref<KXConfUIMgr> registry);

    ~KXConfUIMgr() override;
    // Called right after make: starts the registry's observations.
    void init();

    // --- Building and tearing down ---------------------------------------------------

    // Builds every manager, in the fixed order; once.
    void initUI();
    bool isUIInitialized() const { return uiInitialized_; }
    // The main UI (and its share bars) once.
    void initMainUI();
    // The second-monitor UI once.
    void initAuxUI();
    // The meeting became ready: the ready sequence.
    void onConfReady();
    void onConfStart();
    // Leaving starts: windows of the features close.
    void keloMeetingWillLeave();
    // Leaving starts: the display strategy's windows stop drawing video.
    void destroyAllRenders();
    // Tears every manager down, in the fixed order, and releases the
    // display-sleep assertion.
    void cleanUp();

    // --- Presentation ---------------------------------------------------------------------

    void relayoutUI();
    // The conference style shows or hides the meeting window.
    void showUI(bool show);
    KLMeetingDisplayStrategyProtocol* displayStyle() const;
    KLMeetingDisplayStyleHelper* displayStyleHelper() const { return displayStyleHelper_.get(); }
    KLConfStyleHelper* confStyleHelper() const { return confStyleHelper_.get(); }
    void windowDidEnterFullScreen();
    void windowDidExitFullScreen();
    // Only for the meeting window.
    void windowDidResize(ns::Window* window);

    // --- Display sleep and the menu bar ---------------------------------------------------

    // Takes the display-sleep assertion; one already held is kept.
    void disableScreenSaver();
    // Releases the held assertion, if any.
    void enableScreenSaver();
    uint32_t screenSaverAssertionID() const { return assertionID_; }
    // Shows or removes the menu-bar item as the setting wants.
    void updateMenuBar();
    void addStatusMenu();
    void removeStatusMenu();
    void closeStatusBarMenu();
    // Tells the main-window module the meeting window ("Noti_ConfWindowHandleChanged").
    void notifyPTConfWindowReady();
    // Speaks the meeting's status to screen-reader users: host and number of
    // participants, my audio and video, recording, live streams. Nothing
    // without my user.
    void feedbackMeetingStatus();
    // Hands the user interface's language to the core for the telephone
    // prompts; nothing without a language or a status object.
    void setLanguageCodeForTele();

    // --- Managers ------------------------------------------------------------------

    KLMainUIMgr* mainUIMgr() const { return mainUIMgr_.get(); }
    void setMainUIMgr(ns::Ref<KLMainUIMgr> mgr) { mainUIMgr_ = std::move(mgr); }
    const std::vector<ns::Ref<KLAnnotationMgr>>& annotationMgrArray() const { return annotationMgrArray_; }

#define KX_CONF_UI_MGR_MANAGER(Type, name, setter)            \
    Type* name() const { return name##_.get(); }               \
    void setter(ns::Ref<Type> mgr) { name##_ = std::move(mgr); }
    KX_CONF_UI_MGR_MANAGER(KLAuxUIMgr, auxUIMgr, setAuxUIMgr)
    KX_CONF_UI_MGR_MANAGER(KXConfLayoutMgr, layoutMgr, setLayoutMgr)
    KX_CONF_UI_MGR_MANAGER(KXConfVideoThumbnailViewBarController, thumbnailController, setThumbnailController)
    KX_CONF_UI_MGR_MANAGER(KLUserMeetingPreferences, userMeetingPreferences, setUserMeetingPreferences)
    KX_CONF_UI_MGR_MANAGER(KXConfSendingSharingController, sharingSendingController, setSharingSendingController)
    KX_CONF_UI_MGR_MANAGER(KLShareMgr, shareMgr, setShareMgr)
    KX_CONF_UI_MGR_MANAGER(KLFitBarMgr, fitbarMgr, setFitbarMgr)
    KX_CONF_UI_MGR_MANAGER(KLGliderMgr, gliderMgr, setGliderMgr)
    KX_CONF_UI_MGR_MANAGER(KLAudioMgr, audioMgr, setAudioMgr)
    KX_CONF_UI_MGR_MANAGER(KLDialInPadMgr, dialInPadMgr, setDialInPadMgr)
    KX_CONF_UI_MGR_MANAGER(KLSilentModeHelper, silentModeHelper, setSilentModeHelper)
    KX_CONF_UI_MGR_MANAGER(KLAttentionTrackMgr, attentionTrackMgr, setAttentionTrackMgr)
    KX_CONF_UI_MGR_MANAGER(KXConfChatMgr, chatMgr, setChatMgr)
    KX_CONF_UI_MGR_MANAGER(KLQAUIMgr, qaMgr, setQaMgr)
    KX_CONF_UI_MGR_MANAGER(KLBreakoutSessionMgr, BOMgr, setBOMgr)
    KX_CONF_UI_MGR_MANAGER(KLClosedCaptionMgr, closedCaptionMgr, setClosedCaptionMgr)
    KX_CONF_UI_MGR_MANAGER(KLInterpretationMgr, interpretationMgr, setInterpretationMgr)
    KX_CONF_UI_MGR_MANAGER(KLRecordMgr, recordMgr, setRecordMgr)
    KX_CONF_UI_MGR_MANAGER(KLLiveStreamMgr, liveStreamMgr, setLiveStreamMgr)
    KX_CONF_UI_MGR_MANAGER(KLPinVideoMgr, pinVideoMgr, setPinVideoMgr)
    KX_CONF_UI_MGR_MANAGER(KXAlertManager, alertManager, setAlertManager)
    KX_CONF_UI_MGR_MANAGER(KLMeetingViewMenuMgr, meetingViewMenuMgr, setMeetingViewMenuMgr)
    KX_CONF_UI_MGR_MANAGER(KLShortcuts, shortCutsMgr, setShortCutsMgr)
    KX_CONF_UI_MGR_MANAGER(KLStatusBarMenuMgr, statusBarMenuMgr, setStatusBarMenuMgr)
    KX_CONF_UI_MGR_MANAGER(KLNotificationCenter, notificationCenter, setNotificationCenter)
    KX_CONF_UI_MGR_MANAGER(KLEventMonitorMgr, eventMonitorMgr, setEventMonitorMgr)
    KX_CONF_UI_MGR_MANAGER(KLCompanionMgr, companionMgr, setCompanionMgr)
    KX_CONF_UI_MGR_MANAGER(KLBandWidthLimitMgr, bandWidthLimitMgr, setBandWidthLimitMgr)
    KX_CONF_UI_MGR_MANAGER(KLCameraControlHelper, cameraRemoteController, setCameraRemoteController)
#undef KX_CONF_UI_MGR_MANAGER
    // The meeting's video manager: the one a test set, else the main view
    // controller's; null without either.
    KXConfVideoMgr* videoMgr() const;
    void setVideoMgr(ns::Ref<KXConfVideoMgr> mgr) { videoMgr_ = std::move(mgr); }

    // --- Participant events (the video surfaces that follow them come later) --------------

    // The gallery: main's wallViewController in both display styles.
    KLConfWallViewController* getWallViewController() const;
    virtual void updateVideoWithId(uint32_t, int) {}
    virtual void updateVideoList() {}
    virtual void resetTopic() {}
    virtual void toggleMeetingControls() {}
    virtual void switchSilentModeUI() {}
    virtual void toggleNoVideoUsers() {}
    virtual void toggleSpotlightSelf() {}
    // Every video view refreshes what the flags name.
    virtual void forceUpdateAllVideos(unsigned long) {}

    // --- Leaving ---------------------------------------------------------------------

    // A leave request: asking first (the breakout room's or the meeting's
    // confirmation) or leaving at once.
    virtual void onLeaveConference(bool ask);

    // --- Flags -------------------------------------------------------------------------

    // The core reported the meeting ready; stays YES for the meeting.
    bool isConfReady() const { return isConfReady_; }
    // Set by the event hub around system sleep; NO after creation.
    bool isSystemSleep() const { return isSystemSleep_; }
    void setIsSystemSleep(bool asleep) { isSystemSleep_ = asleep; }
    // The display style helper's style mask is 1 (a second monitor in use).
    bool isDualMode() const;
    // The conference style shows the meeting window.
    bool isAble2ShowMeetingWindow() const;
    // The conference style can show participants' videos (without a style:
    // YES unless the meeting has no video).
    virtual bool isAble2ShowVideosInMeeting() const;
    // The strip sits in the meeting window: not in full screen; while I
    // send a share only when my own windows are shared too.
    bool isThumbViewInWindow() const;

private:
    void endOtherMeetingNotification();
    void noHostJoinNotification(const ns::Notification& notification);
    void pairCodeStatusChangedNotification(const ns::Notification& notification);

    // Runs one named step of a build or teardown sequence, logging it first.
    void step(const char* sequence, const char* name, const std::function<void()>& action);

    ns::Ref<KLMainUIMgr> mainUIMgr_;
    ns::Ref<KLMeetingDisplayStyleHelper> displayStyleHelper_;
    ns::Ref<KLConfStyleHelper> confStyleHelper_;
    std::vector<ns::Ref<KLAnnotationMgr>> annotationMgrArray_;
    ns::Ref<KLAuxUIMgr> auxUIMgr_;
    ns::Ref<KXConfLayoutMgr> layoutMgr_;
    ns::Ref<KXConfVideoThumbnailViewBarController> thumbnailController_;
    ns::Ref<KLUserMeetingPreferences> userMeetingPreferences_;
    ns::Ref<KXConfSendingSharingController> sharingSendingController_;
    ns::Ref<KLShareMgr> shareMgr_;
    ns::Ref<KLFitBarMgr> fitbarMgr_;
    ns::Ref<KLGliderMgr> gliderMgr_;
    ns::Ref<KLAudioMgr> audioMgr_;
    ns::Ref<KLDialInPadMgr> dialInPadMgr_;
    ns::Ref<KLSilentModeHelper> silentModeHelper_;
    ns::Ref<KLAttentionTrackMgr> attentionTrackMgr_;
    ns::Ref<KXConfChatMgr> chatMgr_;
    ns::Ref<KLQAUIMgr> qaMgr_;
    ns::Ref<KLBreakoutSessionMgr> BOMgr_;
    ns::Ref<KLClosedCaptionMgr> closedCaptionMgr_;
    ns::Ref<KLInterpretationMgr> interpretationMgr_;
    ns::Ref<KLRecordMgr> recordMgr_;
    ns::Ref<KLLiveStreamMgr> liveStreamMgr_;
    ns::Ref<KLPinVideoMgr> pinVideoMgr_;
    ns::Ref<KXAlertManager> alertManager_;
    ns::Ref<KLMeetingViewMenuMgr> meetingViewMenuMgr_;
    ns::Ref<KLShortcuts> shortCutsMgr_;
    ns::Ref<KLStatusBarMenuMgr> statusBarMenuMgr_;
    ns::Ref<KLNotificationCenter> notificationCenter_;
    ns::Ref<KLEventMonitorMgr> eventMonitorMgr_;
    ns::Ref<KLCompanionMgr> companionMgr_;
    ns::Ref<KLBandWidthLimitMgr> bandWidthLimitMgr_;
    ns::Ref<KLCameraControlHelper> cameraRemoteController_;
    ns::Ref<KXConfVideoMgr> videoMgr_;
    uint32_t assertionID_ = 0;
    bool isConfReady_ = false;
    bool isSystemSleep_ = false;
    bool uiInitialized_ = false;
};
