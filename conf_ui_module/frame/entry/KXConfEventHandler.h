#pragma once
// KXConfEventHandler: the meeting module's one way to post a notification,
// at once or queued for the end of the current run-loop pass. The object is
// always nil; one value travels as userInfo {"param": value} (no userInfo at
// all for a nil value) and several as a dictionary whose "Param_" keys the
// posting feature names. Queued notifications are delivered in the default,
// modal-panel and event-tracking modes and are never merged with one another.
// Main thread only.

#include "ns/Value.h"

#include <cstdint>
#include <string>

namespace ns {
class Notification;
}

// The userInfo key of a notification's single value.
inline constexpr const char kKXConfNotifyParamKey[] = "param";

class KXConfEventHandler {
public:
    // +notify:object: and +notify:dict: — posted on the default centre now.
    static void notify(const std::string& name, const ns::Value& value);
    static void notifyDict(const std::string& name, const ns::Dict& dict);
    // +asynNotify:object: and +asynNotify:dict: — queued as soon as possible.
    static void asynNotify(const std::string& name, const ns::Value& value);
    static void asynNotifyDict(const std::string& name, const ns::Dict& dict);
    // The value under "param"; nil when there is none.
    static ns::Value parseNotify(const ns::Notification& notification);
    // The number under "param" (a user id, a code), as an integer. Posters
    // outside this module can put anything there: a value that is not a
    // number counts as missing, 0 as for no value at all.
    static int64_t parseNotifyInt(const ns::Notification& notification);
};
