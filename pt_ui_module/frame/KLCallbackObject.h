#pragma once
// KLCallbackObject: one handler stored in a KLCallbackImpl, with the keys it
// is found by, its creation time (the virtual clock's in tests) and its
// time-out. A time-out of 0 or less never expires.

#include "ns/Error.h"
#include "ns/Object.h"
#include "ns/Value.h"

#include <functional>
#include <optional>
#include <string>

class KLCallbackObject : public ns::Object {
public:
    // (key, parameter, error); error is null for none.
    using Completion = std::function<void(const std::string& key, const ns::Value& param, const ns::Error* error)>;

    KLCallbackObject(std::string callbackKey, std::string key, float timeout, std::optional<ns::Error> timeoutError,
                     Completion completion);

    const std::string& callbackKey() const { return callbackKey_; }
    const std::string& key() const { return key_; }
    const Completion& completion() const { return completion_; }
    double date() const { return date_; }
    float timeout() const { return timeout_; }
    const std::optional<ns::Error>& timeoutError() const { return timeoutError_; }

    // Whether it has a time-out that has run out at `now`.
    bool isTimedOut(double now) const;
    // Runs the handler when set.
    void call(const std::string& key, const ns::Value& param, const ns::Error* error) const;

private:
    std::string callbackKey_;
    Completion completion_;
    std::string key_;
    double date_;
    float timeout_;
    std::optional<ns::Error> timeoutError_;
};
