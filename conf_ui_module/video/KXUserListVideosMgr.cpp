/*
 * Keeps one thumbnail strip supplied with an ordered, paged list of video users and moves that
 * strip between the main window, the second window and a floating window as sharing and full
 * screen change. A user change rebuilds the natural order, puts the active speaker last where the
 * helper's rules ask for it, and hands the result to the pagination wrapper, from which the strip
 * reads its current page. The built list is remembered with the inputs it was built from, so that
 * a new speaker only reorders it. Call init first, then createVideos, and cleanUp at the end;
 * between those the methods accept a missing strip, wrapper or floating manager.
 */
#include "video/KXUserListVideosMgr.h"

#include "breakout/KLBreakoutSessionMgr.h"
#include "frame/entry/ConfUIEventNames.h"
#include "frame/entry/KXConfEventHandler.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/layout/KXConfLayoutMgr.h"
#include "frame/loader/KLMeetingDisplayStrategyProtocol.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "frame/second_window/KLAuxUIMgr.h"
#include "recording/KLRecordMgr.h"
#include "share/KLShareMgr.h"
#include "video/KLFloatingVideoMgr.h"
#include "video/KLThumbnailVideoView.h"
#include "video/KXConfVideoActiveFrameViewController.h"
#include "video/KXConfVideoMainViewController.h"
#include "video/KXConfVideoMgr.h"
#include "video/KXConfVideoPaginationMgr.h"
#include "video/KXFloatVideoPanel.h"

#include "core/IRnxUser.h"
#include "core/IRnxVideoAPI.h"
#include "KCommonUI/KXUserListVideoUserInfo.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/Screen.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <algorithm>

namespace {

// Dereferences the shared helper without a test, so it must exist whenever a method that asks it
// runs.
KXConfHelper& userListVideosHelper()
{
    return *KXConfHelper::sharedConfHelper();
}

// Without a main window manager the answer is no, which sends callers down the windowed path.
bool userListVideosMainFullScreen()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    return main && main->isFullScreen();
}

bool userListVideosDualMode()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry && registry->isDualMode();
}

// Floating applies, or I send a share in dual-monitor mode in a meeting
// without video with others in it.
bool userListVideosFloatingApplies()
{
    KXConfHelper& helper = userListVideosHelper();
    if (helper.isFloatingVideoMode())
        return true;
    return helper.isSendingSharing() && userListVideosDualMode() && helper.isNoVideoMeeting() &&
           helper.getUserCount() > 1;
}

// The record manager is held for the length of the call; with no registry or no manager nothing
// happens.
void userListVideosRefreshRecording()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (auto record = ns::protect(registry ? registry->recordMgr() : nullptr))
        record->setRecordContent(0);
}

// The visible strip videos, protected against changes while they are called.
std::vector<ns::Ref<KLThumbnailVideoView>> userListVideosVisibleViews(KXFloatVideoPanel* list)
{
    std::vector<ns::Ref<KLThumbnailVideoView>> views;
    if (!list)
        return views;
    // A layout may still be waiting in a relayout batch. Running it first makes the views match
    // the current page before they are copied.
    list->layoutIfKept();
    for (const auto& view : list->videoViews()) {
        // A strip that is hidden as a whole contributes no views, because a hidden ancestor counts
        // too.
        if (!view->isHiddenOrHasHiddenAncestor())
            views.push_back(view);
    }
    return views;
}

} // namespace

// The observers capture a raw pointer to this object, so they must be gone before it is. This
// covers an object destroyed without cleanUp.
KXUserListVideosMgr::~KXUserListVideosMgr()
{
    ns::NotificationCenter::defaultCenter().removeObserver(this);
}

// --- Lifecycle and place ------------------------------------------------------------------------

void KXUserListVideosMgr::init()
{
    // Until the wrapper exists setPaginationUsers drops its list, and the page getters answer
    // zero, false or empty.
    paginationWrapper_ = std::make_unique<KXConfVideoPaginationWrapper>(this);
    ns::NotificationCenter& center = ns::NotificationCenter::defaultCenter();
    center.addObserver(this, kNotiUserLeft, nullptr, [this](const ns::Notification& n) { onConfUserLeft(n); });
    center.addObserver(this, kNotiUserActiveVideoForDeck, nullptr,
                       [this](const ns::Notification& n) { onActiveVideoForUserList(n); });
    center.addObserver(this, kNotiUserAudioStatus, nullptr,
                       [this](const ns::Notification& n) { onAudioStatusChanged(n); });
    center.addObserver(this, kNotiVideoQualityChanged, nullptr,
                       [this](const ns::Notification& n) { onVideoQualityChanged(n); });
}

// The order matters: the strip is made and placed in the main window first, because the floating
// manager is then initialised with it. The restore in between therefore runs without a floating
// manager, which restoreUserListInto allows for.
void KXUserListVideosMgr::createVideos()
{
    KXConfLayoutMgr* layout = KXConfUIMgr::sharedLayoutMgr();
    // With no layout manager the strip starts with an empty rectangle and gets its real one from a
    // later layout.
    userList_ = ns::make<KXFloatVideoPanel>(layout ? layout->getFloatingUserListRect() : ns::Rect());
    userList_->initWithFrame(this);
    restoreUserList();
    floatingVideoMgr_ = ns::make<KLFloatingVideoMgr>();
    floatingVideoMgr_->initWithUserList(userList_.get(), this);
}

