// The simulated machine's system state: each scenario event reaches the
// centre the platform posts it on, once per real change, and bad words fail
// with the usage.
#include "simcore/SimCore.h"

#include "ns/DistributedNotificationCenter.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "ns/SystemState.h"
#include "ns/TimeZone.h"
#include "ns/WorkspaceNotifications.h"
#include "support/VirtualTime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Listens on three centres, the distributed, the workspace and the default one, and writes all
// they deliver into one list. That list therefore shows which centre a post came through, and the
// order of posts across the centres.
class SimSystemEventsTest : public testsupport::VirtualTimeTest {
protected:
    void SetUp() override
    {
        testsupport::VirtualTimeTest::SetUp();
        // The prefix records the centre, so the right name posted on the wrong centre still fails
        // the comparison.
        distributed_ = ns::DistributedNotificationCenter::defaultCenter().addObserverForName(
            "", std::nullopt, [this](const ns::DistributedNotification& n) { heard_.push_back("distributed " + n.name); });
        // Registers for the whole table of workspace names, so a workspace event posted in place
        // of the expected one is heard too.
        for (const char* name : ns::kWorkspaceEventNames)
            tokens_.push_back(ns::workspaceNotificationCenter().addObserverForName(
                name, nullptr, [this](const ns::Notification& n) { heard_.push_back("workspace " + n.name()); }));
        for (const char* name : {ns::NSSystemTimeZoneDidChangeNotification, ns::NSSystemClockDidChangeNotification})
            tokens_.push_back(ns::NotificationCenter::defaultCenter().addObserverForName(
                name, nullptr, [this](const ns::Notification& n) { heard_.push_back("default " + n.name()); }));
    }

    // Runs one scenario line and then the run loop, after a refusal too, so heard_ is complete
    // when it returns.
    bool fire(const std::string& event, std::vector<std::string> words, std::string* error = nullptr)
    {
        std::string reason;
        const bool ok = core_.fireEvent(event, words, reason);
        if (error)
            *error = reason;
        ns::RunLoop::main().runUntilIdle();
        return ok;
    }

    simcore::SimCore core_;
    // Declared before the observer tokens, so it is destroyed after them.
    std::vector<std::string> heard_;
    ns::Ref<ns::Object> distributed_;
    std::vector<ns::Ref<ns::Object>> tokens_;
};

TEST_F(SimSystemEventsTest, EachChangeIsPostedWhereThePlatformPostsItOncePerChange)
{
    ASSERT_TRUE(fire("screen-lock", {"on"}));
    // Accepted like the first, but the screen is locked already, so nothing more is posted.
    ASSERT_TRUE(fire("screen-lock", {"on"}));
    EXPECT_TRUE(ns::SystemState::shared().isScreenLocked());
    ASSERT_TRUE(fire("screen-lock", {"off"}));
    ASSERT_TRUE(fire("session", {"inactive"}));
    ASSERT_TRUE(fire("session", {"active"}));
    ASSERT_TRUE(fire("display-sleep", {"on"}));
    ASSERT_TRUE(fire("display-sleep", {"off"}));
    ASSERT_TRUE(fire("time-zone", {"Asia/Tokyo"}));
    EXPECT_EQ(ns::TimeZone::system().name(), "Asia/Tokyo");
    ASSERT_TRUE(fire("clock-change", {}));
    ASSERT_TRUE(fire("machine-sleep", {"on"}));
    ASSERT_TRUE(fire("machine-sleep", {"off"}));

    // Eleven lines give ten posts, because the second "screen-lock on" adds none. The order is
    // that of the lines above.
    const std::vector<std::string> expected = {
        "distributed com.apple.screenIsLocked",
        "distributed com.apple.screenIsUnlocked",
        "workspace NSWorkspaceSessionDidResignActiveNotification",
        "workspace NSWorkspaceSessionDidBecomeActiveNotification",
        "workspace NSWorkspaceScreensDidSleepNotification",
        "workspace NSWorkspaceScreensDidWakeNotification",
        "default NSSystemTimeZoneDidChangeNotification",
        "default NSSystemClockDidChangeNotification",
        "workspace NSWorkspaceWillSleepNotification",
        "workspace NSWorkspaceDidWakeNotification",
    };
    EXPECT_EQ(heard_, expected);
}

TEST_F(SimSystemEventsTest, WrongWordsFailWithTheUsageAndChangeNothing)
{
    // Covers missing words, wrong words and words too many, and one line of the right form whose
    // zone does not exist, which gets its own message instead of the usage.
    const struct {
        const char* event;
        std::vector<std::string> words;
        const char* reason;
    } cases[] = {
        {"screen-lock", {}, "expected \"screen-lock on|off\""},
        {"screen-lock", {"yes"}, "expected \"screen-lock on|off\""},
        {"session", {"on"}, "expected \"session active|inactive\""},
        {"display-sleep", {"on", "off"}, "expected \"display-sleep on|off\""},
        {"time-zone", {"Mars/Olympus"}, "no time zone Mars/Olympus"},
        {"time-zone", {}, "expected \"time-zone ZONE\""},
        {"clock-change", {"now"}, "expected \"clock-change\""},
        {"machine-sleep", {}, "expected \"machine-sleep on|off\""},
    };
    // Read beforehand, so that the check at the end holds whatever zone the machine is in.
    const std::string zone = ns::TimeZone::system().name();
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(fire(c.event, c.words, &error)) << c.event;
        // The whole message has to match here, not just a part of it.
        EXPECT_EQ(error, c.reason) << c.event;
    }
    // One list serves all three centres, so this rules out a post on each of them.
    EXPECT_TRUE(heard_.empty());
    EXPECT_EQ(ns::TimeZone::system().name(), zone);
}

} // namespace
