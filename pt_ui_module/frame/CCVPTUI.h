#pragma once
// CCVPTUI: the part of the module object that the core talks to, and the
// module-wide holder of the two core interfaces. The core calls it back as
// ICVPTAppSink (registered with ICVPTAppAPI) and as IRnxDeviceUIAPI
// (registered with IRnxConfMgrAPI); every adapter and helper of the module
// reaches the core through GetCVPTUI() and the pointers kept here, testing
// each for null.
//
// One instance, inside the module object: InitModule makes it and publishes
// it as g_pPTUI; TermModule destroys it. The core interfaces are not owned.
// On destruction it withdraws its sinks from the interfaces it was bound to,
// so the core never calls a destroyed object.
//
// So far it binds and withdraws; the core's callbacks are accepted and
// dropped until the event tables arrive.

#include "frame/INotifcationHandler.h"

#include "core/ICVPTAppSink.h"
#include "core/IKeloUserServiceSink.h"
#include "core/IRnxDeviceUIAPI.h"
#include "ns/Object.h"
#include "rnx/TimerProc.h"

#include <cstdint>
#include <memory>

class CNotifyIconMgr;
class ICVPTAppAPI;
class IRnxConfMgrAPI;

namespace ns {
class Timer;
}

class CCVPTUI : public ICVPTAppSink,
                public Rnx::CTimerProc,
                public IRnxDeviceUIAPI,
                public INotifcationHandler,
                public IKeloUserServiceSink {
public:
    // The in-module notification id this object subscribes to.
    static constexpr uint32_t kSubscribedNotificationId = 35;

    CCVPTUI();
    ~CCVPTUI() override;

    // Core binding, set by the after-init message (null when the look-up
    // failed).
    ICVPTAppAPI* GetPTAppAPI() const { return m_pAppAPI; }
    void SetPTAppAPI(ICVPTAppAPI* pAppAPI) { m_pAppAPI = pAppAPI; }
    IRnxConfMgrAPI* GetConfMgrAPI() const { return m_pConfMgrAPI; }
    void SetConfMgrAPI(IRnxConfMgrAPI* pConfMgrAPI) { m_pConfMgrAPI = pConfMgrAPI; }

    // The notify-icon manager, owned (InitModule creates it).
    CNotifyIconMgr* GetNotifyIconMgr() const { return m_pNotifyIconMgr.get(); }
    void SetNotifyIconMgr(std::unique_ptr<CNotifyIconMgr> pMgr);

    // INotifcationHandler: subscribes to id 35; notifications do nothing.
    void RegisterHandler() override;
    void OnNotification(uint32_t id, void* pValue, uint32_t reserved) override;

private:
    ICVPTAppAPI* m_pAppAPI = nullptr;
    IRnxConfMgrAPI* m_pConfMgrAPI = nullptr;
    std::unique_ptr<CNotifyIconMgr> m_pNotifyIconMgr;
    // Never started in this module; stopped on destruction if ever set.
    ns::Ref<ns::Timer> m_timer;
};

// The module's one CCVPTUI; null before InitModule and after TermModule.
extern CCVPTUI* g_pPTUI;

// g_pPTUI; logs "Assert failed: g_pPTUI. " when it is null.
CCVPTUI* GetCVPTUI();
