#pragma once
// KXConfToolbarController: the controller of the meeting window's bottom
// toolbar, one per meeting window, created and owned by the main UI manager
// (its toolbarController). It creates and owns the toolbar view (its view),
// the top bar, the status-button container and the tips manager; it runs
// the toolbar's show and hide state machine (pointer movement shows it, a
// 1 s tick counter, the pointer leaving the window and modes hide it); and
// it is the one entry through which the meeting's features refresh toolbar
// buttons. Main thread only; cleanUp before release.

#include "frame/layout/KXViewController.h"

#include "ns/Animation.h"

#include <cstdint>
#include <string>

namespace ns {
class Event;
class Notification;
class Screen;
class Timer;
class ViewAnimation;
class Window;
} // namespace ns

class KLConfTopbarView;
class KXConfButtonContainer;
class KXConfToolbarTipsMgr;
class KXConfToolbarView;

class KXConfToolbarController : public KXViewController, public ns::AnimationDelegate {
public:
    KXConfToolbarController();
    ~KXConfToolbarController() override;

    static ns::Size getBaseViewSize() { return ns::Size(880, 40); }

    // --- Lifecycle ---------------------------------------------------------------------
    // Called right after make: creates the tips manager, the toolbar view,
    // the top bar and the button container in the main view (the toolbar and
    // top bar hidden) and observes its notifications.
    void init();
    // Runs once: stops timers, flashes and delayed calls, cleans up and
    // releases what it created and takes the toolbar out of the window.
    void cleanUp() override;

    // --- Refresh entry points (a YES argument relays the toolbar out) ---------------------
    virtual void updateAudioButton(bool relayout);
    virtual void updateVideoButton(bool relayout);
    virtual void updateParticipantButton(bool relayout);
    virtual void updateHandButton(bool relayout);
    virtual void updateQAButton(bool relayout);
    virtual void updatePollButton(bool relayout);
    virtual void updateRecordButton(bool relayout);
    virtual void updateClosedCaptionButton(bool relayout);
    virtual void updateInterpretationButton(bool relayout);
    virtual void updateBOButton();
    virtual void updateWhenBOHostChanged(bool);
    // Every button refreshed.
    virtual void updateUI();
    // The toolbar, More's colours, the top bar and the container lay out
    // again: at once, or in a meeting event's KXRelayoutBatch once it closes.
    void relayoutUI() override;
    // A share started or stopped: the controls relay out and the support
    // dialogs close.
    virtual void switch2Sharing(bool share, bool sending);
    virtual void updateUIWhenSowOrHideMyselfVideo();
    // A batch of user updates: chat, host, top bar, container, participants
    // list, window title and the share toolbar follow.
    virtual void onUserUpdated();
    // The host changed: claim host, host buttons and host tips follow.
    virtual void updateHost();
    void showClaimHost();
    void hideClaimHost();
    // The unread chat count was cleared: the chat badges and the Touch Bar follow.
    virtual void cleanChatUnreadBadge();
    // The breakout button's badge and the share toolbar's badge follow.
    virtual void setBOUnsignedUserCount(int count);
    int boUnsignedUserCount() const { return boUnsignedUserCount_; }
    void showBOAttendeeUnassignView();
    void hideBOAttendeeUnassignView();
    void showUnlockButton();
    void hideUnlockButton();
    void unlockUser();
    virtual void updateBandWidthLimitStatus();
    void closeVideoOptionMenu();
    virtual void closeAllMenu();
    // The caption option window follows the caption button.
    void updateCCOptionWindow();

    // --- Show and hide -------------------------------------------------------------------
    // Sets the auto-hide limit (4 briefly, 8 longer, 0 no timed hide) and shows
    // the toolbar when it may.
    void showToolbar(int limit);
    void hideToolbar();
    bool isToolbarHidden() const;
    // In full screen the pointer goes with the controls, unless annotation
    // wants it shown.
    void hideCursorUntilMouseMovesIfAllowed();
    // YES keeps the meeting controls shown; NO lets them hide.
    virtual void updateToolbarShowing(bool show);
    void enableToolbar(bool enabled) { isToolbarEnabled_ = enabled; }
    bool isToolbarEnabled() const { return isToolbarEnabled_; }
    // Mouse moves from the module's event monitor.
    virtual void receiveEvent(ns::Event& event);
    virtual void mainWindowWillHide();
    virtual void mainWindowWillShow();
    virtual void mainWindowDidShow();
    bool isAble2ShowToolbar() const;
    bool isAble2HideToolbar() const;
    // The auto-hide counter's state (ticks since the last reset, its limit).
    int timeTicket() const { return timeTicket_; }
    int timeInterval() const { return timeInterval_; }
    bool isTimerRunning() const;

