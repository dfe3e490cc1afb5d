#pragma once
// KXFloatVideoPanel: the thumbnail strip's view, one per meeting, made and
// managed by the video user-list manager (its manager, not retained). It
// lays the manager's current page out as equal cells and keeps one
// KLThumbnailVideoView per shown user, moved (never remade) when its user
// stays and taken from and returned to the thumbnail views' pool otherwise;
// users keep their cells when the first page changes, and a page whose
// users and cells differ in number is still reconciled (new videos added,
// stale ones dropped). Embedded in a meeting window it is a row centred in
// the layout manager's strip rectangle with image arrows at both ends;
// floating it is a row or a column of 240 by 135 videos with thin arrows
// over them, shown while the pointer is over the floating window. A new
// panel is stopped (shows no videos) until its videos are started.
// Main thread only; the owner calls cleanUp before releasing it.

#include "ns/View.h"

#include <cstdint>
#include <vector>

class KLThumbnailVideoView;
class KXFloatVideoArrow;
class KXFloatVideoArrowButton;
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
    // A floating column steps 137 down; sizes leave 32 beyond the videos
    // (the last cell ends 30 before the far edge).
    static constexpr double kFloatingCellStepDown = 137;
    static constexpr double kFloatingContentExtra = 32;
    // The thin floating arrows.
    static constexpr double kFloatingArrowThickness = 28;
    // The arrows' actions.
    static constexpr const char* kOnLeftArrowClicked = "onLeftArrowClicked:";
    static constexpr const char* kOnRightArrowClicked = "onRightArrowClicked:";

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
    // The floating list's natural size for its cells; zero without cells.
    ns::Size getPListViewSize(bool vertical) const;
    // The floating window's frame for the cells: a column keeps its top
    // edge, a row its origin; unchanged without cells.
    ns::Rect calcWindowSizeAccording2Contents(ns::Rect rect) const;
    // The large (column) base size when it fits the rectangle, else the
    // base size, centred in it.
    static ns::Rect centeredRectFromRect(ns::Rect rect);

    // --- What the manager calls -------------------------------------------------------

    // The manager's users changed: lay the page out again.
    void onUserUpdated() { updateSubViews(); }
    // Both lay out at once, or, in a meeting event's KXRelayoutBatch, once
    // when it closes (relayoutUI if either asked it, then the update's hiding
    // when an update was asked last and no cell is left).
    void relayoutUI();
    void updateSubViews();
    // A layout waiting in the batch runs now, for readers of the cells.
    void layoutIfKept();
    // Hides (and stops) or shows (and restarts) the videos.
    void hideVideos(bool hide);
    // Stops: every view goes back to the pool until restarted.
    void pauseAllVideos();
    // Leaves the stopped state and lays the page out again.
    void restartAllVideos();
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
    // The arrows' actions.
    void onLeftArrowClicked() { switchUserList2PreviousPage(); }
    void onRightArrowClicked() { switchUserList2NextPage(); }
    // The floating window was told to show (NO) or hide (YES) the videos;
    // the floating layout is refreshed.
    void onHideVideos(bool hide);
    // The pointer is over the floating window: its arrows show.
    void setFocused(bool focused);
    bool focused() const { return focused_; }
    // Whether a visible floating arrow covers the video rectangle (screen
    // coordinates): which arrow, by how much (its thickness across the
    // strip) and whether the strip is a column.
    bool checkIfCoverVideoByPrevBar(bool& prevBar, double& coverWidth, bool& vertical, ns::Rect videoRect) const;
    // Every shown video lays its overlays out again (clear of the arrows).
    void relayoutUIInVideos();
    // What the strip's owners may call that this view has no use for.
    void updateAudioStatus(int) {}
    void addToolbar() {}
    void removeToolbar() {}
    void updateControlBarStatus() {}
    void dockUserListWindow(ns::Rect) {}
    void windowWillMove() {}

    // --- Layout state -------------------------------------------------------------------

    bool isFloatingVideoMode() const;
    // Floating as a column (the floating window's vertical layout).
    bool isVerticalUserList() const;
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
    KXFloatVideoArrow* leftArrow() const { return leftArrow_.get(); }
    KXFloatVideoArrow* rightArrow() const { return rightArrow_.get(); }
    KXFloatVideoArrowButton* floatingLeftArrow() const { return floatingLeftArrow_.get(); }
    KXFloatVideoArrowButton* floatingRightArrow() const { return floatingRightArrow_.get(); }
    // The first video view of that user, or null.
    KLThumbnailVideoView* findContainerByUserID(int userId) const;
    // Keeps the users that stay in the cells they had (first page only).
    std::vector<int> conformPreviousOrder(const std::vector<int>& upcoming) const;

    void setFrame(ns::Rect frame) override;
    void drawRect(ns::Rect dirty) override;
    // Clicks in the strip neither select nor drag anything by themselves.
    void mouseDown(ns::Event&) override {}
    void mouseUp(ns::Event&) override {}
    void mouseDragged(ns::Event&) override {}

private:
    void keepOrLayOut(bool update);
    void layOutKept();
    void relayoutUINow();
    void calMaxNumberOfVideo();
    void updateLocations();
    void updateVideoLocationsWindowedMode();
    void updateVideoLocationsFloatingMode();
    void updateFullscreenSharingLocations();
    void redrawLeftRightArrows();
    void redrawFloatingLeftRightArrows();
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
    // What waits in the batch: a relayout asked, and whether an update was
    // the last ask.
    bool relayoutKept_ = false;
    bool updateLast_ = false;
    std::vector<ns::Rect> cellRects_;
    ns::Rect leftArrowRect_;
    ns::Rect rightArrowRect_;
    ns::Ref<KXFloatVideoArrowButton> floatingLeftArrow_;
    ns::Ref<KXFloatVideoArrowButton> floatingRightArrow_;
    ns::Ref<KXFloatVideoArrow> leftArrow_;
    ns::Ref<KXFloatVideoArrow> rightArrow_;
    std::vector<ns::Ref<KLThumbnailVideoView>> videoViews_;
    // Set only while the shown videos are reconciled.
    std::vector<int> previousIDs_;
    int maxNumberOfVideo_ = kMaxVideosPerPage;
    bool focused_ = false;
    bool isInCallToAddNonExistingNewVideos_ = false;
};
