// The kernel-backed network: its routing-table parsers on fixed text, and a
// smoke test on this machine (which may have nothing but its loopback
// interface).
#include "sc/DynamicStore.h"
#include "sc/NetworkMonitor.h"
#include "sc/NetworkReachability.h"
#include "sc/SystemNetworkBackend.h"

#include "support/ProcessState.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using sc::SystemNetworkBackend;

// Each case is a whole routing table given as text, with the interface and gateway expected from
// it. A nullopt interface means that no route may come back.
TEST(SystemNetworkBackendParsing, DefaultIPv4RouteHasTheLowestMetric)
{
    const std::string header = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    // Addresses are hex in little-endian byte order: 010200C0 is read from the end as C0 00 02 01,
    // which is 192.0.2.1. In the flags, 1 is up and 2 is through a gateway, so 0003 is usable and
    // 0002 is a gateway route that is down.
    struct Case {
        const char* name;
        std::string table;
        std::optional<std::string> interface;
        std::string gateway;
    } cases[] = {
        {"one default route",
         header + "eth0\t00000000\t010200C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
                  "eth0\t000200C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n",
         "eth0", "192.0.2.1"},
        {"lower metric wins",
         header + "eth0\t00000000\t010200C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
                  "wlan0\t00000000\t017100CB\t0003\t0\t0\t100\t00000000\t0\t0\t0\n",
         "wlan0", "203.0.113.1"},
        {"a route that is down is skipped",
         header + "eth0\t00000000\t010200C0\t0002\t0\t0\t100\t00000000\t0\t0\t0\n", std::nullopt, ""},
        {"garbage lines are skipped", header + "eth0 zz 010200C0\n\n\t\t\nx\n", std::nullopt, ""},
        {"empty table", "", std::nullopt, ""},
        {"no gateway", header + "tun0\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n", "tun0", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto route = SystemNetworkBackend::defaultIPv4Route(c.table);
        // Comparing presence first lets the single check of route below stand for both optionals,
        // so c.interface is dereferenced only when it holds a name.
        ASSERT_EQ(route.has_value(), c.interface.has_value());
        if (!route)
            continue;
        EXPECT_EQ(route->interface, *c.interface);
        EXPECT_EQ(route->gateway, c.gateway);
    }
}

TEST(SystemNetworkBackendParsing, DefaultIPv6RouteSkipsLoopbackAndMalformedLines)
{
    const std::string zero(32, '0');
    const std::string router = "fe800000000000000000000000000001";
    // Lengths and metrics are hex: 40 is a 64-bit prefix, 00000400 is 1024 and 00000064 is 100, so
    // wlan0 beats eth0. The bad0 row has the lowest metric, 1, and would win if its unreadable
    // gateway did not rule it out.
    const std::string table =
        zero + " 00 " + zero + " 00 " + zero + " ffffffff 00000001 00000000 00200200 lo\n" +
        "20010db8000000000000000000000000 40 " + zero + " 00 " + zero + " 00000100 00000001 00000000 00000001 eth0\n" +
        zero + " 00 " + zero + " 00 " + router + " 00000400 00000001 00000000 00000003 eth0\n" +
        zero + " 00 " + zero + " 00 " + router + " 00000064 00000001 00000000 00000003 wlan0\n" +
        zero + " 00 " + zero + " 00 nothex 00000001 00000001 00000000 00000003 bad0\n";
    auto route = SystemNetworkBackend::defaultIPv6Route(table);
    ASSERT_TRUE(route);
    EXPECT_EQ(route->interface, "wlan0");
    EXPECT_EQ(route->gateway, "fe80::1");
    // Loopback stands alone here because in the table above its metric ffffffff would lose anyway,
    // which would not show that it is skipped.
    EXPECT_FALSE(SystemNetworkBackend::defaultIPv6Route(zero + " 00 " + zero + " 00 " + zero + " 1 1 0 3 lo\n"));
}

class SystemNetworkSmokeTest : public testsupport::ProcessStateTest {
protected:
    // The system backend goes in after the base SetUp, and it goes into the shared monitor, so
    // everything the test asks for below must come through that one object.
    void SetUp() override
    {
        ProcessStateTest::SetUp();
        sc::NetworkMonitor::shared().setBackend(sc::NetworkBackend::makeSystem());
    }
};

TEST_F(SystemNetworkSmokeTest, ReadsFlagsAndThePrimaryInterfaceOfThisMachine)
{
    ns::Error error;
    auto snapshot = sc::NetworkMonitor::shared().current(&error);
    ASSERT_TRUE(snapshot) << error.description();
    // This points into the snapshot's own list, so it must not be used after the snapshot is gone.
    const sc::NetworkInterface* lo = nullptr;
    for (const auto& interface : snapshot->interfaces) {
        if (interface.loopback)
            lo = &interface;
    }
    ASSERT_TRUE(lo) << "no loopback interface";

    // Only the success of the query is checked for these addresses, since the flags themselves
    // depend on the machine.
    for (const char* target : {"127.0.0.1", "169.254.0.0", "0.0.0.0"}) {
        auto reachability = sc::NetworkReachability::createWithAddress(target);
        ASSERT_TRUE(reachability);
        uint32_t flags = 0;
        EXPECT_TRUE(reachability->getFlags(&flags)) << target;
    }
    uint32_t loopbackFlags = 0;
    ASSERT_TRUE(sc::NetworkReachability::createWithAddress("127.0.0.1")->getFlags(&loopbackFlags));
    EXPECT_TRUE(loopbackFlags & sc::kSCNetworkReachabilityFlagsReachable);

    // With a default route, the store names its interface and that
    // interface is one the machine has.
    auto store = sc::DynamicStore::create("smoke");
    ASSERT_TRUE(store);
    ns::Value global = store->copyValue("State:/Network/Global/IPv4");
    // The two must agree both ways: a nil value exactly when the snapshot has no primary IPv4
    // interface, as on a machine with only loopback.
    EXPECT_EQ(global.isNil(), snapshot->primaryIPv4Interface.empty());
    if (!global.isNil()) {
        const std::string primary = global["PrimaryInterface"].toString();
        EXPECT_TRUE(snapshot->interfaceNamed(primary)) << primary;
    }
}

} // namespace
