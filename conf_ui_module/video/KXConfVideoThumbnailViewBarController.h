#pragma once
// KXConfVideoThumbnailViewBarController: the controller of the thumbnail
// strip, created by the registry and reached as its thumbnailController:
// the one object through which the meeting module drives the strip of
// participant videos. init makes its video user-list manager, whose strip
// view (a KXFloatVideoPanel) is the controller's view and goes into the
// meeting window's main view below the active speaker; the controller
// passes the strip's commands on to the manager (or to its floating video
// manager), answers where the strip is (embedded in the meeting window, in
// the second window, or floating) and gives the layout manager the strip's
// base sizes. The owner calls cleanUp before releasing it.

#include "frame/layout/KXViewController.h"
#include "recording/KLRecordBlockInfo.h"
#include "video/KLFloatingVideoShareOnlyProtocol.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace ns {
class View;
class Window;
}

class KXConfVideoMainViewController;
class KXUserListVideosMgr;

class KXConfVideoThumbnailViewBarController : public KXViewController, public KLFloatingVideoShareOnlyProtocol {
public:
    ~KXConfVideoThumbnailViewBarController() override;

    // --- Lifecycle and layout ------------------------------------------------------------

    // Makes the video user-list manager and its strip (createMgr).
    void init();
    void createMgr();
    // Cleans up and releases the manager, takes the strip view out of its
    // superview, then the base clean-up.
    void cleanUp() override;
    KXUserListVideosMgr* videosMgr() const { return videosMgr_.get(); }
    // The main UI manager's main view controller.
    static KXConfVideoMainViewController* getMainViewController();
    // The manager lays the strip out again.
    void relayoutUI() override;
    // The strip takes its window's strip rectangle again.
    void onChangeConfWindowSize();

    // --- Sizes ------------------------------------------------------------------------

    // The floating video panel's base size, and its large (vertical) size.
    static ns::Size getBaseViewSize();
    static ns::Size getBaseViewSizeLarge();

    // --- Where the strip is ---------------------------------------------------------

    // YES when the strip view exists, has a frame, is not hidden and is in
    // the meeting window.
    bool isEmbed2MainWnd() const;
    // The same test against the second-monitor window.
    bool isEmbed2AuxWnd() const;
    bool isUserListFloating() const;
    // The floating video manager's display type (3: the list).
    int getFloatingShowType() const;
    // Embedded in either window, or floating as a list.
    bool isListLayout() const;
    // The strip view is not hidden and in the meeting window (whatever its
    // frame).
    bool isThumbVideoOnMainWindow() const;
    ns::View* getUserListView() const { return view(); }

    // --- Present geometry ------------------------------------------------------------

    // The size one strip video has now; zero with none.
    ns::Size getThumbViewCurrentSingleVideoSize() const;
    // The strip view's frame; zero without one.
    ns::Rect getThumbViewCurrentRect() const;
    // The strip's last video in the coordinates of the strip view's
    // superview; zero when the strip is in no view.
    ns::Rect getLastVideoRectInContentView() const;

    // --- Commands passed to the manager ------------------------------------------------

    virtual void switch2Sharing(bool sharing, bool sending);
    // Also when my own video was hidden or shown.
    virtual void updateVideoUsers();
    // updateVideoUsers where the users are out of date (the manager's
    // refreshVideoUsers).
    virtual void refreshVideoUsers();
    virtual void toggleNoVideoUsers();
    virtual void cleanSelectedUser();
    // The active speaker changed: the floating single video follows.
    virtual void updateFloatVideoUser();
    virtual void updateFloatingSpeakerName();
    virtual void windowDidEnterFullScreen();
    virtual void windowDidExitFullScreen();
    virtual void windowDidMove();
    virtual void windowDidResize();
    virtual void windowWillResize(ns::Window* window, ns::Size size);
    virtual void stopShowingVideoList();
    virtual void startShowingVideoList();
    bool isVideoItemSelectable() const;
    // Clears the selected, pinned user.
    virtual void cancelPinnedVideo();
    virtual void lockThumbnailVideosOnMainWindow();
    virtual void unlockThumbnailVideosOnMainWindow();
    void onSwitchMeeting2ShareOnly(bool shareOnly) override;
    virtual void onSwitchIsShowedWithSplitView(bool split);
    virtual void onSwitchShowVideoWhenSharing(bool show);
    virtual void onSharingStopped(bool fromSending);
    // Leaving the gallery refreshes the strip's users first (where they are
    // out of date).
    virtual void onSwitch2WallView(bool isWallView);
    virtual void onConfReady();
    void onSharingOnlyVideoUpdated() override;
    // The thumbnail list was shown or hidden in the main view.
    virtual void updateVideoListStatus();
    // Projector mode changed: the floating videos follow.
    virtual void onSwitchProjectorMode();
    virtual void destroyAllRenders();
    virtual void dockUserListWindow(ns::Rect rect);
    virtual void forceUpdateAllVideos(uint64_t flags);
    virtual void updateVideoWithId(uint32_t userId, int type);
    virtual void userRaiseHandById(uint32_t userId);
    virtual void userLowerHandById(uint32_t userId);
    virtual void updateKubiStatusWithUserId(uint32_t userId);
    virtual void lowerAllUsersHand();
    // A participant left: the strip's users are rebuilt.
    virtual void userLeftById(uint32_t userId);
    std::optional<std::vector<KLRecordBlockInfo>> getVideosArrayForRecording() const;

    // --- Commands for the floating video manager ------------------------------------------

    virtual void activeSpeakerChanged();
    // A pinned video: the floating window shows the small single video.
    virtual void userVideoLockedById(int userId);
    // Does nothing: the strip needs nothing of a locked video's end.
    void userVideoUnlockedById(int) {}

    // --- Accepted, nothing to do ----------------------------------------------------------

    void addToolbar() {}
    void removeToolbar() {}
    virtual void windowWillMove() {}

private:
    bool isEmbeddedIn(ns::Window* window) const;

    ns::Ref<KXUserListVideosMgr> videosMgr_;
};
