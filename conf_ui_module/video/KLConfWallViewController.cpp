/*
 * Builds the gallery's helpers and view, answers page questions from the pagination, and turns
 * meeting events into list or view updates. Ids go from a list rebuild into the pagination, and
 * the size of its current page gives the count from which the layout helper computes cell
 * rectangles. Pagination callbacks and forwarded calls end in the view, reached through
 * wallView(), which may be null. initWithParentView has to come first; before it and after cleanUp
 * the page getters answer with 0 or nothing. Observers, timer handlers and delayed performs
 * capture a bare this, so cleanUp removes them before the controller goes.
 */
#include "video/KLConfWallViewController.h"

#include "frame/entry/KLTimerMgr.h"
#include "frame/entry/KXConfEventHandler.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/layout/KXConfLayoutMgr.h"
#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "toolbar/KXConfButtonContainer.h"
#include "toolbar/KXConfToolbarController.h"
#include "video/KLConfWallView.h"
#include "video/KLConfWallVideoView.h"
#include "video/KLWallViewLayoutHelper.h"
#include "video/KXConfVideoMgr.h"
#include "video/KXConfVideoPaginationMgr.h"

#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/Window.h"

#include <utility>

namespace {

// Key of the pending rebuild. Scheduling and cancelling share it, so a new departure replaces the
// waiting rebuild instead of adding another.
constexpr const char* kWallUpdateAfterDelay = "updateWallViewAfterDelay";

} // namespace

KLConfWallViewController::~KLConfWallViewController()
{
    // The observer lambdas hold a bare this, so none may outlive the object, even when cleanUp was
    // not called.
    ns::NotificationCenter::defaultCenter().removeObserver(this);
}

ns::Size KLConfWallViewController::getBaseViewSize()
{
    return KXConfMainWindow::getBaseContentSize();
}

ns::Window* KLConfWallViewController::getCurrentWindow() const
{
    ns::View* root = view();
    return root ? root->window() : nullptr;
}

KXConfButtonContainer* KLConfWallViewController::buttonContainer()
{
    // Each link of the chain may be null, so callers check the result before touching a banner.
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KXConfToolbarController* toolbar = main ? main->toolbarController() : nullptr;
    return toolbar ? toolbar->buttonContainer() : nullptr;
}

// --- Lifecycle -----------------------------------------------------------------------------------

void KLConfWallViewController::initWithParentView(ns::View* parent)
{
    // Passed to the user query at each rebuild of the list; cleanUp turns it off again.
    showPureCallIn_ = true;
    currentPage_ = 0;
    initController();
    createViewWithParentView(parent);
}

void KLConfWallViewController::initController()
{
    // The pagination and the layout helper exist before the view is created, because the view is
    // handed this controller at once and may ask it for pages.
    paginationWrapper_ = std::make_unique<KXConfVideoPaginationWrapper>(this);
    paginationWrapper_->setPageSize(kInitialPageSize);
    layoutHelper_ = ns::make<KLWallViewLayoutHelper>(this);
    auto& center = ns::NotificationCenter::defaultCenter();
    center.addObserver(this, kNotiUserLeft, nullptr,
                       [this](const ns::Notification& n) { onVideoUserStatusChanged(n); });
    center.addObserver(this, kNotiUserActiveVideoForWall, nullptr,
                       [this](const ns::Notification& n) { onActiveVideoForWallView(n); });
}

void KLConfWallViewController::createViewWithParentView(ns::View* parent)
{
    KXConfLayoutMgr* layout = KXConfUIMgr::sharedLayoutMgr();
    // Without a layout manager or a parent the gallery starts with an empty rectangle; relayoutUI
    // gives it a real one once it sits in a window.
    const ns::Rect frame = layout && parent ? layout->getWallViewResizingRect(parent->window()) : ns::Rect();
    auto gallery = ns::make<KLConfWallView>(frame);
    gallery->initWithController(this);
    gallery->setIdentifier(kGalleryViewID);
    gallery->setHidden(true);
    setView(gallery);
    if (parent)
        parent->addSubview(gallery);
    // Asked only after addSubview, since the view has no window before that. With no window the
    // cast yields null and the helper is told it is not on the control window.
    ns::Window* window = gallery->window();
    if (layoutHelper_)
        layoutHelper_->setIsOnControlWindow(dynamic_cast<KXConfMainWindow*>(window) != nullptr);
}