    // --- Window events ----------------------------------------------------------------------
    virtual void windowWillEnterFullScreen();
    virtual void windowDidEnterFullScreen();
    virtual void windowWillExitFullScreen();
    virtual void windowDidExitFullScreen();
    virtual void windowWillMove();
    virtual void windowDidMove();
    virtual void windowWillResize(ns::Window*, ns::Size) {}
    virtual void windowDidResize(ns::Size);

    // --- Mode switches -------------------------------------------------------------------------
    virtual void onSwitchWallViewMode();
    virtual void onSwitchMinimalVideoMode(bool);
    virtual void onSwitchSilentMode(bool toSilent);
    virtual void onSwitchVideoCompanionMode(bool);

    // --- Meeting events and commands ---------------------------------------------------------
    virtual void onConfReady();
    // The invitation window, or the alert that the meeting is locked.
    void onShowInvite();
    void onMuteAudio(bool);
    void onMuteVideo(bool);

    // --- Queries -----------------------------------------------------------------------------------
    KXConfToolbarView* toolbarView() const;
    // Makes the view the toolbar view (the controller's view).
    void setToolbarView(ns::Ref<KXConfToolbarView> view);
    ns::View* topbarView() const { return topbarView_.get(); }
    KLConfTopbarView* topbar() const;
    void setTopbarView(ns::Ref<ns::View> view) { topbarView_ = std::move(view); }
    KXConfButtonContainer* buttonContainer() const { return buttonContainer_.get(); }
    void setButtonContainer(ns::Ref<KXConfButtonContainer> container);
    KXConfToolbarTipsMgr* tipsMgr() const { return tipsMgr_.get(); }
    void setTipsMgr(ns::Ref<KXConfToolbarTipsMgr> tips);
    ns::Rect audioOptionButtonFrame() const;
    virtual ns::Rect getNoVideUserButtonFrame() const;
    // The top bar's frame in the main view; zero while it is hidden.
    virtual ns::Rect getTopViewRect() const;
    ns::Window* getSuperWindow() const;
    ns::Window* getCurrentWindow() const { return getSuperWindow(); }

    // --- Tips over toolbar buttons (each checks whether it may show) ------------------------------
    // The invite tip, or the copy-URL tip after copying the join URL when
    // the user chose to copy it on start.
    virtual void readyToShowInvitationTip();
    virtual void showInviteTip();
    virtual void hideInviteTip();
    virtual void showCopyInviteURLTip();
    virtual void hideCopyInviteURLTip();
    virtual void showSettingTip();
    virtual void hideSettingTip();
    // Forced, it shows even when shown before or not wanted by audio.
    virtual void showJoinAudioTip(bool force);
    virtual void hideAudioTip();
    virtual void showShareScreenTip();
    virtual void hideShareScreenTip();
    virtual void showBOTip(const std::string& text);
    virtual void hideBOTip();
    virtual void showBOUnassignUserTipWithCount(int count);
    virtual void hideBOUnassignUserTip();
    virtual void showCCTip(const std::string& text);
    virtual void hideCCTip();
    // An incoming chat message: avatar path, sender's name, text, sender's
    // and receiver's ids (receiver 0: to everyone).
    virtual void showChatTip(const std::string& photoUrl, const std::string& title, const std::string& desc,
                             int32_t from, int32_t to);
    virtual void hideChatTip();
    // The first caption arrived: the captions are announced as available.
    virtual void onCCFirstMsgReceived();
    // Spotlight switched on or off for the meeting.
    virtual void showLeadModeTip(bool on);
    virtual void hideAllTips();
    // Whether the invitation tips may show now.
    bool allowShowingInviteInformation() const;
    // Copies the join URL for the user (marked concealed and transient).
    void copyURLToClipboard();
    bool isShareScreenTipShowedBefore() const { return isShareShareTipShowedBefore_; }
    bool isBOTipShowedBefore() const { return isBOTipShowedBefore_; }
    bool isAudioTipShowedBefore() const { return isAudioTipShowedBefore_; }

