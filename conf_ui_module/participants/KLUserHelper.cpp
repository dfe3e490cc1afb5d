#include "participants/KLUserHelper.h"

#include "frame/helpers/KLConfHelper.h"

#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxUser.h"
#include "core/IRnxUserList.h"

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