void KXUserListVideosMgr::cleanUp()
{
    // Teardown calls out to other objects that may drop their references to this one, so it holds
    // itself until the end.
    auto protect = ns::protect(this);
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    paginationWrapper_.reset();
    // The member is emptied before the calls below, so anything that calls back during teardown
    // finds no strip and returns early. The local reference keeps the view alive until it has left
    // its superview.
    if (auto list = std::move(userList_)) {
        // The floating manager must give the strip back while both still exist, so this comes
        // before the strip's own cleanUp and before the floating manager is released.
        if (floatingVideoMgr_)
            floatingVideoMgr_->restoreUserList();
        list->cleanUp();
        list->removeFromSuperview();
    }
    if (auto floating = std::move(floatingVideoMgr_))
        floating->cleanup();
    // The list, its index and the inputs it was built for describe one state and are dropped
    // together. With the inputs gone, builtForAllButActive answers false and no old order or count
    // can be reused.
    naturalUsers_.clear();
    naturalIndex_.clear();
    usersBuiltFor_.reset();
    videoUserCount_.reset();
    selectedUserID_ = 0;
}

// Null also when the strip exists but is in no window, as during a move between windows.
ns::Window* KXUserListVideosMgr::getCurrentWindow() const
{
    return userList_ ? userList_->window() : nullptr;
}

// Gives the strip a new rectangle only in the windowed case. While a share is being sent or the
// main window is full screen its frame is left alone, and just the fixed status and the floating
// manager are brought up to date.
void KXUserListVideosMgr::relayoutUI()
{
    auto protect = ns::protect(this);
    KXConfLayoutMgr* layout = KXConfUIMgr::sharedLayoutMgr();
    // A strip in no window has no window to take its rectangle from.
    if (userList_ && userList_->window() && layout && !userListVideosHelper().isSendingSharing() &&
        !userListVideosMainFullScreen())
        ns::protect(userList_.get())->onFrameChanged(layout->getThumbViewResizingRect(userList_->window()));
    updateVideoListFixedStatus();
    if (floatingVideoMgr_)
        floatingVideoMgr_->relayoutUI();
}

void KXUserListVideosMgr::updateVideoListStatus()
{
    // Placement comes first, then the decision whether the strip is shown or hidden at that place.
    relayoutUI();
    updateMainWindowVideoList();
}

ns::Rect KXUserListVideosMgr::getThumbViewCurrentRect() const
{
    if (!userList_)
        return ns::Rect();
    // A layout kept back by a batch runs now, so the caller doesn't get the frame from before the
    // pending change. The two getters below do the same.
    userList_->layoutIfKept();
    return userList_->frame();
}

ns::Size KXUserListVideosMgr::getThumbViewCurrentSingleVideoSize() const
{
    if (!userList_)
        return ns::Size();
    userList_->layoutIfKept();
    return userList_->getCurrentSingleVideoSize();
}

ns::Rect KXUserListVideosMgr::getLastVideoRect() const
{
    if (!userList_)
        return ns::Rect();
    userList_->layoutIfKept();
    return userList_->getLastVideoRect();
}

// --- Where the strip view lives ---------------------------------------------------------------------

void KXUserListVideosMgr::updateUserListStyle()
{
    // Chooses the strip's home. Sending a share without the share's own windows puts it in the
    // second window if there are two, that window is not full screen and no received share is
    // there; otherwise it floats. For example, sending in dual mode with the second window full
    // screen floats it. In the remaining cases the main window decides: full screen floats the
    // strip, windowed takes it back.
    KXConfHelper& helper = userListVideosHelper();
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLShareMgr* share = registry ? registry->shareMgr() : nullptr;
    const bool ownWindows = share && share->isEnableShareKeloWindows();
    if (helper.isSendingSharing() && !ownWindows) {
        KLAuxUIMgr* aux = KXConfUIMgr::sharedAuxUIMgr();
        if (userListVideosDualMode() && !(aux && aux->isFullScreen()) && !helper.isReceivingSharing2AuxWnd())
            restoreUserListToAuxWindow();
        else
            floatUserList();
        return;
    }
    if (userListVideosMainFullScreen())
        floatUserList();
    else
        restoreUserList();
}

void KXUserListVideosMgr::floatUserList()
{
    // Already floating returns here, so updateUserListStyle may be called repeatedly without
    // moving the strip again.
    if (!userList_ || !floatingVideoMgr_ || floatingVideoMgr_->isUserListFloating())
        return;
    // Leaving the superview drops that view's reference, so this one keeps the strip alive until
    // the floating window has it. The lock and unlock calls enclose the whole move and must stay
    // paired.
    auto list = userList_;
    list->lockVideo();
    list->removeFromSuperview();
    floatingVideoMgr_->floatUserList();
    list->unlockVideo();
}

