#pragma once
// KLAuxUIMgr: the manager of the second-monitor meeting window, owned by the
// registry in dual-monitor mode. So far it keeps the window's received-share
// view controller and the flags other parts read; the window and its views
// are not built yet.

#include "ns/Object.h"

namespace ns {
class Window;
}

class KXConfSharingMainViewController;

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

    // The second-monitor window, or null (the thumbnail strip may live in it).
    ns::Window* confWindow() const { return confWindow_.get(); }
    void setConfWindow(ns::Ref<ns::Window> window) { confWindow_ = std::move(window); }


    // --- Lifecycle the registry calls ----------------------------------------------

    virtual void initUI() {}
    virtual void onConfReady() {}
    virtual void cleanup() {}
    // The second window draws no video of its own yet.
    virtual void destroyAllRenders() {}

private:
    ns::Ref<KXConfSharingMainViewController> viewSharingController_;
    ns::Ref<ns::Window> confWindow_;
    bool isFullScreen_ = false;
    bool isShowingWallVideoWhenSendingSharing_ = false;
};
