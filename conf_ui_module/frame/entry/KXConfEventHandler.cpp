/*
 * Wraps a value or dictionary into a notification, posts it directly or through the queue, and
 * unwraps the single value again on the observer's side.
 */
#include "frame/entry/KXConfEventHandler.h"

#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/NotificationQueue.h"

namespace {

ns::Dict confEventUserInfo(const ns::Value& value)
{
    if (value.isNil())
        return {};
    return ns::Dict{{kKXConfNotifyParamKey, value}};
}

void confEventEnqueue(ns::Notification notification)
{
    // All three modes are named so that delivery goes on while a modal panel is open or a menu or
    // drag is tracked.
    ns::NotificationQueue::defaultQueue().enqueueNotification(
        notification, ns::NSPostASAP, ns::NSNotificationNoCoalescing,
        ns::NSDefaultRunLoopMode | ns::NSModalPanelRunLoopMode | ns::NSEventTrackingRunLoopMode);
}

} // namespace

// Observers run before this returns, so the caller's state must already be consistent; asynNotify
// returns first.
void KXConfEventHandler::notify(const std::string& name, const ns::Value& value)
{
    ns::NotificationCenter::defaultCenter().postNotification(ns::Notification(name, nullptr, confEventUserInfo(value)));
}

void KXConfEventHandler::notifyDict(const std::string& name, const ns::Dict& dict)
{
    ns::NotificationCenter::defaultCenter().postNotification(ns::Notification(name, nullptr, dict));
}

void KXConfEventHandler::asynNotify(const std::string& name, const ns::Value& value)
{
    confEventEnqueue(ns::Notification(name, nullptr, confEventUserInfo(value)));
}

void KXConfEventHandler::asynNotifyDict(const std::string& name, const ns::Dict& dict)
{
    confEventEnqueue(ns::Notification(name, nullptr, dict));
}

ns::Value KXConfEventHandler::parseNotify(const ns::Notification& notification)
{
    return notification[kKXConfNotifyParamKey];
}

int64_t KXConfEventHandler::parseNotifyInt(const ns::Notification& notification)
{
    const ns::Value value = parseNotify(notification);
    // A posted 0 and a missing value look alike here; call parseNotify where the difference
    // matters.
    return value.isNumber() ? value.toInt64() : 0;
}
