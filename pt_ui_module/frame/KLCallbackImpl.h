#pragma once
// KLCallbackImpl: connects an asynchronous core request with its answer.
// The requester stores a handler under a callback key (an operation and its
// request id), or under a module key that groups one kind of request; the
// code that receives the core's answer calls the handlers stored under the
// same key. Each handler runs at most once: an answer and a time-out both
// remove it before calling it. Handlers with a time-out are swept once a
// second on the main run loop, in its default mode only (a modal loop
// holds the sweep back); the sweep stops on the first tick that finds no
// handler with a time-out waiting. Listeners receive every event of a type
// and stay registered; one listener per object and type, keyed by the
// object's identity and held weakly beside it: a target made with
// ns::make that is gone is never called (it leaves the table at the next
// firing or registration of its type), so an address reused by a new
// object never reaches the old block. Each owner makes its own registry;
// cleanUp drops every handler without calling it. Main thread only.

#include "frame/KLCallbackObject.h"

#include "ns/Object.h"

#include <map>
#include <string>
#include <vector>

namespace ns {
class Timer;
}

class KLCallbackImpl : public ns::Object {
public:
    using Completion = KLCallbackObject::Completion;
    static constexpr double kTimeoutCheckInterval = 1.0;

    KLCallbackImpl() = default;
    ~KLCallbackImpl() override;

    // --- Handlers by callback key ---------------------------------------------

    // Appends a handler; a positive timeout starts the sweep. Nothing for an
    // empty callback key or a missing handler.
    void addCallBackKey(const std::string& callbackKey, const std::string& key, float timeout,
                        std::optional<ns::Error> timeoutError, Completion block);
    void addCallBackKey(const std::string& callbackKey, const std::string& key, Completion block);
    // Removes every handler of the callback key, then calls them with
    // (key, param, error) in registration order.
    void callBackByKey(const std::string& callbackKey, const std::string& key, const ns::Value& param,
                       const ns::Error* error);
    // Calls them the same way but keeps them (progress reports).
    void callBackProgressBlockByKey(const std::string& callbackKey, const std::string& key, const ns::Value& param,
                                    const ns::Error* error);
    // Drops them without calling.
    void removeCallbakByKey(const std::string& callbackKey);

    // --- Handlers by module key --------------------------------------------------

    void addCallBackByModuleKey(const std::string& moduleKey, const std::string& callbackKey, float timeout,
                                std::optional<ns::Error> timeoutError, Completion block);
    // Removes the first handler of the module key with that callback key and
    // calls it with (its callback key, param, error). The module key's entry
    // stays, possibly empty.
    void callBackByModuleKey(const std::string& moduleKey, const std::string& callbackKey, const ns::Value& param,
                             const ns::Error* error);
    void removeModuleCallbackByKey(const std::string& moduleKey, const std::string& callbackKey);
    void removeModuleCallbackByKey(const std::string& moduleKey);

    // --- Listeners -----------------------------------------------------------------

    // Stores (or replaces) target's listener for the type.
    void addListenCallbakByTarget(const ns::Object* target, const std::string& typeKey, Completion block);
    // Calls every live listener of the type once, in registration order,
    // from a snapshot (registrations meanwhile change nothing); they stay.
    void callbackListenByTypekey(const std::string& typeKey, const std::string& key, const ns::Value& param,
                                 const ns::Error* error);
    // Removes target's listeners of every type; empty types go.
    void removeListenCallbakByTarget(const ns::Object* target);

    // --- Time-outs -------------------------------------------------------------------

    void startTimeoutCheck();
    void stopTimeoutCheck();
    // One sweep: ends every handler whose time-out has run out.
    void checkTimeoutCallback();
    bool isTimeoutCheckRunning() const { return static_cast<bool>(checkTimeoutTimer_); }

    // --- Queries and teardown -------------------------------------------------------

    // Whether the table has an entry (possibly empty) for the key.
    bool hasTableKey(const std::string& tableKey) const { return callbackDict_.count(tableKey) != 0; }
    // Handlers stored under the table key.
    size_t callbackCount(const std::string& tableKey) const;
    size_t listenerCount(const std::string& typeKey) const;
    // Empties both tables and stops the sweep; nothing is called.
    void cleanUp();

private:
    struct Listener {
        const ns::Object* target = nullptr;
        ns::Weak<const ns::Object> alive;
        bool owned = false;
        ns::Ref<KLCallbackObject> callback;
    };
    bool hasTimeoutWaiting() const;

    std::map<std::string, std::vector<ns::Ref<KLCallbackObject>>> callbackDict_;
    std::map<std::string, std::vector<Listener>> listenCallbackDict_;
    ns::Ref<ns::Timer> checkTimeoutTimer_;
};
