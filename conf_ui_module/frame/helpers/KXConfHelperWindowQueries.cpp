// KXConfHelper: the questions that mix the meeting's state with the state of
// its windows (floating videos, the thumbnail strip) and the count of other
// users the video lists show.
#include "frame/helpers/KXConfHelper.h"

#include "breakout/KLBreakoutSessionMgr.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "frame/second_window/KLAuxUIMgr.h"
#include "share/KLShareMgr.h"
#include "share/KXConfSharingMainViewController.h"
#include "video/KXConfVideoMgr.h"

#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxConfStatus.h"
#include "core/IRnxUser.h"
#include "core/IRnxUserList.h"

#include <algorithm>
#include <cstdint>

namespace {

// What attendees see when they follow the host's layout (status slot 50).
constexpr int32_t kAttendeeVideoFollowHost = 2;
// The host's layout flags (status slot 46): the second flag is valid, and
// floating videos are shown.
constexpr int32_t kFollowLayoutFloatingValid = 16;
constexpr int32_t kFollowLayoutFloatingShown = 32;

bool isMainWindowFullScreen()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    return main && main->isFullScreen();
}

// I send a share that does not include this application's own windows.
bool isSendingWithoutOwnWindows(const KXConfHelper& helper)
{
    if (!helper.isSendingSharing())
        return false;
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLShareMgr* share = registry ? registry->shareMgr() : nullptr;
    return !(share && share->isEnableShareKeloWindows());
}

bool isDualMode()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry && registry->isDualMode();
}

} // namespace

bool KXConfHelper::isReceivingSharing2AuxWnd() const
{
    KLAuxUIMgr* aux = KXConfUIMgr::sharedAuxUIMgr();
    KXConfSharingMainViewController* sharing = aux ? aux->viewSharingController() : nullptr;
    return sharing && sharing->getShareViewUserId() != 0;
}

bool KXConfHelper::isFloatingVideoMode() const
{
    if (!isSendingWithoutOwnWindows(*this))
        return isMainWindowFullScreen();
    if (isDualMode()) {
        if (isReceivingSharing2AuxWnd())
            return true;
        KLAuxUIMgr* aux = KXConfUIMgr::sharedAuxUIMgr();
        return aux && aux->isFullScreen();
    }
    return true;
}

bool KXConfHelper::shouldHideFloating4ProjectorMode() const
{
    const bool sending = isSendingSharing();
    const bool receiving = isReceivingSharing();
    const bool fullScreen = isMainWindowFullScreen();
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KXConfVideoMgr* video = registry ? registry->videoMgr() : nullptr;
    bool hide = video && video->isProjectMode();
    if (fullScreen && receiving && isViewOnlyClientOnMMR()) {
        IRnxConfStatus* status = KLConfHelper::getConfStatusObject();
        if (status && status->GetAttendeeVideoMode() == kAttendeeVideoFollowHost) {
            const int32_t flags = status->GetFollowLayoutFlags();
            if (flags & kFollowLayoutFloatingValid)
                hide = !(flags & kFollowLayoutFloatingShown);
        }
    }
    return (isNoOneSendingVideo() || hide) && (sending || (fullScreen && receiving));
}

bool KXConfHelper::canShowThumbnailVideoList() const
{
    if (thumbnailListHolds_ == 0)
        return workOutThumbnailVideoList();
    if (!heldThumbnailListAnswer_)
        heldThumbnailListAnswer_ = workOutThumbnailVideoList();
    return *heldThumbnailListAnswer_;
}

bool KXConfHelper::workOutThumbnailVideoList() const
{
    if (isInVideoCompanionMode())
        return false;
    const int count = hasVideoUserOtherThanMyself() ? 1 : 0;
    const bool silent = isInSilentMode();
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    const bool able = registry && registry->isAble2ShowVideosInMeeting();
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    const bool viewOnlyShowing = isViewOnly() && main && main->isWindowShowingVideo();
    bool wall = main && main->isWallViewMode();
    if (isSendingWithoutOwnWindows(*this) && isDualMode()) {
        KLAuxUIMgr* aux = KXConfUIMgr::sharedAuxUIMgr();
        wall = wall || (aux && aux->isInWallVideo4SendingSharing());
    }
    const bool minimal = main && main->isMinimalVideoMode();
    return !minimal && !wall && able && !silent && count >= 1 && !viewOnlyShowing;
}

bool KXConfHelper::shouldHideThumbnailVideoList() const
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (!main || main->isFullScreen())
        return false;
    return main->isShowSharingWithSplitView();
}

int KXConfHelper::getVideoUserListCountWithoutMyself() const
{
    return countVideoUsersOtherThanMyself(false);
}

bool KXConfHelper::hasVideoUserOtherThanMyself() const
{
    return countVideoUsersOtherThanMyself(true) > 0;
}

namespace {

// The last count of other users, kept while the core's number for the list
// stays the same: the layout asks for it many times over in one change of
// view (a share starting asks it dozens of times), each time a walk of the
// list. The list and status are compared, never used.
struct OtherVideoUsersKept {
    const IRnxUserList* list = nullptr;
    const IRnxConfStatus* status = nullptr;
    uint32_t myId = 0;
    bool inBreakoutSession = false;
    uint64_t change = 0;
    int count = 0;
    // False when the walk stopped at the first user: the count then only
    // tells whether there is one.
    bool whole = false;
};
OtherVideoUsersKept gOtherVideoUsersKept;

} // namespace

int KXConfHelper::countVideoUsersOtherThanMyself(bool stopAtFirst) const
{
    IRnxConfMgrAPI* api = getConfAppAPI();
    IRnxUserList* list = api ? api->GetUserList() : nullptr;
    IRnxUser* me = list ? list->GetMyself() : nullptr;
    IRnxConfStatus* status = api ? api->GetConfStatusObj() : nullptr;
    if (!me || !status)
        return 0;
    const uint32_t myId = me->GetUserID();
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLBreakoutSessionMgr* breakout = registry ? registry->BOMgr() : nullptr;
    const bool inBreakoutSession = breakout && breakout->isBOSession();
    const uint64_t change = list->GetChangeCount();
    OtherVideoUsersKept& kept = gOtherVideoUsersKept;
    if (change != 0 && kept.change == change && kept.list == list && kept.status == status && kept.myId == myId &&
        kept.inBreakoutSession == inBreakoutSession && (kept.whole || stopAtFirst))
        return stopAtFirst ? std::min(kept.count, 1) : kept.count;
    int count = 0;
    const int32_t total = list->GetCount();
    for (int32_t index = 0; index < total; ++index) {
        IRnxUser* user = list->GetUserAt(index);
        if (!user || user->IsExcludedFromLists() != 0 || user->GetSilentModeState() != 0)
            continue;
        if (!inBreakoutSession && user->IsInBreakoutMeeting() != 0)
            continue;
        if (status->IsSameUser(user->GetUserID(), myId) != 0)
            continue;
        ++count;
        if (stopAtFirst)
            break;
    }
    if (change != 0)
        kept = {list, status, myId, inBreakoutSession, change, count, !stopAtFirst || count == 0};
    return count;
}
