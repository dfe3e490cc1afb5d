#pragma once
// KXUserListVideosMgr: the video user-list manager of the thumbnail strip,
// owned by the strip's controller. It keeps the strip view (a
// KXFloatVideoPanel made in createVideos and placed in the meeting window's
// main view just below the active speaker), the strip's users rebuilt from
// the meeting's video user list and split into pages, the selected (pinned)
// user and the floating video manager. It decides where the strip view
// lives (the meeting window, the second-monitor window, or the floating
// window) and turns the meeting's events into calls on the strip view and
// the floating video manager. The controller calls cleanUp before
// releasing it. Main thread only.

#include "recording/KLRecordBlockInfo.h"

#include "ns/Geometry.h"
#include "ns/Object.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace ns {
class View;
class Window;
}

class KLFloatingVideoMgr;
class KXFloatVideoPanel;

class KXUserListVideosMgr : public ns::Object {
public:
    // The page size before the strip asks for another.
    static constexpr int kDefaultPageSize = 4;

    ~KXUserListVideosMgr() override;

    // --- Lifecycle and place ------------------------------------------------------------

    // Makes the strip view at the floating list's rectangle, puts it in the
    // meeting window's main view below the active speaker (when both exist)
    // and makes the floating video manager.
    void createVideos();
    // Releases the strip view and the floating video manager and forgets
    // the users.
    void cleanUp();
    KXFloatVideoPanel* userList() const { return userList_.get(); }
    KLFloatingVideoMgr* floatingVideoMgr() const { return floatingVideoMgr_.get(); }
    // The window the strip view is in, or null.
    ns::Window* getCurrentWindow() const;
    // Unless this user sends a share or the meeting window is in full
    // screen, the strip view takes the strip's rectangle for its window;
    // then the fixed state and the floating videos follow.
    void relayoutUI();
    // As relayoutUI, then the meeting window's strip shows or hides.
    void updateVideoListStatus();
    // The strip view's frame; zero without one.
    ns::Rect getThumbViewCurrentRect() const;
    ns::Size getThumbViewCurrentSingleVideoSize() const;
    // The last strip video in the strip view's coordinates; zero with none.
    ns::Rect getLastVideoRect() const;

    // --- Where the strip view lives ---------------------------------------------------------

    // Chooses between the meeting window, the second window and floating.
    void updateUserListStyle();
    void floatUserList();
    // Into the meeting window's main view, below the active speaker.
    void restoreUserList();
    void restoreUserListToAuxWindow();
    bool isUserListFloating() const;
    bool isVerticalUserList() const;
    // The floating window's control-bar delegate: the floating video manager.
    KLFloatingVideoMgr* getControlBarDelegate() const;

    // --- Users and pages ------------------------------------------------------------------

    // Rebuilds the users from the meeting's video user list for the active
    // user, with users without video and myself as the settings say, and
    // lays the strip out again.
    void updateVideoUsers();
    // As updateVideoUsers, unless the users were built for the speaker,
    // settings and sharing state that hold now. The roster's own changes
    // (joins, departures, videos started or stopped) rebuild the users as
    // they come, so that a strip shown again where nothing else changed
    // keeps its users instead of walking the whole meeting.
    void refreshVideoUsers();
    void toggleNoVideoUsers() { updateVideoUsers(); }
    void updateFloatVideoUser() { onUserUpdated(); }
    // The users, the selectable and the fixed states.
    void updateMigratingStatus();
    // A participant left: the users are rebuilt and a selection of a user
    // who is gone is dropped.
    void userLeftById(int userId);
    const std::vector<int>& getTotalUsersIDs() const { return users_; }
    // The current page's users; the last of several pages is filled from
    // the end of the list so that it is full when enough users exist. Then
    // filtered (filterDisplayingUserIDs).
    std::vector<int> getDisplayingUserIDs() const;
    int pageSize() const { return pageSize_; }
    int pageCount() const { return pageCount_; }
    int currentPage() const { return currentPage_; }
    bool isFirstPage() const { return currentPage_ == 0; }
    bool isLastPage() const { return currentPage_ + 1 >= pageCount_; }
    // YES when the size is not 0 and differs: pages are recomputed and, when
    // they grew, the page moves back one from the third on and stays within
    // the pages; the strip takes its window's rectangle again.
    bool setMaxCountPerPage(int count);
    bool needScrollPageLeft() const { return currentPage_ != 0; }
    bool needScrollPageRight() const { return pageCount_ > 0 && currentPage_ + 1 < pageCount_; }
    // To the previous or next page; the strip is laid out again.
    void scrollLeft();
    void scrollRight();

