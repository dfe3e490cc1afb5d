/*
 * Shows one page of meeting participants as video cells and keeps cells, pool and page buttons in
 * step with the controller. resetVideoViews does the central work: it compares the controller's
 * ids with the cells on screen, recycles those that left, then moves or creates the rest. Starting
 * and relayouting run it and then refresh the buttons; stopping empties the page into the pool. A
 * button click only asks the controller to turn the page and then informs the recorder. Calls for
 * one user look up that user's cell and are dropped if there is none.
 */
#include "video/KLConfWallView.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KLUserMeetingPreferences.h"
#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "recording/KLRecordMgr.h"
#include "video/KLConfWallVideoView.h"
#include "video/KLConfWallViewController.h"
#include "video/KXConfVideoMgr.h"

#include "KCommonUI/KLBOLeftIconButton.h"
#include "KCommonUI/KLButtons.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Format.h"
#include "ns/Image.h"
#include "ns/Perform.h"
#include "ns/RunLoop.h"
#include "ns/Thread.h"
#include "ns/Window.h"

#include <algorithm>
#include <cmath>
#include <future>

namespace {

// Autoresizing: left edge fixed and vertically centred; right edge fixed.
constexpr unsigned kWallPreviousSideMask = 44;
constexpr unsigned kWallNextSideMask = 41;
constexpr double kWallTriangleWidth = 30;
constexpr double kWallTriangleHeight = 10;

bool wallSameUser(uint32_t a, uint32_t b)
{
    // Equal ids match without asking the helper, except 0 with 0, which is no match because 0
    // means no user here. Different ids may still match if the helper says they belong to the same
    // user.
    return a == b ? a != 0 : KXConfHelper::sharedConfHelper()->isSameUser(int(a), int(b));
}

// A 30 x 10 triangle pointing up (direction 0) or down (1), in the tint.
ns::Ref<ns::Image> wallTriangleImage(int direction, const ns::Ref<ns::Color>& tint)
{
    const ns::Size size(kWallTriangleWidth, kWallTriangleHeight);
    auto image = ns::Image::withSize(size, false, [direction](const ns::Rect& r) {
        const double top = r.origin.y + r.size.height;
        const double bottom = r.origin.y;
        const double middle = r.origin.x + r.size.width / 2;
        // In a rectangle at the origin, direction 0 gives (0, 0), (15, 10), (30, 0), with the tip
        // at the larger y; direction 1 gives (0, 10), (15, 0), (30, 10).
        const std::vector<ns::Point> points =
            direction == 0 ? std::vector<ns::Point>{{r.origin.x, bottom}, {middle, top}, {r.origin.x + r.size.width, bottom}}
                           : std::vector<ns::Point>{{r.origin.x, top}, {middle, bottom}, {r.origin.x + r.size.width, top}};
        // Black only marks the shape; the colour asked for is applied by tinted below.
        ns::Color::black()->setFill();
        ns::BezierPath::withPolygon(points)->fill();
        return true;
    });
    return image ? image->tinted(tint) : nullptr;
}

// Builds a side button without position or text: initView places it, and updatePageButtonTitle
// fills in the title once the page count is known.
ns::Ref<KLBOLeftIconButton> wallSideButton(int tag, int iconType, int style, double borderAlpha, unsigned mask)
{
    auto button = ns::make<KLBOLeftIconButton>(ns::Rect(0, 0, KLConfWallView::kSideButtonWidth,
                                                         KLConfWallView::kSideButtonHeight));
    button->setTag(tag);
    button->setIconType(iconType);
    button->setButtonStyle(style);
    button->setTitleColor(ns::Color::white(1));
    button->setTitleMargins(0, 10);
    button->setIconColor(ns::Color::rgb(0.18, 0.73, 1.0));
    button->setHoverIconColor(ns::Color::white(1));
    button->setPressIconColor(ns::Color::white(1));
    button->setDisableIconColor(ns::Color::rgb(0.5, 0.5, 0.5));
    button->setBackgroundColor(ns::Color::rgb(0, 0, 0, 0.8));
    button->setHoverBackgroundColor(ns::Color::rgb(0.18, 0.72, 1.0));
    button->setPressBackgoundColor(ns::Color::rgb(0.17, 0.55, 1.0));
    button->setDisableBackgroundColor(ns::Color::rgb(0, 0, 0, 0.9));
    button->setStateBorderColors(ns::Color::rgb(0, 0, 0, borderAlpha), ns::Color::rgb(0.18, 0.43, 0.74),
                                 ns::Color::rgb(0.17, 0.42, 0.73), ns::Color::rgb(0, 0, 0, 0.9));
    button->setImagePosition(ns::CellImagePosition::ImageAbove);
    button->setTitle(std::string());
    button->setAutoresizingMask(mask);
    return button;
}

ns::Ref<KLButton> wallTriangleButton(int tag, int direction)
{
    auto button = ns::make<KLButton>(ns::Rect(0, 0, 74, 52));
    button->setTag(tag);
    button->setButtonStyle(1);
    button->setCornerRadius(4);
    button->setBackgroundColor(ns::Color::clear());
    button->setHoverBackgroundColor(ns::Color::srgb(43 / 255.0, 44 / 255.0, 45 / 255.0));
    button->setPressBackgoundColor(ns::Color::srgb(36 / 255.0, 37 / 255.0, 38 / 255.0));
    button->setImage(wallTriangleImage(direction, ns::Color::srgb(197 / 255.0, 197 / 255.0, 197 / 255.0)));
    button->setImagePosition(ns::CellImagePosition::ImageOnly);
    button->setTitle(std::string());
    button->setTitleMargins(20, 20, 10, 10);
    // Comes after the image and the margins because the fitted size depends on them.
    // updatePageButtonImage later reads this size back from the frame to centre the button.
    button->sizeToFit();
    return button;
}

// Called by both click handlers after the controller has been asked to turn the page; does nothing
// without a record manager.
void wallRecordFollowsPage()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (auto record = ns::protect(registry ? registry->recordMgr() : nullptr))
        record->setRecordContent(0);
}

} // namespace

