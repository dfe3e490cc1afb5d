#pragma once
// KLMainUIMgr: the manager of the meeting window and its view controllers,
// one per meeting, owned by the registry. initUI creates the full-screen
// helper and the meeting window (placed at its first-run frame and kept
// hidden until the conference style shows it); cleanup tears the window down.
// It keeps the window's mode flags that other parts read: full screen is
// set from the window's own full-screen events. The view controllers inside
// the window and the mode changes beyond full screen are not built yet.

#include "ns/Geometry.h"
#include "ns/Object.h"

class KXConfFullscreenWindowMgr;
class KXConfInfoViewController;
class KXConfMainWindow;
class KXConfSharingMainViewController;
class KXConfToolbarController;

class KLMainUIMgr : public ns::Object {
public:
    ~KLMainUIMgr() override;

    // --- Lifecycle -------------------------------------------------------------------

    // The full-screen helper, then the window.
    void initUI();
    // Builds the meeting window once: created, placed at its first-run frame,
    // ordered out.
    void createConfWindow();
    // Tears the window and the helper down, in that order.
    virtual void cleanup();
    // Shows (makes key and orders front) or hides (closes) the meeting window.
    void showMainWindow(bool show);
    // The meeting window learns the meeting is ready.
    virtual void onConfReady();
    // Leaving starts: the window is hidden.
    virtual void keloMeetingWillLeave();
    // Lays the regions out again; the regions come with their controllers.
    virtual void relayoutUI() {}

    KXConfMainWindow* confWindow() const { return confWindow_.get(); }
    KXConfFullscreenWindowMgr* fullscreenMgr() const { return fullscreenMgr_.get(); }
    // 0 once the window was hidden.
    int windowContentType() const { return windowContentType_; }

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

    // --- Window events ------------------------------------------------------------------

    void toggleFullScreen();
    // Leaves full screen when in it.
    void exitFullScreen();
    void windowWillEnterFullScreen();
    void windowDidEnterFullScreen();
    void windowWillExitFullScreen() {}
    void windowDidExitFullScreen();
    // After a move the window is enlarged in place (top edge kept) to the
    // layout manager's minimum size when smaller.
    void windowDidMove();
    void windowDidResize() { relayoutUI(); }

    // --- Mode of the meeting window -----------------------------------------

    bool isFullScreen() const { return isFullScreen_; }
    void setIsFullScreen(bool fullScreen) { isFullScreen_ = fullScreen; }
    // Videos shown (speaker or gallery) rather than a received share alone.
    bool isWindowShowingVideo() const { return isWindowShowingVideo_; }
    void setIsWindowShowingVideo(bool showing) { isWindowShowingVideo_ = showing; }
    bool isWallViewMode() const { return isWallViewMode_; }
    void setIsWallViewMode(bool wall) { isWallViewMode_ = wall; }
    bool isMinimalVideoMode() const { return isMinimalVideoMode_; }
    void setIsMinimalVideoMode(bool minimal) { isMinimalVideoMode_ = minimal; }
    // The user keeps the meeting window above other windows.
    bool isFloatOnTop() const { return isFloatOnTop_; }
    void setIsFloatOnTop(bool onTop) { isFloatOnTop_ = onTop; }
    // A received share is shown beside the videos; NO until the split view
    // is built.
    virtual bool isShowSharingWithSplitView() const;
    // The side panel beside the main view and its present width; hidden
    // until the side panel is built.
    bool shouldShowSidePanel() const { return showSidePanel_; }
    double getSidePanelWidth() const { return sidePanelWidth_; }
    void setSidePanel(bool shown, double width)
    {
        showSidePanel_ = shown;
        sidePanelWidth_ = width;
    }

private:
    ns::Ref<KXConfFullscreenWindowMgr> fullscreenMgr_;
    ns::Ref<KXConfMainWindow> confWindow_;
    ns::Ref<KXConfSharingMainViewController> sharingViewController_;
    ns::Ref<KXConfToolbarController> toolbarController_;
    ns::Ref<KXConfInfoViewController> confInfoViewController_;
    int windowContentType_ = 0;
    bool isFullScreen_ = false;
    bool isWindowShowingVideo_ = true;
    bool isWallViewMode_ = false;
    bool isMinimalVideoMode_ = false;
    bool isFloatOnTop_ = false;
    bool showSidePanel_ = false;
    double sidePanelWidth_ = 0;
};
