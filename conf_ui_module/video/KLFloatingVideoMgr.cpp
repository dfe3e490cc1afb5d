#include "video/KLFloatingVideoMgr.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/layout/KXConfLayoutMgr.h"
#include "frame/loader/KLConfStyleActionProtocol.h"
#include "frame/loader/KLConfStyleHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "frame/second_window/KLAuxUIMgr.h"
#include "recording/KLRecordMgr.h"
#include "share/KLShareMgr.h"
#include "video/KLThumbnailVideoView.h"
#include "video/KXConfVideoMgr.h"
#include "video/KXFloatVideoPListWindow.h"
#include "video/KXFloatVideoPanel.h"

#include "ns/Screen.h"
#include "ns/View.h"

#include <vector>

namespace {

bool floatingVideoMgrSameUser(int a, int b)
{
    return KXConfHelper::sharedConfHelper()->isSameUser(a, b);
}

bool floatingVideoMgrMainFullScreen()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    return main && main->isFullScreen();
}

bool floatingVideoMgrDualMode()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry && registry->isDualMode();
}

// I send a share that leaves this application's windows out.
bool floatingVideoMgrSendingWithoutOwnWindows()
{
    if (!KXConfHelper::sharedConfHelper()->isSendingSharing())
        return false;
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLShareMgr* share = registry ? registry->shareMgr() : nullptr;
    return !(share && share->isEnableShareKeloWindows());
}

void floatingVideoMgrRefreshRecording()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (auto record = ns::protect(registry ? registry->recordMgr() : nullptr))
        record->setRecordContent(0);
}

// The strip's video views, protected against changes while they are called.
std::vector<ns::Ref<KLThumbnailVideoView>> floatingVideoMgrViews(KXFloatVideoPanel* list)
{
    return list ? list->videoViews() : std::vector<ns::Ref<KLThumbnailVideoView>>{};
}

} // namespace

KLFloatingVideoMgr::~KLFloatingVideoMgr() = default;

void KLFloatingVideoMgr::initWithUserList(KXFloatVideoPanel* userList, KXUserListVideosMgr* manager)
{
    userList_ = userList;
    videoMgr_ = manager;
    KXConfLayoutMgr* layout = KXConfUIMgr::sharedLayoutMgr();
    floatingVideoWindow_ = ns::make<KXFloatVideoPListWindow>(layout ? layout->getFloatingViewRect() : ns::Rect());
    floatingVideoWindow_->initWithManager(manager);
}

void KLFloatingVideoMgr::cleanup()
{
    if (auto window = std::move(floatingVideoWindow_)) {
        window->removePlistView();
        window->cleanUp();
    }
    videoMgr_ = nullptr;
    userList_ = nullptr;
}

// --- Queries ------------------------------------------------------------------------------------

bool KLFloatingVideoMgr::needShowTalkingView() const
{
    KXConfHelper& helper = *KXConfHelper::sharedConfHelper();
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KXConfVideoMgr* video = registry ? registry->videoMgr() : nullptr;
    if ((main && main->isMinimalVideoMode()) || (video && video->isProjectMode()) || !helper.isNoVideoMeeting())
        return false;
    if (helper.getUserCount() < (helper.isViewOnly() ? 1 : 2))
        return false;
    if (!helper.isSendingSharing() && !helper.isReceivingSharing2MainWnd())
        return false;
    return floatingVideoMgrDualMode() ? helper.isReceivingSharing2AuxWnd() : !floatingVideoMgrMainFullScreen();
}

