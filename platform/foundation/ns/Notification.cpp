/*
 * Stores the sender twice: raw for identity, as a reference for lifetime.
 */
#include "ns/Notification.h"

namespace ns {

Notification::Notification(std::string name, const Object* sender, Dict userInfo)
    : name_(std::move(name)), sender_(sender), senderRef_(refOf(sender)), userInfo_(std::move(userInfo))
{
}

} // namespace ns
