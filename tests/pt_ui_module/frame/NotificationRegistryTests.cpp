// The in-module notification registry and its handlers.
#include "frame/CNotificationRegistry.h"
#include "frame/INotifcationHandler.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

// A handler that records what it receives, in a log shared by the test.
struct Delivery {
    // Kept as a plain address for comparison, so an entry may outlive the handler that it names.
    const void* handler;
    uint32_t id;
    void* value;
    uint32_t reserved;
};

class RecordingHandler final : public INotifcationHandler {
public:
    // The log is held by reference and has to outlive the handler. The tests keep it in the
    // fixture, which is destroyed after their local handlers.
    explicit RecordingHandler(std::vector<Delivery>& log) : log_(log) {}
    // Nothing is unsubscribed here, so the removal that the tests below rely on has to come from
    // the base class.
    ~RecordingHandler() = default;
    void OnNotification(uint32_t id, void* pValue, uint32_t reserved) override
    {
        log_.push_back({this, id, pValue, reserved});
    }

private:
    std::vector<Delivery>& log_;
};

class NotificationRegistryTest : public testing::Test {
protected:
    // The registry is one object for the whole process. It is reset on both sides so that neither
    // an earlier test nor this one leaves subscriptions behind.
    void SetUp() override { registry().ResetForTesting(); }
    void TearDown() override { registry().ResetForTesting(); }
    static CNotificationRegistry& registry() { return CNotificationRegistry::GetInstance(); }

    std::vector<Delivery> log_;
};

TEST_F(NotificationRegistryTest, PostingAnIdWithoutSubscribersDoesNothing)
{
    int32_t value = 3;
    registry().Post(35, &value);
    // Posting must not create a list for the id as a side effect.
    EXPECT_FALSE(registry().HasList(35));
    EXPECT_EQ(registry().GetListCount(), 0u);
}

TEST_F(NotificationRegistryTest, DeliversToEachHandlerInSubscriptionOrder)
{
    RecordingHandler first(log_);
    RecordingHandler second(log_);
    RecordingHandler elsewhere(log_);
    // second is subscribed ahead of first, so the order of delivery cannot be mistaken for the
    // order in which the handlers were built.
    registry().Subscribe(35, &second);
    registry().Subscribe(35, &first);
    registry().Subscribe(7, &elsewhere);
    // A null handler is accepted but not stored: the list for 35 still has two entries at the end.
    registry().Subscribe(35, nullptr);
    int32_t value = 12;
    registry().Post(35, &value);
    ASSERT_EQ(log_.size(), 2u);
    EXPECT_EQ(log_[0].handler, &second);
    EXPECT_EQ(log_[1].handler, &first);
    for (const Delivery& d : log_) {
        EXPECT_EQ(d.id, 35u);
        EXPECT_EQ(d.value, &value);
        EXPECT_EQ(d.reserved, 0u);
    }
    EXPECT_EQ(registry().GetHandlers(35).size(), 2u);
}

TEST_F(NotificationRegistryTest, HandlerSubscribedTwiceHearsTwiceAndLeavesNoEntryBehind)
{
    {
        RecordingHandler twice(log_);
        registry().Subscribe(35, &twice);
        registry().Subscribe(35, &twice);
        registry().Post(35, nullptr);
        EXPECT_EQ(log_.size(), 2u);
    }
    // Every entry went with the handler, so posting calls no destroyed object.
    EXPECT_TRUE(registry().HasList(35));
    EXPECT_TRUE(registry().GetHandlers(35).empty());
    registry().Post(35, nullptr);
    EXPECT_EQ(log_.size(), 2u);
}

TEST_F(NotificationRegistryTest, DestructionRemovesTheHandlerFromEveryListAndKeepsTheOthers)
{
    RecordingHandler stays(log_);
    {
        RecordingHandler leaves(log_);
        for (uint32_t id : {1u, 6u, 9u})
            registry().Subscribe(id, &leaves);
        // Subscribed behind the handler that goes away, so the removal has to take out an entry in
        // the middle of use and leave this one intact.
        registry().Subscribe(6, &stays);
    }
    for (uint32_t id : {1u, 6u, 9u})
        EXPECT_TRUE(registry().HasList(id)) << id;
    EXPECT_TRUE(registry().GetHandlers(1).empty());
    EXPECT_EQ(registry().GetHandlers(6), std::vector<INotifcationHandler*>{&stays});
    registry().Post(6, nullptr);
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_EQ(log_[0].handler, &stays);
}

TEST_F(NotificationRegistryTest, DestroyingAHandlerThatNeverSubscribedChangesNothing)
{
    RecordingHandler subscribed(log_);
    registry().Subscribe(35, &subscribed);
    { RecordingHandler bystander(log_); }
    EXPECT_EQ(registry().GetListCount(), 1u);
    EXPECT_EQ(registry().GetHandlers(35), std::vector<INotifcationHandler*>{&subscribed});
}

TEST_F(NotificationRegistryTest, AHandlerDestroyedByAnEarlierOneIsNotCalled)
{
    // Destroys another subscriber from inside its own delivery, which changes the list while Post
    // is walking it.
    class Destroyer : public INotifcationHandler {
    public:
        std::unique_ptr<RecordingHandler> victim;
        void OnNotification(uint32_t, void*, uint32_t) override { victim.reset(); }
    };
    Destroyer destroyer;
    destroyer.victim = std::make_unique<RecordingHandler>(log_);
    // The order matters: the destroyer has to be called first, while the victim is still waiting
    // for its turn.
    registry().Subscribe(35, &destroyer);
    registry().Subscribe(35, destroyer.victim.get());
    // A Post that walked a copy of the list taken beforehand would call the destroyed victim. It
    // has to notice the removal during the walk, and the empty log shows that it did.
    registry().Post(35, nullptr);
    EXPECT_TRUE(log_.empty());
}

} // namespace
