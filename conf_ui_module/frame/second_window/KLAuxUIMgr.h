#pragma once
// KLAuxUIMgr: the manager of the second-monitor meeting window, owned by the
// registry in dual-monitor mode. So far it keeps the window's received-share
// view controller and the flags other parts read; the window and its views
// are not built yet.

#include "ns/Object.h"

class KXConfSharingMainViewController;
class KXConfVideoActiveFrameViewController;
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


    // --- What the meeting's event hub reaches in the second window (null until built) ---
    KXConfVideoActiveFrameViewController* activeVideoController() const { return activeVideoController_.get(); }
    void setActiveVideoController(ns::Ref<KXConfVideoActiveFrameViewController> controller);
    KXConfVideoMainViewController* mainViewController() const { return mainViewController_.get(); }
    void setMainViewController(ns::Ref<KXConfVideoMainViewController> controller);
    // The second window shows the active speaker; NO until it shows videos.
    virtual bool isWindowShowingActiveVideo() const { return false; }
    // While I send a share, the second window switches to the active speaker.
    virtual void updateVideos2ActiveVideoInSendingSharing() {}
    virtual void toggleFullScreen() {}
    virtual void screenResolutionDidChanged() {}

    // --- Lifecycle the registry calls ----------------------------------------------

    virtual void initUI() {}
    virtual void onConfReady() {}
    virtual void cleanup() {}
    // The second window draws no video of its own yet.
    virtual void destroyAllRenders() {}

private:
    ns::Ref<KXConfSharingMainViewController> viewSharingController_;
    ns::Ref<KXConfVideoActiveFrameViewController> activeVideoController_;
    ns::Ref<KXConfVideoMainViewController> mainViewController_;
    bool isFullScreen_ = false;
    bool isShowingWallVideoWhenSendingSharing_ = false;
};
