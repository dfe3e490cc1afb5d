#pragma once
// KXConfSharingMainViewController: shows another participant's share inside
// a meeting window (one per window: the main window's and the
// second-monitor window's). It builds and owns the received-share view
// tree: the root view (hidden while nothing is shown), a transparent scroll
// view whose document view is the remote-control input surface, and under
// it the render view the core draws the share into; and the remote-control
// manager. It picks the view mode and the scale, sizes the document, keeps
// the core's renderer told which part of the share is visible, starts and
// stops showing a user's share, and answers the recording manager, the
// status window and the renderer's commands.
//
// Created by a meeting window's UI manager; the owner calls cleanUp before
// releasing it. Main thread only.

#include "frame/layout/KXViewController.h"
// Callers take the render view as the ns::View it is.
#include "share/KXConfSharingView.h"

#include "ns/Geometry.h"

#include <cstdint>
#include <optional>

class KLFitBar;
class KLFitStatusWindow;
class KLRemoteControlMgr;
class KXConfSharingContent;
class KXConfSharingScrollView;

namespace ns {
class MutableArray;
class Screen;
class View;
class Window;
}

class KXConfSharingMainViewController : public KXViewController {
public:
    // The identifier of the area's root view.
    static constexpr const char* kSharingViewID = "sharingView";
    // The renderer's report of its backing scale (a number; negative when
    // retina rendering is off), and the request to report it again.
    static constexpr const char* kResetRetinaSupportNotification = "KLCASViewResetReitaSupport";
    static constexpr const char* kUpdateRetinaSupportNotification = "KLUpdateRetinaSupportNotification";
    // The view modes the renderer takes.
    static constexpr int32_t kModeScaled = 0;
    static constexpr int32_t kModeFit = 2;
    static constexpr int32_t kModeVideo = 4;

    // --- Lifecycle ------------------------------------------------------------------
    // Called right after make: creates the remote-control manager.
    void init();
    // init, then the view tree, hidden, inside the parent (when given), and
    // the observers.
    void initWithParentView(ns::View* parent);
    void cleanUp() override;
    void destroyRender();

    // --- Showing a share ---------------------------------------------------------------
    // Shows the last user shown when that user still shares, else the share
    // manager's offer; a user already set on the render view stays.
    void startSharingView();
    // Shows that user's share (nothing when the same user is shown).
    void startSharingViewWithUserId(uint32_t userId);
    // Remembers the shown user as the last one, shows none and hides.
    void stopSharingView();
    // The user whose share is shown; 0 when none.
    uint32_t getShareViewUserId() const;
    uint32_t lastSubscribedUserId() const { return lastSubscribedUserId_; }
    // The first content of a share arrived / its size changed / a sender's
    // status changed.
    virtual void shareContentReceivedWithUserId(uint32_t userId);
    void shareContentSizeChangedWithUserId(uint32_t userId);
    virtual void userSendingShareStatusDidChanged() { updateSharingViewMode(); }

    // --- Layout and window events ----------------------------------------------------------
    // The view and its content take their rectangles and the view mode is
    // applied: at once, or in a meeting event's KXRelayoutBatch once it closes.
    void relayoutUI() override;
    // Outside the main window's full screen, lays out again when the root
    // view's size is not its rectangle's.
    virtual void adjustSharingViewSize(bool fullWindow);
    virtual void updateSharingContentSize();
    void windowDidResize(ns::Size) { relayoutUI(); }
    // The meeting window moved: lays out again while the strip can show.
    virtual void windowDidMove();
    virtual void windowWillMove() {}
    virtual void windowWillResize(ns::Window*, ns::Size) {}
    virtual void windowDidEnterFullScreen();
    virtual void windowWillExitFullScreen();
    // The window shows the share (YES) or the videos (NO): the status bar
    // follows.
    virtual void switch2Sharing(bool share);
    bool isShowingSharing() const { return isShowingSharing_; }
    // Sizes the document view to the scaled share and tells the renderer
    // what is visible.
    void layoutSharingContent();
    // The area's rectangle for its window; none without a view.
    std::optional<ns::Rect> getSharingViewRect() const;
    // The render view's rectangle inside an area rectangle.
    ns::Rect getVideoViewRectInSharingViewRect(ns::Rect rect) const;

