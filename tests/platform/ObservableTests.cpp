/*
 * Sets observable values and records the old and new value that each observer is handed. Observers
 * are tied either to an object's lifetime or to a returned token, and set calls them before it
 * returns, so no loop has to run. The cases also change the observers, or the value itself, from
 * inside a notification.
 */
#include "ns/Observable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace observable_tests {

class PropertyObserver : public ns::Object {};

TEST(ObservableTest, EverySetNotifiesWithOldAndNewBeforeReturning)
{
    ns::Observable<std::string> state("idle");
    std::vector<std::string> changes;
    auto token = state.observe([&](const std::string& o, const std::string& n) {
        changes.push_back(o + ">" + n);
        EXPECT_EQ(state.get(), n);  // already stored
    });
    state.set("calling");
    EXPECT_EQ(changes, (std::vector<std::string>{"idle>calling"}));
    // Setting an equal value still notifies; there is no comparison that would suppress it.
    state.set("calling");
    EXPECT_EQ(changes, (std::vector<std::string>{"idle>calling", "calling>calling"}));
}

TEST(ObservableTest, InitialCallAndRegistrationOrder)
{
    ns::Observable<int> volume(5);
    std::vector<std::string> calls;
    auto a = ns::make<PropertyObserver>();
    auto b = ns::make<PropertyObserver>();
    // The final argument asks for a call at registration, with the current value as both old and
    // new: "a55" for 5. The second observer does not ask and first hears of the change to 7.
    volume.addObserver(a.get(), [&](int o, int n) { calls.push_back("a" + std::to_string(o) + std::to_string(n)); },
                       true);
    volume.addObserver(b.get(), [&](int o, int n) { calls.push_back("b" + std::to_string(o) + std::to_string(n)); });
    EXPECT_EQ(calls, (std::vector<std::string>{"a55"}));
    volume.set(7);
    EXPECT_EQ(calls, (std::vector<std::string>{"a55", "a57", "b57"}));
}

TEST(ObservableTest, RemovedDeadAndTokenlessObserversAreNotCalled)
{
    ns::Observable<int> value;
    std::vector<std::string> calls;
    auto remover = ns::make<PropertyObserver>();
    auto removed = ns::make<PropertyObserver>();
    auto dying = ns::make<PropertyObserver>();
    auto byToken = value.observe([&](int, int) { calls.push_back("token"); });
    value.addObserver(remover.get(), [&](int, int) {
        calls.push_back("remover");
        value.removeObserver(removed.get());  // during the notification
    });
    value.addObserver(removed.get(), [&](int, int) { calls.push_back("removed"); });
    value.addObserver(dying.get(), [&](int, int) { calls.push_back("dying"); });
    // Dies while still registered, so its handler must be skipped without a removal.
    dying.reset();
    value.set(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"token", "remover"}));

    calls.clear();
    value.removeObserver(byToken.get());
    value.set(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"remover"}));
    EXPECT_EQ(value.observerCount(), 1u);

    byToken = value.observe([&](int, int) { calls.push_back("dropped token"); });
    // Dropping the token is enough to end the registration; no removeObserver call follows.
    byToken.reset();
    calls.clear();
    value.set(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"remover"}));
}

TEST(ObservableTest, EveryObserverOfOneChangeGetsThatChangesValuesEvenWhenOneSetsAgain)
{
    ns::Observable<int> volume(0);
    std::vector<std::string> calls;
    // A clamping observer sets again from inside the notification.
    auto clamp = volume.observe([&](int o, int n) {
        calls.push_back("clamp " + std::to_string(o) + ">" + std::to_string(n));
        if (n > 100)
            volume.set(100);
    });
    auto later = volume.observe([&](int o, int n) { calls.push_back("later " + std::to_string(o) + ">" + std::to_string(n)); });
    volume.set(150);
    EXPECT_EQ(volume.get(), 100);
    // The inner set runs a full round before the outer one goes on. Setting 150 calls clamp, which
    // sets 100; both observers then hear 150>100, and only afterwards does later get 0>150. The
    // last call an observer receives may thus carry an older value than get() returns.
    EXPECT_EQ(calls, (std::vector<std::string>{"clamp 0>150", "clamp 150>100", "later 150>100", "later 0>150"}));
}

TEST(ObservableTest, TheHandlerOfAnObserverThatDiedIsReleasedWhenTheDeathIsSeen)
{
    ns::Observable<int> value;
    auto observer = ns::make<PropertyObserver>();
    auto captured = std::make_shared<int>(0);
    ns::Weak<int> handlerState = captured;
    value.addObserver(observer.get(), [captured](int, int) { ++*captured; });
    captured.reset();
    observer.reset();
    value.set(1);
    // The handler was the last owner of the captured value, so expiry shows that the handler was
    // destroyed and not just skipped.
    EXPECT_TRUE(handlerState.expired());
    EXPECT_EQ(value.observerCount(), 0u);
}

} // namespace observable_tests
