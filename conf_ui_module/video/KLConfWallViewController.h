#pragma once
// KLConfWallViewController: the gallery (wall) of a meeting window. It
// builds the ordered list of participants to show, lets the layout helper
// decide how many cells fit on a page, keeps the list in its pagination,
// keeps the first page steady (earlier speakers keep their places, new
// talkers replace the longest silent) and serves the current page's ids
// and cell rectangles to its view, KLConfWallView.
//
// The main and the second window's UI managers each own one: created with
// initWithParentView (hidden, stopped), switched on and off with
// startWallViewVideo / stopWallViewVideo, cleanUp before release. It owns
// its layout helper and pagination. Main thread only.

#include "frame/layout/KXViewController.h"
#include "video/KXConfVideoPaginationWrapper.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ns {
class Notification;
class View;
class Window;
}

class KLConfWallView;
class KXConfButtonContainer;
class KLConfWallVideoView;
class KLWallViewLayoutHelper;

class KLConfWallViewController : public KXViewController, public KXConfVideoPaginationSinkProtocol {
public:
    // The identifier of the gallery's root view.
    static constexpr const char* kGalleryViewID = "galleryView";
    static constexpr const char* kNotiUserLeft = "Noti_User_Left";
    static constexpr const char* kNotiUserActiveVideoForWall = "Noti_User_ActiveVideo_For_Wall";
    // The shared 0.1 s clock's handler that relays out after the 49-video
    // setting changed.
    static constexpr const char* kTopCountTimerName = "kKLTimerWallViewTopCountChanged";
    static constexpr double kTopCountDelay = 0.5;
    // Departures within this long cause one rebuild.
    static constexpr double kUserLeftDelay = 0.01;
    static constexpr uint32_t kInitialPageSize = 25;

    ~KLConfWallViewController() override;

    // The meeting window's base content size.
    static ns::Size getBaseViewSize();
    // The window of the controller's view; null while the view is in none.
    ns::Window* getCurrentWindow() const;

    // --- Lifecycle ---------------------------------------------------------------------

    // The pagination (pages of 25), the layout helper, the observations, and
    // the gallery view in the parent, hidden and stopped.
    void initWithParentView(ns::View* parent);
    // Handlers, observations and performs go; the helper, the view (with
    // its cells) and the pagination are cleaned up and released.
    void cleanUp() override;

    // --- Page model (0 or NO without a pagination) ------------------------------------

    uint64_t getTotalUsersCount() const;
    std::vector<uint32_t> getTotalVideoViewIDs() const;
    // The ids of the current page.
    virtual std::vector<uint32_t> getVideoViewIDs() const;
    // The cells of the current page, in the view's coordinates; none
    // without ids or grid, an empty list when not one cell fits.
    std::optional<std::vector<ns::Rect>> getVideoViewRects() const;
    uint32_t getMaxCountPerPage() const;
    // YES when the size changed.
    bool setMaxCountPerPage(uint32_t count);
    uint32_t getTotalPageCount() const;
    uint32_t getCurrentPageIndex() const;
    bool isFirstPage() const;
    // YES too without pages.
    bool isLastPage() const;
    void previousPage();
    void nextPage();
    // The gallery is shown (its view is not stopped).
    virtual bool isWallViewMode() const;

    // --- Forwarded to the view ----------------------------------------------------------

    void lockVideo();
    void unlockVideo();
    // Any cell's video is locked now.
    bool isVideoLocked() const;
    virtual void forceUpdateAllVideos(uint64_t flags);
    virtual void destroyAllRenders();
    virtual void updateVideoWithId(uint32_t userId, int type);
    void userRaiseHandById(uint32_t userId);
    void userLowerHandById(uint32_t userId);
    virtual void lowerAllUsersHand();
    virtual void updateKubiStatusWithUserId(uint32_t userId);
    // The page buttons show and hide with the toolbar.
    void showPageButton();
    void hidePageButton();
    KLConfWallView* wallView() const;
    // The ids the page's cells receive video of, in order.
    std::vector<uint32_t> getUserIDsForReceiving() const;
    // The cells, for the recording's layout.
    std::vector<ns::Ref<KLConfWallVideoView>> getVideoArrayForRecording() const;
    KLWallViewLayoutHelper* layoutHelper() const { return layoutHelper_.get(); }