    // --- Selection and the active speaker ---------------------------------------------------

    // 0 for none.
    int getSelectedUserID() const { return selectedUserID_; }
    // A non-zero user with YES becomes the selected user and the strip
    // drops its active-speaker mark; anything else clears the selection and
    // puts the mark back.
    void setSelectedByID(int userId, bool selected);
    bool isSelectedByID(int userId) const;
    void cleanSelectedUser() { setSelectedByID(selectedUserID_, false); }
    void cancelPinnedVideo() { cleanSelectedUser(); }
    // Two video users get the mark only while the window shows video; one never.
    bool needSetActiveOnUserList() const;
    void clearActiveIDOnUserList();
    void resetActiveIDOnUserList();
    // Does nothing: the strip shows no speaker's name.
    void setActiveSpeakerName() {}
    bool isVideoItemSelectable() const;

    // --- Meeting events ---------------------------------------------------------------------

    void switch2Sharing(bool sharing, bool sending);
    void onSharingStopped(bool fromSending);
    void onSwitchIsShowedWithSplitView(bool split);
    void onSwitchShowVideoWhenSharing(bool show);
    void onSwitch2WallView(bool isWallView);
    void switch2WallViewOnWindowMode(bool isWallView);
    void windowDidEnterFullScreen();
    void windowDidExitFullScreen();
    void windowDidMove();
    void windowDidResize();
    void windowWillResize(ns::Window* window, ns::Size size);
    void startShowingVideoList();
    void stopShowingVideoList();
    void onSwitchMeeting2ShareOnly(bool shareOnly);
    void onSharingOnlyVideoUpdated();
    void onSwitchProjectorMode();
    void onConfReady() { updateMainWindowVideoList(); }
    void updateMainWindowVideoList();
    // Fixed: in the meeting window, not in full screen and not sending.
    void updateVideoListFixedStatus();
    void lockThumbnailVideosOnMainWindow();
    void unlockThumbnailVideosOnMainWindow();
    void dockUserListWindow(ns::Rect rect);

    // --- Per-user updates ------------------------------------------------------------------

    void forceUpdateAllVideos(uint64_t flags);
    void updateVideoWithId(int userId, int type);
    void destroyAllRenders();
    void userRaiseHandById(int userId);
    void userLowerHandById(int userId);
    void lowerAllUsersHand();
    void updateKubiStatusWithUserId(int userId);
    // The visible strip videos with their rectangles in window coordinates
    // (y from the top); the floating videos' when the strip is not in the
    // meeting window; none when there is nothing to record.
    std::optional<std::vector<KLRecordBlockInfo>> getVideosArrayForRecording() const;

    // --- What the floating panel asks of the page ------------------------------------------
    // In click-to-switch mode (unless I spotlight myself) the strip shows
    // one video only, the one shown for me; otherwise the page as it is.
    std::vector<int> filterDisplayingUserIDs(std::vector<int> ids) const;

private:
    // What the users depend on besides the roster.
    struct VideoUsersInputs {
        int activeId = 0;
        uint32_t mainWindowActiveId = 0;
        int myId = 0;
        bool showNoVideoUser = false;
        bool showMySelfVideo = false;
        bool mySelfSending = false;
        bool spotlightSelf = false;
        bool windowShowingVideo = false;
        bool sendingShare = false;
        bool receivingShare = false;
        bool dualMode = false;
        bool silentMode = false;
        bool viewOnly = false;
        bool breakoutSession = false;
        bool operator==(const VideoUsersInputs&) const = default;
    };
    static VideoUsersInputs currentVideoUsersInputs();

    void recomputePages();
    void onUserUpdated();
    void updateUserListItemSelectableStatus();
    void updateSelectedUserExistingStatus();
    std::vector<int> videoUserList() const;
    void restoreUserListInto(ns::View* target, ns::View* relativeTo, bool below);

    ns::Ref<KXFloatVideoPanel> userList_;
    ns::Ref<KLFloatingVideoMgr> floatingVideoMgr_;
    std::vector<int> users_;
    // What users_ was last built for; none before the first build.
    std::optional<VideoUsersInputs> usersBuiltFor_;
    int pageSize_ = kDefaultPageSize;
    int pageCount_ = 0;
    int currentPage_ = 0;
    int selectedUserID_ = 0;
    bool userListIsHiddenByShowVideoWhenSharing_ = false;
};
