#include "frame/CNotificationRegistry.h"

#include "frame/INotifcationHandler.h"

#include <algorithm>

CNotificationRegistry& CNotificationRegistry::GetInstance()
{
    // Emptied when the module is unloaded or the process exits; every
    // handler of the module is gone by then.
    static CNotificationRegistry registry;
    return registry;
}

void CNotificationRegistry::Subscribe(uint32_t id, INotifcationHandler* pHandler)
{
    if (!pHandler)
        return;
    m_lists[id].push_back(pHandler);
}

void CNotificationRegistry::Post(uint32_t id, void* pValue)
{
    const auto it = m_lists.find(id);
    if (it == m_lists.end())
        return;
    // By index over the live list, so a handler that breaks the rule and
    // changes the list cannot make the walk touch freed memory.
    const std::vector<INotifcationHandler*>& handlers = it->second;
    for (size_t i = 0; i < handlers.size(); ++i) {
        if (INotifcationHandler* handler = handlers[i])
            handler->OnNotification(id, pValue, 0);
    }
}

void CNotificationRegistry::Unsubscribe(INotifcationHandler* pHandler)
{
    for (auto& [id, handlers] : m_lists)
        handlers.erase(std::remove(handlers.begin(), handlers.end(), pHandler), handlers.end());
}

std::vector<INotifcationHandler*> CNotificationRegistry::GetHandlers(uint32_t id) const
{
    const auto it = m_lists.find(id);
    return it == m_lists.end() ? std::vector<INotifcationHandler*>() : it->second;
}
