/*
 * Lays out the strip of participant thumbnails and its paging arrows, both inside the meeting
 * window and in the floating window. An update or relayout ask goes through keepOrLayOut, which
 * runs it at once or keeps it for the current batch, and ends in relayoutUINow. That pass fixes
 * how many videos fit on a page, computes one rectangle per cell, then matches the shown views to
 * the users the manager lists. Views that stay keep their cells where possible, and the rest go
 * back to a pool. The steps share cellRects_, videoViews_ and the cell metrics, so their order
 * matters. While the videos are paused, layout still runs but places no views.
 */
#include "video/KXFloatVideoPanel.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/layout/KXConfLayoutMgr.h"
#include "frame/layout/KXRelayoutBatch.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "recording/KLRecordMgr.h"
#include "video/KLThumbnailVideoView.h"
#include "video/KXConfVideoMgr.h"
#include "video/KXFloatVideoArrow.h"
#include "video/KXFloatVideoArrowButton.h"
#include "video/KXFloatVideoPListWindow.h"
#include "video/KXUserListVideosMgr.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Perform.h"
#include "ns/Screen.h"
#include "ns/Window.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr const char* kFloatVideoPanelShadowRefresh = "invalidateShadow";
constexpr double kFloatVideoPanelShadowDelay = 0.1;

// Ids are compared through the helper instead of with ==, so whatever it takes as one user gets
// one cell and one view.
bool floatVideoPanelSameUser(int a, int b)
{
    return KXConfHelper::sharedConfHelper()->isSameUser(a, b);
}

// Gives 0 when the registry or its video manager is gone, the same value setActivedByID uses for
// nobody active.
int floatVideoPanelActiveVideoID()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KXConfVideoMgr* video = registry ? registry->videoMgr() : nullptr;
    return video ? int(video->activeVideoID()) : 0;
}

// A windowed arrow: hidden until the paging rules show it, aimed at the panel.
ns::Ref<KXFloatVideoArrow> floatVideoPanelMakeArrow(KXFloatVideoPanel* panel, ns::Rect frame, bool previous)
{
    auto arrow = ns::make<KXFloatVideoArrow>(frame);
    arrow->initWithFrame(previous);
    arrow->setVideoPanel(panel);
    arrow->setTitle("");
    arrow->setHidden(true);
    arrow->setTarget(panel);
    // Both action names must already be registered on the panel; initWithFrame does that before
    // its first layout.
    arrow->setAction(previous ? KXFloatVideoPanel::kOnLeftArrowClicked : KXFloatVideoPanel::kOnRightArrowClicked);
    panel->addSubview(arrow);
    return arrow;
}

// Callers move their member in, and the reference held here keeps the arrow alive past its removal
// from the superview, so the target can still be cleared.
void floatVideoPanelTearDownArrow(ns::Ref<KXFloatVideoArrow> arrow)
{
    if (!arrow)
        return;
    arrow->cleanUp();
    if (arrow->superview())
        arrow->removeFromSuperview();
    arrow->setTarget(nullptr);
    arrow->setAction("");
}

void floatVideoPanelRefreshRecording()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (auto record = ns::protect(registry ? registry->recordMgr() : nullptr))
        record->setRecordContent(0);
}

} // namespace

KXFloatVideoPanel::~KXFloatVideoPanel() = default;

// The actions are registered before updateSubViews because that call may create the arrows that
// send them.
void KXFloatVideoPanel::initWithFrame(KXUserListVideosMgr* manager)
{
    manager_ = manager;
    registerAction(kOnLeftArrowClicked, [this](const ns::Value&) { onLeftArrowClicked(); });
    registerAction(kOnRightArrowClicked, [this](const ns::Value&) { onRightArrowClicked(); });
    updateSubViews();
    maxNumberOfVideo_ = kMaxVideosPerPage;
    isInCallToAddNonExistingNewVideos_ = false;
}

void KXFloatVideoPanel::cleanUp()
{
    // Cancelled first, so a shadow refresh still waiting from redrawSubViews cannot run on a panel
    // being torn down.
    ns::cancelPerforms(this);
    cellRects_.clear();
    removeAllVideoViews();
    previousIDs_.clear();
    // The floating arrows stay until the panel goes.
    floatVideoPanelTearDownArrow(std::move(leftArrow_));
    floatVideoPanelTearDownArrow(std::move(rightArrow_));
    manager_ = nullptr;
    // Comes after removeAllVideoViews, which hands its views to this same pool.
    KLThumbnailVideoView::cleanUpVideoViewPool();
}

// --- Sizes --------------------------------------------------------------------------------------

ns::Size KXFloatVideoPanel::getCurrentSingleVideoSize() const
{
    // All cells of one layout pass have the same size, so the first view answers for the others.
    return videoViews_.empty() ? ns::Size() : videoViews_.front()->frame().size;
}