// Moves the strip into the target view, or only lays it out again when it is there already. It
// serves both the main and the second window; a null target leaves the strip where it is.
void KXUserListVideosMgr::restoreUserListInto(ns::View* target, ns::View* relativeTo, bool below)
{
    if (!userList_ || !target)
        return;
    auto list = userList_;
    if (list->superview() != target) {
        list->lockVideo();
        if (list->superview()) {
            // The floating manager is told before the strip leaves its old superview, so that its
            // own record of where the strip lives is settled first.
            if (floatingVideoMgr_)
                floatingVideoMgr_->restoreUserList();
            list->removeFromSuperview();
        }
        // The sibling is used for ordering only when it is really a child of the target. Otherwise
        // the strip is added on top of the target's other subviews.
        if (relativeTo && relativeTo->superview() == target)
            target->addSubview(list, below ? ns::WindowOrderingMode::Below : ns::WindowOrderingMode::Above, relativeTo);
        else
            target->addSubview(list);
        list->unlockVideo();
    }
    // This runs for an unmoved strip as well, so a restore also serves as a layout refresh
    // whenever thumbnails may be shown.
    if (userListVideosHelper().canShowThumbnailVideoList())
        list->relayoutUI();
}

void KXUserListVideosMgr::restoreUserList()
{
    // In the main window the strip goes below the active video's view. With no main view
    // controller the target is null and nothing moves.
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KXConfVideoMainViewController* mainController = main ? main->mainViewController() : nullptr;
    KXConfVideoActiveFrameViewController* active = main ? main->activeVideoController() : nullptr;
    restoreUserListInto(mainController ? mainController->view() : nullptr, active ? active->view() : nullptr, true);
}

void KXUserListVideosMgr::restoreUserListToAuxWindow()
{
    // The second window has no video regions yet: the strip goes on top of
    // its content.
    ns::Window* aux = KXConfUIMgr::sharedAuxWindow();
    restoreUserListInto(aux ? aux->contentView() : nullptr, nullptr, false);
}

bool KXUserListVideosMgr::isUserListFloating() const
{
    return floatingVideoMgr_ && floatingVideoMgr_->isUserListFloating();
}

bool KXUserListVideosMgr::isVerticalUserList() const
{
    return floatingVideoMgr_ && floatingVideoMgr_->isVerticalUserList();
}

// --- Users and pages ------------------------------------------------------------------------------

std::vector<int> KXUserListVideosMgr::videoUserList(int activeId) const
{
    // An active id of 0 asks for the order with nobody held back. A helper that has no list gives
    // an empty one.
    KXConfHelper& helper = userListVideosHelper();
    return helper.getVideoUserListWithActiveId(activeId, helper.isShowNoVideoUser(), helper.isShowMySelfVideo())
        .value_or(std::vector<int>{});
}

// Derives the order for a speaker from the cached natural order, without asking the helper for the
// list again. With natural users 11, 12, 13, 14 and speaker 12, the entry at index 1 is erased and
// appended, giving 11, 13, 14, 12. An empty optional means the speaker isn't in the cached list,
// and the caller must then build the order another way; it does not mean an empty list.
std::optional<std::vector<uint32_t>> KXUserListVideosMgr::orderForActive(int activeId) const
{
    std::vector<uint32_t> ids(naturalUsers_.begin(), naturalUsers_.end());
    if (activeId == 0 || !userListVideosHelper().shouldMoveActiveVideoUserLast(ids.size(), activeId))
        return ids;
    const auto found = naturalIndex_.find(activeId);
    if (found == naturalIndex_.end())
        return std::nullopt;
    // The first user always stays first.
    if (found->second == 0)
        return ids;
    // The index is valid only because naturalIndex_ is rebuilt together with naturalUsers_;
    // changing one without the other would erase the wrong user.
    ids.erase(ids.begin() + long(found->second));
    ids.push_back(uint32_t(activeId));
    return ids;
}

void KXUserListVideosMgr::setPaginationUsers(std::vector<uint32_t> ids)
{
    if (paginationWrapper_)
        paginationWrapper_->resetPaginationUsers(ids);
}

void KXUserListVideosMgr::updateVideoUsers()
{
    auto protect = ns::protect(this);
    // The inputs are recorded with the list they belong to, and the old count is dropped, because
    // it was taken for the previous users.
    usersBuiltFor_ = currentVideoUsersInputs();
    videoUserCount_.reset();
    // The order without anyone held back, kept so that a new speaker only
    // reorders it; the active user is then put last as the order rules say.
    naturalUsers_ = videoUserList(0);
    naturalIndex_.clear();
    // emplace keeps the first position if an id occurs twice, so a lookup finds the earliest cell.
    for (size_t i = 0; i < naturalUsers_.size(); ++i)
        naturalIndex_.emplace(naturalUsers_[i], i);
    std::optional<std::vector<uint32_t>> ordered = orderForActive(activeVideoForUserList_);
    // The speaker is missing from the natural order, so the helper is asked for the complete list
    // with that id instead.
    if (!ordered) {
        const std::vector<int> ids = videoUserList(activeVideoForUserList_);
        ordered = std::vector<uint32_t>(ids.begin(), ids.end());
    }
    setPaginationUsers(std::move(*ordered));
}

// The quick path for a new speaker. If anything besides the active id differs from the last build,
// the cached order can't be trusted and everything is rebuilt; otherwise the cached list is merely
// reordered.
void KXUserListVideosMgr::updateVideoUsersForActiveChange()
{
    if (!builtForAllButActive(currentVideoUsersInputs())) {
        updateVideoUsers();
        return;
    }
    std::optional<std::vector<uint32_t>> ordered = orderForActive(activeVideoForUserList_);
    if (!ordered) {
        updateVideoUsers();
        return;
    }
    // The optional is known to be set here, since builtForAllButActive answers false without it.
    // Recording the new id lets refreshVideoUsers see that the list is current.
    usersBuiltFor_->activeId = activeVideoForUserList_;
    setPaginationUsers(std::move(*ordered));
}

