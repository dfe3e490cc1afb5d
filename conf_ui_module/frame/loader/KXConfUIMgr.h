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

#include "ns/Geometry.h"
#include "ns/Object.h"

#include <cstdint>
#include <functional>
#include <vector>

#include "ns/Geometry.h"

namespace ns {
class Notification;
class View;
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
class KXConfVideoActiveFrameViewController;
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
    // Far-end camera control: the video manager's helper unless one was set.
    KLCameraControlHelper* cameraRemoteController() const;
    void setCameraRemoteController(ns::Ref<KLCameraControlHelper> camera) { cameraRemoteController_ = std::move(camera); }
#undef KX_CONF_UI_MGR_MANAGER
    // The meeting's video manager: the one a test set, else the main view
    // controller's; null without either.
    KXConfVideoMgr* videoMgr() const;
    // The same manager under the name the toolbar and video callers use.
    KXConfVideoMgr* confVideoMgr() const { return videoMgr(); }
    void setVideoMgr(ns::Ref<KXConfVideoMgr> mgr) { videoMgr_ = std::move(mgr); }

    // --- Participant events (the video surfaces that follow them come later) --------------

    virtual void updateVideoWithId(uint32_t userId, int type);
    virtual void updateVideoList();
    virtual void toggleMeetingControls();
    virtual void toggleNoVideoUsers();
    virtual void toggleSpotlightSelf();

    // --- View modes through the display strategy ------------------------------------------
    // The gallery controller and the active-speaker frame of the strategy.
    KLConfWallViewController* getWallViewController() const;
    KXConfVideoActiveFrameViewController* getActiveVideoMgr() const;
    // Minimal video, the gallery and companion mode switch through the
    // strategy; the recording (and for the gallery the live streams and the
    // attendees) follow.
    void switchMinimalVideoAction();
    void switchWallViewAction();
    void onSwitch2VideoCompanionMode(bool on);
    void onStartRecording();
    virtual void resetTopic();
    // The meeting entered or left silent mode.
    virtual void switchSilentModeUI();
    // Every video view refreshes what the flags name: the strip, then the
    // strategy's windows.
    virtual void forceUpdateAllVideos(unsigned long reason);
    // This client is held in the waiting room (the silent-mode helper).
    bool isInSilentMode() const;
    // The conference style lets the meeting's UI respond (YES without one).
    bool respondsMeetingUIEvents() const;
    // The window shows video or share as the meeting's sharing state wants.
    void updateVideoOrShareMode();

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

    // --- The meeting window (KXConfUIMgrMeetingWindow.cpp) -------------------------------
    // Whether a webinar shows its attendee count changed: the meeting
    // window's title follows.
    void webinarAttendeeCountShowChanged();
    // The second window, or null.
    static ns::Window* sharedAuxWindow();
    // --- Sharing: the conference style's answers, the share's window, my share ------

    // Forwarded unchanged to the conference style's action (NO, or nothing,
    // without one).
    void onAnotherSharingActived();
    void onInitialSharingStopped();
    void cancelLeavingMeetinAction();
    void onFailed2StartSharing();
    void cancelSelectingSharing();
    // My share stops (leaving: the meeting is being left; leaveSharingOnly:
    // only the share ends). A share-only meeting ends with its share.
    virtual void onStopSharing(bool leaving, bool leaveSharingOnly);
    void onSharingSendingStarted();
    bool shouldHideExitingBackgroundWindow() const;
    bool shouldStartShareDirectly() const;
    // The display strategy's, then the tooltip closes.
    void onSendingSharingStopped();
    // The display strategy's share or videos, the strip, the content after a
    // share and the remote control.
    void switch2Sharing(bool share);
    // My share starts (the shown share is remembered in dual mode when
    // several may share) or stops (the remembered share is resumed).
    void startSendingShare();
    void stopSendingShare();
    // The share goes to the meeting window or, in dual mode, the second one.
    void startReceivingShareWithUserId(uint32_t userId);
    // NO while receiving; while sending YES only with my own windows shared.
    bool isVideoMode() const;
    // My own video while the meeting window shows videos and I send no
    // share, else the active speaker.
    int getFloatSingleVideoID() const;
    // The annotation manager of a share view, or null.
    KLAnnotationMgr* getAnnotationMgrWithShareView(ns::View* shareView) const;
    // The annotation managers of the windows that show that user's share;
    // none for my own id.
    std::vector<KLAnnotationMgr*> getAnnotationMgrArrayWithShareSourceId(uint32_t userId) const;
    // The first screen's top-left corner in screen coordinates; (0, 0)
    // without a screen.
    static ns::Point getScreenOriginInQuartz();
    // Where the breakout broadcast dialog of that size goes (screen
    // coordinates): below the sharing status window or the meeting window's
    // top edge, else at the top centre of the screen, kept on the screen.
    ns::Point getBOBroadCastingDlgPosition(ns::Size size) const;
    // A desktop share with video sharing puts the video manager in projector
    // mode (floating videos hidden); otherwise an automatic one ends.
    void updateProjectModeForOptimizeScreenShare();
    // --- Meeting-wide queries, video updates and toggles (KXConfUIMgrQueries.cpp) ---
    // The video manager's active video; 0 without one.
    int32_t activeVideoID() const;
    // A change of audio type deserves a tip: while I send a share, in the
    // gallery or in minimal video.
    bool shouldShowTipWhenAudioTypeChanged() const;
    // Esc in the meeting window: out of minimal video, else out of full screen.
    void escape2ExitMainWindowFullscreen();
    // The floating panel's thumbnail list was shown or hidden.
    void thumbnailVideoListVisibleChanged(bool visible);
    // The annotation managers, for a test's own.
    void setAnnotationMgrArray(std::vector<ns::Ref<KLAnnotationMgr>> managers)
    {
        annotationMgrArray_ = std::move(managers);
    }
    // The core's "Noti_User_ActiveVideo_For_Deck" for a spotlighted deck.
    static constexpr const char* kNotiUserActiveVideoForDeck = "Noti_User_ActiveVideo_For_Deck";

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
