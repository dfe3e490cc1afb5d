#pragma once
// KLFloatingVideoMgr: the floating videos of the thumbnail strip, owned by
// the video user-list manager. While the meeting window cannot show the
// participants' videos (I send a share, the window is in full screen on a
// received share, or nobody has video while someone shares) it shows the
// floating video window in one of its display types and hosts the strip's
// view in it; it follows the meeting's share, full-screen, gallery,
// split-view and projector events and passes per-user updates to the
// floating videos.
//
// Display types: 0 the speaker line, 1 a small and 2 a large single video,
// 3 the strip's list, 4 the talking line of a meeting without video, 5 none
// (after creation). Hiding the window keeps the type, so that recovering
// shows the same one again.
//
// A view-only attendee whose host floats its videos follows the host's
// floating type. The window's control bar asks this manager for types and
// pages (KLFloatingVideoControlDelegate); the owner's click-to-open requests
// switch between the speaker line, the single video and the list. Main
// thread only; the owner calls cleanup before releasing it.

#include "recording/KLRecordBlockInfo.h"
#include "video/KLFloatingVideoControlDelegate.h"
#include "video/KLFloatingVideoShareOnlyProtocol.h"

#include "ns/Geometry.h"
#include "ns/Object.h"

#include <cstdint>
#include <optional>
#include <vector>

class KLConfBaseVideoView;
class KXFloatVideoPanel;
class KXFloatVideoPListWindow;
class KXUserListVideosMgr;