    // --- View mode and scale -----------------------------------------------------------------
    // The user's choice of mode (from the status window's menu or the
    // second window's button); kept for the controller's life.
    void onSetShareViewMode1(int32_t mode1, int32_t mode2);
    void updateSharingViewMode();
    int32_t getReceivedShareMode() const { return shareMode_; }
    int32_t getShareViewModeSetting() const;
    bool isMunalSetViewMode() const { return isMunalSetViewMode_; }
    bool isReceiveingVideoShare() const;
    float fKeloInKeloOutFactor() const { return fKeloInKeloOutFactor_; }
    void setFKeloInKeloOutFactor(float factor) { fKeloInKeloOutFactor_ = factor; }
    void setShareViewMode1(int32_t mode1, int32_t mode2);
    // 0 while the main window shows video and nothing needs the share
    // smooth, else 3.
    virtual void updateShareViewFrameRate();
    bool isSupportRetina() const { return isSupportRetina_; }
    float fBackingScaleFactor() const { return fBackingScaleFactor_; }

    // --- Queries ------------------------------------------------------------------------
    ns::Window* getCurrentWindow() const;
    bool isEmbed2AuxWindow() const;
    bool isFullscreen() const;
    void switchFullscreen();
    ns::Screen* getSharedScreen() const;
    bool isReceivedDataLargerThanMyScreen() const;
    // YES when this client holds remote-control privilege over the shown
    // share and receives it.
    bool isInRemoteControllingOther() const;
    // The frame of the window and the part of the share a recording takes;
    // neither is written without a known content size.
    void getRecordingViewRect(ns::Rect& view, ns::Rect& dest) const;
    // A command of the core's renderer: 2 appends the factor, 1 DX DY
    // scrolls while the presenter's pointer is followed; any other shape,
    // and null (nil or not mutable), is ignored.
    void receiveCommand(ns::MutableArray* command);
    // The status window of this window's received-share bar while a share
    // is shown; null otherwise.
    KLFitStatusWindow* getCurrentFitStatusWindow() const;
    void updateAttachOrDetachFitWindow();
    // The meeting controls are toggled: the status window's tips go.
    virtual void hideStatusTips();
    bool shouldAutoScrollByMouseOnEdge() const;
    void showMouseFollowingbyAutoScrollingMenuTip();
    virtual void lockVideo();
    virtual void unlockVideo();
    bool isVideoLocked() const;
    // A double-click on the root view.
    void onDoubleClick();

    // --- The owned views and manager --------------------------------------------------------
    KXConfSharingContent* docView() const { return docView_.get(); }
    KXConfSharingContent* sharingContent() const { return docView_.get(); }
    KXConfSharingScrollView* scrollView() const { return scrollView_.get(); }
    KXConfSharingView* sharingVideo() const { return sharingVideo_.get(); }
    void setSharingVideo(ns::Ref<KXConfSharingView> view) { sharingVideo_ = std::move(view); }
    KLRemoteControlMgr* remoteControlMgr() const { return remoteControlMgr_.get(); }
    void setRemoteControlMgr(ns::Ref<KLRemoteControlMgr> mgr) { remoteControlMgr_ = std::move(mgr); }

private:
    void relayoutUINow();
    KLFitBar* currentFitBar() const;
    bool currentWindowShowsSharing() const;
    bool amIControlling(uint32_t userId) const;
    void onResetRetinaSupport(double value);
    void onBackingPropertiesChanged(ns::Window* window);
    void revealSharingView();
    void startTrackingContentView();
    void stopTrackingContentView();
    void onContentBoundsChanged();
    void showSwitchTipIfLarger();
    uint32_t contentSize() const;

    ns::Ref<KXConfSharingContent> docView_;
    ns::Ref<KXConfSharingScrollView> scrollView_;
    ns::Ref<KXConfSharingView> sharingVideo_;
    ns::Ref<KLRemoteControlMgr> remoteControlMgr_;
    ns::Ref<ns::Object> retinaObserver_;
    ns::Ref<ns::Object> backingObserver_;
    ns::Ref<ns::Object> boundsObserver_;
    bool isMunalSetViewMode_ = false;
    int32_t shareMode_ = kModeScaled;
    bool isSupportRetina_ = false;
    float fBackingScaleFactor_ = 1.0f;
    uint32_t lastSubscribedUserId_ = 0;
    float fKeloInKeloOutFactor_ = 1.0f;
    bool BlockDrawing_ = false;
    bool isShowingSharing_ = false;
};
