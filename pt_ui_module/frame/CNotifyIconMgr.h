#pragma once
// CNotifyIconMgr: the notify-icon manager, created with the module object
// and deleted with it. It is a registry handler with a run-loop timer that
// steps a current icon through its icon list every 0.16 s; notification 4
// with a value of 0 ("connecting") sets its status text and restarts the
// timer. Nothing subscribes it and nothing fills its list yet, and it changes
// no window or application icon: its state is only kept.
//
// The timer belongs to the manager and is stopped by its destructor, so it
// never fires on a destroyed manager.

#include "frame/INotifcationHandler.h"

#include "ns/Object.h"
#include "rnx/CStringT.h"
#include "rnx/TimerProc.h"

#include <cstdint>
#include <map>
#include <vector>

namespace ns {
class Timer;
}

class CNotifyIconMgr : public Rnx::CTimerProc, public INotifcationHandler {
public:
    static constexpr uint32_t kConnectingNotificationId = 4;
    static constexpr double kIconInterval = 0.16;
    static constexpr const char* kConnectingStatusText = "Corvane - Connecting...";

    CNotifyIconMgr();
    // Slot 0: steps the current icon; stops the timer when the list is empty.
    void OnTimer(uint32_t nTimerId) override;
    // Slots 1, 2.
    ~CNotifyIconMgr() override;
    // Slot 3: id 4 with a value of 0 starts "connecting"; others are ignored.
    void OnNotification(uint32_t id, void* pValue, uint32_t reserved) override;

    // State.
    const std::vector<uint32_t>& GetIconList() const { return m_iconList; }
    void SetIconList(std::vector<uint32_t> icons) { m_iconList = std::move(icons); }
    uint32_t GetCurrentIcon() const { return m_currentIcon; }
    const Rnx::CStringT<char>& GetStatusText() const { return m_statusText; }
    bool IsTimerRunning() const { return m_timer != nullptr; }

private:
    void StartTimer();
    void StopTimer();

    std::map<uint32_t, uint32_t> m_iconTable;
    std::vector<uint32_t> m_iconList;
    uint32_t m_currentIcon = 0;
    Rnx::CStringT<char> m_statusText;
    ns::Ref<ns::Timer> m_timer;
};
