/*
 * Stamps a handler with the current time when it is built, so a later sweep can judge its age
 * against a time passed in.
 */
#include "frame/KLCallbackObject.h"

#include "ns/Date.h"

KLCallbackObject::KLCallbackObject(std::string callbackKey, std::string key, float timeout,
                                   std::optional<ns::Error> timeoutError, Completion completion)
    : callbackKey_(std::move(callbackKey)),
      completion_(std::move(completion)),
      key_(std::move(key)),
      date_(ns::Date::now().timeIntervalSince1970()),
      timeout_(timeout),
      timeoutError_(std::move(timeoutError))
{
}

bool KLCallbackObject::isTimedOut(double now) const
{
    // With a timeout of 5 and creation at 100.0, 104.9 is too early and 105.0 counts as expired.
    return timeout_ > 0 && now - date_ >= static_cast<double>(timeout_);
}

void KLCallbackObject::call(const std::string& key, const ns::Value& param, const ns::Error* error) const
{
    if (completion_)
        completion_(key, param, error);
}
