#pragma once
// CNotificationRegistry: the module's own notification registry, beside the
// platform's notification centre. It maps a 32-bit id to an ordered list of
// handlers (not owned) and delivers a posted id synchronously to each of
// them, in list order.
//
// One registry per module, created on first use and destroyed with the
// module. Main thread only: handlers must not subscribe or unsubscribe from
// inside their own notification operation (delivery survives it, but may
// then skip or repeat a handler).
// Lists that become empty stay in the map; posting never creates one.

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

class INotifcationHandler;

class CNotificationRegistry {
public:
    static CNotificationRegistry& GetInstance();

    // Appends the handler to the list of `id`, creating the list when the id
    // has none. A null handler is ignored; subscribing twice lists it twice.
    void Subscribe(uint32_t id, INotifcationHandler* pHandler);
    // Calls every non-null handler of the id's list with (id, pValue, 0). An
    // id without a list does nothing.
    void Post(uint32_t id, void* pValue);
    // Removes every entry of the handler from every list, so a handler that
    // subscribed twice leaves nothing behind that could call it once it is
    // destroyed.
    void Unsubscribe(INotifcationHandler* pHandler);

    // Queries.
    bool HasList(uint32_t id) const { return m_lists.count(id) > 0; }
    // The handlers of the id, in list order (empty when it has no list).
    std::vector<INotifcationHandler*> GetHandlers(uint32_t id) const;
    size_t GetListCount() const { return m_lists.size(); }

    // Forgets every list.
    void ResetForTesting() { m_lists.clear(); }

private:
    CNotificationRegistry() = default;

    std::map<uint32_t, std::vector<INotifcationHandler*>> m_lists;
};
