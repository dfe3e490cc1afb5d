/*
 * Queues notifications under different posting styles, coalescing masks and run loop modes, then
 * runs a virtual-time loop and compares what came out. The fixture's queue posts into the
 * fixture's own center, where one observer for any name turns each delivery into a short string in
 * a shared list. Results therefore depend on when the loop is run: a queued notification leaves no
 * trace in the list until then, while one posted at once shows up straight away.
 */
#include "ns/NotificationQueue.h"

#include "ns/Log.h"
#include "ns/NotificationCenter.h"
#include "support/VirtualTime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace notification_queue_tests {

// Used as sender and as observer; only the address is looked at, to give it a readable name.
class QueueSender : public ns::Object {};

class NotificationQueueTest : public testsupport::VirtualTimeTest {
protected:
    void SetUp() override
    {
        VirtualTimeTest::SetUp();
        observer = ns::make<QueueSender>();
        s1 = ns::make<QueueSender>();
        s2 = ns::make<QueueSender>();
        center.addObserver(observer.get(), "", nullptr, [this](const ns::Notification& n) {
            // Gives for example "A:s1:new", or "A:nil" when there is neither a known sender nor a
            // "v" entry in the user info.
            posted.push_back(n.name() + ":" + senderName(n.object()) + (n["v"].isNil() ? "" : ":" + n["v"].toString()));
        });
    }
    // Any sender other than s1 and s2 also reads "nil", not just a null one.
    std::string senderName(const ns::Object* o) const { return o == s1.get() ? "s1" : o == s2.get() ? "s2" : "nil"; }

    ns::NotificationCenter center;
    // Built on center, so it has to be declared after it: members are constructed in order of
    // declaration and destroyed in reverse, which lets the queue go first.
    ns::NotificationQueue queue{center};
    ns::Ref<QueueSender> observer, s1, s2;
    std::vector<std::string> posted;
};

