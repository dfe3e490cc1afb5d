#pragma once
// KXLoader: the root of the module's user-interface side, one per process.
// The module entry creates it (initPTLoader) when the module object is
// built; its construction makes the long-lived helpers and the UI manager in
// a fixed order, and it is published only once built, so code run by those
// constructors that asks for sharedInstance() gets null. Once the host has
// bound the core, initModule shows the sign-in window or signs in
// automatically and starts the core's idle processing (one idle pass every
// 0.1 s). The host's stop request tears everything down in a fixed order
// (cleanUp), sending each helper the teardown message it defines. The
// module-wide reference is kept until the module is unloaded; the module
// object's destruction does not release it.
//
// It also shows the module-level windows the app sink asks for: the
// information window, the role-change and breakout waiting windows, the
// after-meeting feedback window, the certificate window and the privacy
// consent window.

#include "ns/Geometry.h"
#include "ns/Object.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ns {
class DispatchTimerSource;
class Screen;
class Timer;
class Window;
}
class FeedBackWindowController;
class KLBOJoiningDlg;
class KLBOLeavingDlg;
class KLCalendarUtilHelper;
class KLCallHistoryHelper;
class KLIMMessageHelper;
class KLNormalInfoWindowController;
class KLNotificationSettingHelper;
class KLPTShortcut;
class KLPTUIMgr;
class KLSIPCallHelper;
class KLSSLVerifyWindowController;
class KLWaitingPromoteWindowController;
class KXCVPTUIHelper;
class KXConfWindowFollower;
class KXConferenceStatusIndicator;
class KXJoinConfHelper;
class KXMeetingListHelper;
class KXModuleInteractionPT;
class KXPTEventsHelper;
class KXPTMainMenuMgr;
class KXPTSystemHelper;

class KXLoader : public ns::Object {
public:
    static constexpr double kIdleInterval = 0.1;
    static constexpr double kIdleLeeway = 0.001;
    static constexpr double kFeedbackWindowDelay = 0.5;

    // --- Lifecycle ------------------------------------------------------------------

    // Creates the loader unless it exists; a second call does nothing.
    static void initPTLoader();
    // The loader; null before initPTLoader.
    static KXLoader* sharedInstance();
    // Cleans the loader up and drops it, and forgets the cached system
    // version, so the next initPTLoader starts afresh.
    static void resetForTesting();

    KXLoader();
    ~KXLoader() override;

    // Creates the helpers and the UI manager in their fixed order;
    // initPTLoader calls it before it publishes the loader.
    void init();
    // Starts the user interface: the sign-in window or the automatic sign-in
    // as the core asks, the idle processing and the system language.
    void initModule();
    // Teardown in the fixed order; safe to repeat. From now on
    // isPTStartQuiting() is true.
    void cleanUp();
    // Does nothing: this module shows no user interface through this path.
    void showPTUI(uint32_t what, int32_t type);
    // Before a system shutdown: the invite manager is cleaned up and dropped.
    void cleanBeforeShuttingDown();

    // --- Idle processing ------------------------------------------------------------

    // Starting replaces a running timer, so the core never gets two idle
    // passes per tick.
    void startIdleMessageProcessing();
    void stopIdleMessageProcessing();
    // One idle pass of the core; nothing when the core is not bound.
    void processIdleMessages(ns::Timer* timer);
    bool isIdleMessageProcessing() const;

    // --- Queries ----------------------------------------------------------------------

    bool isPTStartQuiting() const { return m_isPTStartQuiting; }
    // Marks that the application is quitting.
    void setIsPTStartQuiting(bool quitting) { m_isPTStartQuiting = quitting; }
    // Whether the core reports no call (a join by meeting ID may start).
    bool canJoinByIDNow() const;
    // Whether the core reports any call.
    bool isInMeeting() const;
    // Whether quitting must ask the meeting module first: never while the
    // system shuts down, otherwise during a call.
    bool needsConfirmWhenClosingPT() const;
    bool isSettingWindowShow() const;
    // Where a new version is downloaded: the product domain followed by
    // "/support/down4j"; nullopt without a product domain.
    std::optional<std::string> getNewVersionDownloadUrl() const;
    // Passes the interface's language to the core.
    void updateSystemLanguage();

    // --- Screens and placement ------------------------------------------------------------

    // W's size, centred over the meeting window when one is known, else over
    // the main screen.
    ns::Rect calcWindowInitialRect(const ns::Window* window) const;
    // The screen with that number; null when none matches.
    ns::Ref<ns::Screen> getConfScreen(int64_t screenNumber) const;
    // The first screen of the list, else the main screen.
    ns::Ref<ns::Screen> getMainScreen() const;
    // Fixed answers of the loader's interface.
    ns::Screen* getPTScreen() const { return nullptr; }
    void switchPTWindowsScreen(ns::Screen*) {}
    ns::Object* getMeetingListEditController() const { return nullptr; }
    ns::Object* getFavoriteDisplayController() const { return nullptr; }
    bool isPTMainWindowAvailable() const { return true; }

    // --- Module-level windows -----------------------------------------------------------