ns::Rect KXFloatVideoPanel::getLastVideoRect() const
{
    return videoViews_.empty() ? ns::Rect() : videoViews_.back()->frame();
}

// The length is a fixed step per cell plus a constant extra, along y for a vertical list and along
// x otherwise. It counts cell holders, not users, so a half-filled later page keeps the full
// length.
ns::Size KXFloatVideoPanel::getPListViewSize(bool vertical) const
{
    const int n = getCellHolderCount();
    if (n == 0)
        return ns::Size();
    if (vertical)
        return ns::Size(kFloatingCellWidth, kFloatingCellStepDown * n + kFloatingContentExtra);
    return ns::Size(kFloatingCellStep * n + kFloatingContentExtra, kFloatingCellHeight);
}

// Resizes the window rectangle to its cells, or returns it unchanged when there are none. With y
// growing upwards, a vertical list at y 100 and height 500 that shrinks to 300 gets y = 200 + 100
// = 300, so its top stays at 600. A horizontal list keeps its origin and changes at the right end.
ns::Rect KXFloatVideoPanel::calcWindowSizeAccording2Contents(ns::Rect rect) const
{
    const int n = getCellHolderCount();
    if (n == 0)
        return rect;
    ns::Rect r = rect;
    if (isVerticalUserList()) {
        r.size = getPListViewSize(true);
        // The top edge stays where it was.
        r.origin.y = std::trunc(rect.size.height - r.size.height) + rect.origin.y;
        return r;
    }
    r.size = getPListViewSize(false);
    return r;
}

// The large size is used only when both its sides fit; otherwise the base size is taken even if it
// is bigger than the rectangle. The origin then falls outside: a width of 120 centred in 100
// starts 10 to the left.
ns::Rect KXFloatVideoPanel::centeredRectFromRect(ns::Rect rect)
{
    const ns::Size large = getBaseViewSizeLarge();
    const bool fits = large.width <= rect.size.width && large.height <= rect.size.height;
    const ns::Size size = fits ? large : getBaseViewSize();
    return ns::Rect(rect.origin.x + (rect.size.width - size.width) * 0.5,
                    rect.origin.y + (rect.size.height - size.height) * 0.5, size.width, size.height);
}

// --- Counts -------------------------------------------------------------------------------------

bool KXFloatVideoPanel::isFloatingVideoMode() const
{
    return KXConfHelper::sharedConfHelper()->isFloatingVideoMode();
}

// True only in floating mode, whatever the manager says, so a true answer also implies
// isFloatingVideoMode.
bool KXFloatVideoPanel::isVerticalUserList() const
{
    return isFloatingVideoMode() && manager_ && manager_->isVerticalUserList();
}

int KXFloatVideoPanel::getCellCount() const
{
    return manager_ ? int(manager_->getDisplayingUserIDs().size()) : 0;
}

// May be larger than the number of users: 2 users on a later page of 4 still give 4 cells. Code
// that pairs users with cells must therefore stop at the smaller count.
int KXFloatVideoPanel::getCellHolderCount() const
{
    if (!manager_)
        return 0;
    // Pages after the first keep a full page of cells.
    return manager_->isFirstPage() ? getCellCount() : maxNumberOfVideo_;
}

double KXFloatVideoPanel::getTotalWidth() const
{
    // There is one margin fewer than there are cells, and an arrow with its margin at each end.
    // With cells of 100, padding 2, border 1, margin 10 and arrows of 20 + 5, three cells need 3 *
    // 106 + 20 + 50 = 388.
    const int n = getCellHolderCount();
    return (cellWidth_ + 2 * cellPadding_ + 2 * cellBorder_) * n + double(cellMargin_ * (n - 1)) +
           2 * (arrowWidth_ + arrowMargin_);
}

// --- Layout pass ----------------------------------------------------------------------------------

void KXFloatVideoPanel::updateSubViews()
{
    keepOrLayOut(true);
}

void KXFloatVideoPanel::keepOrLayOut(bool update)
{
    // In a meeting event's batch the asks add up: a relayout asked at any
    // point still runs, and an update asked last may still hide the cells.
    relayoutKept_ = relayoutKept_ || !update;
    updateLast_ = update;
    // The flags above must be set before this call, because layOutKept may run inside it and reads
    // them.
    KXRelayoutBatch::runOrKeep(ns::protect(this), [this] { layOutKept(); });
}