bool KLFloatingVideoMgr::shouldEnterFloatingMode() const
{
    KXConfHelper& helper = *KXConfHelper::sharedConfHelper();
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (main && main->isMinimalVideoMode())
        return false;
    KLConfStyleHelper* style = registry ? registry->confStyleHelper() : nullptr;
    KLConfStyleActionProtocol* action = style ? style->styleAction() : nullptr;
    if (action && !action->respondsMeetingUIEvents())
        return false;
    if ((main && main->isShowSharingWithSplitView()) || helper.isInVideoCompanionMode())
        return false;
    if (isHostInProjectorModeForAttendee() || isFloatingVideosAllDisabled())
        return false;
    const bool talking = needShowTalkingView();
    const bool noVideo = helper.isNoVideoMeeting();
    const bool fullScreen = floatingVideoMgrMainFullScreen();
    const bool wall = main && main->isWallViewMode();
    const int users = helper.getUserCount();
    if (!floatingVideoMgrDualMode()) {
        if (floatingVideoMgrSendingWithoutOwnWindows())
            return noVideo ? talking : true;
        if (helper.isReceivingSharing())
            return fullScreen && !noVideo ? true : talking;
        if (noVideo)
            return talking;
        if (helper.isViewOnly())
            return false;
        if (users >= 2 && fullScreen)
            return wall ? talking : true;
        return talking;
    }
    KLAuxUIMgr* aux = KXConfUIMgr::sharedAuxUIMgr();
    if (floatingVideoMgrSendingWithoutOwnWindows()) {
        if (users < 2)
            return false;
        if (noVideo)
            return talking;
        if (helper.isReceivingSharing2AuxWnd())
            return true;
        if (aux && aux->isInWallVideo4SendingSharing())
            return false;
        return aux && aux->isFullScreen();
    }
    if (!helper.isReceivingSharing2AuxWnd())
        return users >= 3 && !noVideo && fullScreen && !wall;
    if (noVideo)
        return talking;
    if (helper.isReceivingSharing2MainWnd())
        return users >= 2 && fullScreen;
    return users >= 2 && fullScreen && !wall;
}

bool KLFloatingVideoMgr::isInFloatingModeNow() const
{
    return floatingVideoWindow_ && floatingVideoWindow_->isVisible() && displayingVideoType_ != kFloatingNone;
}

int KLFloatingVideoMgr::getWindowDisplayingVideoType() const
{
    return floatingVideoWindow_ ? floatingVideoWindow_->displayingMode() : int(kFloatingNone);
}

bool KLFloatingVideoMgr::isUserListFloating() const
{
    return userList_ && floatingVideoWindow_ && userList_->window() == floatingVideoWindow_.get();
}

bool KLFloatingVideoMgr::isVerticalUserList() const
{
    return floatingVideoWindow_ && floatingVideoWindow_->isVerticalLayout();
}

// --- Showing and hiding -------------------------------------------------------------------------

void KLFloatingVideoMgr::showWindowType(int type, bool resetOrigin)
{
    auto protect = ns::protect(this);
    if (!shouldEnterFloatingMode())
        return;
    int shown = kFloatingTalking;
    if (!needShowTalkingView()) {
        shown = type;
        KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
        if (shown != kFloatingMinimal && registry && !registry->isAble2ShowVideosInMeeting())
            shown = kFloatingMinimal;
        if (shown == kFloatingUserList && KXConfHelper::sharedConfHelper()->getCountOfVideoUserList() == 1)
            shown = kFloatingSingleSmall;
        if (shown != displayingVideoType_ && displayingVideoType_ != kFloatingNone)
            hideCurrentWindow();
        shown = followHostFloatingType(shown);
    }
    if (shown == kFloatingUserList) {
        showUserListWindow(resetOrigin);
    } else {
        if (displayingVideoType_ == kFloatingUserList && userList_)
            ns::protect(userList_)->hideVideos(true);
        KXConfLayoutMgr* layout = KXConfUIMgr::sharedLayoutMgr();
        if (resetOrigin && floatingVideoWindow_ && layout) {
            if (shown == kFloatingMinimal)
                floatingVideoWindow_->onFrameChanged(layout->getFloatingActiveSpeakerViewRect());
            else if (shown == kFloatingSingleSmall)
                floatingVideoWindow_->onFrameChanged(layout->getFloatingViewRect());
        }
        showWindowOfMode(shown);
    }
    displayingVideoType_ = shown;
    isFloatingVideoVisible_ = true;
    floatingVideoMgrRefreshRecording();
}