KLConfWallView::~KLConfWallView() = default;

void KLConfWallView::initWithController(KLConfWallViewController* controller)
{
    KXConfView::initWithController(controller);
    // Keeps resetVideoViews from placing cells until startWallViewVideo clears the flag.
    isWallModeStopped_ = true;
    initView();
}

KLConfWallViewController* KLConfWallView::wallViewController() const
{
    // Null when there is no controller or it is of another type, so callers check the result
    // before using it.
    return dynamic_cast<KLConfWallViewController*>(controller());
}

void KLConfWallView::initView()
{
    videoViews_.clear();
    const ns::Rect b = bounds();
    // Centres the buttons vertically: a view 600 high gives (600 - 90) / 2 = 255.
    const double y = (b.size.height - kSideButtonHeight) / 2;
    auto previous = wallSideButton(kPreviousSideButtonTag, KLBOLeftIconButton::kIconTypeArrowLeft, 3, 0.8,
                                   kWallPreviousSideMask);
    previous->setFrame(ns::Rect(0, y, kSideButtonWidth, kSideButtonHeight));
    auto next = wallSideButton(kNextSideButtonTag, KLBOLeftIconButton::kIconTypeArrowRight, 4, 0.85,
                               kWallNextSideMask);
    next->setFrame(ns::Rect(b.size.width - kSideButtonWidth, y, kSideButtonWidth, kSideButtonHeight));
    auto up = wallTriangleButton(kPreviousTriangleButtonTag, 0);
    auto down = wallTriangleButton(kNextTriangleButtonTag, 1);
    // The handlers hold the view weakly: the view owns the buttons, so a strong reference would
    // form a cycle and keep it alive. weak_from_this also needs the view to be owned by a shared
    // pointer already, which is why this can't run from the constructor.
    std::weak_ptr<ns::Object> weakSelf = weak_from_this();
    auto onPrevious = [weakSelf](ns::Object*) {
        if (auto self = std::dynamic_pointer_cast<KLConfWallView>(weakSelf.lock()))
            self->onPreviousButtonClicked();
    };
    auto onNext = [weakSelf](ns::Object*) {
        if (auto self = std::dynamic_pointer_cast<KLConfWallView>(weakSelf.lock()))
            self->onNextButtonClicked();
    };
    // Side button and triangle of one direction share a handler, so a page turns the same way
    // whichever pair is visible.
    previous->setActionHandler(onPrevious);
    up->setActionHandler(onPrevious);
    next->setActionHandler(onNext);
    down->setActionHandler(onNext);
    previous->setAccessibilityLabel("previousPageButton");
    next->setAccessibilityLabel("nextPageButton");
    up->setAccessibilityLabel("previousPageTriangle");
    down->setAccessibilityLabel("nextPageTriangle");
    addSubview(previous);
    addSubview(next);
    addSubview(up);
    addSubview(down);
}

