#include "frame/CCVPTUI.h"

#include "frame/CNotificationRegistry.h"
#include "frame/CNotifyIconMgr.h"

#include "ModuleLog.h"
#include "core/ICVPTAppAPI.h"
#include "core/IRnxConfMgrAPI.h"
#include "ns/Timer.h"

CCVPTUI* g_pPTUI = nullptr;

CCVPTUI* GetCVPTUI()
{
    MODULE_ASSERT("CVPTUI", g_pPTUI);
    return g_pPTUI;
}

CCVPTUI::CCVPTUI() = default;

CCVPTUI::~CCVPTUI()
{
    m_pNotifyIconMgr.reset();
    // The core keeps the sinks it was given; take them back before this
    // object goes.
    if (m_pAppAPI)
        m_pAppAPI->RegisterAppSink(nullptr);
    if (m_pConfMgrAPI)
        m_pConfMgrAPI->RegisterDeviceUI(nullptr);
    m_pAppAPI = nullptr;
    m_pConfMgrAPI = nullptr;
    // A later InitModule may have moved the module-wide pointer on.
    if (g_pPTUI == this)
        g_pPTUI = nullptr;
    if (m_timer) {
        m_timer->invalidate();
        m_timer.reset();
    }
    // INotifcationHandler's destructor then removes this object from the
    // registry.
}

void CCVPTUI::SetNotifyIconMgr(std::unique_ptr<CNotifyIconMgr> pMgr)
{
    m_pNotifyIconMgr = std::move(pMgr);
}

void CCVPTUI::RegisterHandler()
{
    CNotificationRegistry::GetInstance().Subscribe(kSubscribedNotificationId, this);
}

void CCVPTUI::OnNotification(uint32_t, void*, uint32_t) {}
