/*
 * Reaches the conference API, and through it the user list, to answer small questions about one
 * user. Both are checked for null, so when either is absent the answers fall back to null, 0,
 * false or an empty name. The name look-ups are chained: an id becomes a user through the current
 * or the left users, and getUserNameByRnxUser turns that user, or null, into text.
 */
#include "participants/KLUserHelper.h"

#include "frame/helpers/KLConfHelper.h"

#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxUser.h"
#include "core/IRnxUserList.h"

#include <cstdint>

IRnxUser* KLUserHelper::getMySelf()
{
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    IRnxUserList* list = api ? api->GetUserList() : nullptr;
    return list ? list->GetMyself() : nullptr;
}

IRnxUser* KLUserHelper::getRnxUserById(int userId)
{
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    return api ? api->GetUserById(uint32_t(userId)) : nullptr;
}

uint32_t KLUserHelper::getNodeIdByUserId(int userId)
{
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    // The list is only tested for presence, not searched: without it the answer is 0 and
    // GetUserById is not asked.
    if (!api || !api->GetUserList())
        return 0;
    IRnxUser* user = api->GetUserById(uint32_t(userId));
    return user ? user->GetUserID() : 0;
}

bool KLUserHelper::amIHost()
{
    IRnxUser* me = getMySelf();
    return me && me->IsHost() != 0;
}

bool KLUserHelper::amICoHost()
{
    IRnxUser* me = getMySelf();
    return me && me->IsCoHost() != 0;
}

IRnxUser* KLUserHelper::getLeftUserById(int userId)
{
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    IRnxUserList* list = api ? api->GetUserList() : nullptr;
    return list ? list->GetLeftUserById(uint32_t(userId)) : nullptr;
}

std::string KLUserHelper::getUserNameByRnxUser(IRnxUser* user)
{
    return user ? std::string(user->GetScreenName()) : std::string();
}

std::string KLUserHelper::getUserNameById(int userId)
{
    return getUserNameByRnxUser(getRnxUserById(userId));
}

std::string KLUserHelper::getLeftUserNameById(int userId)
{
    return getUserNameByRnxUser(getLeftUserById(userId));
}

int KLUserHelper::getAllUserCount()
{
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    return api ? int(api->GetParticipantCount(0, 0)) : 0;
}
