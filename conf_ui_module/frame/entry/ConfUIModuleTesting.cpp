/*
 * Tears the module's shared state down in dependency order: queued work first, then the registry,
 * the loader and the remaining singletons, with the callback pointer cleared last.
 */
#include "frame/entry/ConfUIModuleTesting.h"

#include "alerts/KXLeaveConfConfirmWindowController.h"
#include "frame/entry/CCVConfUI.h"
#include "frame/entry/CCVConfUIModuleClient.h"
#include "frame/entry/ConfUIDelayCallCMD.h"
#include "frame/entry/KLTimerMgr.h"
#include "frame/loader/KLConfLifeTimeMgr.h"
#include "frame/loader/KXConfUILoader.h"
#include "frame/loader/KXConfUIMgr.h"
#include "participants/KXMenuWindowController.h"
#include "qa_poll/PollingMgr.h"
#include "toolbar/KXConfMainTouchBar.h"

#include "ns/Perform.h"

void ResetConfUIModuleForTesting()
{
    // Must come before the release: a scheduled post owns its coalescer and would still run after
    // the module let go of it.
    ConfUIDelayCallCMD::cancelAllScheduled();
    ReleaseConfUIDelayCalls();
    if (auto registry = ns::protect(KXConfUIMgr::sharedUIMgr()))
        registry->cleanUp();
    KXConfUIMgr::uninitUIMgr();
    PollingMgr::resetForTesting();
    // Cancelled while the loader can still be reached, since the next step gives it up.
    if (KXConfUILoader* loader = KXConfUILoader::sharedInstance())
        ns::cancelPerforms(loader);
    KXConfUILoader::uninitUILoader();
    KLConfLifeTimeMgr::resetForTesting();
    KXLeaveConfConfirmWindowController::sharedLeaveWindow()->resetForTesting();
    KLTimerMgr::resetForTesting();
    KXConfMainTouchBar::resetForTesting();
    KXMenuWindowController::setSharedMenuWindowControllerForTesting(nullptr);
    ResetConfMainboardSchemaFlagsForTesting();
    g_pConfUI = nullptr;
}