// Settles all the asks kept so far in one pass. A relayout followed by an update with no cells
// leaves both flags set, so the pass lays out first and hides afterwards; an update alone with no
// cells only hides.
void KXFloatVideoPanel::layOutKept()
{
    // Both flags are cleared before any work, so an ask made during the layout counts as a new one
    // and is not wiped at the end.
    const bool relayout = std::exchange(relayoutKept_, false);
    const bool update = std::exchange(updateLast_, false);
    const bool hide = update && getCellHolderCount() == 0;
    if (relayout || !hide)
        relayoutUINow();
    if (hide)
        hideSubViews();
}

void KXFloatVideoPanel::layoutIfKept()
{
    // An update sets updateLast_ and a relayout sets relayoutKept_, and only layOutKept clears
    // both, so one of them is set whenever a pass is waiting.
    if (relayoutKept_ || updateLast_)
        KXRelayoutBatch::runNowIfKept(this);
}

void KXFloatVideoPanel::hideSubViews()
{
    removeAllVideoViews();
    // The arrows can still be missing here: a first update without cells hides without having gone
    // through redrawLeftRightArrows.
    if (leftArrow_)
        leftArrow_->setHidden(true);
    if (rightArrow_)
        rightArrow_->setHidden(true);
    setNeedsDisplay(true);
}

void KXFloatVideoPanel::relayoutUI()
{
    keepOrLayOut(false);
}

// The order is fixed. The page size feeds getCellHolderCount, which decides how many rectangles
// updateLocations makes, and redrawSubViews puts the views into those rectangles. The panel holds
// itself alive because the calls below reach other objects.
void KXFloatVideoPanel::relayoutUINow()
{
    auto protect = ns::protect(this);
    calMaxNumberOfVideo();
    updateLocations();
    redrawSubViews();
}

void KXFloatVideoPanel::updateLocations()
{
    // Tested first because a vertical list is also in floating mode and would otherwise be laid
    // out as a row.
    if (isVerticalUserList())
        updateFullscreenSharingLocations();
    else if (isFloatingVideoMode())
        updateVideoLocationsFloatingMode();
    else
        updateVideoLocationsWindowedMode();
}

// Used by both calMaxNumberOfVideo and the windowed layout, so that the count and the positions
// rest on the same numbers. The floating layouts overwrite the cell fields, hence the reload on
// each windowed pass.
void KXFloatVideoPanel::takeWindowedMetrics(ns::Size videoSize)
{
    cellWidth_ = videoSize.width;
    cellHeight_ = videoSize.height;
    cellMargin_ = int(KXConfLayoutMgr::kThumbViewVideoMargin);
    cellPadding_ = int(KXConfLayoutMgr::kThumbViewVideoPadding);
    cellBorder_ = int(KXConfLayoutMgr::kThumbViewVideoBorder);
    arrowWidth_ = int(KXConfLayoutMgr::kThumbViewArrowWidth);
    arrowHeight_ = int(KXConfLayoutMgr::kThumbViewArrowHeight);
    arrowMargin_ = int(KXConfLayoutMgr::kThumbViewArrowMargin);
}

void KXFloatVideoPanel::updateVideoLocationsWindowedMode()
{
    KXConfLayoutMgr* layout = KXConfUIMgr::sharedLayoutMgr();
    const ns::Size videoSize = layout ? layout->getThumbViewResizingSingleVideoSize(window()) : ns::Size();
    // The frame has to be set before bounds() is read below, since the cells are centred in the
    // new bounds.
    setFrame(layout ? layout->getThumbViewResizingRect(window()) : ns::Rect());
    takeWindowedMetrics(videoSize);
    cellRects_.clear();
    const ns::Rect b = bounds();
    // Rounding puts the row on whole points: bounds of 101 and cells of 80 give 10.5, rounded to
    // 11. The arrows are then centred on the cells, so an arrow of 30 starts 25 above y0.
    const double y0 = std::trunc(std::roundf(float((b.size.height - cellHeight_) * 0.5)));
    const double x0 = std::roundf(float((b.size.width - getTotalWidth()) * 0.5));
    const double arrowY = y0 + (cellHeight_ - arrowHeight_) * 0.5;
    leftArrowRect_ = ns::Rect(x0, arrowY, arrowWidth_, arrowHeight_);
    double x = x0 + arrowWidth_ + arrowMargin_;
    const int n = getCellHolderCount();
    for (int i = 0; i < n; ++i) {
        // The frame is 4 taller above and below, but starts at the cell's x.
        cellRects_.push_back(ns::Rect(x, y0 - 4, cellWidth_ + 8, cellHeight_ + 8));
        // With cells of 100, padding 2, border 1 and margin 10 the step is 116, while each frame
        // is 108 wide, which leaves 8 between neighbours.
        x += cellWidth_ + 2 * (cellPadding_ + cellBorder_) + cellMargin_;
    }
    // The last step of the loop added a margin that no cell follows, so it is taken back and the
    // arrow's own margin used instead.
    x = x - cellMargin_ + arrowMargin_;
    rightArrowRect_ = ns::Rect(x, arrowY, arrowWidth_, arrowHeight_);
}