void KXUserListVideosMgr::refreshVideoUsers()
{
    const VideoUsersInputs inputs = currentVideoUsersInputs();
    // Equal inputs leave the pages untouched. Before the first build the optional is empty,
    // compares unequal, and leads to a full build.
    if (usersBuiltFor_ == inputs)
        return;
    updateVideoUsersForActiveChange();
}

bool KXUserListVideosMgr::builtForAllButActive(const VideoUsersInputs& inputs) const
{
    if (!usersBuiltFor_)
        return false;
    // The asked active id is copied over the built one before comparing, so that field can't make
    // a difference. Built for speaker 12 and asked for 13 with all else equal gives true.
    VideoUsersInputs built = *usersBuiltFor_;
    built.activeId = inputs.activeId;
    return built == inputs;
}

// Takes a snapshot of the conditions under which a built user list stays current. A further
// condition that affects the list or its order has to be added here as well, or a change in it
// would go unnoticed and the cached list would be reused.
KXUserListVideosMgr::VideoUsersInputs KXUserListVideosMgr::currentVideoUsersInputs() const
{
    KXConfHelper& helper = userListVideosHelper();
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    IRnxVideoAPI* videoApi = helper.getVideoApi();
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KLBreakoutSessionMgr* breakout = registry ? registry->BOMgr() : nullptr;
    VideoUsersInputs inputs;
    inputs.activeId = activeVideoForUserList_;
    inputs.mainWindowActiveId = videoApi ? videoApi->GetActiveUserForMainWindow() : 0;
    inputs.myId = helper.getMyUserID();
    inputs.showNoVideoUser = helper.isShowNoVideoUser();
    inputs.showMySelfVideo = helper.isShowMySelfVideo();
    IRnxUser* me = helper.getUserByID(inputs.myId);
    // An unknown own user or a missing video status counts as not sending.
    const RnxUserVideoStatus* myVideo = me ? me->GetVideoStatus() : nullptr;
    inputs.mySelfSending = myVideo && myVideo->isSending != 0;
    inputs.spotlightSelf = helper.amISpotlightSelf();
    inputs.windowShowingVideo = main && main->isWindowShowingVideo();
    inputs.sendingShare = helper.isSendingSharing();
    inputs.receivingShare = helper.isReceivingSharing();
    inputs.dualMode = registry && registry->isDualMode();
    inputs.silentMode = registry && helper.isInSilentMode();
    inputs.viewOnly = helper.isViewOnly();
    inputs.breakoutSession = breakout && breakout->isBOSession();
    // A count can't tell one user replaced by another, so userLeftById and updateMigratingStatus
    // rebuild the list without comparing inputs.
    inputs.participantCount = helper.getUserCount();
    return inputs;
}

void KXUserListVideosMgr::onUserUpdated()
{
    auto protect = ns::protect(this);
    // While the strip floats it isn't told directly; the floating manager is told in either case.
    // The local references keep both objects alive if a call here leads to cleanUp.
    if (auto list = userList_; list && !isUserListFloating())
        list->onUserUpdated();
    if (auto floating = floatingVideoMgr_)
        floating->onUserUpdated();
}

void KXUserListVideosMgr::onPageSizeChanged()
{
    if (auto list = userList_)
        list->resetFrameForWindowMode();
}

void KXUserListVideosMgr::updateMigratingStatus()
{
    if (!paginationWrapper_)
        return;
    auto protect = ns::protect(this);
    // The rebuild comes first because it drops the cached user count, which the selectable status
    // below depends on.
    updateVideoUsers();
    updateUserListItemSelectableStatus();
    updateVideoListFixedStatus();
}

// The id isn't used: the list is rebuilt as a whole, and then the active mark and the selection
// are checked against the users who remain.
void KXUserListVideosMgr::userLeftById(int)
{
    if (!paginationWrapper_)
        return;
    auto protect = ns::protect(this);
    updateVideoUsers();
    // With too few videos left to tell the speaker apart, the mark is taken off the strip; the
    // speaker's id itself is kept.
    if (!needSetActiveOnUserList())
        clearActiveIDOnUserList();
    updateSelectedUserExistingStatus();
    updateVideoListFixedStatus();
}

std::vector<int> KXUserListVideosMgr::convertVector2Array(const std::vector<uint32_t>& ids)
{
    return std::vector<int>(ids.begin(), ids.end());
}

std::vector<int> KXUserListVideosMgr::getTotalUsersIDs() const
{
    return paginationWrapper_ ? convertVector2Array(paginationWrapper_->userIds()) : std::vector<int>{};
}

std::vector<int> KXUserListVideosMgr::getDisplayingUserIDs() const
{
    if (!paginationWrapper_)
        return {};
    return filterDisplayingUserIDs(convertVector2Array(paginationWrapper_->getCurrentPageUsers()));
}

int KXUserListVideosMgr::pageSize() const
{
    return paginationWrapper_ ? int(paginationWrapper_->pageSize()) : 0;
}

int KXUserListVideosMgr::pageCount() const
{
    return paginationWrapper_ ? int(paginationWrapper_->pageCount()) : 0;
}

int KXUserListVideosMgr::currentPage() const
{
    return paginationWrapper_ ? int(paginationWrapper_->pageIndex()) : 0;
}

