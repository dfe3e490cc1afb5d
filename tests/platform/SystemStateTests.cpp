// The system state: the platform's notifications for each change, once per
// change, and the host's watcher of the time zone and the clock.
#include "ns/DistributedNotificationCenter.h"
#include "ns/Error.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "ns/SystemState.h"
#include "ns/TimeZone.h"
#include "support/VirtualTime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using SystemStateTest = testsupport::VirtualTimeTest;

TEST_F(SystemStateTest, ScreenLockArrivesOnTheDistributedCentreAtALaterPass)
{
    std::vector<std::string> heard;
    auto token = ns::DistributedNotificationCenter::defaultCenter().addObserverForName(
        "", std::nullopt, [&heard](const ns::DistributedNotification& n) { heard.push_back(n.name); });
    auto& state = ns::SystemState::shared();
    state.setScreenLocked(true);
    EXPECT_TRUE(heard.empty()) << "delivered before the loop turned";
    ns::RunLoop::main().runUntilIdle();
    state.setScreenLocked(false);
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(heard, (std::vector<std::string>{"com.apple.screenIsLocked", "com.apple.screenIsUnlocked"}));
}

TEST_F(SystemStateTest, ATimeZoneChangeIsSeenByObserversAndAnUnknownZoneIsRefused)
{
    auto& state = ns::SystemState::shared();
    ASSERT_TRUE(state.setSystemTimeZone("Europe/Paris"));
    std::vector<std::string> seen;
    auto token = ns::NotificationCenter::defaultCenter().addObserverForName(
        ns::NSSystemTimeZoneDidChangeNotification, nullptr,
        [&seen](const ns::Notification&) { seen.push_back(ns::TimeZone::defaultZone().name()); });
    ASSERT_TRUE(state.setSystemTimeZone("America/New_York"));
    ASSERT_TRUE(state.setSystemTimeZone("America/New_York"));
    ns::Error error;
    EXPECT_FALSE(state.setSystemTimeZone("Nowhere/Atlantis", &error));
    EXPECT_NE(error.message.find("Nowhere/Atlantis"), std::string::npos);
    EXPECT_EQ(seen, std::vector<std::string>{"America/New_York"});
}

TEST_F(SystemStateTest, TheHostWatcherStartsOnceAndStops)
{
    auto& state = ns::SystemState::shared();
    ASSERT_TRUE(state.startWatchingHost());
    EXPECT_TRUE(state.startWatchingHost());
    EXPECT_TRUE(state.isWatchingHost());
    state.stopWatchingHost();
    EXPECT_FALSE(state.isWatchingHost());
}

} // namespace
