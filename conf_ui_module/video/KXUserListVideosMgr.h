#pragma once
// KXUserListVideosMgr: the video user-list manager of the thumbnail strip,
// owned by the strip's controller. It keeps the strip view (a
// KXFloatVideoPanel made in createVideos and placed in the meeting window's
// main view just below the active speaker), the strip's users rebuilt from
// the meeting's video user list and split into pages (a pagination wrapper
// made in init), the user marked as active speaker (from the core's deck
// notice), the selected (pinned) user and the floating video manager. It
// decides where the strip view lives (the meeting window, the
// second-monitor window, or the floating window) and turns the meeting's
// events into calls on the strip view and the floating video manager.
//
// A new active speaker reorders the users without walking the meeting
// again while nothing else the list depends on changed, so that a speaker
// change costs the work of the videos in view. The controller calls init
// right after making it and cleanUp before releasing it. Main thread only.

#include "recording/KLRecordBlockInfo.h"
#include "video/KXConfVideoPaginationWrapper.h"

#include "ns/Geometry.h"
#include "ns/Object.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace ns {
class Notification;
class View;
class Window;
}

class IRnxConfMgrAPI;
class IRnxConfStatus;
class IRnxVideoAPI;
class KLFloatingVideoMgr;
class KXConfVideoMgr;
class KXFloatVideoPanel;
class KXUserListVideoUserInfo;

class KXUserListVideosMgr : public ns::Object, public KXConfVideoPaginationSinkProtocol {
public:
    ~KXUserListVideosMgr() override;

    // --- Lifecycle and place ------------------------------------------------------------

    // Called right after make: the pagination (pages of 4) and the
    // notifications of departures, the active speaker, audio and quality.
    void init();
    // Makes the strip view at the floating list's rectangle, puts it in the
    // meeting window's main view below the active speaker (when both exist)
    // and makes the floating video manager.
    void createVideos();
    // Stops listening, drops the pagination, releases the strip view and
    // the floating video manager.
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
    // Every user of the strip, in order; empty without pagination.
    std::vector<int> getTotalUsersIDs() const;
    // The current page's users; the last of several pages is filled from
    // the end of the list so that it is full when enough users exist. Then
    // filtered (filterDisplayingUserIDs).
    std::vector<int> getDisplayingUserIDs() const;
    int pageSize() const;
    int pageCount() const;
    int currentPage() const;
    // NO without pagination.
    bool isFirstPage() const;
    // YES without pages; NO without pagination.
    bool isLastPage() const;
    // YES when the size is not 0 and differs: pages are recomputed and, when
    // they grew, the page moves back one from the third on and stays within
    // the pages; the strip takes its window's rectangle again.
    bool setMaxCountPerPage(int count);
    bool needScrollPageLeft() const;
    bool needScrollPageRight() const;
    // To the previous or next page, kept within the pages; the strip lays
    // the new page out.
    void scrollLeft();
    void scrollRight();
    static std::vector<int> convertVector2Array(const std::vector<uint32_t>& ids);
    KXConfVideoPaginationWrapper* paginationWrapper() const { return paginationWrapper_.get(); }

    // --- KXConfVideoPaginationSinkProtocol -------------------------------------------------

    // The strip (unless floating) and the floating videos follow the users.
    void onUserUpdated() override;
    void onPageCountIndexChanged() override {}
    void onPageSizeChanged() override;

    // --- Selection and the active speaker ---------------------------------------------------

    // The user the strip marks as the active speaker; 0 before any.
    int activeVideoForUserList() const { return activeVideoForUserList_; }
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
    // Tiles are selectable from three video users on.
    void updateUserListItemSelectableStatus();
    // A selected user who left the video users is forgotten (the mark is
    // not put back).
    void updateSelectedUserExistingStatus();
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
    // The user's audio state on the strip, for a user the core knows.
    void updateImageOnVideo(int userId);
    // The visible strip videos with their rectangles on screen, y from the
    // top of the window's screen (as the floating videos' are), so that
    // recording finds them wherever the window is; the floating videos'
    // while I send a share or the window is in full screen; an empty list
    // when the strip is in no window.
    std::optional<std::vector<KLRecordBlockInfo>> getVideosArrayForRecording() const;

    // --- Forwarders -------------------------------------------------------------------------

    // The single floating video's user, as the meeting's display style says.
    int getFloatSingleVideoID() const;
    // The floating window's click-to-open requests.
    void clickOpenOnMinusWindow();
    void click2OpenMinusWindowOnUserList();
    void click2OpenMinusWindowOnSingleVideo();
    void click2OpenSingleWindow();
    void click2OpenUserListWindow();
    static KXConfVideoMgr* getConfVideoMgr();
    static IRnxConfMgrAPI* getConfAPI();
    static IRnxVideoAPI* getVideoApi();
    static IRnxConfStatus* getConfStatus();
    static ns::Ref<KXUserListVideoUserInfo> getUserInfoByID(int userId);
    // Accepted; the strip shows no toolbar, speaker name or share state.
    void addToolbar() {}
    void removeToolbar() {}
    void windowWillMove() {}
    void updateSendingSharingState() {}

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
        // Joins and departures change it even where nothing rebuilt the users.
        int participantCount = 0;
        bool operator==(const VideoUsersInputs&) const = default;
    };
    VideoUsersInputs currentVideoUsersInputs() const;
    // The inputs other than the active user are those the users were built for.
    bool builtForAllButActive(const VideoUsersInputs& inputs) const;

    // --- Notifications --------------------------------------------------------------------
    void onConfUserLeft(const ns::Notification& notification);
    void onActiveVideoForUserList(const ns::Notification& notification);
    void onAudioStatusChanged(const ns::Notification& notification);
    void onVideoQualityChanged(const ns::Notification& notification);

    // The meeting's video users for an active user (0: none held back).
    std::vector<int> videoUserList(int activeId) const;
    // The natural order with the active user put last where the order rules
    // say so; nullopt when the user is not in it.
    std::optional<std::vector<uint32_t>> orderForActive(int activeId) const;
    void setPaginationUsers(std::vector<uint32_t> ids);
    // The users again for a new active user: reordered from the natural
    // order while everything else holds, else rebuilt.
    void updateVideoUsersForActiveChange();
    long long countOfVideoUserList() const;
    void restoreUserListInto(ns::View* target, ns::View* relativeTo, bool below);

    ns::Ref<KXFloatVideoPanel> userList_;
    ns::Ref<KLFloatingVideoMgr> floatingVideoMgr_;
    std::unique_ptr<KXConfVideoPaginationWrapper> paginationWrapper_;
    // The users in their order without anyone held back as active, with
    // each one's place, and what they were built for; none before the
    // first build.
    std::vector<int> naturalUsers_;
    std::unordered_map<int, size_t> naturalIndex_;
    std::optional<VideoUsersInputs> usersBuiltFor_;
    // The meeting's count of video users while the users are current.
    mutable std::optional<long long> videoUserCount_;
    int activeVideoForUserList_ = 0;
    int selectedUserID_ = 0;
    bool userListIsHiddenByShowVideoWhenSharing_ = false;
};