    // --- Settings and filters ------------------------------------------------------------

    virtual void toggleNoVideoUser();
    // Listed participants without video, me included, as the no-video
    // banner counts them.
    int getNoVideoUserCount() const;
    // The user's gallery preference, kept by the meeting core's video
    // interface; NO and nothing without it.
    virtual bool isShowVideoAsWallView() const;
    virtual void setShowVideoAsWallView(bool wall);
    // A share shown in the window or not: the gallery keeps its pages.
    virtual void switch2Sharing(bool) {}

    // --- Events ----------------------------------------------------------------------------

    // KXConfVideoPaginationSinkProtocol.
    void onUserUpdated() override;
    void onPageCountIndexChanged() override;
    void onPageSizeChanged() override {}
    // A participant left: one rebuild 0.01 s later, however many leave.
    void onVideoUserStatusChanged(const ns::Notification& notification);
    virtual void updateWallViewAfterDelay();
    // The gallery's active video and the meeting's active audio.
    void onActiveVideoForWallView(const ns::Notification& notification);
    virtual void onActiveAudioForWallView(const ns::Notification& notification);
    virtual void windowWillResize(ns::Window*, ns::Size) {}
    virtual void windowDidResize(ns::Size) { relayoutUI(); }
    // YES: one relayout 0.5 s later on the shared clock; NO: at once.
    virtual void updateWallViewTopCount(bool delayed);

    // --- Lists and layout --------------------------------------------------------------

    // Rebuilds the list from the meeting's users, keeping the first page steady.
    virtual void updateWallViewList();
    // The first page after a size change, or after the core named a talker:
    // then every participant talking now comes onto it.
    void updateFirstPageUserList(uint32_t oldPageSize, uint32_t newPageSize, bool activeChanged,
                                 uint32_t talkerId = 0);
    // A participant's audio changed: the talkers the first page takes in
    // follow it.
    void userAudioStatusChanged(uint32_t userId);
    const std::unordered_set<uint32_t>& talkingUsers() const { return talkingUsers_; }
    // The view takes the layout manager's rectangle; the page size follows it.
    void relayoutUI() override;
    // Shows / hides the gallery, with the video locked around it.
    virtual void startWallViewVideo();
    virtual void stopWallViewVideo();
    // The cells' places are computed again at the next ask.
    void forgetCellRects();
    // The top bar names a talking participant without video, else nobody.
    virtual void resetNoVideoViewActiveSpeakerId(int32_t userId);

private:
    void initController();
    void createViewWithParentView(ns::View* parent);
    // The users to show, in the core's order with me second; kept for the
    // talkers' changes until the next rebuild.
    std::vector<uint32_t> filteredUserList();
    // The local user goes to index 1 when shown and the list has two.
    std::vector<uint32_t> withMyselfSecond(std::vector<uint32_t> ids) const;
    void activeSpeakerChanged(uint32_t talkerId);
    // A view-only attendee's banner names the speaker a new page leaves out.
    void speakerBannerFollowsPage();
    // The main window's status-button container (the top bar's banners).
    static KXConfButtonContainer* buttonContainer();

    std::unique_ptr<KXConfVideoPaginationWrapper> paginationWrapper_;
    ns::Ref<KLWallViewLayoutHelper> layoutHelper_;
    std::vector<uint32_t> filteredUsers_;
    // Each filtered user's place in filteredUsers_.
    std::unordered_map<uint32_t, size_t> filteredIndex_;
    // Participants whose last audio change had them talking; checked again
    // when used.
    std::unordered_set<uint32_t> talkingUsers_;
    bool showPureCallIn_ = false;
    int currentPage_ = 0;
    mutable std::optional<std::vector<ns::Rect>> cachedRects_;
    mutable size_t cachedRectCount_ = 0;
};
