/*
 * Walks from the module object down to the core's interfaces, with a null check at each step.
 * getDARavApi and getConfApi are the two roots that the other accessors build on. No pointer is
 * kept here: each call repeats the walk, so a result reflects the module's state at that moment.
 */
#include "frame/KLPTHelper.h"

#include "frame/CCVPTUI.h"

#include "core/ICVPTAppAPI.h"
#include "core/IRnxConfContext.h"
#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxUserList.h"
#include "core/IRnxVideoAPI.h"

ICVPTAppAPI* KLPTHelper::getDARavApi()
{
    CCVPTUI* module = GetCVPTUI();
    return module ? module->GetPTAppAPI() : nullptr;
}

IRnxConfMgrAPI* KLPTHelper::getConfApi()
{
    CCVPTUI* module = GetCVPTUI();
    return module ? module->GetConfMgrAPI() : nullptr;
}

IRnxConfContext* KLPTHelper::getConfContext()
{
    IRnxConfMgrAPI* conf = getConfApi();
    return conf ? conf->GetConfContext() : nullptr;
}

IRnxConfStatus* KLPTHelper::getConfStatus()
{
    IRnxConfMgrAPI* conf = getConfApi();
    return conf ? conf->GetConfStatusObj() : nullptr;
}

IRnxAudioAPI* KLPTHelper::getAudioApi()
{
    IRnxConfMgrAPI* conf = getConfApi();
    return conf ? conf->GetAudioAPI() : nullptr;
}

IRnxVideoAPI* KLPTHelper::getVideoApi()
{
    IRnxConfMgrAPI* conf = getConfApi();
    return conf ? conf->GetVideoAPI() : nullptr;
}

IRnxShareAPI* KLPTHelper::getShareApi()
{
    IRnxConfMgrAPI* conf = getConfApi();
    return conf ? conf->GetShareAPI() : nullptr;
}

IRnxRecordAPI* KLPTHelper::getRecordApi()
{
    IRnxConfMgrAPI* conf = getConfApi();
    return conf ? conf->GetRecordAPI() : nullptr;
}

IWebServiceAPI* KLPTHelper::getWebServiceApi()
{
    // Goes through the app interface, so it does not depend on a meeting interface being there.
    ICVPTAppAPI* app = getDARavApi();
    return app ? app->GetWebServiceAPI() : nullptr;
}

IRnxVideoVirtualBkMgr* KLPTHelper::getVideoVirtualBkMgr()
{
    // Hangs off the video interface, so it is null whenever getConfApi gives null.
    IRnxVideoAPI* video = getVideoApi();
    return video ? video->GetVirtualBkMgr() : nullptr;
}

bool KLPTHelper::isAdminOrOwnerRole()
{
    IRnxConfContext* context = getConfContext();
    // Roles 0 and 1 pass, 2 and above do not; the null test must come first.
    return context && context->GetMyAccountRole() < 2;
}

IRnxUser* KLPTHelper::getMySelf()
{
    IRnxConfMgrAPI* conf = getConfApi();
    IRnxUserList* users = conf ? conf->GetUserList() : nullptr;
    return users ? users->GetMyself() : nullptr;
}
