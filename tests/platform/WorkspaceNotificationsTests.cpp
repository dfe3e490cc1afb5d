/*
 * Checks that workspace events travel on a notification centre of their own and that the name
 * constants hold the platform's exact strings. The first test puts a catch-all observer on the
 * workspace centre and another on the default centre, fires the listed names one after another and
 * compares what arrived at both. The second compares eight constants with literals.
 */
#include "ns/WorkspaceNotifications.h"

#include "ns/NotificationCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace workspace_notifications_tests {

TEST(WorkspaceNotificationsTest, EventsReachTheWorkspaceCentreOnlyAndCarryTheirNames)
{
    std::vector<std::string> onWorkspace;
    int onDefault = 0;
    auto workspaceToken = ns::workspaceNotificationCenter().addObserverForName(
        "", nullptr, [&](const ns::Notification& n) { onWorkspace.push_back(n.name()); });
    auto defaultToken = ns::NotificationCenter::defaultCenter().addObserverForName(
        "", nullptr, [&](const ns::Notification&) { ++onDefault; });

    for (const char* name : ns::kWorkspaceEventNames)
        ns::fireWorkspaceEvent(name);

    // Nothing runs a loop between firing and this check, so delivery has to be finished when
    // fireWorkspaceEvent returns. Comparing whole vectors also catches a lost, repeated or
    // reordered name.
    EXPECT_EQ(onWorkspace, std::vector<std::string>(ns::kWorkspaceEventNames.begin(), ns::kWorkspaceEventNames.end()));
    EXPECT_EQ(onDefault, 0);
    EXPECT_NE(&ns::workspaceNotificationCenter(), &ns::NotificationCenter::defaultCenter());
}

TEST(WorkspaceNotificationsTest, NamesAreSpelledAsThePlatformPostsThem)
{
    EXPECT_STREQ(ns::NSWorkspaceWillSleepNotification, "NSWorkspaceWillSleepNotification");
    EXPECT_STREQ(ns::NSWorkspaceDidWakeNotification, "NSWorkspaceDidWakeNotification");
    EXPECT_STREQ(ns::NSWorkspaceWillPowerOffNotification, "NSWorkspaceWillPowerOffNotification");
    EXPECT_STREQ(ns::NSWorkspaceScreensDidSleepNotification, "NSWorkspaceScreensDidSleepNotification");
    EXPECT_STREQ(ns::NSWorkspaceScreensDidWakeNotification, "NSWorkspaceScreensDidWakeNotification");
    EXPECT_STREQ(ns::NSWorkspaceSessionDidResignActiveNotification, "NSWorkspaceSessionDidResignActiveNotification");
    EXPECT_STREQ(ns::NSWorkspaceSessionDidBecomeActiveNotification, "NSWorkspaceSessionDidBecomeActiveNotification");
    EXPECT_STREQ(ns::NSWorkspaceActiveSpaceDidChangeNotification, "NSWorkspaceActiveSpaceDidChangeNotification");
}

} // namespace workspace_notifications_tests
