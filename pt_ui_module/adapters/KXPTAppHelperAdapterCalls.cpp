// Calls, meetings and joining.
#include "adapters/KXPTAppHelperAdapter.h"

#include "core/ICVPTAppAPI.h"

uint32_t KXPTAppHelperAdapter::getCallStatus()
{
    ICVPTAppAPI* app = getptAppHelper();
    return app ? static_cast<ICVPTCallAPI*>(app)->GetCallStatus() : 0;
}

void KXPTAppHelperAdapter::energizeIdleProcess()
{
    if (ICVPTAppAPI* app = getptAppHelper())
        app->EnergizeIdleProcess();
}

std::string KXPTAppHelperAdapter::getMyUid()
{
    ICVPTAppAPI* app = getptAppHelper();
    return app ? fromCoreString(app->GetMyUid()) : std::string();
}