// --- Lifecycle ----------------------------------------------------------------------------------

void KLConfWallView::relayoutUI()
{
    auto protect = ns::protect(this);
    resetVideoViews();
    updatePageButton();
}

void KLConfWallView::startWallViewVideo()
{
    auto protect = ns::protect(this);
    // Cleared before the refresh, which returns at once while the wall is stopped.
    isWallModeStopped_ = false;
    resetVideoViews();
    updatePageButton();
}

void KLConfWallView::stopWallViewVideo()
{
    auto protect = ns::protect(this);
    // Set before the cells are recycled, so that a refresh triggered meanwhile can't fill the page
    // again.
    isWallModeStopped_ = true;
    recyclingAllVideoViews();
    updatePageButton();
}

void KLConfWallView::cleanUp()
{
    auto protect = ns::protect(this);
    // Pending performs go first, so none of them runs on a view that is already taken apart.
    ns::cancelPerforms(this);
    // Cells on screen are ended here directly and not recycled, so they don't enter the pool that
    // the next call empties.
    removeAllVideoViews();
    cleanUpVideoViewPool();
    for (int tag : {kPreviousSideButtonTag, kNextSideButtonTag, kPreviousTriangleButtonTag, kNextTriangleButtonTag}) {
        if (auto button = ns::protect(pageButton(tag))) {
            // Dropping the handler first means a late click no longer reaches this view.
            button->setActionHandler(nullptr);
            button->cleanup();
            button->removeFromSuperview();
        }
    }
    // The base class comes last, since the loop above still finds the buttons by tag among this
    // view's subviews.
    KXConfView::cleanUp();
}

// --- Cell pool ------------------------------------------------------------------------------------

ns::Ref<KLConfWallVideoView> KLConfWallView::getNewVideoView()
{
    if (!videoViewReusePool_.empty()) {
        // The cell that has waited longest is reused first. It is reset before it is handed out,
        // so that nothing of its former user carries over.
        auto cell = videoViewReusePool_.front();
        videoViewReusePool_.erase(videoViewReusePool_.begin());
        cell->resetVideoView();
        return cell;
    }
    // The size is only a start value: resetVideoViews sets the real frame before adding the cell
    // to the view.
    auto cell = ns::make<KLConfWallVideoView>(ns::Rect(0, 0, 16, 9));
    cell->initWithUserID(0);
    return cell;
}

void KLConfWallView::recyclingVideoView(const ns::Ref<KLConfWallVideoView>& cell)
{
    // Views may be changed on the main thread only. A call from another thread blocks until the
    // main thread has done the work, so the caller must not hold anything the main thread is
    // waiting for.
    if (!ns::Thread::isMainThread()) {
        // Moved onto the main thread, waiting for it.
        auto done = std::make_shared<std::promise<void>>();
        std::future<void> finished = done->get_future();
        auto self = std::static_pointer_cast<KLConfWallView>(shared_from_this());
        // Captures strong references by value, so the view and the cell stay alive until the block
        // has run.
        ns::RunLoop::main().async([self, cell, done] {
            self->recyclingVideoView(cell);
            done->set_value();
        });
        finished.wait();
        return;
    }
    if (!cell)
        return;
    cell->stopShowingVideo();
    // A cell must be in the pool only once; listed twice, it would be handed out for two users.
    if (std::find(videoViewReusePool_.begin(), videoViewReusePool_.end(), cell) == videoViewReusePool_.end())
        videoViewReusePool_.push_back(cell);
    cell->removeFromSuperview();
}

