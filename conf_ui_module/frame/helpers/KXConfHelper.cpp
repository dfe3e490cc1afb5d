/*
 * Answers questions about users, sharing and video performance by asking the core again on each
 * call. Pointers come from KLConfHelper, and each one is tested before use, so a missing link ends
 * in null, 0 or false. The core's integer answers are turned into bool by comparison, and user
 * ids, signed here, are cast to unsigned on the way in.
 */
#include "frame/helpers/KXConfHelper.h"

#include "frame/helpers/KLConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"

#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxConfStatus.h"
#include "core/IRnxShareSource.h"
#include "core/IRnxUser.h"
#include "core/IRnxUserList.h"
#include "core/IRnxVideoAPI.h"

KXConfHelper* KXConfHelper::sharedConfHelper()
{
    // Built on the first call and alive until the process ends, so the pointer is never null and
    // callers must not delete it.
    static KXConfHelper helper;
    return &helper;
}

// --- Core access -----------------------------------------------------------------

IRnxConfMgrAPI* KXConfHelper::getConfAppAPI() const
{
    return KLConfHelper::getConfApi();
}

IRnxConfContext* KXConfHelper::getConfContext() const
{
    return KLConfHelper::getConfContext();
}

IRnxVideoAPI* KXConfHelper::getVideoApi() const
{
    return KLConfHelper::getVideoApi();
}

IRnxShareAPI* KXConfHelper::getSharingAPI() const
{
    return KLConfHelper::getShareApi();
}

IRnxAnnotationAPI* KXConfHelper::getAnnotationAPI() const
{
    return KLConfHelper::getAnnotationAPI();
}

IRnxRecordAPI* KXConfHelper::getRecordingAPI() const
{
    return KLConfHelper::getRecordApi();
}

IRnxUserList* KXConfHelper::getUserList() const
{
    IRnxConfMgrAPI* api = getConfAppAPI();
    return api ? api->GetUserList() : nullptr;
}

IRnxUser* KXConfHelper::getUserByID(int userId) const
{
    IRnxConfMgrAPI* api = getConfAppAPI();
    // The list serves only as a gate here; the lookup itself goes to the core interface.
    if (!api || !api->GetUserList())
        return nullptr;
    return api->GetUserById(uint32_t(userId));
}

int KXConfHelper::getMyUserID() const
{
    IRnxUserList* list = getUserList();
    IRnxUser* me = list ? list->GetMyself() : nullptr;
    return me ? int(me->GetUserID()) : 0;
}

bool KXConfHelper::isSameUser(int userA, int userB) const
{
    IRnxConfStatus* status = KLConfHelper::getConfStatusObject();
    // Equal ids get no shortcut: isSameUser(5, 5) is still false without the status object.
    return status && status->IsSameUser(uint32_t(userA), uint32_t(userB)) != 0;
}

bool KXConfHelper::isMyUserID(int userId) const
{
    IRnxConfMgrAPI* api = getConfAppAPI();
    IRnxUserList* list = api ? api->GetUserList() : nullptr;
    IRnxUser* me = list ? list->GetMyself() : nullptr;
    // Stopping here, rather than going on with the 0 that getMyUserID gives for a missing user,
    // keeps id 0 from being compared as if it were mine.
    if (!me)
        return false;
    const uint32_t myId = me->GetUserID();
    IRnxConfStatus* status = api->GetConfStatusObj();
    return status && status->IsSameUser(myId, uint32_t(userId)) != 0;
}

// --- Meeting state used by the settings ------------------------------------------

bool KXConfHelper::isSendingSharing() const
{
    // Without a share interface the status reads 0, which gives false here.
    return KLConfHelper::getShareStatus() == 2;
}

bool KXConfHelper::isViewOnly() const
{
    IRnxConfMgrAPI* api = getConfAppAPI();
    return api && api->IsViewOnlyClient() != 0;
}

bool KXConfHelper::isReceivingSharingFromUser(int userId) const
{
    IRnxShareSource* source = KLConfHelper::getShareSourceById(userId);
    if (!source)
        return false;
    // The call needs somewhere to write, but only its return value decides.
    int32_t value = 0;
    return source->GetViewState(value) != 0;
}

bool KXConfHelper::hasEnoughPerformanceForDualMonitor() const
{
    IRnxVideoAPI* video = getVideoApi();
    if (!video)
        return false;
    int32_t gallery = 0;
    int32_t dual = 0;
    // The && makes the call fill dual before it is compared. Since dual starts at 0, a call that
    // succeeds without setting it still gives false; the gallery result is ignored.
    return video->HasEnoughPerformance(gallery, dual, 0) != 0 && dual == 1;
}

bool KXConfHelper::hasEnoughPerformanceFor49WallView() const
{
    IRnxVideoAPI* video = getVideoApi();
    if (!video)
        return false;
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    // The && binds tighter than the ?:, so a missing registry passes 0, the same as single-monitor
    // mode.
    return video->IsWallViewCapable(registry && registry->isDualMode() ? 1 : 0) != 0;
}
