#pragma once
// KLMainUIMgr: builds and owns the meeting window and the view controllers
// that live in it, one per meeting, owned by the registry. initUI creates the
// full-screen helper and the window with its regions in a fixed order (the
// window is placed at its first-run frame and kept hidden until the
// conference style shows it); cleanup cleans up and releases every owned
// object in a fixed order. Every event that concerns the whole window (shown
// or hidden, moved, resized, full screen, meeting ready, leaving) passes
// through it and is fanned out to the regions in a fixed order; a region that
// is missing is skipped, and the geometry queries answer the zero rectangle.
//
// Regions built so far: the main video area, the received-share controller,
// the active speaker, the information line, the toolbar and the split view
// beside a share. The gallery, minimal video, quick start, companion view,
// participants panel and side panel come with their own features. Main
// thread only.

#include "ns/Geometry.h"
#include "ns/Object.h"

#include <cstdint>

namespace ns {
class Event;
class Screen;
class View;
class Window;
}

class KLFitBar;
class KLFitStatusWindow;
class KLConfWallViewController;
class KLQuickStartMgr;
class KLSidePanelMgr;
class KLSplitViewOnMainViewController;
class KXHCWindowController;
class KXConfFullscreenWindowMgr;
class KXConfInfoViewController;
class KXConfMainWindow;
class KXConfSharingMainViewController;
class KXConfToolbarController;
class KXConfVideoActiveFrameViewController;
class KXConfVideoMainViewController;

class KLMainUIMgr : public ns::Object {
public:
    // What the window's content area shows (windowContentType).
    static constexpr int kContentNone = 0;
    static constexpr int kContentSilentMode = 1;
    static constexpr int kContentQuickStart = 2;
    static constexpr int kContentActiveVideo = 4;
    static constexpr int kContentWallView = 8;
    static constexpr int kContentSharing = 16;
    // The memory and disk monitor's handler on the shared 1 s timer.
    static constexpr const char* kMonitorTimerName = "kKLTimerMonitorMemoryDisk";
    static constexpr double kMonitorInterval = 20;
    static constexpr const char* kMonitorLogCategory = "KeloUI";

    ~KLMainUIMgr() override;

    // --- Lifecycle -------------------------------------------------------------------

    // The full-screen helper, then the window and its regions.
    void initUI();
    // Builds the meeting window and its regions once (nothing when the
    // window exists), then orders the window out.
    void createConfWindow();
    // Cleans up and releases every owned object, in the fixed order, after
    // removing its handlers from the shared timers.
    virtual void cleanup();
    // The window's first-run frame, then a relayout.
    void setMainWindowFirstRunFrame();
    // Shows (makes key and orders front) or hides (closes) the meeting window
    // with its video locked meanwhile; hiding sets the content type to 0.
    void showMainWindow(bool show);
    // The meeting is ready: the regions learn it in order, then the monitor
    // starts.
    virtual void onConfReady();
    // Leaving starts: the window is hidden.
    virtual void keloMeetingWillLeave();
    // The preview stops before leaving.
    void preLeavingMeeting();
    // Lays the regions out again, in the fixed order.
    virtual void relayoutUI();
    // Outside full screen, the regions that follow the window's size.
    void relayoutForNormalWindowsResized();
    // Every region's video again (flags as forceUpdateAllVideos of the
    // active speaker).
    void forceUpdateAllVideos(uint64_t reason);
    void destroyAllRenders();
    void updateMainWindowContent();
    // The split view's panes were resized: the regions in them follow.
    void onSplitViewDidResizeSubviews();
    // The active speaker becomes the content (type 4) and starts.
    void showTypeActiveVideo();

    // --- Owned objects ----------------------------------------------------------------

    KXConfMainWindow* confWindow() const { return confWindow_.get(); }
    KXConfFullscreenWindowMgr* fullscreenMgr() const { return fullscreenMgr_.get(); }
    KXConfVideoMainViewController* mainViewController() const { return mainViewController_.get(); }
    KXConfVideoActiveFrameViewController* activeVideoController() const { return activeVideoController_.get(); }
    KLSplitViewOnMainViewController* sharingVideoSplitViewController() const
    {
        return sharingVideoSplitViewController_.get();
    }
    // The split view's video pane, or null.
    ns::View* splitVideoPane() const;

