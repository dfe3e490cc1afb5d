#include "home/KXJoinConfHelper.h"

#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "frame/PTModuleTrace.h"

KXJoinConfHelper::KXJoinConfHelper()
{
    pttrace::record("new KXJoinConfHelper");
}

KXJoinConfHelper::~KXJoinConfHelper()
{
    pttrace::record("delete KXJoinConfHelper");
}

void KXJoinConfHelper::cleanup()
{
    pttrace::record("KXJoinConfHelper.cleanup");
}

int32_t KXJoinConfHelper::acceptVideoCall(const KXInvitationItemAdapter* invitation, const std::string& templ)
{
    if (KXPTAppHelperAdapter* app = KXPTAppInterfaceAdapter::sharedDARavHelperInstance())
        app->acceptVideoCall(invitation, templ);
    return 0;
}
