/*
 * Holds the published module object and the coalescers that go with it, and sends the request to
 * leave a meeting. The coalescers are made and released by walking one table of pointers to the
 * globals, so a new row there is covered by both loops. LeaveConf works out its reason from the
 * sleep state and the confirm window.
 */
#include "frame/entry/CCVConfUI.h"

#include "frame/entry/ConfUIDelayCallCMD.h"
#include "frame/loader/KXConfUILoader.h"
#include "frame/loader/KXConfUIMgr.h"
#include "alerts/KXLeaveConfConfirmWindowController.h"

#include "ModuleLog.h"
#include "core/IRnxConfMgrAPI.h"

CCVConfUI* g_pConfUI = nullptr;

ns::Ref<ConfUIDelayCallCMD> g_delayActiveVideo;
ns::Ref<ConfUIDelayCallCMD> g_delayActiveVideo2ndView;
ns::Ref<ConfUIDelayCallCMD> g_delayVideoStatus;
ns::Ref<ConfUIDelayCallCMD> g_delayActiveAudio;
ns::Ref<ConfUIDelayCallCMD> g_delayAudioTypeChanged;
ns::Ref<ConfUIDelayCallCMD> g_delayFECCUpdate;
ns::Ref<ConfUIDelayCallCMD> g_delayVideoOnOffInSharing;

CCVConfUI* GetConfUI()
{
    MODULE_ASSERT("CVConfUI", g_pConfUI);
    return g_pConfUI;
}

CCVConfUI::~CCVConfUI()
{
    // A later InitModule may have published another object and its
    // coalescers; those stay.
    if (g_pConfUI != this)
        return;
    // Unpublished before the coalescers go, so code reached during their release finds no
    // half-destroyed object.
    g_pConfUI = nullptr;
    ReleaseConfUIDelayCalls();
}

void CreateConfUIDelayCalls()
{
    for (const ConfUIDelayCallRow& row : kConfUIDelayCallRows)
        *row.global = ns::make<ConfUIDelayCallCMD>();
}

void ReleaseConfUIDelayCalls()
{
    for (const ConfUIDelayCallRow& row : kConfUIDelayCallRows)
        row.global->reset();
}

void LeaveConf(IRnxConfMgrAPI* pConfMgrAPI)
{
    if (!pConfMgrAPI)
        return;
    int32_t reason = kLeaveReasonNormal;
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    // Sleep decides first; the confirm window is asked only when the system is not asleep, and a
    // missing loader or window leaves the normal reason.
    if (registry && registry->isSystemSleep()) {
        reason = kLeaveReasonKeepTelephone;
    } else if (KXConfUILoader* loader = KXConfUILoader::sharedInstance()) {
        KXLeaveConfConfirmWindowController* confirm = loader->leaveConfirmController();
        if (confirm && confirm->shouldKeepTeleRunningWhenLeaveMeeting())
            reason = kLeaveReasonKeepTelephone;
    }
    pConfMgrAPI->ConfCommand(reason, 0);
}
