#pragma once
// KXFloatVideoPanel: the thumbnail strip's view, one per meeting, made and
// managed by the video user-list manager (its manager, not retained). It
// lays the manager's current page out as a row of equal cells and keeps one
// KLThumbnailVideoView per shown user, moved (never remade) when its user
// stays and taken from and returned to the thumbnail views' pool otherwise;
// users keep their cells when the first page changes. Embedded in a meeting
// window it is a row centred in the layout manager's strip rectangle;
// floating it is a row of 240 by 135 videos. A new panel is stopped (shows
// no videos) until the videos are started with an active video user.
//
// So far the page arrows are only their rectangles (their buttons come with
// the arrows), and the floating form is a row only. Main thread only; the
// owner calls cleanUp before releasing it.

#include "ns/View.h"

#include <cstdint>
#include <vector>

class KLThumbnailVideoView;
class KXUserListVideosMgr;

class KXFloatVideoPanel : public ns::View {
public:
    // Floating videos: 240 by 135 with padding 4, in frames of 244 by 139
    // that step 242 across (neighbours overlap by 2).
    static constexpr double kFloatingVideoWidth = 240;
    static constexpr double kFloatingVideoHeight = 135;
    static constexpr int kFloatingPadding = 4;
    static constexpr double kFloatingCellWidth = 244;
    static constexpr double kFloatingCellHeight = 139;
    static constexpr double kFloatingCellStep = 242;
    static constexpr int kMaxVideosPerPage = 6;

    explicit KXFloatVideoPanel(ns::Rect frame) : ns::View(frame) {}
    ~KXFloatVideoPanel() override;
    // Called right after make: keeps the manager and lays the page out.
    void initWithFrame(KXUserListVideosMgr* manager);
    std::string className() const override { return "KXFloatVideoPanel"; }
    // Recycles every video view, forgets the manager and empties the pool.
    void cleanUp();

    // --- Sizes ----------------------------------------------------------------------

    static ns::Size getBaseViewSize() { return ns::Size(880, 110); }
    static ns::Size getBaseViewSizeForVertical(bool vertical)
    {
        return vertical ? ns::Size(244, 602) : ns::Size(1020, 139);
    }
    static ns::Size getBaseViewSizeLarge() { return getBaseViewSizeForVertical(true); }
    // The first video view's frame size; zero with none.
    ns::Size getCurrentSingleVideoSize() const;
    // The last video view's frame; zero with none.
    ns::Rect getLastVideoRect() const;

    // --- What the manager calls -------------------------------------------------------

    // The manager's users changed: lay the page out again.
    void onUserUpdated() { updateSubViews(); }
    void relayoutUI();
    void updateSubViews();
    // Hides (and stops) or shows (and restarts) the videos.
    void hideVideos(bool hide);
    void stopShowingVideoList() { hideVideos(true); }
    void startShowingVideoList() { hideVideos(false); }
    // Takes the rectangle as its frame and lays out again when its size changed.
    void onFrameChanged(ns::Rect rect);
    // Outside floating mode and full screen: the strip rectangle of its window.
    void resetFrameForWindowMode();
    // In floating mode: lays out again in the floating window.
    void resetFrameForFloating();
    void setActivedByID(int userId, bool actived);
    int activedUserID() const { return activedUserID_; }
    void setFixedStatus(bool fixed);
    bool isFixedStatus() const { return isFixedStatus_; }
    void setItemSelectable(bool selectable);
    // Selectable and not in lead mode.
    bool isVideoItemSelectable() const;
    // A click on a user's video selects it, or unselects the selected one.
    void clickVideoCell(int userId);
    void lockVideo();
    void unlockVideo();
    void windowDidMove() { relayoutUI(); }
    void windowDidResize() { relayoutUI(); }
    void windowWillResize(ns::Window*, ns::Size) {}
    void switchUserList2NextPage();
    void switchUserList2PreviousPage();

    // --- Layout state -------------------------------------------------------------------

    bool isFloatingVideoMode() const;
    // Cells laid out: the page's users on the first page, else a full page.
    int getCellHolderCount() const;
    int getCellCount() const;
    double getTotalWidth() const;
    int maxNumberOfVideo() const { return maxNumberOfVideo_; }
    const std::vector<ns::Rect>& cellRects() const { return cellRects_; }
    ns::Rect leftArrowRect() const { return leftArrowRect_; }
    ns::Rect rightArrowRect() const { return rightArrowRect_; }
    bool isAllVideoStopped() const { return isAllVideoStopped_; }
    const std::vector<ns::Ref<KLThumbnailVideoView>>& videoViews() const { return videoViews_; }
    // The first video view of that user, or null.
    KLThumbnailVideoView* findContainerByUserID(int userId) const;
    // Keeps the users that stay in the cells they had (first page only).
    std::vector<int> conformPreviousOrder(const std::vector<int>& upcoming) const;

    void setFrame(ns::Rect frame) override;
    void drawRect(ns::Rect dirty) override;

private:
    void calMaxNumberOfVideo();
    void updateLocations();
    void updateVideoLocationsWindowedMode();
    void updateVideoLocationsFloatingMode();
    void takeWindowedMetrics(ns::Size videoSize);
    void redrawSubViews();
    void hideSubViews();
    void resetVideoViews();
    void removeNonExistingVideos();
    void addNonExistingNewVideos();
    void removeAllVideoViews();
    std::vector<int> currentDisplayingUserIDs() const;
    std::vector<int> getExistingNewIDs() const;
    void updateActiveVideoView(int userId);
    void initActiveID();
    void pauseAllVideos();
    void restartAllVideos();

    KXUserListVideosMgr* manager_ = nullptr;
    double cellWidth_ = 0;
    double cellHeight_ = 0;
    int cellPadding_ = 0;
    int cellMargin_ = 0;
    int cellBorder_ = 0;
    int arrowWidth_ = 0;
    int arrowHeight_ = 0;
    int arrowMargin_ = 0;
    bool isFixedStatus_ = true;
    bool isItemSelectable_ = false;
    int activedUserID_ = 0;
    bool isAllVideoStopped_ = true;
    std::vector<ns::Rect> cellRects_;
    ns::Rect leftArrowRect_;
    ns::Rect rightArrowRect_;
    std::vector<ns::Ref<KLThumbnailVideoView>> videoViews_;
    // Set only while the shown videos are reconciled.
    std::vector<int> previousIDs_;
    int maxNumberOfVideo_ = kMaxVideosPerPage;
    bool isInCallToAddNonExistingNewVideos_ = false;
};
