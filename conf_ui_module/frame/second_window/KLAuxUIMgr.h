#pragma once
// KLAuxUIMgr: the manager of the second-monitor meeting window, owned by the
// registry in dual-monitor mode. So far it keeps the window's received-share
// view controller and the flags other parts read; the window and its views
// are not built yet.

#include "ns/Object.h"

#include <cstdint>

class KLConfWallViewController;
namespace ns {
class Window;
}

class KXConfSharingMainViewController;
class KXConfVideoActiveFrameViewController;

namespace ns {
class Window;
}
class KXConfVideoMainViewController;

class KLAuxUIMgr : public ns::Object {
public:
    // The received-share area of the second window, or null.
    KXConfSharingMainViewController* viewSharingController() const { return viewSharingController_.get(); }
    void setViewSharingController(ns::Ref<KXConfSharingMainViewController> controller);

    // The second window is in full screen; NO after creation.
    bool isFullScreen() const { return isFullScreen_; }
    void setIsFullScreen(bool fullScreen) { isFullScreen_ = fullScreen; }
    // The second window shows the gallery while I send a share.
    bool isInWallVideo4SendingSharing() const { return isShowingWallVideoWhenSendingSharing_; }
    void setIsShowingWallVideoWhenSendingSharing(bool showing) { isShowingWallVideoWhenSendingSharing_ = showing; }

    // The second window; null until it is built.
    ns::Window* auxWindow() const { return auxWindow_.get(); }
    void setAuxWindow(ns::Ref<ns::Window> window) { auxWindow_ = std::move(window); }
    // Video updates: the second window's active speaker and gallery (null
    // until its views are built).
    KXConfVideoActiveFrameViewController* activeVideoController() const { return activeVideoController_.get(); }
    void setActiveVideoController(ns::Ref<KXConfVideoActiveFrameViewController> controller)
    {
        activeVideoController_ = std::move(controller);
    }
    KLConfWallViewController* wallViewController() const { return wallViewController_.get(); }
    void setWallViewController(ns::Ref<KLConfWallViewController> controller)
    {
        wallViewController_ = std::move(controller);
    }
    // --- What the meeting's event hub reaches in the second window (null until built) ---
    KXConfVideoMainViewController* mainViewController() const { return mainViewController_.get(); }
    void setMainViewController(ns::Ref<KXConfVideoMainViewController> controller);
    // The second window shows the active speaker; NO until it shows videos.
    virtual bool isWindowShowingActiveVideo() const { return false; }
    // While I send a share, the second window switches to the active speaker.
    virtual void updateVideos2ActiveVideoInSendingSharing() {}
    virtual void screenResolutionDidChanged() {}

    // --- Lifecycle the registry calls ----------------------------------------------

    virtual void initUI() {}
    virtual void onConfReady() {}
    virtual void cleanup() {}
    // The second window draws no video of its own yet.
    virtual void destroyAllRenders() {}

    // --- Sharing on the second window (its views come with the window) ------------
    virtual void switchWindowVideo2Sharing(bool share) { isShowingSharing_ = share; }
    bool isShowingSharing() const { return isShowingSharing_; }
    // The second window's speaker shows my sending share.
    virtual bool isCurrentActiveVideoInSendingSharing() const { return false; }
    virtual void relayoutUI() {}
    virtual void updateAuxViewMode() {}
    // Its received-share area shows that user's share.
    virtual void startReceivingShareWithUserId(uint32_t userId);

    // --- View modes the dual display strategy passes on (each is written to the
    // log under "KLAuxUIMgr" until the second window is built) ---------------------
    virtual void toggleFullScreen();
    virtual void switchMinimalVideoAction();
    virtual void switch2SilentModeAction(bool silent);
    virtual void onConfUserUpdated();
    virtual void forceUpdateAllVideos(uint64_t reason);
    virtual void onSwitch2VideoCompanionMode(bool on);
    virtual void resetTopic();
    // The second window is on screen; NO until it is built.
    virtual bool isWindowVisible() const { return false; }

    // --- What the content view's buttons ask (KLAuxUIMgrContentView.cpp) ---------------
    // The window can take the system's full screen (full-screen primary).
    bool enableEnterFullScreen() const;
    // While I send a share without the meeting's own windows, no share is
    // shown or received here and another participant sends video.
    bool shouldEnterWallVideoInSendingSharing() const;
    // The gallery button: gallery and active speaker alternate while I send.
    void switchWallViewMode();

private:
    ns::Ref<KXConfSharingMainViewController> viewSharingController_;
    ns::Ref<ns::Window> auxWindow_;
    bool isShowingSharing_ = false;
    ns::Ref<KXConfVideoActiveFrameViewController> activeVideoController_;
    ns::Ref<KLConfWallViewController> wallViewController_;
    ns::Ref<KXConfVideoMainViewController> mainViewController_;
    bool isFullScreen_ = false;
    bool isShowingWallVideoWhenSendingSharing_ = false;
};