    // --- Participants and hands ----------------------------------------------------------------------
    virtual void userJoinById(uint32_t userId);
    virtual void userLeftById(uint32_t userId);
    // A user's hand went up or down (from the participants window).
    virtual void userHandStatusChangedWithId(uint32_t userId);
    // A webinar attendee's hand went up or down.
    virtual void webinarAttendeeHandStatusChangedWithId(uint32_t attendeeId);
    // Someone left: the raise-hand tip follows the new count.
    virtual void updateHandTipWhenSomeOneLeave(uint32_t userId);
    virtual void leadModeStatusChangedNotification(const ns::Notification& notification);

    // --- Flashing ----------------------------------------------------------------------------------------
    // A chat message arrived: the chat button flashes 4 ticks (to everyone)
    // or 8 (private), 2 fewer with two or more unread.
    void startChatFlashTimer(bool toEveryone);
    void stopChatFlashTimer();
    virtual void stopChatFlash();
    // Someone waits in the waiting room: the participants button flashes 3 ticks.
    void startParticipantFlashTimer();
    virtual void stopParticipantFlashTimer();
    virtual void stopParticipantFlash();
    virtual void waitListMsgReceived();
    bool isChatFlashing() const;
    bool isParticipantFlashing() const;

    // The toolbar's support menu and dialogs close.
    virtual void closeAllSupportDialog();
    // The meeting's topic changed: an open meeting information window follows.
    virtual void resetMeetingInfoTopic();
    // The tips manager's self-closing notices, in the named font (the
    // notice's own where it is missing), on a screen (null: the meeting
    // window's).
    virtual void showWithTip(const std::string& text, const std::string& fontName, double fontSize,
                             ns::Screen* screen);
    virtual void closeTipWithString(const std::string& text);

    // --- The button container's back-to-sharing item (passed on to it) ----------------------------
    bool isSharingShown() const { return isSharingShown_; }
    virtual void showBacktoSharingButton();
    virtual void hideBacktoSharingButton();
    virtual void updateBacktoSharingButton(bool relayout);
    bool isBacktoSharingButtonShown() const;
    bool isMainWindowShown() const { return !mainWindowIsHidden_; }

    // How often the Q&A and poll buttons were refreshed, and whether the last
    // caption refresh asked for a relayout (read by the features' tests).
    int qaButtonUpdates() const { return qaButtonUpdates_; }
    int pollButtonUpdates() const { return pollButtonUpdates_; }
    bool isClosedCaptionButtonOn() const { return closedCaptionButtonOn_; }

    // --- Animation delegate -----------------------------------------------------------------------
    void animationDidEnd(ns::Animation* animation) override;

private:
    void relayoutUINow();
    void createItems();
    void createView() override;
    void createTopbarView();
    void createButtonContainer();
    void initNotifications();
    void startTimer();
    void stopTimer();
    void onTimer();
    bool isAnnotatingWithSyncedToolbar() const;
    bool isRemoteControllingWatchedShare() const;
    void fadeinToolbar();
    void fadeoutToolbar();
    void startFade(bool fadeIn);
    void stopAnimation();
    void didShowToolbarEndAnimation();
    void didHideToolbarEndAnimation();
    void afterShowOrHide();
    void onChatFlashTimer(ns::Timer& timer);
    void onParticipantFlashTimer();
    // The button's screen rectangle now (zero without a toolbar view).
    ns::Rect tipButtonFrame(int tag) const;

    ns::Ref<KXConfToolbarTipsMgr> tipsMgr_;
    bool isToolbarEnabled_ = false;
    ns::Ref<ns::Timer> timer_;
    int timeTicket_ = 0;
    int timeInterval_ = 4;
    bool isCleanedUp_ = false;
    ns::Ref<ns::View> topbarView_;
    ns::Ref<KXConfButtonContainer> buttonContainer_;
    bool mainWindowIsHidden_ = false;
    ns::Ref<ns::ViewAnimation> animation_;
    bool animationFadesIn_ = false;
    bool prevMouseIsInWindow_ = true;
    bool isSharingShown_ = false;
    int qaButtonUpdates_ = 0;
    int pollButtonUpdates_ = 0;
    bool closedCaptionButtonOn_ = false;
    int boUnsignedUserCount_ = 0;
    bool isShareShareTipShowedBefore_ = false;
    bool isBOTipShowedBefore_ = false;
    bool isAudioTipShowedBefore_ = false;
    ns::Ref<ns::Timer> chatFlashTimer_;
    int chatFlashTimerTicket_ = 0;
    ns::Ref<ns::Timer> participantFlashTimer_;
    int participantFlashTicket_ = 0;
};
