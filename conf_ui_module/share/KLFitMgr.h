#pragma once
// KLFitMgr: the floating share controls (the share toolbar window and, under
// it, the sending status pill), owned by the share manager (its getFitMgr)
// for the whole meeting. It decides where the two windows stand (docked to
// the top of the shared screen or floating, dragged, remembered between
// shares, put back on a screen when screens change), when they show (the
// toolbar slides in on hover and away 4 s after the pointer left, the user
// may hide both and brings them back with Esc), and it is the one way in for
// the meeting's events that change the controls: it passes them on to the
// toolbar, the status window and the fit bars. Main thread only; cleanUp
// before release.

#include "ns/Animation.h"
#include "ns/Geometry.h"
#include "ns/Object.h"

#include <cstdint>
#include <string>

class KLFitStatusWindow;
class KLFitToolbarWindow;
namespace ns {
class Event;
class Screen;
class ViewAnimation;
class Window;
}

// The settings that remember where the controls stood.
inline constexpr const char* kKLFitXPosKey = "KeloFitXPos";
inline constexpr const char* kKLFitYPosKey = "KeloFitYPos";
inline constexpr const char* kKLFitDockKey = "KeloFitDock";
// The tip that tells how to bring hidden controls back.
inline constexpr const char* kKLFitShowMeetingControlsTip = "LN_Fit_Show_Meeting_Controls_Tip_63634";

class KLFitMgr : public ns::Object, public ns::AnimationDelegate {
public:
    ~KLFitMgr() override;

    // --- Events passed on to the controls -------------------------------------------

    // Mouse monitors: a mouse event anywhere, for the toolbar, the status
    // window and the fit bars (menus close on outside clicks).
    virtual void receiveEvent(ns::Event& event);
    // YES: the controls show and stay; NO: they may hide again.
    virtual void updateToolbarShowing(bool show);

    virtual void userJoinById(uint32_t) { updateUI(); }
    virtual void userLeftById(uint32_t) { updateUI(); }
    virtual void updateVideo();
    virtual void updateAudio();
    // Toolbar, status window, the pill's width, fit bars.
    virtual void updateUI();
    // The pill's width and the fit bars' frames.
    virtual void relayoutUI();
    virtual void updateTimeClockStatus();
    virtual void onActiveSpaceChanged();
    virtual void annotationWhiteboardWindowStateChanged();
    virtual void annotationWhiteboardAutoSave();
    // A tip window asks to close: the toolbar may go, then both windows
    // close their tips.
    virtual void tipWindowShouldCloseWithWindow(ns::Window* window);
    virtual void screenResolutionDidChanged();
    // The practice session ended: the webinar is broadcast.
    virtual void webinarBroadcasted();
    void showRecordingIndicator();
    void hideRecordingIndicator();
    void updateLiveStreamIndicator();
    void showCCTip(const std::string& text);
    void hideCCTip();
    // The first caption arrived: a tip says captions are available.
    void onCCFirstMsgReceived();

    // --- Showing and hiding -----------------------------------------------------------

    // The share toolbar window, made on first ask.
    KLFitToolbarWindow* toolbarWindow();
    // The toolbar window when it was made, without making it.
    KLFitToolbarWindow* existingToolbarWindow() const { return toolbarWindow_.get(); }
    // The share toolbar window is visible.
    bool isToolbarShowing() const;
    // The controls show (while I send a share), the toolbar brought in as a
    // hover brings it / the user hides them, a tip says Esc brings them back.
    void showFitWindow();
    void hideFitWindow();
    // My share started: the controls show at their remembered place with
    // the toolbar attached at once.
    void showToolbarWindow();
    // Draws attention while I share: shows the toolbar or restarts its
    // hide delay.
    void showToolbarWindowForNotify();
    // No share is sent any more: the controls close (nothing while one is).
    void hideToolbarWindow();
    // Bring the toolbar in now / take it away 4 s after the last request.
    void requestShowToolbarAnimate();
    void requestHideToolbarAnimate();
    // Whether the toolbar may go now (pointer, menus, tips, captions
    // options and the accessibility setting keep it).
    bool shouldHideToolbar() const;
    bool isWindowAnimating() const;
    // Withdraws Esc and closes the windows; the owner calls it before
    // releasing the manager.
    void cleanUp();
    // Cancels the delayed hides and stops the slide animations.
    void stopAnimations();

    // --- Placement ---------------------------------------------------------------------

