#include "frame/entry/KLNotificationCenter.h"

#include "ns/Notification.h"
#include "ns/NotificationCenter.h"

void KLNotificationCenter::postMessage(const std::string& name, const ns::Value& dict) const
{
    if (name.empty())
        return;
    ns::NotificationCenter::defaultCenter().postNotification(
        ns::Notification(name, nullptr, dict.isDict() ? dict.dictValue() : ns::Dict()));
}