void KLConfWallViewController::cleanUp()
{
    // Removing the view and running the callbacks below can drop the last outside reference; this
    // one keeps the object alive until the base class has finished.
    auto protect = ns::protect(this);
    // Covers the delayed relayout of updateWallViewTopCount, whose handler would otherwise fire on
    // a controller without a view.
    if (KLTimerMgr* clock = KLTimerMgr::shareTimer_0_1())
        clock->removeTimerWithTarget(this);
    showPureCallIn_ = false;
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    ns::cancelPerforms(this);
    // The member is emptied before the helper cleans up, so a call coming back into
    // getVideoViewRects meanwhile finds no helper and returns nullopt.
    if (auto helper = std::exchange(layoutHelper_, nullptr))
        helper->cleanUp();
    // Held in a local because the view is needed again after its own cleanUp, for the removal from
    // its parent.
    auto gallery = ns::protect(wallView());
    if (gallery)
        gallery->cleanUp();
    // Dropped only after the view has cleaned up its cells, so the page getters still answer while
    // it does so.
    paginationWrapper_.reset();
    if (gallery)
        gallery->removeFromSuperview();
    KXViewController::cleanUp();
}

// --- Page model ------------------------------------------------------------------------------------

uint64_t KLConfWallViewController::getTotalUsersCount() const
{
    return paginationWrapper_ ? paginationWrapper_->userIds().size() : 0;
}

std::vector<uint32_t> KLConfWallViewController::getTotalVideoViewIDs() const
{
    return paginationWrapper_ ? paginationWrapper_->userIds() : std::vector<uint32_t>();
}

std::vector<uint32_t> KLConfWallViewController::getVideoViewIDs() const
{
    return paginationWrapper_ ? paginationWrapper_->getCurrentPageUsers() : std::vector<uint32_t>();
}

void KLConfWallViewController::forgetCellRects()
{
    cachedRects_.reset();
    cachedRectCount_ = 0;
}

std::optional<std::vector<ns::Rect>> KLConfWallViewController::getVideoViewRects() const
{
    if (!layoutHelper_)
        return std::nullopt;
    // The count of ids is the cache's only key, and one count is remembered. Flipping between two
    // pages of 25 reuses the cells; going on to a page of 7 computes them again, and so does going
    // back.
    const size_t count = getVideoViewIDs().size();
    // The grid's geometry changes only with a relayout or a rebuild, which
    // forget the cells; a page flip reuses them.
    if (cachedRects_ && cachedRectCount_ == count)
        return *cachedRects_;
    auto rects = layoutHelper_->getRectsForWallViews(count);
    // A gallery smaller than one cell has room for none.
    if (rects && !rects->empty() && (rects->front().size.width <= 0 || rects->front().size.height <= 0))
        rects = std::vector<ns::Rect>();
    // A nullopt answer leaves the cache unset, so the helper is asked again next time. An empty
    // list does count as cached, until forgetCellRects.
    cachedRects_ = rects;
    cachedRectCount_ = count;
    return rects;
}

uint32_t KLConfWallViewController::getMaxCountPerPage() const
{
    return paginationWrapper_ ? paginationWrapper_->pageSize() : 0;
}

bool KLConfWallViewController::setMaxCountPerPage(uint32_t count)
{
    // False also without a pagination, so callers that rebuild the first page on a size change do
    // nothing then.
    return paginationWrapper_ && paginationWrapper_->setPageSize(count);
}

uint32_t KLConfWallViewController::getTotalPageCount() const
{
    return paginationWrapper_ ? paginationWrapper_->pageCount() : 0;
}

uint32_t KLConfWallViewController::getCurrentPageIndex() const
{
    return paginationWrapper_ ? paginationWrapper_->pageIndex() : 0;
}