    // The received-share area of the meeting window, or null.
    KXConfSharingMainViewController* sharingViewController() const { return sharingViewController_.get(); }
    void setSharingViewController(ns::Ref<KXConfSharingMainViewController> controller)
    {
        sharingViewController_ = std::move(controller);
    }
    KXConfToolbarController* toolbarController() const { return toolbarController_.get(); }
    void setToolbarController(ns::Ref<KXConfToolbarController> controller);
    KXConfInfoViewController* confInfoViewController() const { return confInfoViewController_.get(); }
    void setConfInfoViewController(ns::Ref<KXConfInfoViewController> controller);

    // --- Showing and locking the window's video ------------------------------------------

    void lockMainVideo();
    void unlockMainVideo();
    // lockMainVideo, then the main view hides / the main view shows, then
    // unlockMainVideo.
    void lockFullscreenVideo();
    void unlockFullscreenVideo();
    // NO in minimal video, when the registry may not show the window or while
    // I send a share; else whether the window is visible or miniaturised.
    bool isAble2BringMainWindowFront() const;
    void bringWindowToFront();

    // --- Window events ------------------------------------------------------------------

    void toggleFullScreen();
    // Leaves full screen when in it.
    void exitFullScreen();
    void windowWillEnterFullScreen();
    void windowDidEnterFullScreen();
    void windowWillExitFullScreen() {}
    void windowDidExitFullScreen();
    void windowWillMove();
    // After a move the window is enlarged in place (top edge kept) to the
    // layout manager's minimum size when smaller, and the resize fan-out
    // runs instead of the move's.
    void windowDidMove();
    void windowWillResize(ns::Size size);
    void windowDidResize();
    // The window goes to the Dock at the normal level, and comes back at its
    // own.
    void windowWillMiniaturize();
    void windowDidDeminiaturize();
    // Moved to another screen in full screen: the toolbar lays out again.
    void windowScreenDidChanged();
    // The screen's resolution changed while the window is in its own full
    // screen: the window takes the new screen size.
    void screenResolutionDidChanged();

    // --- Share bars of the meeting window (null when not registered) ----------------

    // The received-share bar's status window.
    KLFitStatusWindow* fitWindow() const;
    KLFitBar* receiveShareFitBar() const;
    KLFitBar* receiveAudioFitBar() const;
    KLFitBar* sendingFitBar() const;

    // --- Geometry (zero when the region is missing) ---------------------------------------

    ns::Rect getWindowRect() const;
    ns::Rect getMainViewCurrentRect() const;
    ns::Rect getActiveViewCurrentRect() const;
    ns::Ref<ns::Screen> getWindowScreen() const;
    bool isWindowVisible() const;
    // Entries of the gallery; 0 while there is no gallery.
    uint64_t getWallViewAttendeesCount() const { return 0; }

    // --- The memory and disk monitor -------------------------------------------------------

    void startMonitorSystem();
    // One run of the monitor: a log line when the disk has less than 1 GB
    // free or the process uses more than 1000 MB.
    void monitorMemoryDisk();
    static int64_t getMemoryUsedInBytes();
    static int64_t getMemoryUsedInMegaBytes() { return getMemoryUsedInBytes() / 1048576; }
    // The monitor's decision, for given figures (GB free, GB total, MB used).
    static bool shouldLogMemoryDisk(float freeGB, int64_t usedMB) { return freeGB < 1.0f || usedMB > 1000; }

    // --- Mode of the meeting window -----------------------------------------

