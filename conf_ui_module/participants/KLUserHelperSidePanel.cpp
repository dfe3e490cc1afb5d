/*
 * Asks the conference API for a user count afresh on each call.
 */
#include "participants/KLUserHelper.h"

#include "frame/helpers/KLConfHelper.h"

#include "core/IRnxConfMgrAPI.h"

int KLUserHelper::getUserCountWithoutWaiting()
{
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    // 0 can also mean there is no API object.
    return api ? int(api->GetUserCountWithoutWaiting(0)) : 0;
}
