#include "frame/entry/ModuleEntry.h"

#include "frame/entry/CCVConfUI.h"
#include "frame/entry/CCVConfUIModuleClient.h"
#include "frame/entry/ConfUIDelayCallCMD.h"
#include "frame/loader/KLConfLifeTimeMgr.h"
#include "frame/loader/KXConfUILoader.h"
#include "toolbar/KXConfMainTouchBar.h"

#include "ModuleLog.h"
#include "ns/Perform.h"

#include <new>

namespace {

// Runs when the module is unloaded (or the process ends): work the module
// scheduled on the shared run loop must not outlive its code.
struct ConfUIModuleUnloadGuard {
    ~ConfUIModuleUnloadGuard() { ConfUIDelayCallCMD::cancelAllScheduled(); }
};
ConfUIModuleUnloadGuard g_confUIModuleUnloadGuard;

} // namespace

Rnx::IRnxMessageQueueClient* InitModule()
{
    auto* module = new (std::nothrow) CCVConfUIModuleClient();
    if (!module)
        return nullptr;
    MODULE_ASSERT("CVConfUI", !g_pConfUI);
    CreateConfUIDelayCalls();
    g_pConfUI = module;
    return module;
}

int TermModule(Rnx::IRnxMessageQueueClient* pModule)
{
    if (pModule) {
        // A meeting that was never left still has its windows, observers
        // and loader: none of them may outlive the module's code.
        if (auto loader = ns::protect(KXConfUILoader::sharedInstance())) {
            loader->destroyUI();
            ns::cancelPerforms(loader.get());
        }
        KXConfUILoader::uninitUILoader();
        KLConfLifeTimeMgr::cancelScheduled();
        // A coalesced event still waiting to post would run after the
        // module's code is gone; a later InitModule's object keeps its own.
        if (static_cast<CCVConfUIModuleClient*>(pModule) == g_pConfUI)
            ConfUIDelayCallCMD::cancelAllScheduled();
        // The Control Strip is the system's: our icon must not outlive us.
        KXConfMainTouchBar::releaseShared();
    }
    delete pModule;
    return -1;
}