void KLConfWallView::recyclingAllVideoViews()
{
    // Runs over a copy, because stopping a video or removing a view may call back and change the
    // list. The list itself is cleared only after the loop.
    for (const auto& cell : std::vector(videoViews_))
        recyclingVideoView(cell);
    videoViews_.clear();
}

void KLConfWallView::cleanUpVideoViewPool()
{
    // The pooled cells only lose their tracking; their videos went when recycled.
    for (const auto& cell : videoViewReusePool_)
        cell->cleanUpTracking();
    videoViewReusePool_.clear();
}

void KLConfWallView::removeAllVideoViews()
{
    // Unlike recycling, this ends each cell for good, so it belongs to cleanUp and not to a page
    // change.
    for (const auto& cell : std::vector(videoViews_)) {
        cell->cleanup();
        cell->removeFromSuperview();
    }
    videoViews_.clear();
}

// --- Refresh --------------------------------------------------------------------------------------

void KLConfWallView::resetVideoViews()
{
    // The second flag blocks re-entry: the controller and the cells are called below, and a nested
    // refresh would change videoViews_ while this one is indexing it.
    if (isWallModeStopped_ || isInCallTo_resetVideoViews_)
        return;
    KLConfWallViewController* controller = wallViewController();
    if (!controller)
        return;
    auto protect = ns::protect(this);
    isInCallTo_resetVideoViews_ = true;
    // The ids are taken once, and the whole pass works on this copy. Their order is the order of
    // the cells on the page.
    const std::vector<uint32_t> pageIds = controller->getVideoViewIDs();

    // 1. Users on screen who stay on the page.
    std::vector<uint32_t> existing;
    // Example: with 11, 12, 13 on screen and a page of 12, 13, 14, existing becomes 12, 13. The
    // cell of 11 is then recycled, those of 12 and 13 are moved, and 14 gets a cell from the pool,
    // which can be the one 11 just left.
    for (const auto& cell : videoViews_) {
        const uint32_t userId = cell->userID();
        if (userId == 0)
            continue;
        if (std::any_of(pageIds.begin(), pageIds.end(), [userId](uint32_t id) { return wallSameUser(id, userId); }))
            existing.push_back(userId);
    }
    auto isExisting = [&existing](uint32_t userId) {
        return std::any_of(existing.begin(), existing.end(), [userId](uint32_t id) { return wallSameUser(id, userId); });
    };

    // 2. removeNonExistingVideos, from the last cell to the first.
    for (size_t i = videoViews_.size(); i-- > 0;) {
        if (!isExisting(videoViews_[i]->userID())) {
            recyclingVideoView(videoViews_[i]);
            videoViews_.erase(videoViews_.begin() + long(i));
        }
    }

    // 3. addNonExistingNewVideos.
    const std::optional<std::vector<ns::Rect>> rects = controller->getVideoViewRects();
    // No rectangles at all count as 0. With an empty page that equals the number of ids, so the
    // placing branch runs with no loop step, never reads rects and leaves an empty list.
    const size_t rectCount = rects ? rects->size() : 0;
    if (rects && rects->empty() && !pageIds.empty()) {
        // No room for a single cell: none is shown.
        recyclingAllVideoViews();
    } else if (rectCount == pageIds.size()) {
        // Ids and rectangles are paired by index, so this branch needs equal counts. If they
        // differ, no cell is placed or moved, and those that survived step 2 stay where they are.
        std::vector<ns::Ref<KLConfWallVideoView>> placed;
        placed.reserve(pageIds.size());
        for (size_t i = 0; i < pageIds.size(); ++i) {
            const uint32_t userId = pageIds[i];
            const ns::Rect frame = (*rects)[i];
            ns::Ref<KLConfWallVideoView> cell;
            if (isExisting(userId)) {
                // moveViewWithUserID: the same cell, moved, its video kept.
                cell = ns::protect(getVideoByUserId(userId));
            }
            if (cell) {
                // Takes the plain grid slot; the cell adds its own border.
                cell->setFrame(frame);
                cell->setNeedsDisplay(true);
                cell->refreshRender();
            } else {
                // createViewWithUserID: below the page buttons.
                cell = getNewVideoView();
                cell->setFrame(frame);
                // Below all siblings, so the page buttons stay visible and clickable over the
                // cells.
                addSubview(cell, ns::WindowOrderingMode::Below, nullptr);
                // The video starts last, when the cell already has its frame and its place in the
                // view.
                cell->startShowingVideo(userId);
            }
            placed.push_back(cell);
        }
        // The new list follows page order, which getUserIDsForReceive and dumpSummary pass on.
        videoViews_ = std::move(placed);
    }

    // 4. The active speaker's cell.
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KXConfVideoMgr* videos = registry ? registry->videoMgr() : nullptr;
    // Run on every refresh because new or reused cells don't yet know who is speaking; without a
    // video manager the id is 0.
    updateActiveVideoView(videos ? uint32_t(videos->activeVideoID()) : 0);
    // Each path after the flag was set must get here. An early return added in between would leave
    // the flag on and block every later refresh.
    isInCallTo_resetVideoViews_ = false;
    dumpDidChange();
}