class KLFloatingVideoMgr : public ns::Object,
                           public KLFloatingVideoShareOnlyProtocol,
                           public KLFloatingVideoControlDelegate {
public:
    enum KLFloatingVideoType : int {
        kFloatingMinimal = 0,
        kFloatingSingleSmall = 1,
        kFloatingSingleLarge = 2,
        kFloatingUserList = 3,
        kFloatingTalking = 4,
        kFloatingNone = 5,
    };

    ~KLFloatingVideoMgr() override;
    // Called right after make: keeps the strip's view and its manager (both
    // not retained) and makes the floating window, hidden.
    void initWithUserList(KXFloatVideoPanel* userList, KXUserListVideosMgr* manager);
    // Takes the strip out of the window and releases the window.
    void cleanup();

    // --- Queries ---------------------------------------------------------------------

    bool shouldEnterFloatingMode() const;
    // A meeting without video where someone shares shows the talking line.
    bool needShowTalkingView() const;
    // The participants that count for floating: everyone but the waiting room.
    static int floatingUserCount();
    // The window is visible and shows a type.
    bool isInFloatingModeNow() const;
    int getWindowDisplayingVideoType() const;
    // The strip's view is in the floating window.
    bool isUserListFloating() const;
    bool isVerticalUserList() const;
    int displayingVideoType() const { return displayingVideoType_; }
    bool isFloatingVideoVisible() const { return isFloatingVideoVisible_; }
    bool isSharingOnlyMeeting() const { return isSharingOnlyMeeting_; }
    KXFloatVideoPListWindow* floatingVideoWindow() const { return floatingVideoWindow_.get(); }

    // --- Showing and hiding -------------------------------------------------------------

    // Shows the window in the type (corrected for the meeting); nothing
    // while floating does not apply.
    void showWindowType(int type, bool resetOrigin);
    void showMinimalWindow(bool resetOrigin);
    void showUserListWindow(bool resetOrigin);
    void hideCurrentWindow();
    // Shows the type last shown again (the list for none or the talking line).
    void recoverCurrentWindow();
    void startFloatingVideos();
    void updateFloatingModeStatus();
    void updateCurrentWindowStyle();

    // --- Hosting the strip's view ---------------------------------------------------------

    void floatUserList();
    void restoreUserList();
    void dockUserListWindow(ns::Rect rect);

    // --- Meeting events ----------------------------------------------------------------

    void startShowingVideoList() { startFloatingVideos(); }
    void stopShowingVideoList() { hideCurrentWindow(); }
    // A share on screen or only videos: both float as they were.
    void windowDidEnterFullScreen();
    void windowDidExitFullScreen();
    void switch2Sharing(bool sharing, bool sending);
    void onSharingStopped(bool fromSending);
    void onSwitchIsShowedWithSplitView(bool split);
    void onSwitchShowVideoWhenSharing(bool show);
    void onSwitch2WallView(bool isWallView);
    // Floating follows, and attendees learn the host's new layout.
    void onSwitchProjectorMode();
    // The window follows the users, then whether floating applies.
    void onUserUpdated();
    // The speaker line names the new speaker.
    void activeSpeakerChanged();
    // The single video follows the active video.
    void activeVideoChanged();
    void relayoutUI() {}

    // --- The owner's click-to-open requests ----------------------------------------------

    void switchSingle2Minimal() { showWindowType(kFloatingMinimal, false); }
    void switchUserList2Minimal() { showWindowType(kFloatingMinimal, false); }
    void switchSingle2UserList() { showWindowType(kFloatingUserList, false); }
    // Opening from the speaker line or the list to one video is not offered.
    void switchMinimal2Single() {}
    void switchUserList2Single() {}

    // --- KLFloatingVideoShareOnlyProtocol -------------------------------------------------

    void onSwitchMeeting2ShareOnly(bool shareOnly) override { isSharingOnlyMeeting_ = shareOnly; }
    void onSharingOnlyVideoUpdated() override;

    // --- Per-user updates of the floating videos --------------------------------------------

    void forceUpdateAllVideos(uint64_t flags);
    void updateVideoWithId(int userId, int type);
    void destroyAllRenders();
    void userRaiseHandById(int userId);
    void userLowerHandById(int userId);
    void lowerAllUsersHand();
    void updateKubiStatusWithUserId(int userId);
    // The floating videos in screen coordinates (y from the top of the
    // window's screen): the single video or the list's; none for the
    // speaker line or a hidden window, an empty list for the talking line
    // or no type.
    std::optional<std::vector<KLRecordBlockInfo>> getVideosArrayForRecording() const;

    // --- The panel's rows: the control bar and the host's layout ---------------------------

    // KLFloatingVideoControlDelegate: the window shows the type asked for
    // (minimise also refreshes the recording's layout); left and right turn
    // the floating list's pages.
    void onFloatingToggleMinimize() override;
    void onFloatingToggleSingle() override { switchFromControlBar(kFloatingSingleSmall); }
    void onFloatingToggleSingleSmall() override { switchFromControlBar(kFloatingSingleSmall); }
    void onFloatingToggleSingleLarge() override { switchFromControlBar(kFloatingSingleLarge); }
    void onFloatingToggleUserList() override { switchFromControlBar(kFloatingUserList); }
    void onFloatingToggleLeft() override;
    void onFloatingToggleRight() override;
    // The host's layout changed: the type shown again (a following
    // attendee takes the host's), then whether floating applies at all.
    void updateAttendeeDisplayingVideoType();
    // A view-only attendee on the media router told to follow the host
    // (the host's floating flags are read only then); nullopt otherwise.
    static std::optional<int32_t> hostFloatingLayoutFlags();
    // The host floats nothing but is in projector mode: no floating.
    static bool isHostInProjectorModeForAttendee();

private:
    ns::Ref<KLConfBaseVideoView> singleVideoOf(int userId) const;
    void switchFromControlBar(int type);
    // Step of showing a type: a following attendee takes the host's type.
    int followHostFloatingType(int type);
    static bool isFloatingVideosAllDisabled();

    KXFloatVideoPanel* userList_ = nullptr;
    KXUserListVideosMgr* videoMgr_ = nullptr;
    int displayingVideoType_ = kFloatingNone;
    bool isFloatingVideoVisible_ = false;
    bool isSharingOnlyMeeting_ = false;
    ns::Ref<KXFloatVideoPListWindow> floatingVideoWindow_;
};
