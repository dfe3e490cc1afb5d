// The network connection watcher on a simulated network: the first report
// after the maker's pass, later reports on changes, the address it names,
// the reachability rule and the silence after cleanup.
#include "platform/NetworkFixture.h"

#include "frame/KLPNetworkConnectionHelper.h"

#include "sc/DynamicStore.h"
#include "sc/NetworkReachability.h"

#include <string>
#include <vector>

namespace {

// Puts a simulated network snapshot in place, lets a helper watch it and reads the lines the sink
// wrote down. Setting a snapshot changes the network at once, but a report arrives only when
// runFor lets the loop make a pass, so the tests pair the two. The fixture owns both objects and
// hands the helper a plain pointer to the sink, so the helper is cleaned up and released first.
class RecordingSink : public KLPNetworkConnectionSinkProtocol {
public:
    void onReachabilityFlagsChanged(bool reachable, const std::string& address) override
    {
        reports.push_back((reachable ? "reachable " : "unreachable ") + address);
    }
    std::vector<std::string> reports;
};

class NetworkWatcherTest : public testsupport::NetworkTest {
protected:
    void TearDown() override
    {
        // Some tests have already called cleanup themselves, so it must bear a second call.
        if (helper)
            helper->cleanup();
        helper.reset();
        // The monitor is shared by the whole process; without the reset its state would carry over
        // into the next test.
        sc::NetworkMonitor::shared().resetForTesting();
        NetworkTest::TearDown();
    }
    void startWatching()
    {
        helper = ns::make<KLPNetworkConnectionHelper>();
        helper->initWithSink(&sink);
    }

    RecordingSink sink;
    ns::Ref<KLPNetworkConnectionHelper> helper;
};

TEST_F(NetworkWatcherTest, TheFirstReportComesAfterTheMakersPassThenEachChangeIsReported)
{
    backend->setSnapshot(wired());
    startWatching();
    EXPECT_TRUE(sink.reports.empty());
    // Zero seconds still gives the loop a pass, which is all the first report needs.
    runFor(0);
    EXPECT_EQ(sink.reports, std::vector<std::string>{"reachable 192.0.2.20"});
    EXPECT_TRUE(helper->existAvailableNetwork());

    backend->setSnapshot(sc::NetworkSnapshot::loopbackOnly());
    runFor(0);
    backend->setSnapshot(wired("192.0.2.77"));
    runFor(0);
    // The blank after "unreachable" is the separator before an empty address.
    EXPECT_EQ(sink.reports, (std::vector<std::string>{"reachable 192.0.2.20", "unreachable ", "reachable 192.0.2.77"}));
    EXPECT_TRUE(helper->existAvailableNetwork());

    // After cleanup nothing reaches the sink.
    helper->cleanup();
    backend->setSnapshot(sc::NetworkSnapshot::loopbackOnly());
    runFor(0);
    EXPECT_EQ(sink.reports.size(), 3u);
    EXPECT_FALSE(helper->existAvailableNetwork());
}

TEST_F(NetworkWatcherTest, CleanupBeforeTheFirstReportSilencesIt)
{
    backend->setSnapshot(wired());
    startWatching();
    helper->cleanup();
    runFor(0);
    EXPECT_TRUE(sink.reports.empty());
}

TEST_F(NetworkWatcherTest, TheAddressIsThePrimaryIPv4OneElseTheIPv6OneElseEmpty)
{
    // A self-assigned IPv4 address only; the default route is IPv6's.
    auto v6only = sc::NetworkSnapshot::loopbackOnly();
    // The 169.254 address is link-local, so it does not count as an IPv4 address below and the
    // report falls back to the IPv6 one.
    v6only.interfaces.push_back(ethernet("en1", "169.254.10.10", "2001:db8::99"));
    v6only.primaryIPv6Interface = "en1";
    v6only.ipv6Router = "fe80::1";
    backend->setSnapshot(v6only);
    startWatching();
    runFor(0);
    EXPECT_EQ(sink.reports, std::vector<std::string>{"reachable 2001:db8::99"});
    EXPECT_EQ(KLPNetworkConnectionHelper::getIPV4Address(), std::nullopt);

    // No default route at all: reachable, but no primary address.
    auto noRoute = wired();
    noRoute.primaryIPv4Interface.clear();
    noRoute.primaryIPv6Interface.clear();
    backend->setSnapshot(noRoute);
    runFor(0);
    EXPECT_TRUE(helper->existAvailableNetwork());
    EXPECT_EQ(KLPNetworkConnectionHelper::getIPAddress(), "");
    // Calls the handler directly with just the reachable flag, so the last report shows the empty
    // address whatever the monitor has sent.
    helper->onReachabilityFlagsChanged(sc::kSCNetworkReachabilityFlagsReachable);
    ASSERT_FALSE(sink.reports.empty());
    EXPECT_EQ(sink.reports.back(), "reachable ");
}

TEST_F(NetworkWatcherTest, ReachabilityNeedsTheReachableFlagAndNoManualConnection)
{
    struct Case {
        uint32_t flags;
        bool reachable;
    };
    // 0x2 is required, so 0x4 | 0x8 fails. Adding 0x4 blocks it, 0x8 or 0x20 lifts that block, and
    // 0x10 restores it: 0x2 | 0x4 | 0x8 passes, but with 0x10 added it does not.
    for (const Case& c : {Case{0x2, true}, Case{0x2 | 0x4, false}, Case{0x2 | 0x4 | 0x8, true},
                          Case{0x2 | 0x4 | 0x20, true}, Case{0x2 | 0x4 | 0x8 | 0x10, false}, Case{0x4 | 0x8, false},
                          Case{0, false}}) {
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(KLPNetworkConnectionHelper::isNetworkReachableWithFlags(c.flags), c.reachable);
    }
}

TEST_F(NetworkWatcherTest, TheAddressListWatcherStartsOnceAndStops)
{
    backend->setSnapshot(wired());
    startWatching();
    EXPECT_FALSE(helper->isMonitoringLocalNetworkStatus());
    helper->startMonitorLocalNetworkStatus();
    EXPECT_TRUE(helper->isMonitoringLocalNetworkStatus());
    EXPECT_EQ(helper->lastMonitorError(), 0);
    // Starts are not counted: after this second one, a single stop below still ends the watching.
    helper->startMonitorLocalNetworkStatus();
    EXPECT_TRUE(helper->isMonitoringLocalNetworkStatus());
    // Address changes are observed, not reported.
    runFor(0);
    // Taken after a pass, so the first report is already included and cannot be mistaken for one
    // caused by the new address.
    const size_t reports = sink.reports.size();
    backend->setSnapshot(wired("192.0.2.21"));
    runFor(0);
    EXPECT_EQ(sink.reports.size(), reports);
    helper->stopMonitorLocalNetworkStatus();
    EXPECT_FALSE(helper->isMonitoringLocalNetworkStatus());
}

} // namespace
