/*
 * Wraps the core's callback data in notifications and sends them along two paths: the notify
 * methods post at once, the asynNotify ones go through the queue. Two local helpers do the sending
 * and set no sender, so the public methods differ only in how they build the user info and which
 * input they refuse. The key chosen when posting must match the one the observer reads.
 */
#include "frame/KXPTSinkEventHandler.h"

#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/NotificationQueue.h"
#include "ns/RunLoop.h"
#include "rnx/Logging.h"

namespace {

ns::Dict sinkEventSingleEntry(const char* key, const ns::Value& value)
{
    // A nil value gives an empty dictionary rather than a nil entry, so parseNotify finds no param
    // key.
    if (value.isNil())
        return {};
    return ns::Dict{{key, value}};
}

void sinkEventPostNow(const std::string& name, ns::Dict info)
{
    ns::NotificationCenter::defaultCenter().postNotification(ns::Notification(name, nullptr, std::move(info)));
}

void sinkEventEnqueue(const std::string& name, ns::Dict info)
{
    // Also while a modal panel runs or the user drags; never merged, so
    // every event the core reported reaches its observers.
    ns::NotificationQueue::defaultQueue().enqueueNotification(
        ns::Notification(name, nullptr, std::move(info)), ns::NSPostASAP, ns::NSNotificationNoCoalescing,
        ns::NSDefaultRunLoopMode | ns::NSModalPanelRunLoopMode | ns::NSEventTrackingRunLoopMode);
}

} // namespace

void KXPTSinkEventHandler::notify(const std::string& name, const ns::Value& object)
{
    sinkEventPostNow(name, sinkEventSingleEntry(kParamKey, object));
}

void KXPTSinkEventHandler::notifyInfo(const std::string& name, const ns::Dict& info)
{
    sinkEventPostNow(name, info);
}

void KXPTSinkEventHandler::notifyWparamLparam(const std::string& name, int32_t wparam, int64_t)
{
    sinkEventPostNow(name, ns::Dict{{kWParamKey, ns::Value(wparam)}});
}

void KXPTSinkEventHandler::notifyObjectLparam(const std::string& name, const ns::Value& object, int64_t)
{
    if (object.isNil()) {
        logging::LogMessage("KXPTSinkEventHandler", __LINE__, logging::LOG_WARNING)
            << "Not posting " << name << ": it has no object.";
        return;
    }
    sinkEventPostNow(name, ns::Dict{{kWParamKey, object}});
}

void KXPTSinkEventHandler::notifyObjectObject(const std::string& name, const ns::Value& first,
                                              const ns::Value& second)
{
    // Unlike in notifyObjectLparam, a refusal here is silent, and an empty name is refused too.
    if (name.empty() || first.isNil() || second.isNil())
        return;
    sinkEventPostNow(name, ns::Dict{{kWParamKey, first}, {kLParamKey, second}});
}

void KXPTSinkEventHandler::asynNotify(const std::string& name, const ns::Value& object)
{
    // Uses the same entry as notify, so an observer reads both with parseNotify.
    sinkEventEnqueue(name, sinkEventSingleEntry(kParamKey, object));
}

void KXPTSinkEventHandler::asynNotifyDict(const std::string& name, const ns::Dict& info)
{
    sinkEventEnqueue(name, info);
}

void KXPTSinkEventHandler::asynNotifyWparamLparam(const std::string& name, int32_t wparam, int64_t)
{
    sinkEventEnqueue(name, ns::Dict{{kWParamKey, ns::Value(wparam)}});
}

ns::Value KXPTSinkEventHandler::parseNotify(const ns::Notification& notification)
{
    // Posts that carry only wparam or lparam give nil here; their observers must read those keys
    // directly.
    return notification[kParamKey];
}
