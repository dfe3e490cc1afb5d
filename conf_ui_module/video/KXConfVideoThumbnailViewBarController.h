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
    // Registry video updates: one participant's video changed (the strip's
    // videos follow with the strip).
    virtual void updateVideoWithId(uint32_t, int) {}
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
    // The meeting window's moves and resizes, from its delegate.
    virtual void windowWillMove() {}
    virtual void windowDidMove() {}
    virtual void windowWillResize(ns::Window*, ns::Size) {}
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

    // --- Sharing layouts (the strip's own share forms come with the strip) -----
    // The window shows a share (share) while I send one or not (sending).
    virtual void switch2Sharing(bool, bool) {}
    virtual void onSharingStopped(bool) {}
    // The window shows the videos instead of a received share.
    virtual void onSwitchShowVideoWhenSharing(bool) {}
    // The videos sit beside a share in the split view.
    virtual void onSwitchIsShowedWithSplitView(bool) {}
    // Video switched on or off in a share-only meeting.
    virtual void onSharingOnlyVideoUpdated() {}
    // The strip shows as a list: embedded in a meeting window (the floating
    // form comes with the floating videos).
    bool isListLayout() const { return isEmbed2MainWnd() || isEmbed2AuxWnd(); }
    // --- View modes of the meeting window ------------------------------------------
    // The strip starts or stops showing its videos (speaker view only).
    virtual void startShowingVideoList();
    virtual void stopShowingVideoList();
    // The gallery was entered (YES) or left: leaving refreshes the users first.
    virtual void onSwitch2WallView(bool wall);
    virtual void forceUpdateAllVideos(uint64_t reason);
    virtual void destroyAllRenders();

private:
    bool isEmbeddedIn(ns::Window* window) const;

    ns::Ref<KXUserListVideosMgr> videosMgr_;
    ns::Size currentSingleVideoSize_;
    ns::Rect lastVideoRect_;
};
