#include "frame/ModuleEntry.h"

#include "frame/CCVPTUIModuleClient.h"
#include "frame/CNotifyIconMgr.h"
#include "frame/KXLoader.h"
#include "frame/KXPTAppSinkWrapper.h"

#include "ModuleLog.h"
#include "ns/Perform.h"

#include <memory>
#include <new>

Rnx::IRnxMessageQueueClient* InitModule()
{
    auto* module = new (std::nothrow) CCVPTUIModuleClient();
    if (!module)
        return nullptr;
    MODULE_ASSERT("CVPTUI", !g_pPTUI);
    g_pPTUI = module;

    auto iconMgr = std::make_unique<CNotifyIconMgr>();
    iconMgr->RegisterHandler();
    module->SetNotifyIconMgr(std::move(iconMgr));

    module->RegisterHandler();

    if (KXPTAppSinkWrapper::sharedInstance())
        KXLoader::initPTLoader();
    return module;
}

int TermModule(Rnx::IRnxMessageQueueClient* pModule)
{
    // A pending perform keeps its target alive: without this the loader
    // would outlive the module when its clean-up never ran.
    if (KXLoader* loader = KXLoader::sharedInstance())
        ns::cancelPerforms(loader);
    delete pModule;
    return -1;
}