    bool isFullScreen() const { return isFullScreen_; }
    void setIsFullScreen(bool fullScreen) { isFullScreen_ = fullScreen; }
    // 0 once the window was hidden.
    int windowContentType() const { return windowContentType_; }
    void setWindowContentType(int type) { windowContentType_ = type; }
    bool isWindowShowingNone() const { return windowContentType_ == kContentNone; }
    bool isWindowShowSilentMode() const { return windowContentType_ == kContentSilentMode; }
    bool isWindowShowQuickStart() const { return windowContentType_ == kContentQuickStart; }
    bool isWindowShowingActiveVideo() const { return windowContentType_ == kContentActiveVideo; }
    bool isWindowShowingWallView() const { return windowContentType_ == kContentWallView; }
    // Videos shown (speaker or gallery) rather than a received share alone.
    bool isWindowShowingVideo() const { return isWindowShowingVideo_; }
    void setIsWindowShowingVideo(bool showing) { isWindowShowingVideo_ = showing; }
    // A received share is shown (the flag, not the content type).
    bool isWindowShowingSharing() const { return isWindowShowingSharing_; }
    bool isRecievingSharing() const { return isWindowShowingSharing_; }
    void setIsWindowShowingSharing(bool showing) { isWindowShowingSharing_ = showing; }
    bool isWallViewMode() const { return isWallViewMode_; }
    void setIsWallViewMode(bool wall) { isWallViewMode_ = wall; }
    bool isMinimalVideoMode() const { return isMinimalVideoMode_; }
    void setIsMinimalVideoMode(bool minimal) { isMinimalVideoMode_ = minimal; }
    // The user keeps the meeting window above other windows.
    bool isFloatOnTop() const { return isFloatOnTop_; }
    void setIsFloatOnTop(bool onTop) { isFloatOnTop_ = onTop; }
    // A received share is shown beside the videos.
    virtual bool isShowSharingWithSplitView() const;
    // The side panel beside the main view and its present width; hidden
    // until the side panel is built.
    bool shouldShowSidePanel() const { return showSidePanel_; }
    bool isSidePanelShow() const { return showSidePanel_; }
    double getSidePanelWidth() const { return sidePanelWidth_; }
    void setSidePanel(bool shown, double width)
    {
        showSidePanel_ = shown;
        sidePanelWidth_ = width;
    }

    // --- Regions the participant events reach (null until built) ---------------------------

    KXHCWindowController* plistMgr() const { return plistMgr_.get(); }
    void setPlistMgr(ns::Ref<KXHCWindowController> mgr) { plistMgr_ = std::move(mgr); }
    KLConfWallViewController* wallViewController() const { return wallViewController_.get(); }
    void setWallViewController(ns::Ref<KLConfWallViewController> controller)
    {
        wallViewController_ = std::move(controller);
    }
    KLSidePanelMgr* sidePanelMgr() const { return sidePanelMgr_.get(); }
    void setSidePanelMgr(ns::Ref<KLSidePanelMgr> mgr) { sidePanelMgr_ = std::move(mgr); }
    KLQuickStartMgr* quickStartMgr() const { return quickStartMgr_.get(); }
    void setQuickStartMgr(ns::Ref<KLQuickStartMgr> mgr) { quickStartMgr_ = std::move(mgr); }
    // A view-only attendee's video and sharing layouts follow the host's.
    virtual void updateAttendeeVideoLayoutMode(int) {}
    virtual void updateAttendeeSharingViewLayoutMode() {}
    // Settings changed in the main-window module.
    virtual void switchSplitViewFromMenu() {}
    virtual void relayoutUIForAlwaysShowToolBar() {}
    // The host's sharing layout reaches the attendees.
    virtual void sendSharingLayoutModeToAttendee() {}

    // Mouse monitors: a mouse event anywhere (the side panel's divider drag
    // and the auto-hiding controls come with their features).
    virtual void receiveEvent(ns::Event&) {}
    // Esc leaves minimal video (the minimal-video window comes with its mode).
    virtual void exitMinimalViewMode() { setIsMinimalVideoMode(false); }

private:
    void createMainViewController();
    void createActiveVideoController(ns::View* parent);
    void createSharingVideoSplitViewController(ns::View* parent);
    ns::View* mainView() const;

    ns::Ref<KXConfFullscreenWindowMgr> fullscreenMgr_;
    ns::Ref<KXConfMainWindow> confWindow_;
    ns::Ref<KXConfVideoMainViewController> mainViewController_;
    ns::Ref<KXConfSharingMainViewController> sharingViewController_;
    ns::Ref<KXConfVideoActiveFrameViewController> activeVideoController_;
    ns::Ref<KXConfInfoViewController> confInfoViewController_;
    ns::Ref<KXConfToolbarController> toolbarController_;
    ns::Ref<KLSplitViewOnMainViewController> sharingVideoSplitViewController_;
    ns::Ref<KXHCWindowController> plistMgr_;
    ns::Ref<KLConfWallViewController> wallViewController_;
    ns::Ref<KLSidePanelMgr> sidePanelMgr_;
    ns::Ref<KLQuickStartMgr> quickStartMgr_;
    int windowContentType_ = kContentNone;
    bool isFullScreen_ = false;
    bool isWindowShowingVideo_ = true;
    bool isWindowShowingSharing_ = false;
    bool isWallViewMode_ = false;
    bool isMinimalVideoMode_ = false;
    bool isFloatOnTop_ = false;
    bool showSidePanel_ = false;
    double sidePanelWidth_ = 0;
};