// The row starts at x 0 with no room set aside for arrows, because the floating arrows lie over
// the videos.
void KXFloatVideoPanel::updateVideoLocationsFloatingMode()
{
    cellWidth_ = kFloatingVideoWidth;
    cellHeight_ = kFloatingVideoHeight;
    cellMargin_ = 0;
    cellPadding_ = kFloatingPadding;
    cellBorder_ = 0;
    cellRects_.clear();
    const int n = getCellHolderCount();
    for (int i = 0; i < n; ++i)
        cellRects_.push_back(ns::Rect(i * kFloatingCellStep, 0, kFloatingCellWidth, kFloatingCellHeight));
}

void KXFloatVideoPanel::updateFullscreenSharingLocations()
{
    cellWidth_ = kFloatingVideoWidth;
    cellHeight_ = kFloatingVideoHeight;
    cellMargin_ = 0;
    cellPadding_ = kFloatingPadding;
    cellBorder_ = 0;
    arrowWidth_ = 44;
    arrowHeight_ = 44;
    arrowMargin_ = 20;
    cellRects_.clear();
    // The first cell touches the top edge; cells go downwards.
    double y = std::trunc(bounds().size.height) - kFloatingCellHeight;
    const int n = getCellHolderCount();
    for (int i = 0; i < n; ++i) {
        // Truncated again for each cell, so that a fractional step could not leave a cell between
        // whole points.
        y = std::trunc(y);
        cellRects_.push_back(ns::Rect(0, y, kFloatingCellWidth, kFloatingCellHeight));
        y -= kFloatingCellStepDown;
    }
}

void KXFloatVideoPanel::calMaxNumberOfVideo()
{
    // Holds when the panel floats but has no window to find a screen from.
    int count = 4;
    if (isFloatingVideoMode()) {
        if (ns::Window* w = window()) {
            ns::Ref<ns::Screen> screen = w->screen();
            const ns::Rect f = screen ? screen->frame() : ns::Rect();
            // The shorter side decides, so turning a screen does not change the count. A 1920 by
            // 1080 screen gives 6, 1440 by 900 gives 5 and 1280 by 800 gives 4.
            const double d = std::min(f.size.width, f.size.height);
            count = d >= 1050 ? 6 : d >= 900 ? 5 : 4;
        }
    } else {
        KXConfLayoutMgr* layout = KXConfUIMgr::sharedLayoutMgr();
        const ns::Size videoSize = layout ? layout->getThumbViewResizingSingleVideoSize(window()) : ns::Size();
        const ns::Rect strip = layout ? layout->getThumbViewResizingRect(window()) : ns::Rect();
        takeWindowedMetrics(videoSize);
        // One margin is added because each pitch includes a margin, yet the last cell needs none.
        // A strip of 500 with margin 10, arrows of 20 + 5 and a pitch of 116 leaves 460, so 3
        // cells fit; 4 would need 464.
        const int available = int(strip.size.width + cellMargin_ - 2 * (arrowWidth_ + arrowMargin_));
        const int pitch = int(videoSize.width + 2 * cellPadding_ + 2 * cellBorder_ + cellMargin_);
        // The test avoids a division by zero. A strip too narrow for one cell gives 0 or less
        // here, which the clamp raises to 1.
        count = pitch > 0 ? available / pitch : 1;
        count = std::clamp(count, 1, kMaxVideosPerPage);
    }
    maxNumberOfVideo_ = count;
    if (manager_ && manager_->setMaxCountPerPage(count))
        floatVideoPanelRefreshRecording();
}

// The views are placed before the arrows are redrawn, because the floating arrow step ends by
// laying out the contents of every shown view.
void KXFloatVideoPanel::redrawSubViews()
{
    auto protect = ns::protect(this);
    resetVideoViews();
    redrawLeftRightArrows();
    redrawFloatingLeftRightArrows();
    updateControlBarStatus();
    // The window is looked up when the delayed call runs, since the panel may have left it by
    // then.
    ns::perform(this, kFloatVideoPanelShadowRefresh, kFloatVideoPanelShadowDelay, [this] {
        if (ns::Window* w = window())
            w->invalidateShadow();
    });
}

// --- Arrows ----------------------------------------------------------------------------------------

