/*
 * Feeds network snapshots to the fixture's backend and checks what a dynamic store session makes
 * of them: the values and key lists it reads, and the reports it sends when watched keys change.
 * Reads see a new snapshot at once. Reports arrive only while the main run loop is drained with
 * runUntilIdle, so the tests set a snapshot, drain, then look. To get reports, a session is
 * created with a callback, given its keys and scheduled on the run loop.
 */
#include "sc/DynamicStore.h"

#include "NetworkFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using sc::DynamicStore;

class DynamicStoreTest : public testsupport::NetworkTest {
protected:
    // The primary interface's first address as a client finds it: the
    // global entity names the interface, whose entity lists the addresses.
    static std::string primaryAddress(DynamicStore& store, const char* family)
    {
        // A missing key needs no check here: its value can still be indexed and gives an empty
        // string, which the test below relies on when no snapshot has been set.
        ns::Value global = store.copyValue(DynamicStore::keyCreateNetworkGlobalEntity(sc::kSCDynamicStoreDomainState, family));
        std::string interface = global[sc::kSCDynamicStorePropNetPrimaryInterface].toString();
        if (interface.empty())
            return "(none)";
        // The family goes into both keys, so for IPv4 on eth0 the two lookups are
        // State:/Network/Global/IPv4 and then State:/Network/Interface/eth0/IPv4.
        ns::Value entity = store.copyValue(
            DynamicStore::keyCreateNetworkInterfaceEntity(sc::kSCDynamicStoreDomainState, interface, family));
        return entity["Addresses"].at(0).toString();
    }
};

TEST_F(DynamicStoreTest, PrimaryInterfaceAndItsAddressesAreRead)
{
    auto store = DynamicStore::create("FindCurrentInterfaceIpMac");
    ASSERT_TRUE(store);
    EXPECT_EQ(primaryAddress(*store, sc::kSCEntNetIPv4), "(none)");
    // The status belongs to the latest store call. The helper returned right after the global
    // lookup failed, so this is that lookup's result.
    EXPECT_EQ(sc::SCError(), sc::kSCStatusNoKey);

    auto snapshot = wired();
    snapshot.primaryIPv6Interface.clear();  // an IPv4-only default route
    backend->setSnapshot(snapshot);
    EXPECT_EQ(primaryAddress(*store, sc::kSCEntNetIPv4), "192.0.2.20");
    EXPECT_EQ(primaryAddress(*store, sc::kSCEntNetIPv6), "(none)");
    EXPECT_EQ(store->copyValue("State:/Network/Global/IPv4")["Router"].toString(), "192.0.2.1");

    auto keys = store->copyKeyList("State:/Network/Interface/[^/]+/IPv4");
    ASSERT_TRUE(keys);
    // [^/]+ stands for exactly one path component. The comparison also fixes the order, eth0
    // before lo, and shows that loopback is listed although it is never primary.
    EXPECT_EQ(*keys, (std::vector<std::string>{"State:/Network/Interface/eth0/IPv4", "State:/Network/Interface/lo/IPv4"}));
    EXPECT_EQ(store->copyValue("State:/Network/Interface")["Interfaces"].count(), 2u);
    // A pattern that does not compile gives no list at all, which differs from an empty list;
    // hence the check above before keys is dereferenced.
    EXPECT_FALSE(store->copyKeyList("State:/Network/(unclosed"));
    EXPECT_FALSE(DynamicStore::create(""));
}