bool KLConfWallViewController::isFirstPage() const
{
    return getCurrentPageIndex() == 0;
}

bool KLConfWallViewController::isLastPage() const
{
    const uint32_t pages = getTotalPageCount();
    // Zero pages is tested first because 0 - 1 in unsigned arithmetic gives 4294967295. With 3
    // pages, index 2 is the last.
    return pages == 0 || getCurrentPageIndex() == pages - 1;
}

void KLConfWallViewController::previousPage()
{
    // Widened to a signed type before subtracting, so going back from page 0 asks for -1 and not
    // for a huge page number; the pagination decides what to do with an index out of range.
    if (paginationWrapper_)
        paginationWrapper_->setCurrentPage(int64_t(getCurrentPageIndex()) - 1);
    speakerBannerFollowsPage();
}

void KLConfWallViewController::nextPage()
{
    if (paginationWrapper_)
        paginationWrapper_->setCurrentPage(int64_t(getCurrentPageIndex()) + 1);
    speakerBannerFollowsPage();
}

void KLConfWallViewController::speakerBannerFollowsPage()
{
    // Applies only while the gallery runs, for a view-only attendee whose server supports it.
    // Without a video manager the banner is given id 0.
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    if (!isWallViewMode() || !helper->isViewOnly() || !helper->isMMRSupportViewOnlyClient())
        return;
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KXConfVideoMgr* videos = registry ? registry->videoMgr() : nullptr;
    if (auto container = ns::protect(buttonContainer()))
        container->try2ShowActiveTalkingViewForAttendee(uint32_t(videos ? videos->activeVideoID() : 0));
}

bool KLConfWallViewController::isWallViewMode() const
{
    KLConfWallView* gallery = wallView();
    return gallery && !gallery->isWallModeStopped();
}

// --- Forwarded to the view ---------------------------------------------------------------------------

KLConfWallView* KLConfWallViewController::wallView() const
{
    // Null before the view is created and for a view of another class. The forwarders below rely
    // on that null to become no-ops.
    return dynamic_cast<KLConfWallView*>(view());
}

void KLConfWallViewController::lockVideo()
{
    // The reference keeps the view alive for the whole call, even if the call leads to its
    // removal. The other forwarders that change the view do the same.
    if (auto gallery = ns::protect(wallView()))
        gallery->lockVideo();
}

void KLConfWallViewController::unlockVideo()
{
    if (auto gallery = ns::protect(wallView()))
        gallery->unlockVideo();
}

bool KLConfWallViewController::isVideoLocked() const
{
    KLConfWallView* gallery = wallView();
    return gallery && gallery->isVideoLocked();
}

void KLConfWallViewController::forceUpdateAllVideos(uint64_t flags)
{
    if (auto gallery = ns::protect(wallView()))
        gallery->forceUpdateAllVideos(flags);
}

void KLConfWallViewController::destroyAllRenders()
{
    if (auto gallery = ns::protect(wallView()))
        gallery->destroyAllRenders();
}

void KLConfWallViewController::updateVideoWithId(uint32_t userId, int type)
{
    if (auto gallery = ns::protect(wallView()))
        gallery->updateVideoWithId(userId, type);
}

void KLConfWallViewController::userRaiseHandById(uint32_t userId)
{
    if (auto gallery = ns::protect(wallView()))
        gallery->userRaiseHandById(userId);
}

void KLConfWallViewController::userLowerHandById(uint32_t userId)
{
    if (auto gallery = ns::protect(wallView()))
        gallery->userLowerHandById(userId);
}

void KLConfWallViewController::lowerAllUsersHand()
{
    if (auto gallery = ns::protect(wallView()))
        gallery->lowerAllUsersHand();
}

void KLConfWallViewController::updateKubiStatusWithUserId(uint32_t userId)
{
    if (auto gallery = ns::protect(wallView()))
        gallery->updateKubiStatusWithUserId(userId);
}

void KLConfWallViewController::showPageButton()
{
    if (auto gallery = ns::protect(wallView()))
        gallery->showPageButton();
}