// Without a wrapper both this and isLastPage answer false, so neither may be read as the opposite
// of the other.
bool KXUserListVideosMgr::isFirstPage() const
{
    return paginationWrapper_ && paginationWrapper_->pageIndex() == 0;
}

bool KXUserListVideosMgr::isLastPage() const
{
    if (!paginationWrapper_)
        return false;
    const uint32_t count = paginationWrapper_->pageCount();
    // Zero pages must be tested first: the count is unsigned, and 0 - 1 would wrap to 4294967295.
    // With 3 pages the last index is 2.
    return count == 0 || paginationWrapper_->pageIndex() == count - 1;
}

bool KXUserListVideosMgr::needScrollPageLeft() const
{
    return paginationWrapper_ && paginationWrapper_->mgr()->needScrollPageLeft();
}

bool KXUserListVideosMgr::needScrollPageRight() const
{
    return paginationWrapper_ && paginationWrapper_->mgr()->needScrollPageRight();
}

// Zero and negative counts are refused before the cast, which would turn -1 into a huge page size.
// Otherwise the answer is the wrapper's own.
bool KXUserListVideosMgr::setMaxCountPerPage(int count)
{
    return count > 0 && paginationWrapper_ && paginationWrapper_->setPageSize(uint32_t(count));
}

void KXUserListVideosMgr::scrollLeft()
{
    auto protect = ns::protect(this);
    if (paginationWrapper_)
        paginationWrapper_->setCurrentPage(int64_t(paginationWrapper_->pageIndex()) - 1);
}

void KXUserListVideosMgr::scrollRight()
{
    auto protect = ns::protect(this);
    if (paginationWrapper_)
        paginationWrapper_->setCurrentPage(int64_t(paginationWrapper_->pageIndex()) + 1);
}

// --- Selection and the active speaker ---------------------------------------------------------------

void KXUserListVideosMgr::setSelectedByID(int userId, bool selected)
{
    // Selection and the active mark exclude each other here: selecting a user takes the mark off
    // the speaker, and unselecting, or passing id 0, puts it back where one is needed. The
    // selection is stored before the strip is called.
    if (userId != 0 && selected) {
        selectedUserID_ = userId;
        clearActiveIDOnUserList();
        return;
    }
    selectedUserID_ = 0;
    resetActiveIDOnUserList();
}

bool KXUserListVideosMgr::isSelectedByID(int userId) const
{
    // Zero means nothing is selected and matches nobody. Ids are compared through the helper,
    // which decides whether two of them belong to the same user.
    return selectedUserID_ != 0 && userListVideosHelper().isSameUser(userId, selectedUserID_);
}

long long KXUserListVideosMgr::countOfVideoUserList() const
{
    // Counting walks the meeting: the count is kept while the users it was
    // taken with are current (the roster's changes rebuild them).
    if (videoUserCount_ && builtForAllButActive(currentVideoUsersInputs()))
        return *videoUserCount_;
    const long long count = userListVideosHelper().getCountOfVideoUserList();
    // The fresh count is kept only if the users were built for the present inputs; otherwise it is
    // returned but not stored. A change of speaker alone doesn't invalidate it.
    if (builtForAllButActive(currentVideoUsersInputs()))
        videoUserCount_ = count;
    return count;
}

// Fewer than two videos never need a mark and three or more always do. With exactly two it depends
// on whether the main window is showing video.
bool KXUserListVideosMgr::needSetActiveOnUserList() const
{
    const long long count = countOfVideoUserList();
    if (count < 2)
        return false;
    if (count > 2)
        return true;
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    return main && main->isWindowShowingVideo();
}

// Takes off the mark but keeps activeVideoForUserList_, so resetActiveIDOnUserList can restore it
// later.
void KXUserListVideosMgr::clearActiveIDOnUserList()
{
    if (userList_)
        ns::protect(userList_.get())->setActivedByID(activeVideoForUserList_, false);
}

void KXUserListVideosMgr::resetActiveIDOnUserList()
{
    // When no mark is needed this returns without removing an earlier one; clearActiveIDOnUserList
    // does that.
    if (!needSetActiveOnUserList())
        return;
    auto protect = ns::protect(this);
    if (userList_)
        ns::protect(userList_.get())->setActivedByID(activeVideoForUserList_, true);
    if (auto floating = floatingVideoMgr_)
        floating->activeVideoChanged();
}

void KXUserListVideosMgr::updateUserListItemSelectableStatus()
{
    // Three videos are the least for which one can be selected; with two the strip's items are not
    // selectable.
    if (userList_)
        ns::protect(userList_.get())->setItemSelectable(countOfVideoUserList() >= 3);
}

void KXUserListVideosMgr::updateSelectedUserExistingStatus()
{
    if (selectedUserID_ == 0)
        return;
    // The list is asked for afresh rather than read from the pages, so a selected user on another
    // page still counts as present.
    const std::vector<int> users = videoUserList(activeVideoForUserList_);
    const bool present = std::any_of(users.begin(), users.end(), [this](int u) {
        return userListVideosHelper().isSameUser(u, selectedUserID_);
    });
    if (!present)
        selectedUserID_ = 0;
}

bool KXUserListVideosMgr::isVideoItemSelectable() const
{
    return userList_ && userList_->isVideoItemSelectable();
}

// --- Meeting events -------------------------------------------------------------------------------

