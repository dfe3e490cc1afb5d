/*
 * Answers reads of the network store and reports changes to watched keys. Nothing is cached for
 * reads: each one turns the monitor's current snapshot into a fresh key table. For changes, a
 * session keeps in last_ the watched part of that table as last seen, and networkChanged compares
 * it with the table now. last_ must therefore be retaken whenever the watched keys change or a
 * watch begins.
 */
#include "sc/DynamicStore.h"

#include "ns/Perform.h"
#include "sc/NetworkMonitor.h"

#include <algorithm>

namespace sc {

namespace {

// Only failing calls write this, so a success leaves an older code in place; look at a call's
// result before asking for the status.
thread_local int lastStatus = kSCStatusOK;

void setStatus(int status)
{
    lastStatus = status;
}

// Turns the exception std::regex throws for a bad pattern into nullopt, so callers can report it
// as a status.
std::optional<std::regex> compile(const std::string& pattern)
{
    try {
        return std::regex(pattern, std::regex::extended);
    } catch (const std::regex_error&) {
        return std::nullopt;
    }
}

// A failed reading gives an empty table. copyValue then reports a missing key, copyKeyList returns
// an empty list, and watched keys count as gone.
std::map<std::string, ns::Value> currentValues()
{
    auto snapshot = NetworkMonitor::shared().current();
    if (!snapshot)
        return {};
    return NetworkMonitor::storeValues(*snapshot);
}

} // namespace

int SCError()
{
    return lastStatus;
}

ns::Ref<DynamicStore> DynamicStore::create(const std::string& name, Callback callback)
{
    if (name.empty()) {
        setStatus(kSCStatusInvalidArgument);
        return nullptr;
    }
    return ns::make<DynamicStore>(name, std::move(callback));
}

DynamicStore::~DynamicStore()
{
    if (watch_)
        NetworkMonitor::shared().removeWatcher(*watch_);
}

std::string DynamicStore::keyCreateNetworkGlobalEntity(const std::string& domain, const std::string& entity)
{
    return domain + "/" + kSCCompNetwork + "/Global/" + entity;
}

// "State:", "eth0" and "IPv4" give "State:/Network/Interface/eth0/IPv4". With kSCCompAnyRegex as
// the interface, the result is a pattern that matches that key for any one interface.
std::string DynamicStore::keyCreateNetworkInterfaceEntity(const std::string& domain, const std::string& interface,
                                                          const std::string& entity)
{
    return domain + "/" + kSCCompNetwork + "/Interface/" + interface + "/" + entity;
}

std::string DynamicStore::keyCreateNetworkServiceEntity(const std::string& domain, const std::string& serviceID,
                                                        const std::string& entity)
{
    return domain + "/" + kSCCompNetwork + "/Service/" + serviceID + "/" + entity;
}

ns::Value DynamicStore::copyValue(const std::string& key) const
{
    auto values = currentValues();
    auto it = values.find(key);
    if (it == values.end()) {
        setStatus(kSCStatusNoKey);
        return {};
    }
    return it->second;
}

std::optional<std::vector<std::string>> DynamicStore::copyKeyList(const std::string& pattern) const
{
    auto expression = compile(pattern);
    if (!expression) {
        setStatus(kSCStatusInvalidArgument);
        return std::nullopt;
    }
    std::vector<std::string> keys;
    // The map iterates in key order, which is what makes the list sorted.
    for (const auto& [key, value] : currentValues()) {
        if (std::regex_match(key, *expression))
            keys.push_back(key);
    }
    return keys;
}

bool DynamicStore::setNotificationKeys(const std::vector<std::string>& keys, const std::vector<std::string>& patterns)
{
    // All patterns are compiled before any member is touched, so a bad one leaves the old keys and
    // patterns working.
    std::vector<std::regex> compiled;
    for (const auto& pattern : patterns) {
        auto expression = compile(pattern);
        if (!expression) {
            setStatus(kSCStatusInvalidArgument);
            return false;
        }
        compiled.push_back(std::move(*expression));
    }
    keys_ = keys;
    patterns_ = std::move(compiled);
    // A new baseline for the new keys; without it, those already in the store would be reported as
    // having appeared.
    last_ = watchedValues();
    return true;
}

bool DynamicStore::scheduleWithRunLoop(ns::RunLoop& loop, ns::RunLoopMode modes)
{
    if (&loop != &ns::RunLoop::main() || watch_) {
        setStatus(kSCStatusFailed);
        return false;
    }
    last_ = watchedValues();
    // The block holds a bare this, so it does not keep the session alive; the monitor checks the
    // owner passed beside it before posting.
    watch_ = NetworkMonitor::shared().addWatcher(this, modes, [this] { networkChanged(); });
    return true;
}

bool DynamicStore::unscheduleFromRunLoop(ns::RunLoop& loop, ns::RunLoopMode)
{
    if (&loop != &ns::RunLoop::main() || !watch_) {
        setStatus(kSCStatusFailed);
        return false;
    }
    NetworkMonitor::shared().removeWatcher(*watch_);
    watch_.reset();
    // Drops a change already queued but not yet run. The name must stay the one
    // NetworkMonitor::backendChanged posts under.
    ns::cancelPerforms(this, "sc.networkChanged");
    return true;
}

bool DynamicStore::watches(const std::string& key) const
{
    if (std::find(keys_.begin(), keys_.end(), key) != keys_.end())
        return true;
    return std::any_of(patterns_.begin(), patterns_.end(),
                       [&](const std::regex& pattern) { return std::regex_match(key, pattern); });
}

std::map<std::string, ns::Value> DynamicStore::watchedValues() const
{
    std::map<std::string, ns::Value> watched;
    for (auto& [key, value] : currentValues()) {
        if (watches(key))
            watched.emplace(key, value);
    }
    return watched;
}

void DynamicStore::networkChanged()
{
    if (!watch_)
        return;
    // With A=1, B=2 before and B=3, C=4 now, the first loop finds B and C and the second finds A;
    // the sort then gives A, B, C.
    auto now = watchedValues();
    std::vector<std::string> changed;
    for (const auto& [key, value] : now) {
        auto before = last_.find(key);
        if (before == last_.end() || before->second != value)
            changed.push_back(key);
    }
    for (const auto& [key, value] : last_) {
        if (!now.count(key))
            changed.push_back(key);
    }
    // Stored before the callback runs, because the callback may call setNotificationKeys, whose
    // new baseline must not be overwritten.
    last_ = std::move(now);
    if (changed.empty())
        return;
    std::sort(changed.begin(), changed.end());
    // The callback may release the last other reference to this session, hence the protection
    // during the call.
    auto protect = ns::protect(this);
    if (auto callback = callback_)
        callback(this, changed);
}

} // namespace sc
