#include "frame/entry/ConfUIModuleTesting.h"

#include "alerts/KXLeaveConfConfirmWindowController.h"
#include "frame/entry/CCVConfUI.h"
#include "frame/entry/CCVConfUIModuleClient.h"
#include "frame/entry/ConfUIDelayCallCMD.h"
#include "frame/entry/KLTimerMgr.h"
#include "frame/loader/KXConfUILoader.h"
#include "frame/loader/KXConfUIMgr.h"

void ResetConfUIModuleForTesting()
{
    ConfUIDelayCallCMD::cancelAllScheduled();
    ReleaseConfUIDelayCalls();
    KXConfUIMgr::uninitUIMgr();
    KXConfUILoader::uninitUILoader();
    KXLeaveConfConfirmWindowController::sharedLeaveWindow()->resetForTesting();
    KLTimerMgr::resetForTesting();
    ResetConfMainboardSchemaFlagsForTesting();
    g_pConfUI = nullptr;
}