void KLFloatingVideoMgr::showWindowOfMode(int mode)
{
    if (auto window = floatingVideoWindow_) {
        window->resetDisplayingMode(mode);
        window->hideWindow(false);
    }
}

void KLFloatingVideoMgr::showUserListWindow(bool resetOrigin)
{
    KXConfLayoutMgr* layout = KXConfUIMgr::sharedLayoutMgr();
    if (resetOrigin && floatingVideoWindow_ && layout)
        floatingVideoWindow_->onFrameChanged(layout->getUserListRect());
    showWindowOfMode(kFloatingUserList);
    if (userList_)
        ns::protect(userList_)->hideVideos(false);
}

void KLFloatingVideoMgr::hideCurrentWindow()
{
    // The talking line stays.
    if (needShowTalkingView())
        return;
    if (floatingVideoWindow_)
        floatingVideoWindow_->hideWindow(true);
    floatingVideoMgrRefreshRecording();
    isFloatingVideoVisible_ = false;
}

void KLFloatingVideoMgr::recoverCurrentWindow()
{
    int type = displayingVideoType_;
    if (type == kFloatingNone || type == kFloatingTalking)
        type = kFloatingUserList;
    if (needShowTalkingView())
        type = kFloatingTalking;
    showWindowType(type, false);
}

void KLFloatingVideoMgr::startFloatingVideos()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (isFloatingVideosAllDisabled() || (main && main->isShowSharingWithSplitView())) {
        hideCurrentWindow();
        if (userList_)
            ns::protect(userList_)->stopShowingVideoList();
        return;
    }
    recoverCurrentWindow();
}

void KLFloatingVideoMgr::updateFloatingModeStatus()
{
    const bool now = isInFloatingModeNow();
    const bool should = shouldEnterFloatingMode();
    if (now && !should) {
        hideCurrentWindow();
        if (userList_)
            ns::protect(userList_)->stopShowingVideoList();
    } else if (!now && should) {
        recoverCurrentWindow();
    } else if (now && should) {
        updateCurrentWindowStyle();
    }
}

void KLFloatingVideoMgr::updateCurrentWindowStyle()
{
    if (displayingVideoType_ != kFloatingNone)
        showWindowType(displayingVideoType_, false);
}

// --- Hosting the strip's view ---------------------------------------------------------------------

void KLFloatingVideoMgr::floatUserList()
{
    if (!userList_ || !floatingVideoWindow_ || userList_->superview())
        return;
    auto list = ns::protect(userList_);
    floatingVideoWindow_->addPListView(list);
    if (displayingVideoType_ != kFloatingUserList)
        list->stopShowingVideoList();
    list->resetFrameForFloating();
}

void KLFloatingVideoMgr::restoreUserList()
{
    if (userList_ && userList_->superview() && floatingVideoWindow_)
        floatingVideoWindow_->removePlistView();
}

void KLFloatingVideoMgr::dockUserListWindow(ns::Rect rect)
{
    if (floatingVideoWindow_ && isUserListFloating())
        floatingVideoWindow_->onFrameChanged(rect);
}

// --- Meeting events ---------------------------------------------------------------------------------

void KLFloatingVideoMgr::windowDidExitFullScreen()
{
    if (needShowTalkingView() || shouldEnterFloatingMode())
        recoverCurrentWindow();
    else
        hideCurrentWindow();
}

void KLFloatingVideoMgr::switch2Sharing(bool sharing, bool sending)
{
    if (!sharing)
        return;
    auto protect = ns::protect(this);
    startFloatingVideos();
    // Attendees following the host learn what floats now.
    if (KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr(); main && sending)
        ns::protect(main)->sendSharingLayoutModeToAttendee();
}

void KLFloatingVideoMgr::onSharingStopped(bool)
{
    updateFloatingModeStatus();
}

void KLFloatingVideoMgr::onSwitchIsShowedWithSplitView(bool split)
{
    if (split)
        hideCurrentWindow();
}

