#pragma once
// INotifcationHandler: a receiver of the module's own numbered
// notifications (see CNotificationRegistry). An object subscribes itself in
// its registration hook, which its owner calls once after constructing it;
// its destructor removes it from every list of the registry, so the
// registry never calls a destroyed handler.

#include <cstdint>

class INotifcationHandler {
public:
    // Slot 0: subscribes the object to the ids it wants; does nothing here.
    virtual void RegisterHandler() {}
    // Slot 1: notification `id` was posted with a pointer to its value; the
    // third argument is always 0.
    virtual void OnNotification(uint32_t id, void* pValue, uint32_t reserved) = 0;

protected:
    INotifcationHandler() = default;
    INotifcationHandler(const INotifcationHandler&) = delete;
    INotifcationHandler& operator=(const INotifcationHandler&) = delete;
    // Not virtual: handlers are never deleted through this interface.
    ~INotifcationHandler();
};
