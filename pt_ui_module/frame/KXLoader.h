#pragma once
// KXLoader: the root of the module's user-interface side, one per process.
// The module entry creates it (initPTLoader) when the module object is
// built, starts it (initModule) once the host has bound the core, and the
// host's stop request tears it down (cleanUp). The module-wide reference is
// set once and kept until the module is unloaded; the module object's
// destruction does not release it.
//
// So far it runs the core's idle processing (once started, one idle pass of
// the core every 0.1 s until cleanUp), owns the UI manager, the messenger
// and phone helpers, and shows the module-level windows the app sink asks
// for. Its other helpers and the sign-in at start join with their features.

#include "ns/Object.h"

#include <cstdint>
#include <string>

namespace ns {
class DispatchTimerSource;
class Timer;
}
class FeedBackWindowController;
class KLBOJoiningDlg;
class KLBOLeavingDlg;
class KLIMMessageHelper;
class KLPTUIMgr;
class KLSIPCallHelper;
class KLWaitingPromoteWindowController;

class KXLoader : public ns::Object {
public:
    static constexpr double kIdleInterval = 0.1;
    static constexpr double kFeedbackWindowDelay = 0.5;

    // Lifecycle.
    // Creates the loader unless it exists; a second call does nothing.
    static void initPTLoader();
    // The loader; null before initPTLoader.
    static KXLoader* sharedInstance();
    // Cleans the loader up and drops it, and forgets the cached system
    // version, so the next initPTLoader starts afresh.
    static void resetForTesting();

    KXLoader();
    ~KXLoader() override;

    // Creates the helpers and the UI manager; initPTLoader calls it before
    // it publishes the loader.
    void init();
    // Starts the user interface: the idle processing.
    void initModule();
    // Teardown; safe to repeat. From now on isPTStartQuiting() is true.
    void cleanUp();
    // Does nothing: this module shows no user interface through this path.
    void showPTUI(uint32_t what, int32_t type);

    // Idle processing. Starting replaces a running timer, so the core never
    // gets two idle passes per tick.
    void startIdleMessageProcessing();
    void stopIdleMessageProcessing();
    // One idle pass of the core; nothing when the core is not bound.
    void processIdleMessages(ns::Timer* timer);

    // Queries.
    bool isPTStartQuiting() const { return m_isPTStartQuiting; }
    bool isIdleMessageProcessing() const;

    // Owned helpers; each is null after cleanUp. The setters replace one
    // (the design's properties are writable).
    KLPTUIMgr* ptUIMgr() const { return m_ptUIMgr.get(); }
    void setPtUIMgr(ns::Ref<KLPTUIMgr> mgr) { m_ptUIMgr = std::move(mgr); }
    KLSIPCallHelper* sipCallHelper() const { return m_sipCallHelper.get(); }
    void setSipCallHelper(ns::Ref<KLSIPCallHelper> helper) { m_sipCallHelper = std::move(helper); }
    KLIMMessageHelper* imMessageHelper() const { return m_imMessageHelper.get(); }
    void setImMessageHelper(ns::Ref<KLIMMessageHelper> helper) { m_imMessageHelper = std::move(helper); }

    // Module-level windows.
    // The role-change waiting window, made on first use and kept.
    void showWaitingWindowWithPromote(bool promote);
    void closeWaitingPromoteWindow();
    KLWaitingPromoteWindowController* waitingPromoteWindowController() const
    {
        return m_waitingPromoteWindowController.get();
    }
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
    FeedBackWindowController* feedbackWindowController() const { return m_feedbackWindowController.get(); }
    // The privacy consent window (the privacy text first); nothing when one
    // is already open.
    void ShowPrivacyDialog(const std::string& privacy, const std::string& text);

private:
    bool m_isPTStartQuiting = false;
    ns::Ref<KLIMMessageHelper> m_imMessageHelper;
    ns::Ref<KLPTUIMgr> m_ptUIMgr;
    ns::Ref<KLSIPCallHelper> m_sipCallHelper;
    ns::Ref<KLWaitingPromoteWindowController> m_waitingPromoteWindowController;
    ns::Ref<KLBOJoiningDlg> m_boJoiningDlg;
    ns::Ref<KLBOLeavingDlg> m_boLeavingDlg;
    ns::Ref<FeedBackWindowController> m_feedbackWindowController;
    ns::Ref<ns::Timer> m_idleTimer;
    ns::Ref<ns::DispatchTimerSource> m_idleTimerSource;
};
