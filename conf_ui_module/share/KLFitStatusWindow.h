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

#include "ns/View.h"

#include <memory>

class KXConfSharingMainViewController;
class KLTipWindow;

namespace ns {
class Button;
class Timer;
class TrackingArea;
}

// The status window's content: the share's status and its view-options
// menu. Least form: the menu is not built yet, so it never shows.
class KLFitStatusView : public ns::View {
public:
    using ns::View::View;
    std::string className() const override { return "KLFitStatusView"; }
    bool isMenuShowing() const { return false; }
    void closeMoreMenu() {}

    // Least form: the texts, indicators, clock and dock button are not
    // built yet, so these refreshes change nothing on screen.
    void updateUI() {}
    void relayout() {}
    void updateDockButton() {}
    void updateTimeClockStatus() {}
    void showRecordingIndicator() {}
    void hideRecordingIndicator() {}
    void updateLiveIndicator() {}
    void receiveEvent(ns::Event&) {}
    void tipWindowShouldCloseWithWindow(ns::Window*) {}

    // In the sending bar the pointer coming onto the pill (away from its
    // right-hand button) brings the share toolbar in, and leaving it lets
    // the toolbar go after the delay.
    void updateTrackingAreas() override;
    void mouseEntered(ns::Event& event) override;
    void mouseExited(ns::Event& event) override;

private:
    ns::Ref<ns::TrackingArea> sendingTrackingArea_;
};

class KLFitStatusWindow : public KLInvisibleWindow {
public:
    // A status window of that kind, placed nowhere yet.
    explicit KLFitStatusWindow(int fitbarType);
    // A viewing status window with that frame (the content size a caller
    // wants to lay out against).
    explicit KLFitStatusWindow(ns::Rect contentRect);
    std::string className() const override { return "KLFitStatusWindow"; }
    bool canBecomeKeyWindow() const override { return true; }
    KLFitStatusView* statusView() const { return statusView_.get(); }
    // The sending kind's Stop Share button (null for the other kinds). It
    // stays on the window for as long as my share runs, so that whoever I
    // let control my share can always be cut off.
    ns::Button* stopShareButton() const { return stopShareButton_.get(); }
    // Stop Share: the share manager's stop of my share.
    void onStopShareButtonClicked();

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
    // The width the content needs. Least form: the content is not built yet,
    // so the width it was made with.
    double getWindowWidth() const { return frame().size.width; }

    // --- Questions ------------------------------------------------------------------

    // The received-share controller of the window it attaches to.
    KXConfSharingMainViewController* getCurrentSharingViewController() const;
    bool isViewSharingOnParentWnd() const;
    // Hides and shows together with the meeting toolbar.
    bool isStatusWndSyncWithToolbar() const;
    bool isInRemoteControl() const;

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
    // The mute indicator follows my audio. Least form: the indicator is not
    // built yet, so nothing shows.
    void updateAudio() {}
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
    // the screen is shown in full screen. Least form: the view-options
    // tips are not built, so none is shown and none is there to hide.
    void showSwitchToOriginalSizeTip() {}
    void showSwitchToFitToWindowTip() {}
    void hideSwitchToOriginalSizeTip() {}
    void hideSwitchToFitToWindowTip() {}
    // Following the presenter's pointer. Least form: the status window
    // offers no pointer following yet, so it is never supported.
    bool isSupportCursorFollow() const { return false; }
    bool isMouseFollowingByAutoScrollingDisabled() const { return mouseFollowingDisabled_; }
    void setMouseFollowingByAutoScrollingDisabled(bool disabled) { mouseFollowingDisabled_ = disabled; }
    void showTipForFollowPresenterPointer() {}
    KLTipWindow* newViewShareTip() const { return newViewShareTip_.get(); }

private:
    void setUpContent();
    void addStopShareButton();
    bool keptByState() const;

    int fitbarType_ = 2;
    bool needAttachShareWnd_ = false;
    std::weak_ptr<ns::Object> attachedWindow_;
    ns::Ref<KLFitStatusView> statusView_;
    ns::Ref<ns::Button> stopShareButton_;
    double relativePosition_ = 0.5;
    bool dragging_ = false;
    ns::Ref<ns::Timer> autoHideTimer_;
    ns::Ref<KLTipWindow> newViewShareTip_;
    bool mouseFollowingDisabled_ = false;
};