void KXFloatVideoPanel::redrawLeftRightArrows()
{
    if (!leftArrow_)
        leftArrow_ = floatVideoPanelMakeArrow(this, leftArrowRect_, true);
    else
        leftArrow_->resetFrame(leftArrowRect_);
    if (!rightArrow_)
        rightArrow_ = floatVideoPanelMakeArrow(this, rightArrowRect_, false);
    else
        rightArrow_->resetFrame(rightArrowRect_);
    const bool floating = isFloatingVideoMode();
    // An arrow shows only when there is a page on its side and the panel is windowed; in floating
    // mode the thin arrows take over.
    leftArrow_->setHidden(!(manager_ && manager_->needScrollPageLeft() && !floating));
    rightArrow_->setHidden(!(manager_ && manager_->needScrollPageRight() && !floating));
}

// Also called by setFocused, so a change of focus updates the thin arrows without reassigning any
// cells.
void KXFloatVideoPanel::redrawFloatingLeftRightArrows()
{
    const ns::Rect f = frame();
    const bool vertical = isVerticalUserList();
    // In a vertical list the previous arrow lies at the top, at the high end of y, and the next
    // arrow at y 0. In a row they take the left and right ends.
    const ns::Rect previousFrame = vertical ? ns::Rect(0, f.size.height - 30, f.size.width, kFloatingArrowThickness)
                                            : ns::Rect(2, 0, kFloatingArrowThickness, f.size.height);
    const ns::Rect nextFrame = vertical ? ns::Rect(0, 0, f.size.width, kFloatingArrowThickness)
                                        : ns::Rect(f.size.width - kFloatingArrowThickness, 0,
                                                   kFloatingArrowThickness, f.size.height);
    // Creates the button on the first pass and only moves it afterwards, so both references are
    // set once the two calls below return.
    auto place = [this](ns::Ref<KXFloatVideoArrowButton>& arrow, ns::Rect rect, bool previous) {
        if (arrow) {
            arrow->resetFrame(rect);
            return;
        }
        arrow = ns::make<KXFloatVideoArrowButton>(rect);
        arrow->initWithFrame(previous);
        arrow->setHidden(true);
        arrow->setTarget(this);
        arrow->setAction(previous ? kOnLeftArrowClicked : kOnRightArrowClicked);
        arrow->setToolTip(KXBundleHelper::localizedString(previous ? "Previous Page" : "Next Page"));
        addSubview(arrow);
    };
    place(floatingLeftArrow_, previousFrame, true);
    place(floatingRightArrow_, nextFrame, false);
    // Thin arrows over the videos show only while the pointer is over the
    // window, unless the user asked for controls that never hide.
    const bool reachable =
        isFloatingVideoMode() && (focused_ || KXConfHelper::sharedConfHelper()->isAccessibilityNotAllowAutoHidden());
    floatingLeftArrow_->setHidden(!(reachable && manager_ && manager_->needScrollPageLeft()));
    floatingRightArrow_->setHidden(!(reachable && manager_ && manager_->needScrollPageRight()));
    floatingLeftArrow_->switchVideosLayout(vertical);
    floatingRightArrow_->switchVideosLayout(vertical);
    // Comes last, so that a view asking checkIfCoverVideoByPrevBar during its layout gets the
    // arrows' new frames and visibility.
    relayoutUIInVideos();
}

void KXFloatVideoPanel::relayoutUIInVideos()
{
    // A copy: a view's layout may change the shown views.
    const auto views = videoViews_;
    for (const auto& view : views)
        view->relayoutUI();
}

void KXFloatVideoPanel::setFocused(bool focused)
{
    focused_ = focused;
    redrawFloatingLeftRightArrows();
}

// Tells whether a visible thin arrow overlaps a video given in screen coordinates. The three
// outputs are written only when the answer is true. The previous arrow is tested first and wins if
// both overlap.
bool KXFloatVideoPanel::checkIfCoverVideoByPrevBar(bool& prevBar, double& coverWidth, bool& vertical,
                                                   ns::Rect videoRect) const
{
    const bool previousShown = floatingLeftArrow_ && !floatingLeftArrow_->isHidden();
    const bool nextShown = floatingRightArrow_ && !floatingRightArrow_->isHidden();
    if (!previousShown && !nextShown)
        return false;
    auto covers = [&](const KXFloatVideoArrowButton& arrow) {
        const ns::Rect onScreen = arrow.convertRectToScreen(arrow.bounds());
        return ns::intersectsRect(onScreen, videoRect);
    };
    auto answer = [&](const KXFloatVideoArrowButton& arrow, bool previous) {
        prevBar = previous;
        vertical = isVerticalUserList();
        // This is the arrow's thickness: its height when it lies across a vertical list, its width
        // when it stands beside a row.
        coverWidth = vertical ? arrow.frame().size.height : arrow.frame().size.width;
        return true;
    };
    if (previousShown && covers(*floatingLeftArrow_))
        return answer(*floatingLeftArrow_, true);
    if (nextShown && covers(*floatingRightArrow_))
        return answer(*floatingRightArrow_, false);
    return false;
}

