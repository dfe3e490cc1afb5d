#pragma once
// KLAuxUIMgr: the manager of the second-monitor meeting window, owned by the
// registry in dual-monitor mode. So far it keeps the window's received-share
// view controller and the flags other parts read; the window and its views
// are not built yet.

#include "ns/Object.h"

class KLConfWallViewController;
class KXConfSharingMainViewController;
class KXConfVideoActiveFrameViewController;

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

    // --- Lifecycle the registry calls ----------------------------------------------

    virtual void initUI() {}
    virtual void onConfReady() {}
    virtual void cleanup() {}
    // The second window draws no video of its own yet.
    virtual void destroyAllRenders() {}

private:
    ns::Ref<KXConfSharingMainViewController> viewSharingController_;
    ns::Ref<KXConfVideoActiveFrameViewController> activeVideoController_;
    ns::Ref<KLConfWallViewController> wallViewController_;
    bool isFullScreen_ = false;
    bool isShowingWallVideoWhenSendingSharing_ = false;
};
