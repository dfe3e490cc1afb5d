#pragma once
// KXPTSinkEventHandler: the one place where the core's callbacks become
// notifications of the default centre. Posting "now" delivers to every
// observer before the call returns; "queued" (asyn…) goes to the default
// notification queue as soon as possible, in the default, modal-panel and
// event-tracking modes, and is never coalesced: two queued posts of one
// name in one pass are both delivered, after the poster returns.
//
// The user info has a fixed shape that observers read back: "param" for a
// single object (parseNotify reads it), "wparam" for a number or a first
// object, "lparam" for a second object. No notification built here has a
// sender. Class methods only; main thread.

#include "ns/Value.h"

#include <cstdint>
#include <string>

namespace ns {
class Notification;
}

class KXPTSinkEventHandler {
public:
    // User-info keys.
    static constexpr const char* kParamKey = "param";
    static constexpr const char* kWParamKey = "wparam";
    static constexpr const char* kLParamKey = "lparam";

    // --- Posting now --------------------------------------------------------

    // {"param": object}; a nil object posts without user info.
    static void notify(const std::string& name, const ns::Value& object);
    // The dictionary as user info (empty for none).
    static void notifyInfo(const std::string& name, const ns::Dict& info);
    // {"wparam": wparam}; lparam is not carried.
    static void notifyWparamLparam(const std::string& name, int32_t wparam, int64_t lparam);
    // {"wparam": object}; lparam is not carried. A nil object would make a
    // broken user info: it is not posted, and the refusal is logged.
    static void notifyObjectLparam(const std::string& name, const ns::Value& object, int64_t lparam);
    // {"wparam": first, "lparam": second}; nothing when either is nil or the
    // name is empty.
    static void notifyObjectObject(const std::string& name, const ns::Value& first, const ns::Value& second);

    // --- Queuing -------------------------------------------------------------

    static void asynNotify(const std::string& name, const ns::Value& object);
    static void asynNotifyDict(const std::string& name, const ns::Dict& info);
    static void asynNotifyWparamLparam(const std::string& name, int32_t wparam, int64_t lparam);

    // --- Reading -------------------------------------------------------------

    // The "param" entry of the notification's user info; nil when absent.
    static ns::Value parseNotify(const ns::Notification& notification);
};
