#pragma once
// KLFitStatusWindow: the small borderless status window of a share bar.
// The kinds (the bar's type): 0 sending a share, 1 sending computer sound,
// 2 viewing a share, 3 receiving computer sound; the audio kinds are
// shorter. An attached kind hangs from the top edge of its meeting window
// as a child window, keeps its horizontal place as a fraction of that
// window's width, and hides itself after 5 s unless the pointer, a drag,
// the meeting controls or the accessibility setting keep it. It is kept out
// of the screen share. It answers the meeting's shared Touch Bar as its own
// (where the computer has one). cleanUp before release.

#include "frame/loader/KLInvisibleWindow.h"
#include "share/KLFitStatusView.h"

#include "ns/View.h"

#include <memory>

class KXConfSharingMainViewController;
class KLTipWindow;

namespace ns {
class Button;
class Timer;
class TrackingArea;
}

class KLFitStatusWindow : public KLInvisibleWindow {
public:
    // A status window of that kind, placed nowhere yet.
    explicit KLFitStatusWindow(int fitbarType);
    // A viewing status window with that frame (the content size a caller
    // wants to lay out against).
    explicit KLFitStatusWindow(ns::Rect contentRect);
    std::string className() const override { return "KLFitStatusWindow"; }
    bool canBecomeKeyWindow() const override { return true; }
    KLFitStatusView* statusView() const { return attachedStatusView().get(); }
    // The pill's right-hand button (Stop Share while I send; null for the
    // receiving-sound kind). It stays on the window for as long as my share
    // runs, so that whoever I let control my share can always be cut off.
    ns::Button* stopShareButton() const;

    int fitbarType() const { return fitbarType_; }
    // The meeting window it attaches to (held weakly).
    ns::Window* attachedWindow() const;
    void setAttachedWindow(ns::Window* window);
    // It must stay attached to the share window. Setting it centres the
    // window over its meeting window again.
    bool isNeedAttachShareWnd() const { return needAttachShareWnd_; }
    void setNeedAttachShareWnd(bool attach);
    double relativePosition() const { return relativePosition_; }

    // --- Showing as a child of the meeting window -------------------------------------

    bool canShowAsChildWnd() const;
    void showAsChildWnd();
    // Unless forced, stays while the pointer, a drag, remote control, the
    // shown meeting controls or the accessibility setting keep it.
    void hideAsChildWnd(bool force);
    // Becomes the child of that window (null: of none), at its level.
    void attach2Parent(ns::Window* parent);
    bool isStatusWndVisible() const { return isVisible(); }

    // --- Placement and level ------------------------------------------------------

    // Hangs from the parent's top edge at the remembered place, inside it.
    void updatePositionByParentWnd();
    // The width the content needs, kept centred where it was.
    void updateWindowFrame();
    // Remembers the horizontal place against that parent frame.
    void saveLocation(ns::Rect parentFrame);
    // Above the status bar over a full-screen meeting window, else the
    // meeting window's own level.
    void updateWindowLevel();
    // The width the content needs.
    double getWindowWidth() const;

    // --- Questions ------------------------------------------------------------------

    // The received-share controller of the window it attaches to.
    KXConfSharingMainViewController* getCurrentSharingViewController() const;
    bool isViewSharingOnParentWnd() const;
    // Hides and shows together with the meeting toolbar.
    bool isStatusWndSyncWithToolbar() const;
    bool isInRemoteControl() const;
    // The share shown under it is being annotated with the tool window out.
    bool isAnnotatingWithToolWindow() const;

    // --- Auto-hide -------------------------------------------------------------------

    void startTimer();
    void stopTimer();
    bool hasAutoHideTimer() const;
    void handleTimer();

    void mouseDown(ns::Event& event) override;
    void mouseDragged(ns::Event& event) override;
    void mouseUp(ns::Event& event) override;
    // Tab off the last button (Shift-Tab off the first) moves into the
    // share toolbar.
    void keyDown(ns::Event& event) override;

    // --- Passed to the status view ------------------------------------------------
    void updateUI();
    // The mute indicator shows while I joined audio and am muted.
    void updateAudio();
    void updateDockButton();
    void relayout();
    void showRecordingIndicator();
    void hideRecordingIndicator();
    void updateLiveStreamIndicator();
    void receiveEvent(ns::Event& event);
    void tipWindowShouldCloseWithWindow(ns::Window* window);
    void closeAllMenus();
    bool isMenuShowing() const;
    // Becomes key with the first (last) button of the pill focused.
    void makeKeyAndSelectFirstKeyView();
    void makeKeyAndSelectLastKeyView();

    void cleanUp();

    // Another participant started sharing while this window's meeting
    // window shows a share: the window shows, with a tip naming the sharer
    // for 6 s (none in single-stream mode or for an unknown name).
    void showNewViewShareTipByUserId(uint32_t userId);
    void hideNewViewShareTip();
    // The tips that offer the other view mode when a share larger than
    // the screen is shown in full screen (each once per pill).
    void showSwitchToOriginalSizeTip();
    void showSwitchToFitToWindowTip();
    void hideSwitchToOriginalSizeTip();
    void hideSwitchToFitToWindowTip();
    // Following the presenter's pointer in the shown share.
    bool isSupportCursorFollow() const;
    bool isMouseFollowingByAutoScrollingDisabled() const;
    // The user moved the share by hand: following stops (the flag is
    // only ever set here; the view-options menu turns it back).
    void setMouseFollowingByAutoScrollingDisabled(bool disabled);
    void showTipForFollowPresenterPointer();
    // The pill's tip (any of them), while one shows.
    KLTipWindow* newViewShareTip() const;

private:
    void setUpContent();
    ns::Ref<KLFitStatusView> attachedStatusView() const;
    bool keptByState() const;

    int fitbarType_ = 2;
    bool needAttachShareWnd_ = false;
    std::weak_ptr<ns::Object> attachedWindow_;
    ns::Ref<KLFitStatusView> statusView_;
    double relativePosition_ = 0.5;
    bool dragging_ = false;
    ns::Ref<ns::Timer> autoHideTimer_;
};