TEST_F(NotificationQueueTest, CoalescingRemovesQueuedNotificationsMatchingOnTheMask)
{
    struct Case {
        unsigned mask;
        std::vector<std::string> expected;
    };
    // The last notification is "A" from s1. Matching on name drops both queued "A"s, matching on
    // sender drops "A:s1" and "B:s1", and matching on both drops just "A:s1". The newcomer goes to
    // the end in each case.
    const Case cases[] = {
        {ns::NotificationCoalescing::None, {"A:s1", "A:s2", "B:s1", "A:s1:new"}},
        {ns::NotificationCoalescing::OnName, {"B:s1", "A:s1:new"}},
        {ns::NotificationCoalescing::OnSender, {"A:s2", "A:s1:new"}},
        {ns::NotificationCoalescing::OnName | ns::NotificationCoalescing::OnSender, {"A:s2", "B:s1", "A:s1:new"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        posted.clear();
        // Both queued styles have to coalesce alike, so each mask is run once per style with the
        // same expectation.
        for (auto* style : {"asap", "idle"}) {
            SCOPED_TRACE(style);
            posted.clear();
            auto s = std::string(style) == "asap" ? ns::PostingStyle::ASAP : ns::PostingStyle::WhenIdle;
            // These three are queued with mask 0 so that they do not coalesce among themselves;
            // only the fourth applies the mask under test.
            queue.enqueueNotification(ns::Notification("A", s1.get()), s, 0);
            queue.enqueueNotification(ns::Notification("A", s2.get()), s, 0);
            queue.enqueueNotification(ns::Notification("B", s1.get()), s, 0);
            queue.enqueueNotification(ns::Notification("A", s1.get(), {{"v", "new"}}), s, c.mask);
            runUntilIdle();
            EXPECT_EQ(posted, c.expected);
        }
    }
}

TEST_F(NotificationQueueTest, PostNowWithCoalescingDropsTheQueuedOnesAndPostsAtOnce)
{
    queue.enqueueNotification(ns::Notification("A", s1.get()), ns::PostingStyle::ASAP);
    queue.enqueueNotification(ns::Notification("A", s2.get()), ns::PostingStyle::WhenIdle);
    queue.enqueueNotification(ns::Notification("A", s1.get(), {{"v", "now"}}), ns::PostingStyle::Now,
                              ns::NotificationCoalescing::OnName);
    // The loop has not run since the first enqueue, so this entry can only come from the immediate
    // post. The match on name reached across senders and across both queued styles.
    EXPECT_EQ(posted, (std::vector<std::string>{"A:s1:now"}));
    EXPECT_EQ(queue.queuedCount(), 0u);
}

TEST_F(NotificationQueueTest, DefaultEnqueueCoalescesOnNameAndSender)
{
    for (int i = 0; i < 3; ++i)
        queue.enqueueNotification(ns::Notification("A", s1.get(), {{"v", i}}), ns::PostingStyle::ASAP);
    queue.enqueueNotification(ns::Notification("A", s2.get()), ns::PostingStyle::ASAP);
    runFor(0);
    // Each repeat replaces the one before it, so of the values 0, 1 and 2 the last survives. "A"
    // from s2 differs in sender and is left alone.
    EXPECT_EQ(posted, (std::vector<std::string>{"A:s1:2", "A:s2"}));
}

TEST_F(NotificationQueueTest, DequeueRemovesMatchingNotificationsOfBothStyles)
{
    queue.enqueueNotification(ns::Notification("A", s1.get()), ns::PostingStyle::ASAP);
    queue.enqueueNotification(ns::Notification("A", s2.get()), ns::PostingStyle::WhenIdle);
    queue.enqueueNotification(ns::Notification("B", s1.get()), ns::PostingStyle::WhenIdle);
    // An empty mask matches nothing, so all three stay queued. With OnName, below, the missing
    // sender of the probe is ignored and both "A"s go.
    queue.dequeueNotificationsMatching(ns::Notification("A"), ns::NotificationCoalescing::None);
    EXPECT_EQ(queue.queuedCount(), 3u);
    queue.dequeueNotificationsMatching(ns::Notification("A"), ns::NotificationCoalescing::OnName);
    runUntilIdle();
    EXPECT_EQ(posted, (std::vector<std::string>{"B:s1"}));
}

TEST_F(NotificationQueueTest, ALongBurstCoalescesEachKeyAndKeepsTheOrder)
{
    // Enough names for the indexes to grow several times, with duplicates
    // queued without coalescing so that matches come in groups.
    constexpr int kNames = 3000;
    auto name = [](int i) { return "n" + std::to_string(i); };
    std::vector<std::string> survivors;
    // Each name is queued three times: twice from s1 with one from s2 between them. survivors
    // records, in queue order, those that the second loop will leave in place.
    for (int i = 0; i < kNames; ++i) {
        queue.enqueueNotification(ns::Notification(name(i), s1.get()), ns::PostingStyle::ASAP, 0);
        queue.enqueueNotification(ns::Notification(name(i), s2.get()), ns::PostingStyle::ASAP, 0);
        queue.enqueueNotification(ns::Notification(name(i), s1.get()), ns::PostingStyle::ASAP, 0);
        if (i % 3 == 1)
            survivors.insert(survivors.end(), {name(i) + ":s1", name(i) + ":s1"});
        if (i % 3 == 2)
            survivors.push_back(name(i) + ":s2");
    }
    // The second loop leaves one entry for a name with i % 3 == 0, three for a remainder of 1 and
    // one for a remainder of 2. With 1000 names of each kind, 5000 of the notifications remain.
    const ns::Dict fresh{{"v", "new"}};
    for (int i = 0; i < kNames; ++i) {
        switch (i % 3) {
        case 0:  // all three go, the new one joins the end
            queue.enqueueNotification(ns::Notification(name(i), s1.get(), fresh), ns::PostingStyle::ASAP,
                                      ns::NotificationCoalescing::OnName);
            survivors.push_back(name(i) + ":s1:new");
            break;
        case 1:  // only the pair's one goes
            // No mask is given, so the default match on name and sender applies and the two from
            // s1 stay.
            queue.enqueueNotification(ns::Notification(name(i), s2.get(), fresh), ns::PostingStyle::ASAP);
            survivors.push_back(name(i) + ":s2:new");
            break;
        default:  // both of the pair go
            queue.dequeueNotificationsMatching(ns::Notification(name(i), s1.get()),
                                               ns::NotificationCoalescing::OnName |
                                                   ns::NotificationCoalescing::OnSender);
        }
    }
    // Checked before the loop runs, so coalesced and dequeued entries must already be out of the
    // count and not merely skipped when posting.
    EXPECT_EQ(queue.queuedCount(), survivors.size());
    runUntilIdle();
    EXPECT_EQ(posted, survivors);
    EXPECT_EQ(queue.queuedCount(), 0u);
}

TEST_F(NotificationQueueTest, AsapPostsAtTheEndOfThePassInWhichItWasQueued)
{
    center.addObserver(observer.get(), "A", nullptr, [this](const ns::Notification&) {
        // Queued while posting: waits for the end of the next pass.
        queue.enqueueNotification(ns::Notification("C"), ns::PostingStyle::ASAP);
    });
    // The three timers fall due in the same pass. "A" is queued by the first but posted after the
    // second has run; its observer then queues "C", which has to wait until the timer for the next
    // pass has fired.
    loop().after(1, [&] {
        queue.enqueueNotification(ns::Notification("A"), ns::PostingStyle::ASAP);
        posted.push_back("first");
    });
    loop().after(1, [&] { posted.push_back("second"); });
    loop().after(1, [&] { loop().after(0, [&] { posted.push_back("next pass"); }); });
    runUntilIdle();
    EXPECT_EQ(posted, (std::vector<std::string>{"first", "second", "A:nil", "next pass", "C:nil"}));
}

TEST_F(NotificationQueueTest, QueuedNotificationsWaitForOneOfTheirModes)
{
    queue.enqueueNotification(ns::Notification("Default"), ns::PostingStyle::ASAP, 0);
    queue.enqueueNotification(ns::Notification("Modal"), ns::PostingStyle::WhenIdle, 0,
                              ns::RunLoopMode::ModalPanel);
    // Running in the modal mode posts "Modal" although it was queued later and with the weaker
    // style, because "Default" is not eligible in that mode.
    loop().runInMode(ns::RunLoopMode::ModalPanel, 0);
    EXPECT_EQ(posted, (std::vector<std::string>{"Modal:nil"}));
    runUntilIdle();
    EXPECT_EQ(posted, (std::vector<std::string>{"Modal:nil", "Default:nil"}));

    // "Now" is posted only when the loop runs in one of its modes (or not at all).
    posted.clear();
    loop().after(0, [&] {
        queue.enqueueNotification(ns::Notification("NowModal"), ns::PostingStyle::Now, 0,
                                  ns::RunLoopMode::ModalPanel);
        queue.enqueueNotification(ns::Notification("NowDefault"), ns::PostingStyle::Now, 0);
    });
    // Collects messages at warning level or above while the loop drops the modal notification.
    std::vector<std::string> warnings;
    auto previous = ns::Log::setSink([&](const ns::LogLine& line) {
        if (line.severity >= int(ns::LogSeverity::Warning))
            warnings.push_back(line.message);
    });
    runUntilIdle();
    // The sink refers to the local warnings list, so it must be put back before the test can
    // return, including through the ASSERT below.
    ns::Log::setSink(previous);
    EXPECT_EQ(posted, (std::vector<std::string>{"NowDefault:nil"}));
    // Dropping a post is never silent.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings.front().find("NowModal"), std::string::npos);
}

// A queued notification may hold the last reference to its sender, and a
// dying sender may enqueue again: neither coalescing nor the queue's own
// destruction may touch the queue half-way through a change.
class EnqueueOnDeath : public ns::Object {
public:
    explicit EnqueueOnDeath(ns::NotificationQueue* queue) : queue_(queue) {}
    ~EnqueueOnDeath() override
    {
        // Names no sender, since the object is already being destroyed; the entry is therefore
        // logged as "Goodbye:nil".
        queue_->enqueueNotification(ns::Notification("Goodbye"), ns::PostingStyle::ASAP);
    }

private:
    // Not owned. The queue must still exist, or be in the middle of its own destruction, when this
    // object dies.
    ns::NotificationQueue* queue_;
};

TEST_F(NotificationQueueTest, SendersDyingInsideTheQueueMayEnqueueAgain)
{
    {
        // When the block ends, the queued notification holds the only reference to the sender.
        auto sender = ns::make<EnqueueOnDeath>(&queue);
        queue.enqueueNotification(ns::Notification("Hello", sender.get()), ns::PostingStyle::ASAP);
    }
    // Coalescing drops the only reference.
    queue.dequeueNotificationsMatching(ns::Notification("Hello"), ns::NotificationCoalescing::OnName);
    runUntilIdle();
    // "Hello" was dequeued before the loop ran, and the "Goodbye" enqueued during that removal was
    // kept and posted.
    EXPECT_EQ(posted, (std::vector<std::string>{"Goodbye:nil"}));

    posted.clear();
    auto owned = ns::make<ns::NotificationQueue>(center);
    {
        auto sender = ns::make<EnqueueOnDeath>(owned.get());
        owned->enqueueNotification(ns::Notification("Hello", sender.get()), ns::PostingStyle::WhenIdle);
    }
    owned.reset();  // the sender dies inside the queue's destructor
    runUntilIdle();
    // What the dying sender enqueued into the queue being destroyed is never posted, though the
    // center is still there to receive it.
    EXPECT_TRUE(posted.empty());
}

TEST_F(NotificationQueueTest, TheDefaultQueuePostsThroughTheDefaultCentre)
{
    int got = 0;
    auto token = ns::NotificationCenter::defaultCenter().addObserverForName(
        "QueueTestDefault", nullptr, [&](const ns::Notification&) { ++got; });
    ns::NotificationQueue::defaultQueue().enqueueNotification(ns::Notification("QueueTestDefault"),
                                                              ns::PostingStyle::WhenIdle);
    EXPECT_EQ(got, 0);
    runUntilIdle();
    EXPECT_EQ(got, 1);
    // The fixture's observer listens on a separate center, so nothing reaches it from the default
    // one.
    EXPECT_TRUE(posted.empty());
}

} // namespace notification_queue_tests
