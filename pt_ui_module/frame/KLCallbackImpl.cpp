/*
 * Keeps completion blocks until a result is reported, in two tables. One maps a callback key or a
 * module key to waiting handlers, which are answered once and dropped, except by progress calls,
 * which leave them in place. The other maps a type key to listeners, one per target, that can be
 * called repeatedly. Handlers with a timeout share one repeating timer, which runs until a tick
 * finds none waiting. Handlers may re-enter this object, so they are called from copies or after
 * leaving their table.
 */
#include "frame/KLCallbackImpl.h"

#include "KCommonUI/KLUtil.h"
#include "ns/Date.h"
#include "ns/Timer.h"

#include <algorithm>
#include <utility>

// Stops the timer, whose block holds a bare pointer to this object.
KLCallbackImpl::~KLCallbackImpl()
{
    cleanUp();
}

void KLCallbackImpl::addCallBackKey(const std::string& callbackKey, const std::string& key, float timeout,
                                    std::optional<ns::Error> timeoutError, Completion block)
{
    if (KLUtil::isEmptyString(callbackKey) || !block)
        return;
    // Several handlers can wait under one key and are called in registration order.
    callbackDict_[callbackKey].push_back(
        ns::make<KLCallbackObject>(callbackKey, key, timeout, std::move(timeoutError), std::move(block)));
    if (timeout > 0)
        startTimeoutCheck();
}

void KLCallbackImpl::addCallBackKey(const std::string& callbackKey, const std::string& key, Completion block)
{
    addCallBackKey(callbackKey, key, 0, std::nullopt, std::move(block));
}

void KLCallbackImpl::callBackByKey(const std::string& callbackKey, const std::string& key, const ns::Value& param,
                                   const ns::Error* error)
{
    if (KLUtil::isEmptyString(callbackKey))
        return;
    auto it = callbackDict_.find(callbackKey);
    if (it == callbackDict_.end() || it->second.empty())
        return;
    // Removed before any handler runs, so a handler that registers again
    // under the same key keeps its new registration.
    auto handlers = std::move(it->second);
    callbackDict_.erase(it);
    // A handler may release the last outside reference to this object.
    auto protect = ns::protect(this);
    // Handlers receive the key passed to this call, not the one they were registered with.
    for (const auto& handler : handlers)
        handler->call(key, param, error);
}

void KLCallbackImpl::callBackProgressBlockByKey(const std::string& callbackKey, const std::string& key,
                                                const ns::Value& param, const ns::Error* error)
{
    if (KLUtil::isEmptyString(callbackKey))
        return;
    auto it = callbackDict_.find(callbackKey);
    if (it == callbackDict_.end())
        return;
    // The copy lets a handler add or remove registrations during the walk; one removed by an
    // earlier handler is still called in this round.
    const auto handlers = it->second;
    auto protect = ns::protect(this);
    for (const auto& handler : handlers)
        handler->call(key, param, error);
}

void KLCallbackImpl::removeCallbakByKey(const std::string& callbackKey)
{
    if (KLUtil::isEmptyString(callbackKey))
        return;
    callbackDict_.erase(callbackKey);
}

void KLCallbackImpl::addCallBackByModuleKey(const std::string& moduleKey, const std::string& callbackKey,
                                            float timeout, std::optional<ns::Error> timeoutError, Completion block)
{
    if (KLUtil::isEmptyString(moduleKey) || KLUtil::isEmptyString(callbackKey) || !block)
        return;
    // The module key picks the list and the callback key marks the entry inside it. Module keys
    // share this table with plain callback keys, so callBackByKey given a module key's text
    // answers that whole list.
    callbackDict_[moduleKey].push_back(
        ns::make<KLCallbackObject>(callbackKey, moduleKey, timeout, std::move(timeoutError), std::move(block)));
    if (timeout > 0)
        startTimeoutCheck();
}

void KLCallbackImpl::callBackByModuleKey(const std::string& moduleKey, const std::string& callbackKey,
                                         const ns::Value& param, const ns::Error* error)
{
    if (KLUtil::isEmptyString(moduleKey) || KLUtil::isEmptyString(callbackKey))
        return;
    auto it = callbackDict_.find(moduleKey);
    if (it == callbackDict_.end())
        return;
    auto& handlers = it->second;
    auto found = std::find_if(handlers.begin(), handlers.end(),
                              [&](const auto& handler) { return handler->callbackKey() == callbackKey; });
    if (found == handlers.end())
        return;
    // Held before the erase, which destroys the list's own reference. Only the first match is
    // answered: with two handlers registered under the same pair, the first call answers the older
    // and the second call the newer.
    const ns::Ref<KLCallbackObject> handler = *found;
    handlers.erase(found);
    auto protect = ns::protect(this);
    handler->call(handler->callbackKey(), param, error);
}

void KLCallbackImpl::removeModuleCallbackByKey(const std::string& moduleKey, const std::string& callbackKey)
{
    if (KLUtil::isEmptyString(moduleKey) || KLUtil::isEmptyString(callbackKey))
        return;
    auto it = callbackDict_.find(moduleKey);
    if (it == callbackDict_.end())
        return;
    auto& handlers = it->second;
    // Drops only the oldest match, without calling it; the list stays in the table even when it
    // becomes empty.
    auto found = std::find_if(handlers.begin(), handlers.end(),
                              [&](const auto& handler) { return handler->callbackKey() == callbackKey; });
    if (found != handlers.end())
        handlers.erase(found);
}

void KLCallbackImpl::removeModuleCallbackByKey(const std::string& moduleKey)
{
    if (KLUtil::isEmptyString(moduleKey))
        return;
    callbackDict_.erase(moduleKey);
}

