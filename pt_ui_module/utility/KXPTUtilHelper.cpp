#include "utility/KXPTUtilHelper.h"

#include "frame/CCVPTUI.h"

KXPTUtilHelper* KXPTUtilHelper::sharedHelper()
{
    static const ns::Ref<KXPTUtilHelper> helper = ns::make<KXPTUtilHelper>();
    return helper.get();
}

KXPTUtilHelper::KXPTUtilHelper() = default;

KXPTUtilHelper::~KXPTUtilHelper() = default;

ICVPTAppAPI* KXPTUtilHelper::getDARavApi()
{
    CCVPTUI* sink = g_pPTUI;
    return sink ? sink->GetPTAppAPI() : nullptr;
}

IRnxConfMgrAPI* KXPTUtilHelper::getConfApi()
{
    CCVPTUI* sink = g_pPTUI;
    return sink ? sink->GetConfMgrAPI() : nullptr;
}
