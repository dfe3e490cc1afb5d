/*
 * Drives a notification center through registration, posting and removal, and reads back which
 * handlers ran and in what order. Handlers append to a local list or bump a counter captured by
 * reference, so the expectations compare that record with the registrations made before the post.
 * Later cases end observers, senders or the center itself before or during a post, and use shared
 * pointer counts to see when a handler and its captures are destroyed.
 */
#include "ns/NotificationCenter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Carries no state; its identity and lifetime are what matter, and it serves both as observer and
// as sender.
class Observer : public ns::Object {};

TEST(NotificationCenterTest, DeliversInRegistrationOrderAcrossNamedAndAnyName)
{
    ns::NotificationCenter center;
    std::vector<std::string> calls;
    auto a = ns::make<Observer>();
    auto b = ns::make<Observer>();
    auto c = ns::make<Observer>();
    center.addObserver(a.get(), "N", nullptr, [&](const ns::Notification&) { calls.push_back("a"); });
    // An empty name registers for any name, so this handler logs the name it got to tell the two
    // posts apart. It sits between two "N" registrations to show that the kinds are not delivered
    // in separate batches.
    center.addObserver(b.get(), "", nullptr, [&](const ns::Notification& n) { calls.push_back("b:" + n.name()); });
    center.addObserver(c.get(), "N", nullptr, [&](const ns::Notification&) { calls.push_back("c"); });
    center.postNotificationName("N");
    center.postNotificationName("Other");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b:N", "c", "b:Other"}));
}

TEST(NotificationCenterTest, FiltersBySenderAndCarriesUserInfo)
{
    ns::NotificationCenter center;
    auto observer = ns::make<Observer>();
    auto mine = ns::make<Observer>();
    auto other = ns::make<Observer>();
    int64_t got = 0;
    int count = 0;
    // The third argument limits the registration to posts from that sender; nullptr in its place
    // accepts any sender.
    center.addObserver(observer.get(), "N", mine.get(), [&](const ns::Notification& n) {
        ++count;
        got = n["param"].toInt64();
        EXPECT_EQ(n.object(), mine.get());
    });
    // This post must be filtered out by its sender. If it got through, count would end at 2 and
    // the check on n.object() would fail.
    center.postNotificationName("N", other.get(), {{"param", 1}});
    center.postNotificationName("N", mine.get(), {{"param", 2}});
    EXPECT_EQ(count, 1);
    EXPECT_EQ(got, 2);
}

// Registrations for one sender, for any sender, for the name and for any
// name are kept apart; a post merges those that match back into one order.
TEST(NotificationCenterTest, SenderFilteredAndOpenRegistrationsInterleaveInRegistrationOrder)
{
    ns::NotificationCenter center;
    auto observer = ns::make<Observer>();
    auto s1 = ns::make<Observer>();
    auto s2 = ns::make<Observer>();
    std::vector<std::string> calls;
    // The returned handler holds its own copy of tag, because the parameter is gone once record
    // returns; calls outlives the center's use of it and is taken by reference.
    auto record = [&](std::string tag) { return [&calls, tag](const ns::Notification&) { calls.push_back(tag); }; };
    center.addObserver(observer.get(), "N", s1.get(), record("N/s1"));
    center.addObserver(observer.get(), "", nullptr, record("any/any"));
    center.addObserver(observer.get(), "N", nullptr, record("N/any"));
    center.addObserver(observer.get(), "", s2.get(), record("any/s2"));
    center.addObserver(observer.get(), "N", s2.get(), record("N/s2"));
    center.addObserver(observer.get(), "", s1.get(), record("any/s1"));
    // Matches s1 as sender but not the posted name, so it appears in none of the expected lists.
    center.addObserver(observer.get(), "M", s1.get(), record("M/s1"));

    struct Case {
        const ns::Object* sender;
        std::vector<std::string> expected;
    };
    // With s1 as sender, the two s2 registrations and "M/s1" fall out of the seven and four remain
    // in the order they were added. A post without a sender reaches just the registrations that
    // are open to any sender.
    const Case cases[] = {
        {s1.get(), {"N/s1", "any/any", "N/any", "any/s1"}},
        {s2.get(), {"any/any", "N/any", "any/s2", "N/s2"}},
        {nullptr, {"any/any", "N/any"}},
    };
    for (const auto& c : cases) {
        calls.clear();
        center.postNotificationName("N", c.sender);
        EXPECT_EQ(calls, c.expected);
    }

    // Removing one sender's registration leaves the others in their order.
    center.removeObserver(observer.get(), "N", s1.get());
    calls.clear();
    center.postNotificationName("N", s1.get());
    EXPECT_EQ(calls, (std::vector<std::string>{"any/any", "N/any", "any/s1"}));
    // A registration for a sender that died matches nothing, even a new
    // object that happens to take its address.
    s2.reset();
    calls.clear();
    auto newcomer = ns::make<Observer>();
    center.postNotificationName("N", newcomer.get());
    EXPECT_EQ(calls, (std::vector<std::string>{"any/any", "N/any"}));
    // Seven were added; "N/s1" was removed and the two for the dead s2 no longer count, which
    // leaves four.
    EXPECT_EQ(center.observerCount(), 4u);
}