void KLCallbackImpl::addListenCallbakByTarget(const ns::Object* target, const std::string& typeKey, Completion block)
{
    if (!target || !block || KLUtil::isEmptyString(typeKey))
        return;
    auto& listeners = listenCallbackDict_[typeKey];
    // An entry whose owned target died belongs to another object, even when
    // a new one was given the same address.
    std::erase_if(listeners, [](const Listener& listener) { return listener.owned && listener.alive.expired(); });
    auto callback = ns::make<KLCallbackObject>(std::to_string(reinterpret_cast<uintptr_t>(target)), std::string(), 0,
                                               std::nullopt, std::move(block));
    // A target has one callback per type: registering again replaces it and keeps its place in the
    // order.
    for (auto& listener : listeners) {
        if (listener.target == target) {
            listener.callback = std::move(callback);
            return;
        }
    }
    Listener listener;
    listener.target = target;
    // A target not managed by a shared pointer yields an expired weak reference here and is
    // recorded as not owned. The table cannot notice its end, so it has to be taken out with
    // removeListenCallbakByTarget before it goes.
    listener.alive = target->weak_from_this();
    listener.owned = !listener.alive.expired();
    listener.callback = std::move(callback);
    listeners.push_back(std::move(listener));
}

void KLCallbackImpl::callbackListenByTypekey(const std::string& typeKey, const std::string& key,
                                             const ns::Value& param, const ns::Error* error)
{
    if (KLUtil::isEmptyString(typeKey))
        return;
    auto it = listenCallbackDict_.find(typeKey);
    if (it == listenCallbackDict_.end())
        return;
    // Targets are held weakly: one that went without removing itself hears
    // nothing and leaves the table.
    std::erase_if(it->second, [](const Listener& listener) { return listener.owned && listener.alive.expired(); });
    const auto listeners = it->second;
    if (it->second.empty())
        listenCallbackDict_.erase(it);
    auto protect = ns::protect(this);
    // Checked again because an earlier listener in this walk may have destroyed a later target.
    for (const auto& listener : listeners)
        if (!listener.owned || !listener.alive.expired())
            listener.callback->call(key, param, error);
}

void KLCallbackImpl::removeListenCallbakByTarget(const ns::Object* target)
{
    if (!target)
        return;
    for (auto it = listenCallbackDict_.begin(); it != listenCallbackDict_.end();) {
        std::erase_if(it->second, [&](const Listener& listener) { return listener.target == target; });
        it = it->second.empty() ? listenCallbackDict_.erase(it) : std::next(it);
    }
}

void KLCallbackImpl::startTimeoutCheck()
{
    if (checkTimeoutTimer_)
        return;
    // An expiry is noticed at a tick, so it can be reported up to one interval late.
    checkTimeoutTimer_ = ns::Timer::scheduledTimer(kTimeoutCheckInterval, true, this,
                                                   [this](ns::Timer&) { checkTimeoutCallback(); });
}

void KLCallbackImpl::stopTimeoutCheck()
{
    if (checkTimeoutTimer_)
        checkTimeoutTimer_->invalidate();
    checkTimeoutTimer_.reset();
}

bool KLCallbackImpl::hasTimeoutWaiting() const
{
    for (const auto& [tableKey, handlers] : callbackDict_) {
        if (std::any_of(handlers.begin(), handlers.end(), [](const auto& handler) { return handler->timeout() > 0; }))
            return true;
    }
    return false;
}

void KLCallbackImpl::checkTimeoutCallback()
{
    // A module key's entry never leaves the table, so an empty table cannot
    // be the stop condition: stop once nothing can time out any more.
    if (!hasTimeoutWaiting()) {
        stopTimeoutCheck();
        return;
    }
    auto protect = ns::protect(this);
    const double now = ns::Date::now().timeIntervalSince1970();
    // Handlers called in the loop below may change the table and invalidate iterators, so the keys
    // are copied and each is looked up again.
    std::vector<std::string> tableKeys;
    for (const auto& entry : callbackDict_)
        tableKeys.push_back(entry.first);
    for (const auto& tableKey : tableKeys) {
        auto it = callbackDict_.find(tableKey);
        if (it == callbackDict_.end())
            continue;
        // Expired handlers leave the list before any of them runs, so a new registration under the
        // same key survives. If isTimedOut holds for the first of two handlers, that one moves
        // over here and the second stays waiting.
        std::vector<ns::Ref<KLCallbackObject>> expired;
        auto& handlers = it->second;
        for (auto handler = handlers.begin(); handler != handlers.end();) {
            if ((*handler)->isTimedOut(now)) {
                expired.push_back(*handler);
                handler = handlers.erase(handler);
            } else {
                ++handler;
            }
        }
        if (handlers.empty())
            callbackDict_.erase(it);
        for (const auto& handler : expired) {
            // The error is null when none was registered; the handler then gets just its callback
            // key and an empty value.
            const ns::Error* error = handler->timeoutError() ? &*handler->timeoutError() : nullptr;
            handler->call(handler->callbackKey(), ns::Value(), error);
        }
    }
}

size_t KLCallbackImpl::callbackCount(const std::string& tableKey) const
{
    auto it = callbackDict_.find(tableKey);
    return it == callbackDict_.end() ? 0 : it->second.size();
}

// Can include targets that have died, as those are purged only when the type is next registered
// for or called.
size_t KLCallbackImpl::listenerCount(const std::string& typeKey) const
{
    auto it = listenCallbackDict_.find(typeKey);
    return it == listenCallbackDict_.end() ? 0 : it->second.size();
}

// Drops the handlers and listeners without calling them; a later registration with a timeout
// starts the timer again.
void KLCallbackImpl::cleanUp()
{
    callbackDict_.clear();
    listenCallbackDict_.clear();
    stopTimeoutCheck();
}