// Returns the first matching cell, still owned by the list, or null if the user isn't on this
// page. Callers here wrap the result in ns::protect before using it, so the cell outlives a list
// change during the call.
KLConfWallVideoView* KLConfWallView::getVideoByUserId(uint32_t userId) const
{
    for (const auto& cell : videoViews_) {
        if (wallSameUser(cell->userID(), userId))
            return cell.get();
    }
    return nullptr;
}

std::vector<uint32_t> KLConfWallView::getUserIDsForReceive() const
{
    std::vector<uint32_t> ids;
    ids.reserve(videoViews_.size());
    for (const auto& cell : videoViews_)
        ids.push_back(cell->userID());
    return ids;
}

void KLConfWallView::updateActiveVideoView(uint32_t userId)
{
    // A matching cell is set active on every call, even if it already was; the others are touched
    // only if they were active. For a speaker who is on another page, the old mark is removed and
    // no new one is set.
    for (const auto& cell : std::vector(videoViews_)) {
        if (wallSameUser(cell->userID(), userId))
            cell->setIsActiveVideo(true);
        else if (cell->isActiveVideo())
            cell->setIsActiveVideo(false);
    }
}

// --- Passed to the cells ------------------------------------------------------------------------------

void KLConfWallView::lockVideo()
{
    // The copy holds its own references, so a refresh set off by one of the cells can neither
    // break the loop nor free a cell in use. The other loops over all cells work the same way.
    for (const auto& cell : std::vector(videoViews_))
        cell->lockVideo();
}

void KLConfWallView::unlockVideo()
{
    for (const auto& cell : std::vector(videoViews_))
        cell->unlockVideo();
}

bool KLConfWallView::isVideoLocked() const
{
    // One locked cell is enough; a page without cells counts as unlocked.
    return std::any_of(videoViews_.begin(), videoViews_.end(), [](const auto& cell) { return cell->isVideoLocked(); });
}

void KLConfWallView::destroyAllRenders()
{
    for (const auto& cell : std::vector(videoViews_))
        cell->destroyRender();
}

void KLConfWallView::forceUpdateAllVideos(uint64_t flags)
{
    for (const auto& cell : std::vector(videoViews_))
        cell->forceUpdateVideoView(flags);
}

void KLConfWallView::updateVideoWithId(uint32_t userId, int type)
{
    // An update for a user who isn't on the current page is dropped, not stored.
    if (auto cell = ns::protect(getVideoByUserId(userId)))
        cell->updateWithType(type);
}

void KLConfWallView::userRaiseHandById(uint32_t userId)
{
    if (auto cell = ns::protect(getVideoByUserId(userId)))
        cell->showRaiseHandButton();
}

