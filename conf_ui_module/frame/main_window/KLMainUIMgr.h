#pragma once
// KLMainUIMgr: the manager of the meeting window and its view controllers,
// one per meeting, owned by the registry. So far it holds the received-share
// view controller that other parts ask about, the toolbar and information
// line controllers the core's callbacks reach and the window's mode flags;
// the window and the mode changes that set the flags are not built yet.

#include "ns/Object.h"

class KXConfInfoViewController;
class KXConfSharingMainViewController;
class KXConfToolbarController;

class KLMainUIMgr : public ns::Object {
public:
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
    // A received share is shown beside the videos; NO until the split view
    // is built.
    virtual bool isShowSharingWithSplitView() const;

private:
    ns::Ref<KXConfSharingMainViewController> sharingViewController_;
    ns::Ref<KXConfToolbarController> toolbarController_;
    ns::Ref<KXConfInfoViewController> confInfoViewController_;
    bool isFullScreen_ = false;
    bool isWindowShowingVideo_ = true;
    bool isWallViewMode_ = false;
    bool isMinimalVideoMode_ = false;
};