// --- Reconciling the shown videos -------------------------------------------------------------------

std::vector<int> KXFloatVideoPanel::currentDisplayingUserIDs() const
{
    std::vector<int> ids;
    for (const auto& view : videoViews_) {
        // Views without a user are left out, since conformPreviousOrder uses 0 to mark an empty
        // slot.
        if (view->userID() != 0)
            ids.push_back(int(view->userID()));
    }
    return ids;
}

// Reorders the manager's users so that those already shown keep their cells and newcomers fill the
// gaps. With 1, 2, 3 shown and 1, 3, 4 coming, the slots become 1, 0, 3 and then 1, 4, 3. Later
// pages, and calls made while previousIDs_ is empty, use the manager's order as it is.
std::vector<int> KXFloatVideoPanel::conformPreviousOrder(const std::vector<int>& upcoming) const
{
    if (upcoming.empty())
        return upcoming;
    std::vector<int> rest = upcoming;
    std::vector<int> previous = previousIDs_;
    if (rest.empty() || previous.empty() || !manager_ || !manager_->isFirstPage())
        return upcoming;
    // The first cell always takes the manager's first user.
    previous[0] = rest[0];
    // When the first user changes, the old place of that user opens up. Shown 1, 2, 3 with 2, 1, 3
    // coming makes previous 2, 2, 3; the second 2 finds no match, so its slot is free and goes to
    // 1.
    std::vector<int> slots;
    for (int p : previous) {
        const auto match = std::find_if(rest.begin(), rest.end(), [p](int r) { return floatVideoPanelSameUser(r, p); });
        if (match == rest.end()) {
            slots.push_back(0);
            continue;
        }
        slots.push_back(p);
        // Each match is used up, so one user cannot fill two slots.
        rest.erase(match);
    }
    for (int& slot : slots) {
        if (slot == 0 && !rest.empty()) {
            slot = rest.front();
            rest.erase(rest.begin());
        }
    }
    // Slots still 0 are dropped and the views close up: 1, 2, 3 shown with 1, 3 coming gives 1, 3.
    // Users beyond the old number of slots are appended after them.
    std::vector<int> result;
    for (int slot : slots) {
        if (slot != 0)
            result.push_back(slot);
    }
    result.insert(result.end(), rest.begin(), rest.end());
    return result;
}

// Returns the ids held by the shown views, not the manager's, for those whose user is still on the
// page.
std::vector<int> KXFloatVideoPanel::getExistingNewIDs() const
{
    const std::vector<int> upcoming =
        conformPreviousOrder(manager_ ? manager_->getDisplayingUserIDs() : std::vector<int>{});
    std::vector<int> existing;
    for (const auto& view : videoViews_) {
        const int id = int(view->userID());
        if (std::any_of(upcoming.begin(), upcoming.end(), [id](int u) { return floatVideoPanelSameUser(id, u); }))
            existing.push_back(id);
    }
    return existing;
}

void KXFloatVideoPanel::resetVideoViews()
{
    if (isAllVideoStopped_)
        return;
    // The order is recorded before removal, which would lose the places of users who left. Both
    // steps below read it through conformPreviousOrder, and it is cleared afterwards so that it
    // cannot affect later calls.
    previousIDs_ = currentDisplayingUserIDs();
    removeNonExistingVideos();
    addNonExistingNewVideos();
    previousIDs_.clear();
    updateActiveVideoView(floatVideoPanelActiveVideoID());
}

void KXFloatVideoPanel::removeNonExistingVideos()
{
    const std::vector<int> existing = getExistingNewIDs();
    // Runs from the back, so that erasing an entry does not shift the ones still to be checked.
    for (size_t i = videoViews_.size(); i-- > 0;) {
        const int id = int(videoViews_[i]->userID());
        const bool stays =
            std::any_of(existing.begin(), existing.end(), [id](int e) { return floatVideoPanelSameUser(id, e); });
        if (stays)
            continue;
        // This reference keeps the view alive once it is erased from the list, until it has been
        // recycled.
        auto view = videoViews_[i];
        videoViews_.erase(videoViews_.begin() + long(i));
        KLThumbnailVideoView::recyclingVideoView(view);
    }
}

