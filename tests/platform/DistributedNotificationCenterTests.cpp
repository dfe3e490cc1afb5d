#include "ns/DistributedNotificationCenter.h"

#include "support/VirtualTime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace distributed_center_tests {

class DistributedObserver : public ns::Object {};

class DistributedNotificationCenterTest : public testsupport::VirtualTimeTest {
protected:
    ns::DistributedNotificationCenter& center = ns::DistributedNotificationCenter::defaultCenter();
    std::vector<std::string> got;
    ns::DistributedNotificationCenter::Handler note(std::string who)
    {
        return [this, who](const ns::DistributedNotification& n) {
            got.push_back(who + ":" + n.name + ":" + n.object.value_or("nil") +
                          (n.userInfo.empty() ? "" : ":" + ns::valueFor(n.userInfo, "k").toString()));
        };
    }
};

TEST_F(DistributedNotificationCenterTest, DeliversLaterOnTheMainLoopFilteringOnNameAndObject)
{
    auto any = ns::make<DistributedObserver>();
    auto onlyX = ns::make<DistributedObserver>();
    center.addObserver(any.get(), "N", std::nullopt, note("any"));
    center.addObserver(onlyX.get(), "N", "x", note("x"));
    center.postFromOtherProcess("N", "x", {{"k", 1}});
    center.postFromOtherProcess("N", "y");
    center.postFromOtherProcess("N");
    center.postFromOtherProcess("Other", "x");
    EXPECT_TRUE(got.empty());
    loop().runInMode(ns::RunLoopMode::ModalPanel, 0);
    EXPECT_EQ(got, (std::vector<std::string>{"any:N:x:1", "x:N:x:1", "any:N:y", "any:N:nil"}));
}

TEST_F(DistributedNotificationCenterTest, OwnPostsReachLocalObserversAndAreRecordedAsSent)
{
    auto token = center.addObserverForName("", std::nullopt, note("local"));
    center.postNotificationName("Mine", "me", {{"k", "v"}});
    center.postFromOtherProcess("Theirs");
    runUntilIdle();
    EXPECT_EQ(got, (std::vector<std::string>{"local:Mine:me:v", "local:Theirs:nil"}));
    ASSERT_EQ(center.sentNotifications().size(), 1u);
    EXPECT_EQ(center.sentNotifications()[0].name, "Mine");
}

TEST_F(DistributedNotificationCenterTest, OnlyTheLatestSentNotificationsAreKept)
{
    for (int i = 0; i < 1000; ++i)
        center.postNotificationName("N" + std::to_string(i));
    runUntilIdle();
    const auto& sent = center.sentNotifications();
    ASSERT_EQ(sent.size(), 256u);
    EXPECT_EQ(sent.front().name, "N744");
    EXPECT_EQ(sent.back().name, "N999");
}

TEST_F(DistributedNotificationCenterTest, DeadOrRemovedObserversAreNotCalled)
{
    auto dying = ns::make<DistributedObserver>();
    auto removed = ns::make<DistributedObserver>();
    auto staying = ns::make<DistributedObserver>();
    center.addObserver(dying.get(), "N", std::nullopt, note("dying"));
    center.addObserver(removed.get(), "N", std::nullopt, note("removed"));
    center.addObserver(staying.get(), "N", std::nullopt, note("staying"));
    center.postFromOtherProcess("N");
    dying.reset();
    center.removeObserver(removed.get(), "N");  // after posting, before delivery
    runUntilIdle();
    EXPECT_EQ(got, (std::vector<std::string>{"staying:N:nil"}));
    EXPECT_EQ(center.observerCount(), 1u);
}

TEST_F(DistributedNotificationCenterTest, SuspensionHoldsDeliveriesExceptImmediateOnes)
{
    auto token = center.addObserverForName("", std::nullopt, note("o"));
    center.setSuspended(true);
    center.postFromOtherProcess("Held1");
    center.postNotificationName("Urgent", std::nullopt, {}, true);
    center.postFromOtherProcess("Held2");
    runUntilIdle();
    EXPECT_EQ(got, (std::vector<std::string>{"o:Urgent:nil"}));
    center.setSuspended(false);
    runUntilIdle();
    EXPECT_EQ(got, (std::vector<std::string>{"o:Urgent:nil", "o:Held1:nil", "o:Held2:nil"}));
}

} // namespace distributed_center_tests