TEST(NotificationCenterTest, DeadObserversAreSkippedAndRemovalDuringDeliveryIsHonoured)
{
    ns::NotificationCenter center;
    std::vector<std::string> calls;
    auto first = ns::make<Observer>();
    auto second = ns::make<Observer>();
    auto third = ns::make<Observer>();
    // The first handler removes the second observer while the post that would reach it is under
    // way. Without a name or sender, removeObserver drops that observer's registrations whatever
    // they were made for.
    center.addObserver(first.get(), "N", nullptr, [&](const ns::Notification&) {
        calls.push_back("first");
        center.removeObserver(second.get());
    });
    center.addObserver(second.get(), "N", nullptr, [&](const ns::Notification&) { calls.push_back("second"); });
    center.addObserver(third.get(), "N", nullptr, [&](const ns::Notification&) { calls.push_back("third"); });
    // Dies without being removed, so the center has to notice the death by itself and leave its
    // handler uncalled.
    third.reset();
    center.postNotificationName("N");
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    EXPECT_EQ(center.observerCount(), 1u);
}

TEST(NotificationCenterTest, RemovesByNameAndTokenRegistrationsLastWhileTheTokenLives)
{
    ns::NotificationCenter center;
    auto observer = ns::make<Observer>();
    int a = 0, b = 0, t = 0;
    center.addObserver(observer.get(), "A", nullptr, [&](const ns::Notification&) { ++a; });
    center.addObserver(observer.get(), "B", nullptr, [&](const ns::Notification&) { ++b; });
    center.removeObserver(observer.get(), "A");
    // The token takes the place of an observer object: it is kept in a variable while posts are
    // expected and passed to removeObserver afterwards. It is registered after "A" was removed for
    // the other observer, so a stays 0 while t counts.
    auto token = center.addObserverForName("A", nullptr, [&](const ns::Notification&) { ++t; });
    center.postNotificationName("A");
    center.postNotificationName("B");
    center.removeObserver(token.get());
    center.postNotificationName("A");
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(t, 1);
}

TEST(NotificationCenterTest, RegistrationsSurviveThePurgesOfManyRemovalsAndDeaths)
{
    ns::NotificationCenter center;
    std::vector<ns::Ref<Observer>> observers;
    std::vector<int> calls;
    for (int i = 0; i < 300; ++i) {
        observers.push_back(ns::make<Observer>());
        // Odd numbers listen for "N" and even ones for any name, so the survivors are spread over
        // both kinds and have to be merged.
        center.addObserver(observers.back().get(), i % 2 ? "N" : "", nullptr,
                           [&calls, i](const ns::Notification&) { calls.push_back(i); });
    }
    // Remove or let die all but every fifth, posting in between so purges
    // happen while registrations are both live and dead.
    for (int i = 0; i < 300; ++i) {
        if (i % 5 == 0)
            continue;
        // Multiples of three die unremoved and the others are removed explicitly, so both ways of
        // ending a registration are mixed.
        if (i % 3 == 0)
            observers[size_t(i)].reset();
        else
            center.removeObserver(observers[size_t(i)].get());
        if (i % 7 == 0)
            center.postNotificationName("Other");
    }
    // The "Other" posts above ran the any-name handlers that were still registered; their entries
    // must go before the final order is compared.
    calls.clear();
    center.postNotificationName("N");
    std::vector<int> expected;
    for (int i = 0; i < 300; i += 5)
        expected.push_back(i);  // named and any-name registrations, merged in order
    EXPECT_EQ(calls, expected);
    // One in five of 300 is left: 0, 5, 10 and so on up to 295.
    EXPECT_EQ(center.observerCount(), 60u);
}

TEST(NotificationCenterTest, ARemovedHandlerIsReleasedAtOnceOrWhenThePostRunningItEnds)
{
    ns::NotificationCenter center;
    auto observer = ns::make<Observer>();
    auto captured = std::make_shared<int>(0);
    center.addObserver(observer.get(), "N", nullptr, [captured](const ns::Notification&) {});
    // One count is the local pointer and one the stored handler's capture, so the center keeps a
    // single copy of the handler.
    EXPECT_EQ(captured.use_count(), 2);
    center.removeObserver(observer.get());
    EXPECT_EQ(captured.use_count(), 1);

    // Removing itself while it runs: the handler stays whole until the post
    // is over.
    auto running = std::make_shared<int>(0);
    long countDuringCall = 0;
    center.addObserver(observer.get(), "N", nullptr,
                       [running, &center, &observer, &countDuringCall](const ns::Notification&) {
                           // Destroying the handler here would also destroy the captures that the
                           // next line reads.
                           center.removeObserver(observer.get());
                           countDuringCall = running.use_count();
                       });
    center.postNotificationName("N");
    EXPECT_EQ(countDuringCall, 2);
    EXPECT_EQ(running.use_count(), 1);
}

TEST(NotificationCenterTest, TheHandlerOfAnObserverThatDiedUnremovedIsReleasedWhenAPostSeesIt)
{
    auto center = ns::make<ns::NotificationCenter>();
    auto observer = ns::make<Observer>();
    auto captured = std::make_shared<int>(0);
    // Watches the captured value without owning it. Once captured is reset the handler is the sole
    // owner, so expiry means the handler itself was destroyed.
    ns::Weak<int> handlerState = captured;
    center->addObserver(observer.get(), "N", nullptr, [captured](const ns::Notification&) { ++*captured; });
    captured.reset();
    observer.reset();
    center->postNotificationName("N");
    EXPECT_TRUE(handlerState.expired());
}

TEST(NotificationCenterTest, AHandlerThatDropsTheLastOwnerOfTheCentreFinishesThePost)
{
    auto center = ns::make<ns::NotificationCenter>();
    int calls = 0;
    auto first = center->addObserverForName("N", nullptr, [&](const ns::Notification&) {
        ++calls;
        // The lambda captured center by reference, so this clears the test's own pointer in the
        // middle of the post. The second handler must still run, which brings calls to 2.
        center.reset();
    });
    auto second = center->addObserverForName("N", nullptr, [&](const ns::Notification&) { ++calls; });
    center->postNotificationName("N");
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(center, nullptr);
}

} // namespace