void KLConfWallViewController::hidePageButton()
{
    if (auto gallery = ns::protect(wallView()))
        gallery->hidePageButton();
}

std::vector<uint32_t> KLConfWallViewController::getUserIDsForReceiving() const
{
    KLConfWallView* gallery = wallView();
    return gallery ? gallery->getUserIDsForReceive() : std::vector<uint32_t>();
}

std::vector<ns::Ref<KLConfWallVideoView>> KLConfWallViewController::getVideoArrayForRecording() const
{
    KLConfWallView* gallery = wallView();
    return gallery ? gallery->videoViews() : std::vector<ns::Ref<KLConfWallVideoView>>();
}

// --- Settings --------------------------------------------------------------------------------------------

void KLConfWallViewController::toggleNoVideoUser()
{
    // The setting is not passed along: filteredUserList reads it from the helper, so it must
    // already have its new value when this is called.
    updateWallViewList();
}

int KLConfWallViewController::getNoVideoUserCount() const
{
    // The banner's own count, kept from the roster's events: the gallery asks
    // on every switch, and counting the meeting each time grows with it.
    if (KXConfButtonContainer* container = buttonContainer())
        return container->noVideoUserCounter().count();
    // Used while there is no toolbar container to keep a running count.
    return KXConfHelper::sharedConfHelper()->getNoVideoUserCount();
}

// --- Events ----------------------------------------------------------------------------------------------

void KLConfWallViewController::onUserUpdated()
{
    if (auto gallery = ns::protect(wallView()))
        gallery->resetVideoViews();
}

void KLConfWallViewController::onPageCountIndexChanged()
{
    if (auto gallery = ns::protect(wallView()))
        gallery->updatePageButton();
}

void KLConfWallViewController::onVideoUserStatusChanged(const ns::Notification&)
{
    // Who left does not matter, since the rebuild reads the whole user list afresh.
    updateWallViewAfterDelay();
}

void KLConfWallViewController::updateWallViewAfterDelay()
{
    // Each departure restarts the wait. Users leaving at 0, 0.005 and 0.012 s cause a single
    // rebuild at 0.022 s.
    ns::cancelPerforms(this, kWallUpdateAfterDelay);
    ns::perform(this, kWallUpdateAfterDelay, kUserLeftDelay, [this] { updateWallViewList(); });
}

void KLConfWallViewController::onActiveVideoForWallView(const ns::Notification& notification)
{
    auto protect = ns::protect(this);
    const auto userId = int32_t(KXConfEventHandler::parseNotifyInt(notification));
    // The list changes before the view is told, so a talker just brought onto the first page is
    // already in the page model when the view marks the active video.
    activeSpeakerChanged(uint32_t(userId));
    if (auto gallery = ns::protect(wallView()))
        gallery->updateActiveVideoView(uint32_t(userId));
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    if (!helper->isViewOnly()) {
        // Participants get the banner for talkers without video; view-only attendees get the
        // active-talker banner below instead.
        resetNoVideoViewActiveSpeakerId(userId);
        return;
    }
    if (isWallViewMode() && helper->isMMRSupportViewOnlyClient())
        if (auto container = ns::protect(buttonContainer()))
            container->try2ShowActiveTalkingViewForAttendee(uint32_t(userId));
}

void KLConfWallViewController::onActiveAudioForWallView(const ns::Notification& notification)
{
    // Audio only reorders the first page; the view's active video and the banners stay as they
    // are.
    activeSpeakerChanged(uint32_t(KXConfEventHandler::parseNotifyInt(notification)));
}

void KLConfWallViewController::updateWallViewTopCount(bool delayed)
{
    KLTimerMgr* clock = KLTimerMgr::shareTimer_0_1();
    if (!delayed) {
        // A delayed relayout may still be waiting; the one done now makes it needless, so it is
        // taken off the clock.
        if (clock)
            clock->removeTimer(this, kTopCountTimerName);
        relayoutUI();
        return;
    }
    if (clock)
        clock->addTimer(this, kTopCountTimerName, kTopCountDelay, 1, [this](bool*) { relayoutUI(); });
}
