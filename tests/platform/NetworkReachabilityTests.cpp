/*
 * Checks how reachability flags follow from a simulated machine's interfaces and default routes,
 * and how changes in them are reported. A test puts a snapshot on the backend and makes a target
 * from an address or a name. It then reads the flags directly, which uses the current snapshot, or
 * schedules the target on the main run loop, where a callback arrives only in a pass that serves
 * the scheduled mode.
 */
#include "sc/NetworkReachability.h"

#include "NetworkFixture.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <vector>

namespace {

using sc::NetworkReachability;

constexpr uint32_t kReachable = sc::kSCNetworkReachabilityFlagsReachable;
// Each level includes the one before: a local address is also direct, and a direct one also
// reachable. The tests compare whole values, so an extra bit fails as surely as a missing one.
constexpr uint32_t kDirect = kReachable | sc::kSCNetworkReachabilityFlagsIsDirect;
constexpr uint32_t kLocal = kDirect | sc::kSCNetworkReachabilityFlagsIsLocalAddress;

class NetworkReachabilityTest : public testsupport::NetworkTest {};

TEST_F(NetworkReachabilityTest, FlagsFollowTheInterfacesAndDefaultRoutes)
{
    struct Case {
        const char* target;
        uint32_t wiredFlags;
        uint32_t loopbackOnlyFlags;
    } cases[] = {
        {"169.254.0.0", kDirect, 0},            // the link-local network
        {"0.0.0.0", kReachable, 0},             // the internet at large
        {"127.0.0.1", kLocal, kLocal},
        {"192.0.2.20", kLocal, 0},              // this machine's own address
        {"192.0.2.77", kDirect, 0},             // on eth0's subnet
        {"198.51.100.5", kReachable, 0},        // through the router
        {"::1", kLocal, kLocal},
        {"::", kReachable, 0},
        {"2001:db8::99", kDirect, 0},
        {"fe80::5", kDirect, 0},
        {"localhost", kLocal, kLocal},
        {"updates.example.com", kReachable, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        auto target = NetworkReachability::createWithName(c.target);
        ASSERT_TRUE(target);
        // Starts as something other than 0, so an expected 0 must really have been written by
        // getFlags.
        uint32_t flags = 0xdead;
        backend->setSnapshot(wired());
        ASSERT_TRUE(target->getFlags(&flags));
        EXPECT_EQ(flags, c.wiredFlags);
        // The same target is asked again, with no run loop pass between, to show that it holds no
        // old answer.
        backend->setSnapshot(sc::NetworkSnapshot::loopbackOnly());
        ASSERT_TRUE(target->getFlags(&flags));
        EXPECT_EQ(flags, c.loopbackOnlyFlags);
    }
}

// A default route over a link that is down (dial-up, on demand) needs a
// connection first; the link's own subnet is not reachable meanwhile.
TEST_F(NetworkReachabilityTest, ADefaultRouteOverALinkThatIsDownNeedsAConnection)
{
    // Reachable stays set beside the connection bits, since the route exists and only the link has
    // to come up.
    constexpr uint32_t kNeedsConnection = kReachable | sc::kSCNetworkReachabilityFlagsConnectionRequired |
                                          sc::kSCNetworkReachabilityFlagsConnectionOnTraffic;
    auto onDemand = wired();
    // wired() appends eth0 last, so this takes eth0 down while both default routes still name it.
    onDemand.interfaces.back().up = false;
    backend->setSnapshot(onDemand);
    const std::pair<const char*, uint32_t> cases[] = {
        {"0.0.0.0", kNeedsConnection}, {"::", kNeedsConnection}, {"updates.example.com", kNeedsConnection},
        {"192.0.2.77", kNeedsConnection}, {"127.0.0.1", kLocal},
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        uint32_t flags = 0;
        ASSERT_TRUE(NetworkReachability::createWithName(name)->getFlags(&flags));
        EXPECT_EQ(flags, expected);
    }
    // Another family's plain route is taken over the link that needs dialling.
    onDemand.interfaces.push_back(ethernet("eth1", "203.0.113.7", "2001:db8:1::7"));
    // IPv4 still goes through eth0, which is down, but IPv6 now has eth1, which is up. A name may
    // be reached over either family, so the route that needs no connection decides.
    onDemand.primaryIPv6Interface = "eth1";
    backend->setSnapshot(onDemand);
    uint32_t flags = 0;
    ASSERT_TRUE(NetworkReachability::createWithName("updates.example.com")->getFlags(&flags));
    EXPECT_EQ(flags, kReachable);
}

TEST_F(NetworkReachabilityTest, TargetsAreMadeOnlyFromValidAddressesAndNames)
{
    sockaddr_in linkLocal{};
    linkLocal.sin_family = AF_INET;
    ::inet_pton(AF_INET, "169.254.0.0", &linkLocal.sin_addr);
    backend->setSnapshot(wired());
    auto target = NetworkReachability::createWithAddress(reinterpret_cast<const sockaddr*>(&linkLocal));
    ASSERT_TRUE(target);
    uint32_t flags = 0;
    ASSERT_TRUE(target->getFlags(&flags));
    // The binary form of the address gives the same flags as its text form in the table above.
    EXPECT_EQ(flags, kDirect);

    sockaddr unknown{};
    unknown.sa_family = AF_UNIX;
    EXPECT_FALSE(NetworkReachability::createWithAddress(&unknown));
    // The cast selects the sockaddr overload, as the function also accepts text.
    EXPECT_FALSE(NetworkReachability::createWithAddress(static_cast<const sockaddr*>(nullptr)));
    EXPECT_FALSE(NetworkReachability::createWithAddress("300.1.1.1"));
    for (const char* bad : {"", "bad host", "a/b", "x;rm"})
        EXPECT_FALSE(NetworkReachability::createWithName(bad)) << bad;

    // A failed read is told apart from flags of 0, which are a valid answer meaning not reachable.
    backend->setUnreadable(true);
    EXPECT_FALSE(target->getFlags(&flags));
}

TEST_F(NetworkReachabilityTest, CallbackFiresOnlyForLaterChangesOnTheMainRunLoop)
{
    backend->setSnapshot(wired());
    auto target = NetworkReachability::createWithAddress("169.254.0.0");
    ASSERT_TRUE(target);
    std::vector<uint32_t> reports;
    target->setCallback([&](NetworkReachability*, uint32_t flags) { reports.push_back(flags); });
    // The flags at this moment become the baseline that later passes compare against.
    ASSERT_TRUE(target->scheduleWithRunLoop(ns::RunLoop::main(), ns::RunLoopMode::Default));
    EXPECT_TRUE(backend->isWatching());
    runUntilIdle();
    EXPECT_TRUE(reports.empty()) << "the state at scheduling time is not a change";

    // The cable flaps; an address change that keeps the flags is no report.
    backend->setSnapshot(sc::NetworkSnapshot::loopbackOnly());
    EXPECT_TRUE(reports.empty()) << "reported from inside the change";
    runUntilIdle();
    backend->setSnapshot(wired());
    runUntilIdle();
    // eth0 stays up under its new address, so the link-local target is still direct and nothing is
    // reported.
    backend->setSnapshot(wired("192.0.2.21"));
    runUntilIdle();
    backend->setSnapshot(sc::NetworkSnapshot::loopbackOnly());
    backend->setSnapshot(wired());  // down and up within one pass: no net change
    runUntilIdle();
    // Only the flap counts: 0 when the cable went, then direct when it came back.
    EXPECT_EQ(reports, (std::vector<uint32_t>{0, kDirect}));

    // A change while a modal panel runs waits for the default mode.
    backend->setSnapshot(sc::NetworkSnapshot::loopbackOnly());
    // The target is scheduled in the default mode alone, so this pass leaves the change pending,
    // and the next default pass delivers it.
    runUntilIdle(ns::RunLoopMode::ModalPanel);
    EXPECT_EQ(reports.size(), 2u);
    runUntilIdle();
    EXPECT_EQ(reports, (std::vector<uint32_t>{0, kDirect, 0}));

    // Unscheduling names the same loop and mode as scheduling did. With no target left to serve,
    // the backend stops watching.
    ASSERT_TRUE(target->unscheduleFromRunLoop(ns::RunLoop::main(), ns::RunLoopMode::Default));
    EXPECT_FALSE(backend->isWatching());
    backend->setSnapshot(wired());
    runUntilIdle();
    EXPECT_EQ(reports.size(), 3u);
}

TEST_F(NetworkReachabilityTest, ADroppedTargetStopsTheWatch)
{
    auto target = NetworkReachability::createWithAddress("0.0.0.0");
    ASSERT_TRUE(target);
    int reports = 0;
    target->setCallback([&](NetworkReachability*, uint32_t) { ++reports; });
    ASSERT_TRUE(target->scheduleWithRunLoop(ns::RunLoop::main(), ns::RunLoopMode::Common));
    EXPECT_FALSE(target->scheduleWithRunLoop(ns::RunLoop::main(), ns::RunLoopMode::Common)) << "scheduled twice";
    // The network is set while the target is scheduled, and the target is dropped before any pass
    // can deliver a report.
    backend->setSnapshot(wired());
    // This is the test's only reference. Scheduling must not keep the target alive, or the watcher
    // count below would stay above 0.
    target.reset();
    runUntilIdle();
    EXPECT_EQ(reports, 0);
    EXPECT_EQ(sc::NetworkMonitor::shared().watcherCount(), 0u);
    EXPECT_FALSE(backend->isWatching());
}

} // namespace
