#pragma once
// KXConfVideoThumbnailViewBarController: the controller of the thumbnail
// strip, created by the registry and reached as its thumbnailController.
// init makes its video user-list manager, whose strip view is the
// controller's view, and the controller passes the strip's commands to it.
// It answers the strip's base sizes and where its strip view is (embedded in
// the meeting window, in the second window, or in no window) with the
// strip's present geometry, and takes the window events the registry
// forwards. The owner calls cleanUp before releasing it.

#include "frame/layout/KXViewController.h"

namespace ns {
class View;
class Window;
}

class KXUserListVideosMgr;
#include <cstdint>

class KXConfVideoThumbnailViewBarController : public KXViewController {
public:
    ~KXConfVideoThumbnailViewBarController() override;

    // --- Lifecycle -------------------------------------------------------------------

    // Makes the video user-list manager and its strip (createMgr).
    void init();
    void createMgr();
    // Cleans up and releases the manager, takes the strip view out of its
    // superview, then the base clean-up.
    void cleanUp() override;
    KXUserListVideosMgr* videosMgr() const { return videosMgr_.get(); }
    // The manager lays the strip out again.
    void relayoutUI() override;

    // --- Commands passed to the manager ------------------------------------------------

    // Also when my own video was hidden or shown.
    virtual void updateVideoUsers();
    void toggleNoVideoUsers();
    void cleanSelectedUser();
    void cancelPinnedVideo();

    // The floating video panel's base size, and its large (vertical) size.
    static ns::Size getBaseViewSize() { return ns::Size(880, 110); }
    static ns::Size getBaseViewSizeLarge() { return ns::Size(244, 602); }

    // --- Where the strip is --------------------------------------------------------

    // YES when the strip view exists, has a frame, is not hidden and is in
    // the meeting window.
    bool isEmbed2MainWnd() const;
    // The same test against the second-monitor window.
    bool isEmbed2AuxWnd() const;
    // The strip view is not hidden and in the meeting window (whatever its
    // frame).
    bool isThumbVideoOnMainWindow() const;
    ns::View* getUserListView() const { return view(); }

    // --- Present geometry ------------------------------------------------------------

    // The size one strip video has now; set by the strip as it lays out.
    ns::Size getThumbViewCurrentSingleVideoSize() const { return currentSingleVideoSize_; }
    void setThumbViewCurrentSingleVideoSize(ns::Size size) { currentSingleVideoSize_ = size; }
    // The strip view's frame; zero without one.
    ns::Rect getThumbViewCurrentRect() const;
    // The strip's last video (in the strip view's coordinates, set by the
    // strip) in the coordinates of the strip view's superview; zero when
    // the strip is in no view.
    ns::Rect getLastVideoRectInContentView() const;
    void setLastVideoRect(ns::Rect rect) { lastVideoRect_ = rect; }

    // --- Participant events ------------------------------------------------------

    virtual void updateKubiStatusWithUserId(uint32_t) {}
    virtual void lowerAllUsersHand() {}

    // --- Events the registry forwards -------------------------------------------

    virtual void windowDidEnterFullScreen() {}
    virtual void windowDidExitFullScreen() {}
    virtual void windowDidResize() {}
    virtual void onConfReady() {}
    virtual void onSwitchMeeting2ShareOnly(bool) {}
    // Does nothing: the strip needs nothing of a locked video's end.
    void userVideoUnlockedById(int) {}

    // --- What the video manager asks of the strip ------------------------------

    // Projector mode changed: the floating videos follow.
    virtual void onSwitchProjectorMode() {}
    // The active speaker changed: the floating single video follows.
    virtual void updateFloatVideoUser() {}
    // The event hub: the active speaker changed (the strip marks the
    // speaker).
    virtual void activeSpeakerChanged();
    // The thumbnail list was shown or hidden in the main view.
    virtual void updateVideoListStatus() {}

private:
    bool isEmbeddedIn(ns::Window* window) const;

    ns::Ref<KXUserListVideosMgr> videosMgr_;
    ns::Size currentSingleVideoSize_;
    ns::Rect lastVideoRect_;
};