TEST_F(DynamicStoreTest, WatchedKeysAreReportedWhenTheirValuesChange)
{
    // Set before the session exists, so the state it starts from is not itself a change.
    backend->setSnapshot(wired());
    // One inner vector per callback, so the size counts reports and the contents show which keys
    // were grouped together.
    std::vector<std::vector<std::string>> reports;
    auto store = DynamicStore::create("AddIPAddressListChangeCallbackSCF",
                                      [&](DynamicStore*, const std::vector<std::string>& keys) { reports.push_back(keys); });
    ASSERT_TRUE(store);
    const std::string anyServiceIPv4 =
        DynamicStore::keyCreateNetworkServiceEntity(sc::kSCDynamicStoreDomainState, sc::kSCCompAnyRegex, sc::kSCEntNetIPv4);
    EXPECT_EQ(anyServiceIPv4, "State:/Network/Service/[^/]+/IPv4");
    // The refused pattern leaves the session usable: the next call on it succeeds.
    EXPECT_FALSE(store->setNotificationKeys({}, {"("}));
    ASSERT_TRUE(store->setNotificationKeys({"State:/Network/Global/IPv4"}, {anyServiceIPv4}));
    ASSERT_TRUE(store->scheduleWithRunLoop(ns::RunLoop::main(), ns::RunLoopMode::Default));
    runUntilIdle();
    EXPECT_TRUE(reports.empty());

    struct Step {
        const char* name;
        sc::NetworkSnapshot snapshot;
        std::vector<std::string> reported;  // empty: no report
    };
    auto wifi = wired("192.0.2.30");
    wifi.interfaces.push_back(ethernet("wlan0", "203.0.113.9", ""));
    wifi.primaryIPv4Interface = "wlan0";
    // Keeps the IPv4 address of the step before it, so IPv6 is the only difference.
    auto v6Only = wired("192.0.2.30");
    v6Only.interfaces[1].ipv6Addresses = {"2001:db8::21"};
    std::vector<Step> steps = {
        {"address changed", wired("192.0.2.30"), {"State:/Network/Service/eth0/IPv4"}},
        {"IPv6 change is not watched", v6Only, {}},
        {"primary moves to a new interface", wifi, {"State:/Network/Global/IPv4", "State:/Network/Service/wlan0/IPv4"}},
        {"everything goes", sc::NetworkSnapshot::loopbackOnly(),
         {"State:/Network/Global/IPv4", "State:/Network/Service/eth0/IPv4", "State:/Network/Service/wlan0/IPv4"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        reports.clear();
        backend->setSnapshot(step.snapshot);
        // Setting the snapshot must not call back by itself; the report waits for the run loop.
        EXPECT_TRUE(reports.empty());
        runUntilIdle();
        if (step.reported.empty()) {
            EXPECT_TRUE(reports.empty());
            continue;
        }
        // All keys changed by one snapshot come in a single report, three of them in the last
        // step.
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0], step.reported);
    }

    reports.clear();
    ASSERT_TRUE(store->unscheduleFromRunLoop(ns::RunLoop::main(), ns::RunLoopMode::Default));
    EXPECT_FALSE(store->unscheduleFromRunLoop(ns::RunLoop::main(), ns::RunLoopMode::Default));
    EXPECT_EQ(sc::SCError(), sc::kSCStatusFailed);
    // The last step left only loopback, so this brings watched keys back. Silence therefore comes
    // from the unscheduling and not from a lack of changes.
    backend->setSnapshot(wired());
    runUntilIdle();
    EXPECT_TRUE(reports.empty());
}

TEST_F(DynamicStoreTest, ADroppedSessionHearsNothingAndEndsTheWatch)
{
    int reports = 0;
    auto store = DynamicStore::create("session", [&](DynamicStore*, const std::vector<std::string>&) { ++reports; });
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->setNotificationKeys({}, {"State:/Network/Global/.*"}));
    ASSERT_TRUE(store->scheduleWithRunLoop(ns::RunLoop::main(), ns::RunLoopMode::Default));
    backend->setSnapshot(wired());
    // Dropped after the change but before the loop runs, so a report may already be due. It must
    // not reach the callback, and with the only session gone the backend stops watching.
    store.reset();
    runUntilIdle();
    EXPECT_EQ(reports, 0);
    EXPECT_FALSE(backend->isWatching());
}

} // namespace
