// The system's user notification centre: delivery, replacement by
// identifier, presentation while active, and the delegate.
#include "support/VirtualTime.h"

#include "ns/Application.h"
#include "ns/UserNotificationCenter.h"

#include <gtest/gtest.h>

namespace {

// Counts the delivery callbacks and answers the presentation question from a flag that a test can
// change between deliveries.
class PresentingDelegate : public ns::Object, public ns::UserNotificationCenterDelegate {
public:
    int delivered = 0;
    bool present = true;
    void didDeliverNotification(ns::UserNotificationCenter*, ns::UserNotification*) override { ++delivered; }
    bool shouldPresentNotification(ns::UserNotificationCenter*, ns::UserNotification*) override { return present; }
};

class UserNotificationCenterTest : public testsupport::VirtualTimeTest {
protected:
    static ns::UserNotificationCenter& centre() { return ns::UserNotificationCenter::defaultUserNotificationCenter(); }
    // An empty identifier means none; notes without one must not replace each other.
    static ns::Ref<ns::UserNotification> note(const std::string& text, const std::string& id = {})
    {
        auto n = ns::make<ns::UserNotification>();
        n->informativeText = text;
        n->identifier = id;
        return n;
    }
};

TEST_F(UserNotificationCenterTest, DeliveredNotificationsAreKeptAndReplacedByIdentifier)
{
    centre().deliverNotification(note("one", "a"));
    centre().deliverNotification(note("two"));
    // Shares "a" with the first note, which is dropped. The new one goes to the end, so one, two
    // becomes two, three.
    centre().deliverNotification(note("three", "a"));
    // Null is ignored, and the count below stays at 2.
    centre().deliverNotification(nullptr);
    ASSERT_EQ(centre().deliveredNotifications().size(), 2u);
    EXPECT_EQ(centre().deliveredNotifications()[0]->informativeText, "two");
    EXPECT_EQ(centre().deliveredNotifications()[1]->informativeText, "three");
    // The centre stamps the date on delivery; note() does not set it.
    EXPECT_GT(centre().deliveredNotifications()[1]->deliveryDate, 0);
    centre().removeDeliveredNotification(centre().deliveredNotifications()[0].get());
    EXPECT_EQ(centre().deliveredNotifications().size(), 1u);
    centre().removeAllDeliveredNotifications();
    EXPECT_TRUE(centre().deliveredNotifications().empty());
}

TEST_F(UserNotificationCenterTest, WhileActiveOnlyTheDelegateCanPresent)
{
    ns::Application::shared().activateIgnoringOtherApps(true);
    // The application is active and no delegate has been asked for its view, so the note is kept
    // in the list but not presented.
    centre().deliverNotification(note("quiet"));
    ASSERT_FALSE(centre().deliveredNotifications().empty());
    EXPECT_FALSE(centre().deliveredNotifications().back()->presented);

    auto delegate = ns::make<PresentingDelegate>();
    centre().setDelegate(delegate.get());
    centre().deliverNotification(note("shown"));
    // The delegate answers yes, which overrides the quiet default of an active application.
    EXPECT_TRUE(centre().deliveredNotifications().back()->presented);
    EXPECT_EQ(delegate->delivered, 1);

    ns::Application::shared().deactivate();
    // The delegate would now refuse, yet the note is presented. Its answer counts only while the
    // application is active.
    delegate->present = false;
    centre().deliverNotification(note("inactive"));
    EXPECT_TRUE(centre().deliveredNotifications().back()->presented);
}

} // namespace