void KXFloatVideoPanel::addNonExistingNewVideos()
{
    if (isInCallToAddNonExistingNewVideos_)
        return;
    // Blocks a nested call while views are being placed. The loop below only skips with continue;
    // a return added before the reset at the end would stop all later placing.
    isInCallToAddNonExistingNewVideos_ = true;
    const std::vector<int> upcoming =
        conformPreviousOrder(manager_ ? manager_->getDisplayingUserIDs() : std::vector<int>{});
    const std::vector<int> existing = getExistingNewIDs();
    // A page with fewer users than cells (or more) is still reconciled:
    // users take the first cells, and views left without a cell go back to
    // the pool, so new videos appear and stale ones do not linger.
    const size_t count = std::min(upcoming.size(), cellRects_.size());
    // Collected apart from videoViews_, because findContainerByUserID still has to search the old
    // list during the loop.
    std::vector<ns::Ref<KLThumbnailVideoView>> placed;
    for (size_t i = 0; i < count; ++i) {
        const int user = upcoming[i];
        const ns::Rect cell = cellRects_[i];
        const bool stays =
            std::any_of(existing.begin(), existing.end(), [user](int e) { return floatVideoPanelSameUser(user, e); });
        if (stays) {
            auto view = ns::protect(findContainerByUserID(user));
            if (!view)
                continue;
            view->setFrame(cell);
            view->setNeedsDisplay(true);
            view->refreshRender();
            placed.push_back(view);
            continue;
        }
        ns::Ref<KLThumbnailVideoView> view = KLThumbnailVideoView::getNewVideoView();
        if (!view)
            continue;
        view->setFrame(cell);
        view->startShowingVideo(uint32_t(user));
        // Below every other subview, so that the arrows stay on top.
        addSubview(view, ns::WindowOrderingMode::Below, nullptr);
        placed.push_back(view);
    }
    // Catches views whose user is still listed but got no cell, such as the fifth of 5 users when
    // there are 4 cells. They must be gathered before videoViews_ is replaced.
    std::vector<ns::Ref<KLThumbnailVideoView>> stale;
    for (const auto& view : videoViews_) {
        if (std::find(placed.begin(), placed.end(), view) == placed.end())
            stale.push_back(view);
    }
    videoViews_ = std::move(placed);
    for (const auto& view : stale)
        KLThumbnailVideoView::recyclingVideoView(view);
    isInCallToAddNonExistingNewVideos_ = false;
}

void KXFloatVideoPanel::removeAllVideoViews()
{
    // The list is emptied before anything is recycled, so code reached from recycling finds no
    // views here.
    auto views = std::move(videoViews_);
    videoViews_.clear();
    for (const auto& view : views)
        KLThumbnailVideoView::recyclingVideoView(view);
}

KLThumbnailVideoView* KXFloatVideoPanel::findContainerByUserID(int userId) const
{
    for (const auto& view : videoViews_) {
        if (floatVideoPanelSameUser(int(view->userID()), userId))
            return view.get();
    }
    return nullptr;
}

// --- Active video and selection -------------------------------------------------------------------

void KXFloatVideoPanel::updateActiveVideoView(int userId)
{
    // Every view is set to true or false, so the same loop unmarks the former active video. It
    // walks a copy, so a change to the list during a call does not break it.
    for (const auto& view : std::vector(videoViews_))
        view->setIsActiveVideo(floatVideoPanelSameUser(int(view->userID()), userId));
}

void KXFloatVideoPanel::initActiveID()
{
    updateActiveVideoView(floatVideoPanelActiveVideoID());
}

void KXFloatVideoPanel::setActivedByID(int userId, bool actived)
{
    // Marks the views a waiting layout would place.
    layoutIfKept();
    // Deactivating stores 0 whatever id was passed. The next resetVideoViews marks by the video
    // manager's active id, not by this field.
    activedUserID_ = actived ? userId : 0;
    updateActiveVideoView(activedUserID_);
}

void KXFloatVideoPanel::setFixedStatus(bool fixed)
{
    if (fixed == isFixedStatus_)
        return;
    isFixedStatus_ = fixed;
    updateControlBarStatus();
}

void KXFloatVideoPanel::setItemSelectable(bool selectable)
{
    if (selectable == isItemSelectable_)
        return;
    isItemSelectable_ = selectable;
    setNeedsDisplay(true);
    if (selectable || !manager_)
        return;
    // Read before the selection is cleared, because the id is still needed to find and redraw the
    // view that loses it.
    const int selected = manager_->getSelectedUserID();
    manager_->cleanSelectedUser();
    if (KLThumbnailVideoView* view = findContainerByUserID(selected))
        view->setNeedsDisplay(true);
}

bool KXFloatVideoPanel::isVideoItemSelectable() const
{
    return isItemSelectable_ && !KXConfHelper::sharedConfHelper()->isLeadMode();
}

// Works as a toggle: clicking the selected user clears the selection, and clicking another one
// selects that user.
void KXFloatVideoPanel::clickVideoCell(int userId)
{
    if (!isVideoItemSelectable() || !manager_)
        return;
    if (floatVideoPanelSameUser(userId, manager_->getSelectedUserID()))
        manager_->cleanSelectedUser();
    else
        manager_->setSelectedByID(userId, true);
}