void KXUserListVideosMgr::switch2Sharing(bool sharing, bool sending)
{
    // The users and the fixed status are updated before the strip is placed, and the floating
    // manager hears of the share only after that. Receiving a share doesn't move the strip here,
    // and the end of a share is handled by onSharingStopped.
    auto protect = ns::protect(this);
    updateMigratingStatus();
    if (sharing && sending)
        updateUserListStyle();
    if (sharing && floatingVideoMgr_)
        floatingVideoMgr_->switch2Sharing(true, sending);
    if (userListVideosHelper().canShowThumbnailVideoList() && !userListVideosMainFullScreen() && userList_)
        ns::protect(userList_.get())->relayoutUI();
}

void KXUserListVideosMgr::onSharingStopped(bool fromSending)
{
    auto protect = ns::protect(this);
    // The floating manager ends its sharing state first; only then is the strip's home chosen
    // again and its users rebuilt.
    if (floatingVideoMgr_)
        floatingVideoMgr_->onSharingStopped(fromSending);
    updateUserListStyle();
    updateMigratingStatus();
    const bool fullScreen = userListVideosMainFullScreen();
    if (fromSending && !fullScreen)
        updateMainWindowVideoList();
    // The flag says the strip was hidden because its videos were shown beside the share. Only then
    // is it shown again here, and only if thumbnails are allowed in the window. The flag is
    // cleared in either case, so it can't carry over to the next share.
    if (userListIsHiddenByShowVideoWhenSharing_) {
        if (userListVideosHelper().canShowThumbnailVideoList() && !fullScreen && userList_)
            ns::protect(userList_.get())->hideVideos(false);
    }
    userListIsHiddenByShowVideoWhenSharing_ = false;
}

void KXUserListVideosMgr::onSwitchIsShowedWithSplitView(bool split)
{
    KXConfHelper& helper = userListVideosHelper();
    if (!helper.isReceivingSharing() || !userList_)
        return;
    auto list = userList_;
    const bool fullScreen = userListVideosMainFullScreen();
    // Hiding for the split view applies to the windowed strip alone. In full screen, or when the
    // split ends, the helper's rule decides and the flag is cleared.
    if (split && !fullScreen) {
        list->hideVideos(true);
        userListIsHiddenByShowVideoWhenSharing_ = true;
        return;
    }
    list->hideVideos(!helper.canShowThumbnailVideoList());
    userListIsHiddenByShowVideoWhenSharing_ = false;
    if (fullScreen && floatingVideoMgr_)
        floatingVideoMgr_->onSwitchIsShowedWithSplitView(split);
}

void KXUserListVideosMgr::onSwitchShowVideoWhenSharing(bool show)
{
    KXConfHelper& helper = userListVideosHelper();
    if (!helper.isReceivingSharing() || !userList_)
        return;
    auto list = userList_;
    const bool fullScreen = userListVideosMainFullScreen();
    // Showing goes to one place: windowed hides the strip and sets the flag, full screen tells the
    // floating manager. Switching off tells the floating manager in both cases, and restores the
    // strip only when windowed.
    if (show) {
        if (!fullScreen) {
            list->hideVideos(true);
            userListIsHiddenByShowVideoWhenSharing_ = true;
        } else if (floatingVideoMgr_) {
            floatingVideoMgr_->onSwitchShowVideoWhenSharing(true);
        }
        return;
    }
    if (!fullScreen) {
        list->hideVideos(!helper.canShowThumbnailVideoList());
        userListIsHiddenByShowVideoWhenSharing_ = false;
    }
    if (floatingVideoMgr_)
        floatingVideoMgr_->onSwitchShowVideoWhenSharing(false);
}

void KXUserListVideosMgr::onSwitch2WallView(bool isWallView)
{
    // When floating applies the floating manager alone handles the wall view, even if it is
    // missing, and the windowed strip stays as it is.
    if (userListVideosFloatingApplies()) {
        if (floatingVideoMgr_)
            floatingVideoMgr_->onSwitch2WallView(isWallView);
        return;
    }
    switch2WallViewOnWindowMode(isWallView);
}

void KXUserListVideosMgr::switch2WallViewOnWindowMode(bool isWallView)
{
    if (!userList_)
        return;
    KXConfHelper& helper = userListVideosHelper();
    // One of three reasons is enough to hide the strip: the helper wants it hidden, the wall view
    // is on, or thumbnails can't be shown.
    ns::protect(userList_.get())->hideVideos(helper.shouldHideThumbnailVideoList() || isWallView ||
                                        !helper.canShowThumbnailVideoList());
}

void KXUserListVideosMgr::windowDidEnterFullScreen()
{
    auto protect = ns::protect(this);
    // Entering floats the strip before the floating manager is told. Leaving runs the other way
    // round: the manager is told first, and then the strip goes back to its window and is shown or
    // hidden there.
    updateUserListStyle();
    if (floatingVideoMgr_)
        floatingVideoMgr_->windowDidEnterFullScreen();
}

void KXUserListVideosMgr::windowDidExitFullScreen()
{
    auto protect = ns::protect(this);
    if (floatingVideoMgr_)
        floatingVideoMgr_->windowDidExitFullScreen();
    updateUserListStyle();
    updateMainWindowVideoList();
}

void KXUserListVideosMgr::windowDidMove()
{
    if (userList_)
        ns::protect(userList_.get())->windowDidMove();
}

void KXUserListVideosMgr::windowDidResize()
{
    if (userList_)
        ns::protect(userList_.get())->windowDidResize();
}