void KLFloatingVideoMgr::onSwitch2WallView(bool isWallView)
{
    KXConfHelper& helper = *KXConfHelper::sharedConfHelper();
    const bool special = helper.isSendingSharing() && floatingVideoMgrDualMode() && helper.isNoVideoMeeting() &&
                         helper.getUserCount() > 1;
    if (!helper.isFloatingVideoMode() && !special)
        return;
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    const bool floatingNow = isInFloatingModeNow();
    if ((isWallView && floatingNow) || (main && main->isShowSharingWithSplitView()))
        hideCurrentWindow();
    else if (!isWallView && !floatingNow)
        recoverCurrentWindow();
}

void KLFloatingVideoMgr::onSharingOnlyVideoUpdated()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (!registry || registry->isAble2ShowVideosInMeeting()) {
        showWindowType(kFloatingUserList, false);
        return;
    }
    showWindowType(kFloatingMinimal, false);
    KXConfHelper& helper = *KXConfHelper::sharedConfHelper();
    if (helper.isSendingSharing() || helper.isReceivingSharing()) {
        if (floatingVideoWindow_)
            floatingVideoWindow_->hideWindow(true);
        floatingVideoMgrRefreshRecording();
    }
}

// --- Per-user updates ---------------------------------------------------------------------------------

void KLFloatingVideoMgr::forceUpdateAllVideos(uint64_t flags)
{
    for (const auto& view : floatingVideoMgrViews(userList_))
        view->forceUpdateVideoView(flags);
}

void KLFloatingVideoMgr::updateVideoWithId(int userId, int type)
{
    for (const auto& view : floatingVideoMgrViews(userList_)) {
        if (floatingVideoMgrSameUser(int(view->userID()), userId)) {
            view->updateWithType(type);
            return;
        }
    }
}

void KLFloatingVideoMgr::destroyAllRenders()
{
    for (const auto& view : floatingVideoMgrViews(userList_))
        view->destroyRender();
}

void KLFloatingVideoMgr::userRaiseHandById(int userId)
{
    for (const auto& view : floatingVideoMgrViews(userList_)) {
        if (floatingVideoMgrSameUser(int(view->userID()), userId))
            view->showRaiseHandButton();
    }
}

void KLFloatingVideoMgr::userLowerHandById(int userId)
{
    for (const auto& view : floatingVideoMgrViews(userList_)) {
        if (floatingVideoMgrSameUser(int(view->userID()), userId))
            view->hideRaiseHandButton();
    }
}

void KLFloatingVideoMgr::lowerAllUsersHand()
{
    for (const auto& view : floatingVideoMgrViews(userList_))
        view->hideRaiseHandButton();
}

void KLFloatingVideoMgr::updateKubiStatusWithUserId(int userId)
{
    for (const auto& view : floatingVideoMgrViews(userList_)) {
        if (floatingVideoMgrSameUser(int(view->userID()), userId)) {
            view->updateKubiButtonIfRelayout(true);
            return;
        }
    }
}

std::optional<std::vector<KLRecordBlockInfo>> KLFloatingVideoMgr::getVideosArrayForRecording() const
{
    const bool visible = floatingVideoWindow_ && floatingVideoWindow_->isVisible();
    switch (displayingVideoType_) {
    case kFloatingUserList:
        break;
    case kFloatingTalking:
    case kFloatingNone:
        return std::vector<KLRecordBlockInfo>{};
    default:
        // The speaker line records nothing; the single video comes with the window.
        return std::nullopt;
    }
    if (!visible)
        return std::nullopt;
    std::vector<KLRecordBlockInfo> blocks;
    ns::Ref<ns::Screen> screen = floatingVideoWindow_->screen();
    const double screenHeight = screen ? screen->frame().size.height : 0;
    for (const auto& view : floatingVideoMgrViews(userList_)) {
        ns::View* parent = view->superview();
        const ns::Rect inWindow = parent ? parent->convertRectToView(view->frame(), nullptr) : view->frame();
        ns::Rect r = floatingVideoWindow_->convertRectToScreen(inWindow);
        r.origin.y = screenHeight - r.origin.y - r.size.height;
        blocks.push_back({int32_t(view->userID()), r});
    }
    return blocks;
}
