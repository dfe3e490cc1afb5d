#pragma once
// sc::DynamicStore: a session on the network store, a read-only table of
// keys ("State:/Network/Global/IPv4") to dictionaries that describes the
// network now (sc::NetworkMonitor::storeValues lists the keys kept).
//
// A session reads values and key lists at any time. To hear about changes
// it names keys and key patterns (POSIX extended regular expressions that
// must match the whole key) and is scheduled on the main run loop; its
// callback then runs on that loop, in the scheduled modes, with the sorted
// list of watched keys whose value appeared, changed or disappeared since
// the last report (never for the state at scheduling time). Failures set
// the thread's last status (SCError()). Main thread.

#include "ns/Object.h"
#include "ns/RunLoop.h"
#include "ns/Value.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace sc {

inline constexpr const char* kSCDynamicStoreDomainState = "State:";
inline constexpr const char* kSCCompNetwork = "Network";
inline constexpr const char* kSCCompAnyRegex = "[^/]+";
inline constexpr const char* kSCEntNetIPv4 = "IPv4";
inline constexpr const char* kSCEntNetIPv6 = "IPv6";
inline constexpr const char* kSCDynamicStorePropNetPrimaryInterface = "PrimaryInterface";
inline constexpr const char* kSCPropNetIPv4Addresses = "Addresses";
inline constexpr const char* kSCPropNetIPv6Addresses = "Addresses";

// Status codes of failed calls.
inline constexpr int kSCStatusOK = 0;
inline constexpr int kSCStatusFailed = 1001;
inline constexpr int kSCStatusInvalidArgument = 1002;
inline constexpr int kSCStatusNoKey = 1004;

// The status of the last failed call on this thread (kSCStatusOK when none).
int SCError();

class DynamicStore : public ns::Object {
public:
    using Callback = std::function<void(DynamicStore*, const std::vector<std::string>& changedKeys)>;

    // Null (status kSCStatusInvalidArgument) for an empty name. The
    // callback may be empty.
    static ns::Ref<DynamicStore> create(const std::string& name, Callback callback = {});

    // Keys.
    static std::string keyCreateNetworkGlobalEntity(const std::string& domain, const std::string& entity);
    static std::string keyCreateNetworkInterfaceEntity(const std::string& domain, const std::string& interface,
                                                       const std::string& entity);
    static std::string keyCreateNetworkServiceEntity(const std::string& domain, const std::string& serviceID,
                                                     const std::string& entity);

    // Reading. Nil (status kSCStatusNoKey) for a key that is not there or
    // when the network cannot be read.
    ns::Value copyValue(const std::string& key) const;
    // Keys matching pattern, sorted; nullopt for a bad pattern.
    std::optional<std::vector<std::string>> copyKeyList(const std::string& pattern) const;

    // Watching. Replaces the watched keys and patterns; false (nothing
    // changed) when a pattern is not a valid expression.
    bool setNotificationKeys(const std::vector<std::string>& keys, const std::vector<std::string>& patterns);
    bool scheduleWithRunLoop(ns::RunLoop& loop, ns::RunLoopMode modes);
    bool unscheduleFromRunLoop(ns::RunLoop& loop, ns::RunLoopMode modes);

    const std::string& name() const { return name_; }

    DynamicStore(std::string name, Callback callback) : name_(std::move(name)), callback_(std::move(callback)) {}
    ~DynamicStore() override;

private:
    bool watches(const std::string& key) const;
    std::map<std::string, ns::Value> watchedValues() const;
    void networkChanged();

    std::string name_;
    Callback callback_;
    std::vector<std::string> keys_;
    std::vector<std::regex> patterns_;
    std::optional<uint64_t> watch_;
    std::map<std::string, ns::Value> last_;
};

} // namespace sc