void KLConfWallView::userLowerHandById(uint32_t userId)
{
    if (auto cell = ns::protect(getVideoByUserId(userId)))
        cell->hideRaiseHandButton();
}

void KLConfWallView::lowerAllUsersHand()
{
    for (const auto& cell : std::vector(videoViews_))
        cell->hideRaiseHandButton();
}

void KLConfWallView::updateKubiStatusWithUserId(uint32_t userId)
{
    if (auto cell = ns::protect(getVideoByUserId(userId)))
        cell->updateKubiButtonIfRelayout(true);
}

// --- Page buttons -------------------------------------------------------------------------------------

KLButton* KLConfWallView::pageButton(int tag) const
{
    // The const_cast is there because viewWithTag is called on a non-const view. The result is
    // null once cleanUp has removed the button, so callers check it.
    return dynamic_cast<KLButton*>(const_cast<KLConfWallView*>(this)->viewWithTag(tag));
}

void KLConfWallView::onPreviousButtonClicked()
{
    // Turning the page may lead to this view or its controller being released, so both are held
    // until the handler is done.
    auto protect = ns::protect(this);
    if (auto controller = ns::protect(wallViewController()))
        controller->previousPage();
    wallRecordFollowsPage();
}

void KLConfWallView::onNextButtonClicked()
{
    auto protect = ns::protect(this);
    if (auto controller = ns::protect(wallViewController()))
        controller->nextPage();
    wallRecordFollowsPage();
}

void KLConfWallView::updatePageButton()
{
    KLConfWallViewController* controller = wallViewController();
    // Zero pages and one page are treated alike: there is nowhere to turn to, so all four buttons
    // are hidden.
    if (!controller || controller->getTotalPageCount() <= 1) {
        hidePageButton();
        dumpDidChange();
        return;
    }
    // Visibility first, then state and position, then the text; the side buttons are redrawn after
    // all three.
    showPageButton();
    updatePageButtonImage();
    updatePageButtonTitle();
    for (int tag : {kPreviousSideButtonTag, kNextSideButtonTag})
        if (KLButton* button = pageButton(tag))
            button->setNeedsDisplay(true);
    dumpDidChange();
}

void KLConfWallView::showPageButton()
{
    KLConfWallViewController* controller = wallViewController();
    if (KXConfHelper::sharedConfHelper()->isViewOnly() || !controller || controller->getTotalPageCount() < 2)
        return;
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    // Chooses the pair: triangles while a share is shown in split view, side buttons otherwise.
    // Setting both pairs from the same value keeps them from being visible together.
    const bool split = main && main->isShowSharingWithSplitView();
    for (int tag : {kPreviousTriangleButtonTag, kNextTriangleButtonTag})
        if (KLButton* button = pageButton(tag))
            button->setHidden(!split);
    for (int tag : {kPreviousSideButtonTag, kNextSideButtonTag})
        if (KLButton* button = pageButton(tag))
            button->setHidden(split);
}

void KLConfWallView::hidePageButton()
{
    for (int tag : {kPreviousSideButtonTag, kNextSideButtonTag, kPreviousTriangleButtonTag, kNextTriangleButtonTag})
        if (KLButton* button = pageButton(tag))
            button->setHidden(true);
}