    ns::Rect getStatusWindowFrame() const;
    ns::Rect getStatusWindowFrameForSlideShow() const;
    ns::Rect getStatusWindowFrameForSlideHide() const;
    void addToolbarWindowToStatusWindowAsChild();
    void removeToolbarWindowFromStatusWindowAsChild();
    // The pill takes the width its content needs, keeping its centre.
    void updateWindowFrame();
    // The status view's dock button: docks or undocks with an animation.
    void onToggleDock();
    // Drags of the pill, the toolbar and its buttons; the one-argument
    // form drags a status window attached to a meeting window.
    void windowWillStartDrag();
    void windowIsDraging();
    void windowIsDraging(ns::Window* window);
    void windowDidEndDagged();
    void resetWindowFrameWhenStartShare();
    void saveWindowPosition();
    // Puts the controls where the shared screen wants them (dual monitors,
    // share type 3) / back on a screen.
    virtual void tryUpdateFitbarLocation();
    virtual void resetFitLocationIfNeeded();
    ns::Rect getCurentFitRect() const;
    ns::Rect getIntegratedScreenRect() const;
    // The screen that holds the status window now; null without one.
    ns::Ref<ns::Screen> getFITScreen() const;
    ns::Ref<ns::Screen> getSendingSharedScreen() const;
    static ns::Ref<ns::Screen> getMainScreen();
    static ns::Ref<ns::Screen> getMenuBarScreen() { return getMainScreen(); }
    static ns::Ref<ns::Screen> getScreenAtPoint(ns::Point point);
    bool isDocked() const { return isDocked_; }
    void setIsDocked(bool docked) { isDocked_ = docked; }
    // The last drag ended within 10 points of its start: a click.
    bool triggerClick() const { return triggerClick_; }

    // --- What the meeting toolbar and menus ask of it --------------------------------

    // The toolbar's audio options button on the screen; zero without toolbar.
    ns::Rect audioOptionButtonFrame() const;
    // Flashes of the chat and participants buttons (0 ends a flash).
    void flashChatButtonWithTimerTicket(int ticket);
    void flashParticipantButtonWithTimerTicket(int ticket);
    int chatFlashTicket() const { return chatFlashTicket_; }
    int participantFlashTicket() const { return participantFlashTicket_; }
    virtual void becomeHost();
    virtual void loseHost();
    // Unread chat (none counted while meeting windows are shared) plus the
    // attendees no breakout room holds yet.
    void updateBadge();
    void updateQA();
    void updatePollButton(bool show);
    // YES while my outgoing share is paused, as the core says; reason (when
    // given) receives the low byte of the core's reason. NO without the
    // share interface, reason then untouched.
    bool isSendingSharePaused(uint8_t* reason = nullptr) const;
    // Tab ran off the last (reverse: first) control of one of the two
    // windows: the other one takes the focus.
    void switchFromPreviousKeyWindow(ns::Window* window, bool reverseOrder);

    // My share was paused (1: by me) / resumed: the controls follow.
    void sendingSharePausedWithReason(int reason);
    void sendingShareResumed();
    bool sendingSharePaused() const { return sendingSharePaused_; }
    int sendingSharePausedReason() const { return sendingSharePausedReason_; }

    // The floating share status window while I share; null until sharing
    // shows one.
    KLFitStatusWindow* statusWindow() const { return statusWindow_.get(); }
    void setStatusWindow(ns::Ref<KLFitStatusWindow> window) { statusWindow_ = std::move(window); }

    // --- Animation delegate ------------------------------------------------------------

    void animationDidEnd(ns::Animation* animation) override;

private:
    // I send nothing and neither my share's toolbar nor its pill shows: what
    // they say is brought up to date when they show (showControls).
    bool controlsOutOfSight() const;
    // The pill, the controls' frames and the fit bars follow a change.
    void updatePillAndBars();
    enum class SlideKind { Show, Hide, Dock };

    void createToolbarWindow();
    // The common part of the two show sequences; NO when not sending.
    bool showControls();
    void closeMenusAndTips();
    void showToolbarWindowAnimate();
    void hideToolbarWindowAnimate();
    void showToolbarWindowForUndock();
    void hideToolbarWindowForUndock();
    bool isRefusedInVideoMode() const;
    void startSlide(SlideKind kind, ns::Rect target);
    void animationDidEndInMainThread(ns::Animation* animation);
    static void releaseAnimation(ns::Ref<ns::ViewAnimation>& animation);
    void refreshDockLook();
    void showHiddenControlsTip();

    ns::Ref<KLFitStatusWindow> statusWindow_;
    ns::Ref<KLFitToolbarWindow> toolbarWindow_;
    bool isDocked_ = true;
    ns::Point startPoint_;
    ns::Point downPoint_;
    bool triggerClick_ = false;
    ns::Ref<ns::ViewAnimation> showAnimation_;
    ns::Ref<ns::ViewAnimation> hideAnimation_;
    ns::Ref<ns::ViewAnimation> dockAnimation_;
    bool sendingSharePaused_ = false;
    int sendingSharePausedReason_ = 0;
    int chatFlashTicket_ = 0;
    int participantFlashTicket_ = 0;
};
