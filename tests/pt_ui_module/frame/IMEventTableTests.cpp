// Table of the core's buddy and chat events: each posts now, with an
// adapter over the core's item, a number, or the reminder dictionary.
#include "pt_ui_module/AppSinkFixture.h"

#include "contacts/KXIMSubscriptionAdapter.h"
#include "contacts/KXPTBuddyItemAdapter.h"
#include "im_bridge/KXIMMessageAdapter.h"
#include "im_bridge/KXInvitationItemAdapter.h"

#include "core/AppSinkRecords.h"
#include "core/ICVBuddyItem.h"
#include "simcore/SimBuddyHelper.h"
#include "core/ICVIMSubscription.h"
#include "core/ISCVIMMessage.h"
#include "core/InvitationItem.h"

namespace ptuitest {
namespace {

using IMTableBuddyItem = simcore::SimBuddyItem;
// A message whose answers are all empty or zero. The table needs only its address, to check that
// the posted adapter wraps this very object and not some other one.
struct IMTableMessage final : ISCVIMMessage {
    Rnx::CStringT<char> GetFromScreenName() override { return {}; }
    Rnx::CStringT<char> GetToScreenName() override { return {}; }
    Rnx::CStringT<char> GetMessage() override { return {}; }
    int64_t GetMessageTime() override { return 0; }
    int32_t GetMessageType() override { return 0; }
    void SetUnread(bool) override {}
    void SetFromScreenName(const char*) override {}
    void SetToScreenName(const char*) override {}
    void SetMessage(const char*) override {}
    void SetMessageTime(int64_t) override {}
    void SetMessageType(int32_t) override {}
    int32_t IsOfflineMessage() override { return 0; }
};
// Has real values, unlike the message above, because they show up in the text of the posted
// adapter: zed@x "Zed Ray" type 2.
struct IMTableSubscription final : ICVIMSubscription {
    Rnx::CStringT<char> GetJid() override { return "zed@x"; }
    Rnx::CStringT<char> GetBuddySN() override { return "Zed Ray"; }
    int32_t GetSubscriptionType() override { return 2; }
};

using IMEventTableTest = AppSinkTest;

// The core item an adapter posted with a notification wraps.
void* imTableWrappedItem(const ns::Notification& notification)
{
    // Events put their adapter under one of two keys, so both are tried. A value of another kind,
    // such as the plain number of event 12, matches none of the adapter types and the search goes
    // on.
    for (const char* key : {"param", "wparam"}) {
        const ns::Value& value = notification[key];
        if (auto buddy = value.objectAs<KXPTBuddyItemAdapter>())
            return buddy->getBuddyItem();
        if (auto message = value.objectAs<KXIMMessageAdapter>())
            return message->getIMMessage();
        // An invitation is copied: its copy stands for the core's record.
        if (auto invitation = value.objectAs<KXInvitationItemAdapter>())
            return invitation->meetingNumber() == 77 ? invitation->getInvitationItem() : nullptr;
        if (auto subscription = value.objectAs<KXIMSubscriptionAdapter>())
            return subscription->getIMSubscription();
    }
    // Reached when no adapter was found. An adapter over no item also gives null, from the
    // branches above, so a caller cannot tell the two apart by this result.
    return nullptr;
}

TEST_F(IMEventTableTest, EveryEventPostsNow)
{
    IMTableBuddyItem buddy;
    IMTableMessage message;
    IMTableSubscription subscription;
    InvitationItem invitation;
    // Marks the record, so that its copy can be recognized by the number it carries.
    invitation.nMeetingNumber = 77;
    // Some events carry a number in place of a pointer. It is widened as a signed value first, so
    // that -2 comes back as -2 in the row for event 13.
    auto number = [](int32_t value) { return reinterpret_cast<void*>(static_cast<intptr_t>(value)); };
    struct Case {
        int32_t event;
        // Crosses the sink as an untyped pointer, and the event number alone decides how it is
        // read. A row must therefore pair an event with the right kind of object.
        void* item;
        std::vector<std::string> posted;
    };
    // The first four rows show that a missing item is not treated alike: event 0 posts nothing,
    // event 1 still posts. Events 8 and 23 are given a buddy but do not pass it on: one posts the
    // number 0, the other no dictionary. Events 5 and 25 post nothing even with an item.
    const Case cases[] = {
        {0, &buddy, {"now Noti_Buddy_Presence {param = <KXPTBuddyItemAdapter>}"}},
        {0, nullptr, {}},
        {1, &buddy, {"now Noti_Buddy_Add {param = <KXPTBuddyItemAdapter>}"}},
        // An adapter over no item is still posted here.
        {1, nullptr, {"now Noti_Buddy_Add {param = <KXPTBuddyItemAdapter>}"}},
        {2, &buddy, {"now Noti_Buddy_Remove {param = <KXPTBuddyItemAdapter>}"}},
        {3, &buddy, {"now Noti_Buddy_Name {param = <KXPTBuddyItemAdapter>}"}},
        {4, &message, {"now Noti_IM_Received {wparam = <KXIMMessageAdapter>}"}},
        {7, &buddy, {"now Noti_Buddy_Pic {wparam = <KXPTBuddyItemAdapter>}"}},
        {8, &buddy, {"now Noti_Buddy_Sort {wparam = 0}"}},
        {9, &invitation, {"now Noti_IMCmd_Invitation {param = <KXInvitationItemAdapter>}"}},
        {10, &invitation, {"now Noti_IMCmd_Accept {param = <KXInvitationItemAdapter>}"}},
        {11, &invitation, {"now Noti_IMCmd_Decline {param = <KXInvitationItemAdapter>}"}},
        {12, number(5), {"now Noti_IMCmd_Hangup {wparam = 5}"}},
        {13, number(-2), {"now Noti_ShareCall_Invitation {wparam = -2}"}},
        {18, number(1), {"now Noti_IMLogin_Connecting {wparam = 1}"}},
        {19, number(2), {"now Noti_IMLogin_Authenticating {wparam = 2}"}},
        {20, number(0), {"now Noti_IMLogin_Negotiating {wparam = 0}"}},
        {21, &subscription, {"now Noti_IM_SubscriptionRequest {wparam = <KXIMSubscriptionAdapter zed@x \"Zed Ray\" type 2>}"}},
        {22, &buddy, {"now Noti_Buddy_Update {param = <KXPTBuddyItemAdapter>}"}},
        {23, &buddy, {"now Noti_IM_SubscriptionUpdate"}},
        {5, &buddy, {}},
        {25, &buddy, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        EXPECT_EQ(fire([&] { sink()->OnIMEvent(c.event, 0, c.item); }), c.posted);
        // Taken from the expected text and not from the row's item, because several rows pass an
        // item that is not posted. The row of event 1 without an item counts as carrying one;
        // there null is compared with null.
        const bool carriesItem = !c.posted.empty() && c.posted[0].find("Adapter") != std::string::npos;
        if (carriesItem) {
            // Stops the test here if the count is wrong, as the lines below read the first entry.
            ASSERT_EQ(notifications().size(), 1u);
            if (c.item == &invitation) {
                // An invitation must arrive as a copy: the record is there and bears the number
                // 77, but its address differs from the one passed in. The other items are wrapped
                // by pointer, so for them the addresses must be equal.
                EXPECT_NE(imTableWrappedItem(notifications()[0]), nullptr);
                EXPECT_NE(imTableWrappedItem(notifications()[0]), c.item);
            } else {
                EXPECT_EQ(imTableWrappedItem(notifications()[0]), c.item);
            }
        }
    }
}

TEST_F(IMEventTableTest, AContactRequestAdapterReadsItsRequestAndNothingWithoutOne)
{
    IMTableSubscription subscription;
    KXIMSubscriptionAdapter request(&subscription);
    EXPECT_EQ(request.getJid(), "zed@x");
    EXPECT_EQ(request.getBuddySN(), "Zed Ray");
    EXPECT_EQ(request.getSubscriptiontype(), 2);
    // Over no subscription the getters fall back to empty texts and 0.
    KXIMSubscriptionAdapter none(nullptr);
    EXPECT_EQ(none.getJid(), "");
    EXPECT_EQ(none.getBuddySN(), "");
    EXPECT_EQ(none.getSubscriptiontype(), 0);
}

TEST_F(IMEventTableTest, AdaptersThatNeedAnItemAreNotPostedWithoutOne)
{
    // For these events the adapter is left out altogether when there is no item, unlike event 1 in
    // the table above. The omission is logged under the name of the notification that was not
    // posted.
    for (int32_t event : {4, 9, 10, 11, 21}) {
        SCOPED_TRACE(event);
        EXPECT_TRUE(fire([&] { sink()->OnIMEvent(event, 0, nullptr); }).empty());
    }
    EXPECT_TRUE(log().contains("Not posting Noti_IM_Received: the core gave no item."));
    EXPECT_TRUE(log().contains("Not posting Noti_IMCmd_Invitation: the core gave no item."));
}

TEST_F(IMEventTableTest, UpcomingMeetingReminder)
{
    MeetingReminder_s reminder;
    reminder.strReminderID = "r1";
    reminder.nReminderType = 2;
    reminder.strMeetingLocation = "Room 4";
    reminder.strMeetingNumber = "845 123 456";
    reminder.strMeetingTitle = "Weekly";
    reminder.nReminderTime = 1700000000;
    reminder.nReminderActionType = 1;
    reminder.strVanityMeetingID = "team";
    reminder.strEncodedPassword = "x9";
    // The dictionary is printed with its keys in alphabetical order, so the expected text does not
    // follow the order in which the fields were set.
    EXPECT_EQ(fire([&] { sink()->OnIMEvent(24, 0, &reminder); }),
              std::vector<std::string>{"now kNoti_UpcomingMeetingReminder {meetingEncodedPassword = \"x9\"; "
                                       "meetingLocation = \"Room 4\"; meetingNumStr = \"845 123 456\"; "
                                       "meetingTitle = \"Weekly\"; reminderActionType = 1; reminderID = \"r1\"; "
                                       "reminderTime = 1700000000; reminderType = 2; vanityMeetingID = \"team\"}"});
    // Empty texts leave their keys out; a missing reminder posts nothing.
    MeetingReminder_s bare;
    // Numbers are posted even when they are 0, as the time and the action type show; only empty
    // texts are dropped.
    bare.nReminderType = 1;
    EXPECT_EQ(fire([&] { sink()->OnIMEvent(24, 0, &bare); }),
              std::vector<std::string>{
                  "now kNoti_UpcomingMeetingReminder {reminderActionType = 0; reminderTime = 0; reminderType = 1}"});
    EXPECT_TRUE(fire([&] { sink()->OnIMEvent(24, 0, nullptr); }).empty());
}

TEST_F(IMEventTableTest, NothingHappensWithoutTheIMFamily)
{
    IMTableBuddyItem buddy;
    // Takes away the part that handles these events while the sink itself stays in place, so the
    // calls below still arrive but find no one to pass them to.
    sinkWrapper().m_pIMEventWrapper.reset();
    // A choice across the kinds of payload: buddy adapters, a fixed number, a passed number and no
    // payload at all. With the wrapper in place each of them posts something.
    for (int32_t event : {0, 1, 8, 12, 23}) {
        SCOPED_TRACE(event);
        EXPECT_TRUE(fire([&] { sink()->OnIMEvent(event, 0, &buddy); }).empty());
    }
}

} // namespace
} // namespace ptuitest