void KXUserListVideosMgr::windowWillResize(ns::Window* window, ns::Size size)
{
    if (userList_)
        userList_->windowWillResize(window, size);
}

// Unlike stopShowingVideoList this doesn't touch the strip's own videos; updateMainWindowVideoList
// is what starts those.
void KXUserListVideosMgr::startShowingVideoList()
{
    auto protect = ns::protect(this);
    updateVideoListFixedStatus();
    if (floatingVideoMgr_)
        floatingVideoMgr_->startShowingVideoList();
}

void KXUserListVideosMgr::stopShowingVideoList()
{
    auto protect = ns::protect(this);
    updateVideoListFixedStatus();
    if (floatingVideoMgr_)
        floatingVideoMgr_->stopShowingVideoList();
    if (userList_)
        ns::protect(userList_.get())->stopShowingVideoList();
}

void KXUserListVideosMgr::onSwitchMeeting2ShareOnly(bool shareOnly)
{
    if (floatingVideoMgr_)
        floatingVideoMgr_->onSwitchMeeting2ShareOnly(shareOnly);
}

void KXUserListVideosMgr::onSharingOnlyVideoUpdated()
{
    auto protect = ns::protect(this);
    if (userListVideosHelper().isFloatingVideoMode()) {
        if (floatingVideoMgr_)
            floatingVideoMgr_->onSharingOnlyVideoUpdated();
    } else {
        updateMainWindowVideoList();
    }
    userListVideosRefreshRecording();
}

void KXUserListVideosMgr::onSwitchProjectorMode()
{
    if (floatingVideoMgr_)
        floatingVideoMgr_->onSwitchProjectorMode();
}

void KXUserListVideosMgr::updateMainWindowVideoList()
{
    KXConfHelper& helper = userListVideosHelper();
    // In floating mode the strip's visibility is left to the floating manager.
    if (helper.isFloatingVideoMode() || !userList_)
        return;
    auto list = userList_;
    if (helper.canShowThumbnailVideoList() && !helper.shouldHideThumbnailVideoList())
        list->startShowingVideoList();
    else
        list->stopShowingVideoList();
}

void KXUserListVideosMgr::updateVideoListFixedStatus()
{
    // Fixed means in its place in a window: neither full screen nor sending a share. Callers
    // refresh it after changes to either.
    if (userList_)
        userList_->setFixedStatus(!userListVideosMainFullScreen() && !userListVideosHelper().isSendingSharing());
}

void KXUserListVideosMgr::lockThumbnailVideosOnMainWindow()
{
    if (userList_)
        userList_->lockVideo();
}

void KXUserListVideosMgr::unlockThumbnailVideosOnMainWindow()
{
    if (userList_)
        userList_->unlockVideo();
}

void KXUserListVideosMgr::dockUserListWindow(ns::Rect rect)
{
    if (floatingVideoMgr_)
        floatingVideoMgr_->dockUserListWindow(rect);
}

// --- Per-user updates -----------------------------------------------------------------------------

void KXUserListVideosMgr::forceUpdateAllVideos(uint64_t flags)
{
    if (floatingVideoMgr_)
        floatingVideoMgr_->forceUpdateAllVideos(flags);
}

void KXUserListVideosMgr::updateVideoWithId(int userId, int type)
{
    if (floatingVideoMgr_)
        floatingVideoMgr_->updateVideoWithId(userId, type);
}

void KXUserListVideosMgr::destroyAllRenders()
{
    if (floatingVideoMgr_)
        floatingVideoMgr_->destroyAllRenders();
}

void KXUserListVideosMgr::userRaiseHandById(int userId)
{
    // In full screen or while sending, the floating manager alone shows the hand. Lowering goes to
    // both the strip and the floating manager, so a hand raised before such a change is still
    // taken down.
    if (userListVideosMainFullScreen() || userListVideosHelper().isSendingSharing()) {
        if (floatingVideoMgr_)
            floatingVideoMgr_->userRaiseHandById(userId);
        return;
    }
    for (const auto& view : userListVideosVisibleViews(userList_.get())) {
        if (userListVideosHelper().isSameUser(int(view->userID()), userId))
            view->showRaiseHandButton();
    }
}

void KXUserListVideosMgr::userLowerHandById(int userId)
{
    for (const auto& view : userListVideosVisibleViews(userList_.get())) {
        if (userListVideosHelper().isSameUser(int(view->userID()), userId))
            view->hideRaiseHandButton();
    }
    if (floatingVideoMgr_)
        floatingVideoMgr_->userLowerHandById(userId);
}

void KXUserListVideosMgr::lowerAllUsersHand()
{
    for (const auto& view : userListVideosVisibleViews(userList_.get()))
        view->hideRaiseHandButton();
    if (floatingVideoMgr_)
        floatingVideoMgr_->lowerAllUsersHand();
}

void KXUserListVideosMgr::updateKubiStatusWithUserId(int userId)
{
    for (const auto& view : userListVideosVisibleViews(userList_.get())) {
        if (userListVideosHelper().isSameUser(int(view->userID()), userId)) {
            view->updateKubiButtonIfRelayout(true);
            // The first matching view is enough here, whereas the raised-hand loops update each
            // match.
            break;
        }
    }
    if (floatingVideoMgr_)
        floatingVideoMgr_->updateKubiStatusWithUserId(userId);
}

