#pragma once
// sc::SystemNetworkBackend: the kernel's view of the network on Linux.
//
// Interfaces and addresses come from getifaddrs; the default routes from
// the kernel's routing tables as /proc/net/route and /proc/net/ipv6_route
// print them (the route with the lowest metric wins). A missing IPv6 table
// (a kernel without IPv6) is no error: the snapshot then has no IPv6 route.
// Changes are found by polling: while watched, a timer on the main run loop
// re-reads the network every pollInterval seconds and reports when it
// differs from the last reading.

#include "sc/NetworkBackend.h"

#include <optional>
#include <string>

namespace ns {
class Timer;
}

namespace sc {

struct DefaultRoute {
    std::string interface;
    std::string gateway;  // empty for a route without a gateway
};

class SystemNetworkBackend : public NetworkBackend {
public:
    static constexpr double kPollInterval = 2.0;

    std::optional<NetworkSnapshot> snapshot(ns::Error* error) override;
    void startWatching(std::function<void()> changed) override;
    void stopWatching() override;

    // Parsers of the routing tables' text, defensive against any input:
    // lines that do not parse are skipped.
    static std::optional<DefaultRoute> defaultIPv4Route(const std::string& procNetRoute);
    static std::optional<DefaultRoute> defaultIPv6Route(const std::string& procNetIPv6Route);

    ~SystemNetworkBackend() override;

private:
    void poll();

    ns::Ref<ns::Timer> timer_;
    std::function<void()> changed_;
    std::optional<NetworkSnapshot> last_;
};

} // namespace sc