    // The information window; nothing once quitting began.
    void showNormalInfoWindowWithString(const std::string& text);
    void showNormalInfoWindowWithAutoCloseWithString(const std::string& text);
    // The role-change waiting window, made on first use and kept.
    void showWaitingWindowWithPromote(bool promote);
    void closeWaitingPromoteWindow();
    // The breakout transition windows, made on first use; closing releases
    // both.
    void showBOJoinWaitingWindow();
    void showBOLeaveWaitingWindow();
    void closeBOWaitingWindow();
    // The after-meeting feedback window, shown kFeedbackWindowDelay after
    // the request, unless it is already showing or a new version waits.
    void showFeedbackWindowWithString(const std::string& text);
    void showFeedbackWindowAfterDealy();
    bool isFeedbackWindowShowing() const;
    void closeFeedbackWindow();
    // The certificate window's controller, made once.
    void createSSLVerifyWindowController();
    // The privacy confirmation for the core's privacy-policy and terms
    // addresses; nothing while one of either module is on screen.
    void ShowPrivacyDialog(const std::string& privacy, const std::string& terms);

    // --- Owned helpers; each is null after cleanUp. -------------------------------------

    KXPTMainMenuMgr* ptMainMenuMgr() const { return m_ptMainMenuMgr.get(); }
    KXModuleInteractionPT* moduleInteraction() const { return m_moduleInteraction.get(); }
    KXConferenceStatusIndicator* confStatus() const { return m_confStatus.get(); }
    KXPTSystemHelper* systemHelper() const { return m_systemHelper.get(); }
    KXCVPTUIHelper* ptCVUIHelper() const { return m_ptCVUIHelper.get(); }
    KXJoinConfHelper* joinConfHelper() const { return m_joinConfHelper.get(); }
    KXConfWindowFollower* confWindowFollower() const { return m_confWindowFollower.get(); }
    KXPTEventsHelper* ptEventsHelper() const { return m_ptEventsHelper.get(); }
    KXMeetingListHelper* meetingListController() const { return m_meetingListController.get(); }
    KLIMMessageHelper* imMessageHelper() const { return m_imMessageHelper.get(); }
    void setImMessageHelper(ns::Ref<KLIMMessageHelper> helper) { m_imMessageHelper = std::move(helper); }
    KLNormalInfoWindowController* normalInfoWindow() const { return m_normalInfoWindow.get(); }
    KLWaitingPromoteWindowController* waitingPromoteWindowController() const
    {
        return m_waitingPromoteWindowController.get();
    }
    KLSSLVerifyWindowController* sslVerifyWindowController() const { return m_sslVerifyWindowController.get(); }
    FeedBackWindowController* feedbackWindowController() const { return m_feedbackWindowController.get(); }
    KLPTUIMgr* ptUIMgr() const { return m_ptUIMgr.get(); }
    void setPtUIMgr(ns::Ref<KLPTUIMgr> mgr) { m_ptUIMgr = std::move(mgr); }
    KLSIPCallHelper* sipCallHelper() const { return m_sipCallHelper.get(); }
    void setSipCallHelper(ns::Ref<KLSIPCallHelper> helper) { m_sipCallHelper = std::move(helper); }
    KLCallHistoryHelper* callHistoryHelper() const { return m_callHistoryHelper.get(); }
    KLCalendarUtilHelper* calendarUtilHelper() const { return m_calendarUtilHelper.get(); }
    KLPTShortcut* shortcutMgr() const { return m_shortcutMgr.get(); }
    KLNotificationSettingHelper* settingHelper() const { return m_settingHelper.get(); }

private:
    bool m_isPTStartQuiting = false;
    ns::Ref<KXModuleInteractionPT> m_moduleInteraction;
    ns::Ref<KXPTMainMenuMgr> m_ptMainMenuMgr;
    ns::Ref<KXConferenceStatusIndicator> m_confStatus;
    ns::Ref<KXPTSystemHelper> m_systemHelper;
    ns::Ref<KXCVPTUIHelper> m_ptCVUIHelper;
    ns::Ref<KXJoinConfHelper> m_joinConfHelper;
    ns::Ref<KXConfWindowFollower> m_confWindowFollower;
    ns::Ref<KXPTEventsHelper> m_ptEventsHelper;
    ns::Ref<KXMeetingListHelper> m_meetingListController;
    ns::Ref<KLIMMessageHelper> m_imMessageHelper;
    ns::Ref<KLNormalInfoWindowController> m_normalInfoWindow;
    ns::Ref<KLPTUIMgr> m_ptUIMgr;
    ns::Ref<KLSIPCallHelper> m_sipCallHelper;
    ns::Ref<KLCallHistoryHelper> m_callHistoryHelper;
    ns::Ref<KLCalendarUtilHelper> m_calendarUtilHelper;
    ns::Ref<KLPTShortcut> m_shortcutMgr;
    ns::Ref<KLNotificationSettingHelper> m_settingHelper;
    ns::Ref<KLWaitingPromoteWindowController> m_waitingPromoteWindowController;
    ns::Ref<KLBOJoiningDlg> m_boJoiningDlg;
    ns::Ref<KLBOLeavingDlg> m_boLeavingDlg;
    ns::Ref<KLSSLVerifyWindowController> m_sslVerifyWindowController;
    ns::Ref<FeedBackWindowController> m_feedbackWindowController;
    ns::Ref<ns::Timer> m_idleTimer;
    ns::Ref<ns::DispatchTimerSource> m_idleTimerSource;
};