// Returns blocks with a top-left origin. An empty list means there is no window or nothing
// visible; an empty optional can come only from the floating path, for instance when there is no
// floating manager.
std::optional<std::vector<KLRecordBlockInfo>> KXUserListVideosMgr::getVideosArrayForRecording() const
{
    if (userListVideosMainFullScreen() || userListVideosHelper().isSendingSharing())
        return floatingVideoMgr_ ? floatingVideoMgr_->getVideosArrayForRecording() : std::nullopt;
    std::vector<KLRecordBlockInfo> blocks;
    ns::Window* window = getCurrentWindow();
    // The window is taken from the strip, so getting past this test also proves that userList_ is
    // set for the loop below.
    if (!window)
        return blocks;
    // Screen points from the top of the window's screen, as recording
    // reads the floating videos: a rectangle from the window's own top
    // would be wrong wherever the window is not at the screen's top-left.
    ns::Ref<ns::Screen> screen = window->screen();
    const double screenHeight = screen ? screen->frame().size.height : 0;
    for (const auto& view : userListVideosVisibleViews(userList_.get())) {
        // A view's frame is in the strip's coordinates, so it goes through the strip to the window
        // and from there to the screen.
        ns::Rect r = window->convertRectToScreen(userList_->convertRectToView(view->frame(), nullptr));
        // Flips the vertical axis from a bottom to a top origin. On a screen 900 high, a video 135
        // high with its lower edge at 100 starts 900 - 100 - 135 = 665 from the top.
        r.origin.y = screenHeight - r.origin.y - r.size.height;
        blocks.push_back({int32_t(view->userID()), r});
    }
    return blocks;
}

// --- Notifications ------------------------------------------------------------------------------------

void KXUserListVideosMgr::onConfUserLeft(const ns::Notification& notification)
{
    userLeftById(int(KXConfEventHandler::parseNotifyInt(notification)));
}

void KXUserListVideosMgr::onActiveVideoForUserList(const ns::Notification& notification)
{
    auto protect = ns::protect(this);
    // The new id is stored before anything else, because both the reordering and the mark below
    // read it from the member.
    activeVideoForUserList_ = int(KXConfEventHandler::parseNotifyInt(notification));
    // The first page leaves the new speaker out where the order says so.
    if (isFirstPage() && !isLastPage())
        updateVideoUsersForActiveChange();
    // This runs on later pages and for a single page too, where the order stays as it was but the
    // speaker still has to be marked.
    resetActiveIDOnUserList();
}

void KXUserListVideosMgr::onAudioStatusChanged(const ns::Notification& notification)
{
    updateImageOnVideo(int(KXConfEventHandler::parseNotifyInt(notification)));
}

void KXUserListVideosMgr::onVideoQualityChanged(const ns::Notification& notification)
{
    updateImageOnVideo(int(KXConfEventHandler::parseNotifyInt(notification)));
}

void KXUserListVideosMgr::updateImageOnVideo(int userId)
{
    KXConfHelper& helper = userListVideosHelper();
    // An id the helper can't resolve, or a missing conference API or status object, ends the
    // update before the strip is called.
    if (!helper.getConfAppAPI() || !KLConfHelper::getConfStatusObject() || !helper.getUserByID(userId))
        return;
    if (userList_)
        ns::protect(userList_.get())->updateAudioStatus(userId);
}

// --- Forwarders -----------------------------------------------------------------------------------------

int KXUserListVideosMgr::getFloatSingleVideoID() const
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLMeetingDisplayStrategyProtocol* style = registry ? registry->displayStyle() : nullptr;
    // Zero stands for no single video when there is no display style to ask.
    return style ? style->getFloatingSingleVideoID() : 0;
}

void KXUserListVideosMgr::clickOpenOnMinusWindow()
{
    // The local reference holds the floating manager for the whole switch, even if the member is
    // cleared meanwhile; the four methods below do likewise.
    if (auto floating = floatingVideoMgr_)
        floating->switchMinimal2Single();
}

void KXUserListVideosMgr::click2OpenMinusWindowOnUserList()
{
    if (auto floating = floatingVideoMgr_)
        floating->switchUserList2Minimal();
}

void KXUserListVideosMgr::click2OpenMinusWindowOnSingleVideo()
{
    if (auto floating = floatingVideoMgr_)
        floating->switchSingle2Minimal();
}

void KXUserListVideosMgr::click2OpenSingleWindow()
{
    if (auto floating = floatingVideoMgr_)
        floating->switchUserList2Single();
}

void KXUserListVideosMgr::click2OpenUserListWindow()
{
    if (auto floating = floatingVideoMgr_)
        floating->switchSingle2UserList();
}

KXConfVideoMgr* KXUserListVideosMgr::getConfVideoMgr()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry ? registry->videoMgr() : nullptr;
}

IRnxConfMgrAPI* KXUserListVideosMgr::getConfAPI()
{
    return userListVideosHelper().getConfAppAPI();
}

IRnxVideoAPI* KXUserListVideosMgr::getVideoApi()
{
    return userListVideosHelper().getVideoApi();
}

IRnxConfStatus* KXUserListVideosMgr::getConfStatus()
{
    return KLConfHelper::getConfStatusObject();
}

ns::Ref<KXUserListVideoUserInfo> KXUserListVideosMgr::getUserInfoByID(int userId)
{
    return userListVideosHelper().getUserInfoByID(userId);
}
