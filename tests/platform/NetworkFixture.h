#pragma once
// A virtual-time test whose network is a simulated backend the test sets,
// with ready-made machines: only the loopback interface, or a wired one
// (eth0 on documentation networks, default routes of both families).

#include "sc/NetworkMonitor.h"
#include "sc/NetworkSnapshot.h"
#include "sc/SimulatedNetworkBackend.h"

#include "support/VirtualTime.h"

namespace testsupport {

class NetworkTest : public VirtualTimeTest {
protected:
    void SetUp() override
    {
        VirtualTimeTest::SetUp();
        backend = ns::make<sc::SimulatedNetworkBackend>();
        sc::NetworkMonitor::shared().setBackend(backend);
    }

    static sc::NetworkInterface ethernet(const std::string& name, const std::string& ipv4, const std::string& ipv6)
    {
        sc::NetworkInterface interface;
        interface.name = name;
        interface.up = true;
        interface.ipv4Addresses = {ipv4};
        interface.ipv4SubnetMasks = {"255.255.255.0"};
        if (!ipv6.empty()) {
            interface.ipv6Addresses = {ipv6};
            interface.ipv6PrefixLengths = {64};
        }
        return interface;
    }

    static sc::NetworkSnapshot wired(const std::string& ipv4 = "192.0.2.20")
    {
        auto snapshot = sc::NetworkSnapshot::loopbackOnly();
        snapshot.interfaces.push_back(ethernet("eth0", ipv4, "2001:db8::20"));
        snapshot.primaryIPv4Interface = "eth0";
        snapshot.ipv4Router = "192.0.2.1";
        snapshot.primaryIPv6Interface = "eth0";
        snapshot.ipv6Router = "fe80::1";
        return snapshot;
    }

    ns::Ref<sc::SimulatedNetworkBackend> backend;
};

} // namespace testsupport