void KXFloatVideoPanel::switchUserList2NextPage()
{
    if (manager_)
        manager_->scrollRight();
}

void KXFloatVideoPanel::switchUserList2PreviousPage()
{
    if (manager_)
        manager_->scrollLeft();
}

// --- Hiding and pausing ------------------------------------------------------------------------------

void KXFloatVideoPanel::hideVideos(bool hide)
{
    auto protect = ns::protect(this);
    // When showing again, the videos still count as paused here, so a layout started by this call
    // places no views; restartAllVideos does that below.
    onHideVideos(hide);
    if (hide) {
        // unlockVideo walks videoViews_, so it has to run before pauseAllVideos empties the list,
        // or the locked views would never be unlocked.
        lockVideo();
        setHidden(true);
        unlockVideo();
        pauseAllVideos();
    } else {
        KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
        // The gallery is on screen: the strip stays hidden.
        const bool galleryShown =
            main && main->isWallViewMode() && !KXConfHelper::sharedConfHelper()->isSendingSharing();
        if (!galleryShown) {
            setHidden(false);
            restartAllVideos();
        }
    }
    if (KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr())
        registry->thumbnailVideoListVisibleChanged(!hide);
}

void KXFloatVideoPanel::onHideVideos(bool hide)
{
    auto protect = ns::protect(this);
    // The floating window shows or hides with its videos.
    if (auto floatingWindow = ns::protect(dynamic_cast<KXFloatVideoPListWindow*>(window())))
        floatingWindow->onHideVideos(hide);
    // Runs after the floating window has reacted, because the reset lays out only if that window
    // has a size.
    resetFrameForFloating();
}

void KXFloatVideoPanel::pauseAllVideos()
{
    // While this is set, resetVideoViews returns at once, so layouts asked in the meantime do not
    // bring the views back.
    isAllVideoStopped_ = true;
    removeAllVideoViews();
}

void KXFloatVideoPanel::restartAllVideos()
{
    if (!isAllVideoStopped_)
        return;
    // Restarts even before anyone is the active video: waiting for one
    // would leave the strip empty in a meeting where nobody speaks.
    isAllVideoStopped_ = false;
    // The flag must already be cleared, or the pass would place nothing. If a batch keeps the
    // pass, initActiveID below finds no views yet, and resetVideoViews marks the active one when
    // the pass runs.
    updateSubViews();
    initActiveID();
}

void KXFloatVideoPanel::lockVideo()
{
    for (const auto& view : videoViews_)
        view->lockVideo();
}

void KXFloatVideoPanel::unlockVideo()
{
    for (const auto& view : videoViews_)
        view->unlockVideo();
}

// --- Frame changes -----------------------------------------------------------------------------------

void KXFloatVideoPanel::setFrame(ns::Rect frame)
{
    // The shown videos are locked around every frame change made through this override. The list
    // must not change between the two calls, or locks and unlocks would no longer pair up.
    lockVideo();
    ns::View::setFrame(frame);
    unlockVideo();
}

void KXFloatVideoPanel::onFrameChanged(ns::Rect rect)
{
    const ns::Size before = frame().size;
    setFrame(isFloatingVideoMode() ? centeredRectFromRect(rect) : rect);
    setNeedsDisplay(true);
    // Compares the size really set, not the one asked for. In floating mode two different
    // rectangles can give the same centred size, and then only the position changes and no layout
    // is needed.
    if (frame().size != before)
        updateSubViews();
}

void KXFloatVideoPanel::resetFrameForWindowMode()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    // Floating and full screen panels keep their frame; only the windowed strip takes its
    // rectangle from the layout manager.
    if (isFloatingVideoMode() || (main && main->isFullScreen()))
        return;
    KXConfLayoutMgr* layout = KXConfUIMgr::sharedLayoutMgr();
    setFrame(layout ? layout->getThumbViewResizingRect(window()) : ns::Rect());
    setNeedsDisplay(true);
    updateSubViews();
}

void KXFloatVideoPanel::resetFrameForFloating()
{
    if (!isFloatingVideoMode())
        return;
    ns::Window* w = window();
    // A window that has no size yet gets no layout, but the recording content is refreshed either
    // way.
    if (w && w->frame().size != ns::Size()) {
        setNeedsDisplay(true);
        updateSubViews();
    }
    floatVideoPanelRefreshRecording();
}

void KXFloatVideoPanel::drawRect(ns::Rect)
{
    // Only the floating panel paints its own rounded background; in the meeting window nothing is
    // drawn here.
    if (!isFloatingVideoMode())
        return;
    ns::Color::calibratedRGB(0.14, 0.19, 0.23, 1)->setFill();
    ns::BezierPath::withRoundedRect(bounds(), 2, 2)->fill();
}
