// KLUserHelper: counts over the core's user list, read at the moment of use.
#include "participants/KLUserHelper.h"

#include "breakout/KLBreakoutSessionMgr.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"

#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxUser.h"
#include "core/IRnxUserList.h"

namespace {

// Calls visit(user) for each counted user; false without a user list.
template <class Visit>
bool userHelperForEachCounted(Visit&& visit)
{
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    IRnxUserList* list = api ? api->GetUserList() : nullptr;
    if (!list)
        return false;
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLBreakoutSessionMgr* breakout = registry ? registry->BOMgr() : nullptr;
    const bool inBreakoutSession = breakout && breakout->isBOSession();
    const int32_t count = list->GetCount();
    for (int32_t index = 0; index < count; ++index) {
        IRnxUser* user = list->GetUserAt(index);
        if (!user || user->IsExcludedFromLists() != 0)
            continue;
        if (!inBreakoutSession && user->IsInBreakoutMeeting() != 0)
            continue;
        visit(*user);
    }
    return true;
}

} // namespace

int KLUserHelper::getAllUserCount(int& sendingVideo, int& noVideo)
{
    sendingVideo = 0;
    noVideo = 0;
    int total = 0;
    userHelperForEachCounted([&](IRnxUser& user) {
        ++total;
        const RnxUserVideoStatus* video = user.GetVideoStatus();
        if (video && video->isSending != 0)
            ++sendingVideo;
        else
            ++noVideo;
    });
    return total;
}

int KLUserHelper::getAllUserCount(int& coHost, int& waiting, int& tempTalk)
{
    coHost = 0;
    waiting = 0;
    tempTalk = 0;
    int total = 0;
    userHelperForEachCounted([&](IRnxUser& user) {
        ++total;
        if (user.IsCoHost() != 0)
            ++coHost;
        if (user.GetSilentModeState() != 0)
            ++waiting;
    });
    return total;
}