void KLConfWallView::updatePageButtonImage()
{
    KLConfWallViewController* controller = wallViewController();
    if (!controller)
        return;
    // On the first of three pages, first is true and last is false: the previous buttons are
    // disabled and the next ones enabled.
    const bool first = controller->isFirstPage();
    const bool last = controller->isLastPage();
    const ns::Rect b = bounds();
    // Computed again from the current bounds, since the view may have been resized since initView.
    const double y = (b.size.height - kSideButtonHeight) / 2;
    if (KLButton* previous = pageButton(kPreviousSideButtonTag)) {
        previous->setEnabled(!first);
        previous->setFrame(ns::Rect(previous->frame().origin.x, y, previous->frame().size.width,
                                    previous->frame().size.height));
    }
    if (KLButton* next = pageButton(kNextSideButtonTag)) {
        next->setEnabled(!last);
        // Sits against the right edge: in a view 1280 wide, x is 1280 - 60 = 1220.
        next->setFrame(ns::Rect(b.size.width - kSideButtonWidth, y, next->frame().size.width, next->frame().size.height));
    }
    const auto enabledTint = ns::Color::srgb(197 / 255.0, 197 / 255.0, 197 / 255.0);
    const auto disabledTint = ns::Color::srgb(86 / 255.0, 86 / 255.0, 86 / 255.0);
    if (KLButton* up = pageButton(kPreviousTriangleButtonTag)) {
        up->setEnabled(!first);
        // The colour is part of the image, so a change between enabled and disabled needs a newly
        // tinted triangle.
        up->setImage(wallTriangleImage(0, first ? disabledTint : enabledTint));
        const ns::Size size = up->frame().size;
        // The view is flipped: its top is y = 0.
        up->setFrame(ns::Rect(std::ceil((b.size.width - size.width) / 2), b.origin.y + 10, size.width, size.height));
    }
    if (KLButton* down = pageButton(kNextTriangleButtonTag)) {
        down->setEnabled(!last);
        down->setImage(wallTriangleImage(1, last ? disabledTint : enabledTint));
        const ns::Size size = down->frame().size;
        // Rounds to whole points and leaves 10 below the button: in a view 600 high starting at y
        // = 0, a button 30 high gets y = 570 - 10 = 560 and ends at 590.
        down->setFrame(ns::Rect(std::ceil((b.size.width - size.width) / 2),
                                std::floor(b.origin.y + b.size.height - size.height) - 10, size.width, size.height));
    }
}

void KLConfWallView::updatePageButtonTitle()
{
    KLConfWallViewController* controller = wallViewController();
    if (!controller)
        return;
    // The index counts from 0 and the title from 1, so index 0 of 3 pages reads "1/3". Only the
    // side buttons show it.
    const std::string title = ns::str::formatv("%d/%d", int(controller->getCurrentPageIndex()) + 1,
                                              int(controller->getTotalPageCount()));
    for (int tag : {kPreviousSideButtonTag, kNextSideButtonTag})
        if (KLButton* button = pageButton(tag))
            button->setTitle(title);
}

// --- Drawing and mouse ----------------------------------------------------------------------------------

void KLConfWallView::drawRect(ns::Rect)
{
    // Fills the whole view, so the gaps between cells and the space of missing cells are black.
    ns::Color::black()->setFill();
    ns::BezierPath::fillRect(bounds());
}

std::string KLConfWallView::dumpSummary() const
{
    KLConfWallViewController* controller = wallViewController();
    // Builds for example "cells=4 page=2/3 first=11 last=14". The page part is left out without a
    // controller, the ids without cells.
    std::string summary = "cells=" + std::to_string(videoViews_.size());
    if (controller)
        summary += " page=" + std::to_string(controller->getCurrentPageIndex() + 1) + "/" +
                   std::to_string(controller->getTotalPageCount());
    if (!videoViews_.empty())
        summary += " first=" + std::to_string(videoViews_.front()->userID()) +
                   " last=" + std::to_string(videoViews_.back()->userID());
    return summary;
}

void KLConfWallView::switchFullscreen()
{
    if (auto w = ns::protect(window()))
        w->toggleFullScreen();
}

void KLConfWallView::mouseDown(ns::Event& event)
{
    // Only a count of exactly 2 passes, so the third press of a triple click doesn't toggle back.
    if (event.clickCount() != 2)
        return;
    auto protect = ns::protect(this);
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    // Read before the toggle, because the value saved below is its opposite and the state may
    // change during the switch.
    const bool wasFullScreen = main && main->isFullScreen();
    switchFullscreen();
    // Any window can be toggled, but the choice is remembered only for the main meeting window.
    if (!dynamic_cast<KXConfMainWindow*>(window()))
        return;
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    // Saves the state the user asked for: a double click in a normal window stores true, one in
    // full screen stores false.
    if (auto preferences = ns::protect(registry ? registry->userMeetingPreferences() : nullptr))
        preferences->setMeetingMainWindowFullscreenStatusByUser(!wasFullScreen);
}
