#include "frame/PTUIModuleTesting.h"

#include "frame/CCVPTUI.h"
#include "frame/CCVPTUIModuleClient.h"
#include "frame/CNotificationRegistry.h"
#include "frame/KXLoader.h"
#include "frame/KXPTAppSinkWrapper.h"

void ResetPTUIModuleForTesting()
{
    KXLoader::resetForTesting();
    KXPTAppSinkWrapper::resetForTesting();
    ResetMainboardSchemaFlagsForTesting();
    g_pRnxMQService = nullptr;
    g_pPTUI = nullptr;
    CNotificationRegistry::GetInstance().ResetForTesting();
}
