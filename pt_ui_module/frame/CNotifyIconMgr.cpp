/*
 * Steps a current icon round a list on a repeating run-loop timer: each tick moves to the next
 * entry, wraps to the first after the last, and stops the timer once the list is empty. The
 * connecting notification sets the status text, empties the list and starts the timer afresh.
 */
#include "frame/CNotifyIconMgr.h"

#include "ns/RunLoop.h"
#include "ns/Timer.h"

#include <algorithm>
#include <cstring>

CNotifyIconMgr::CNotifyIconMgr() = default;

CNotifyIconMgr::~CNotifyIconMgr()
{
    StopTimer();
}

void CNotifyIconMgr::OnTimer(uint32_t)
{
    if (m_iconList.empty()) {
        StopTimer();
        return;
    }
    const auto current = std::find(m_iconList.begin(), m_iconList.end(), m_currentIcon);
    // The first icon when none is current, the current one is last, or it
    // left the list; else the one after it.
    if (m_currentIcon == 0 || current == m_iconList.end() || current + 1 == m_iconList.end())
        m_currentIcon = m_iconList.front();
    else
        m_currentIcon = *(current + 1);
}

void CNotifyIconMgr::OnNotification(uint32_t id, void* pValue, uint32_t)
{
    if (id != kConnectingNotificationId || !pValue)
        return;
    int32_t value = 0;
    std::memcpy(&value, pValue, sizeof value);
    if (value != 0)
        return;
    m_statusText = kConnectingStatusText;
    // StartTimer replaces m_timer without invalidating it, so a running timer has to be stopped
    // first.
    StopTimer();
    m_iconList.clear();
    m_iconList.shrink_to_fit();
    StartTimer();
}

void CNotifyIconMgr::StartTimer()
{
    m_timer = ns::Timer::timer(kIconInterval, true, nullptr, [this](ns::Timer&) { OnTimer(0); });
    m_timer->addToRunLoop(ns::NSRunLoopCommonModes);
}

void CNotifyIconMgr::StopTimer()
{
    if (!m_timer)
        return;
    m_timer->invalidate();
    m_timer.reset();
}
