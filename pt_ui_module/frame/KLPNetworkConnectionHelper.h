#pragma once
// KLPNetworkConnectionHelper: tells its owner (the sink, not owned)
// whether the machine can reach the local network and, when it can, its
// current primary address. It watches the link-local network's
// reachability from the moment it is made: the first report comes on the
// main queue after the maker's current run-loop pass (never from inside
// the constructor), later ones whenever the flags change. cleanup stops
// the reports; owners call it before they let the helper go.
//
// The address-list watcher (startMonitorLocalNetworkStatus) observes the
// IPv4 and IPv6 service entries of the network store without reporting;
// nothing in the module starts it. Main thread only.

#include "ns/Object.h"

#include <cstdint>
#include <optional>
#include <string>

namespace sc {
class DynamicStore;
class NetworkReachability;
}

class KLPNetworkConnectionSinkProtocol {
public:
    virtual ~KLPNetworkConnectionSinkProtocol() = default;
    // address is empty when unreachable or when no primary address is known.
    virtual void onReachabilityFlagsChanged(bool reachable, const std::string& address) = 0;
};

class KLPNetworkConnectionHelper : public ns::Object {
public:
    // The link-local network the helper watches.
    static constexpr const char* kLocalNetworkAddress = "169.254.0.0";

    KLPNetworkConnectionHelper() = default;
    ~KLPNetworkConnectionHelper() override;

    // Stores the sink and starts watching.
    void initWithSink(KLPNetworkConnectionSinkProtocol* sink);
    void reachabilityToLocalNetwork();
    void onReachabilityFlagsChanged(uint32_t flags);

    // --- Queries -------------------------------------------------------------
    static bool isNetworkReachableWithFlags(uint32_t flags);
    // NO without a target or when the flags cannot be read.
    bool existAvailableNetwork() const;
    // The primary IPv4 address, else the IPv6 one, else empty.
    static std::string getIPAddress();
    static std::optional<std::string> getIPV4Address();
    static std::optional<std::string> getIPV6Address();

    // --- Address-list watcher ----------------------------------------------------
    void startMonitorLocalNetworkStatus();
    void stopMonitorLocalNetworkStatus();
    bool isMonitoringLocalNetworkStatus() const { return storeRef_ != nullptr; }
    // The error of the last start; 0 after a successful one.
    int lastMonitorError() const { return lastMonitorError_; }

    // Stops the reachability reports and forgets the sink.
    void cleanup();

private:
    KLPNetworkConnectionSinkProtocol* connectionSink_ = nullptr;
    ns::Ref<sc::NetworkReachability> reachabilityRef_;
    ns::Ref<sc::DynamicStore> storeRef_;
    int lastMonitorError_ = 0;
};
