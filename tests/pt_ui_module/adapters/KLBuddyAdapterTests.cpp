// The buddy adapter is filled from the simulated core's contact in its
// order: names and e-mail, presence with its kinds, the flags that decide
// chatting, the cloud phone and room device records, the invitation
// status, and the pickers' search filter. Core text that is not UTF-8
// still shows.
#include "pt_ui_module/adapters/AdapterTestSupport.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "contacts/KLBuddyAdapter.h"
#include "home/KLRoomCalloutDevice.h"

#include "simcore/SimMessenger.h"

#include <functional>

namespace ptuitest {
namespace {

using simcore::SimBuddy;
using simcore::SimMessenger;

// Runs with the module started, since the contact check goes through the module's core. fill() is
// the usual way in: it edits a simulated contact and returns a new adapter read from it.
class KLBuddyAdapterTest : public AdapterTest {
protected:
    void SetUp() override
    {
        AdapterTest::SetUp();
        startModule();
    }
    void TearDown() override
    {
        // A test may have terminated the module itself, which leaves client() null; the clean-up
        // is then skipped. It has to come before the base TearDown, which terminates the module.
        if (client())
            KXPTAppInterfaceAdapter::sharedMessengerAdapter()->cleanup();
        AdapterTest::TearDown();
    }

    // A contact of the simulated core changed by fill, read into an adapter.
    ns::Ref<KLBuddyAdapter> fill(const std::string& jid, const std::function<void(SimBuddy&)>& change)
    {
        SimMessenger& m = core().messenger();
        // Contacts are kept by JID, so a second fill() with the same JID starts from what the
        // first one set. Later tests use this with an empty change to read a contact again.
        m.change(m.contact(jid), change);
        auto adapter = ns::make<KLBuddyAdapter>();
        adapter->initWithKeloBuddy(m.findContact(jid));
        return adapter;
    }
};

// Covers three ways to fill an adapter, which treat missing data differently: the first fill, a
// refill with updateWithBuddy, and the separate profile update.
TEST_F(KLBuddyAdapterTest, NamesComeFromTheContactAndTheEmailStandsInForAMissingName)
{
    auto ann = fill("ann@x", [](SimBuddy& b) {
        b.email = "ann@corvane.example";
        b.firstName = "Ann";
        b.lastName = "Lee";
        b.phoneNumber = "555 0101";
        b.profilePhoneNumber = "+1 555 0102";
        b.profileCountryCode = "1";
    });
    EXPECT_EQ(ann->m_jID, "ann@x");
    // No screen name was set, so the email takes its place here and in title().
    EXPECT_EQ(ann->m_screenName, "ann@corvane.example");
    // The profile number "+1 555 0102" wins over the plain "555 0101", and keeps its prefix even
    // in noCountryCodePhoneNumber.
    EXPECT_EQ(ann->m_phoneNumber, "+1 555 0102");
    EXPECT_EQ(ann->noCountryCodePhoneNumber, "+1 555 0102");
    EXPECT_EQ(ann->countryCode, "1");
    // The first fill leaves this field empty although the contact has a profile number;
    // updateProfileInfoWithBuddy further down is what sets it.
    EXPECT_EQ(ann->profilePhoneNumber, "");
    EXPECT_EQ(ann->title(), "ann@corvane.example");
    EXPECT_EQ(ann->detail(), "+1 555 0102");

    // A refill with empty first and last names keeps the ones we had.
    SimBuddy& core = *this->core().messenger().findContact("ann@x");
    core.firstName = core.lastName = "";
    core.email = "";
    core.screenName = "";
    ann->updateWithBuddy(&core);
    EXPECT_EQ(ann->m_firstName + " " + ann->m_lastName, "Ann Lee");
    // Unlike the first and last names, the screen name and email are overwritten with empty
    // values. With the email gone too, there is nothing left to stand in for the name.
    EXPECT_EQ(ann->m_screenName, "");
    EXPECT_EQ(ann->m_email, "");
    ann->updateProfileInfoWithBuddy(&core);
    EXPECT_EQ(ann->profilePhoneNumber, "+1 555 0102");

    // A null contact fills nothing.
    auto empty = ns::make<KLBuddyAdapter>();
    empty->initWithKeloBuddy(nullptr);
    EXPECT_EQ(empty->m_jID + empty->m_screenName, "");
    EXPECT_FALSE(empty->updatePresenceWithBuddy(nullptr));
}

TEST_F(KLBuddyAdapterTest, PresenceKindsFollowPresenceSubStatusAndDevices)
{
    // The first four fields go into the contact and the rest are read from the adapter.
    // desktopAfter is separate from desktop because the adapter may set that flag itself, and
    // inviteStatus is what status() returns.
    struct Case {
        int32_t presence, status;
        bool mobile, desktop;
        int64_t imPresence;
        uint64_t presenceType;
        bool desktopAfter;
        uint64_t inviteStatus;
    };
    // For presence 2 the sub-status picks the kind: 1 gives 8, 2 gives 7, 3 gives 9 and 4 gives
    // 12. Presence 0 with just the mobile flag is stored as 3 and gives kind 4, the same as
    // presence 3 on mobile. The last row shows an unlisted presence, 9: it is stored unchanged,
    // with kind 0 and invitation status 0.
    const Case cases[] = {
        {0, 0, false, false, 0, 2, false, 2},
        {0, 0, true, false, 3, 4, false, 1},  // online on mobile only
        {1, 0, false, false, 1, 5, false, 5},
        {2, 1, false, true, 2, 8, true, 3},
        {2, 3, false, true, 2, 9, true, 6},
        {2, 4, false, true, 2, 12, true, 3},
        {2, 2, false, true, 2, 7, true, 4},
        {3, 0, false, false, 3, 3, true, 0},  // no device flag: the desktop
        {3, 0, true, false, 3, 4, false, 1},
        {4, 0, false, false, 4, 6, false, 4},
        {9, 0, false, true, 9, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.presence) + "/" + std::to_string(c.status) + (c.mobile ? " mobile" : ""));
        // Every row reuses the contact bo@x, so all four inputs are written each time; a field
        // left out would keep the previous row's value.
        auto buddy = fill("bo@x", [&](SimBuddy& b) {
            b.presence = c.presence;
            b.presenceStatus = c.status;
            b.mobileOnline = c.mobile;
            b.desktopOnline = c.desktop;
        });
        EXPECT_EQ(buddy->imPresence, c.imPresence);
        EXPECT_EQ(buddy->imPresenceStatus, c.status);
        EXPECT_EQ(buddy->presenceType, c.presenceType);
        EXPECT_EQ(buddy->isDesktopOnline, c.desktopAfter);
        EXPECT_EQ(buddy->isMobileOnline, c.mobile);
        EXPECT_EQ(buddy->status(), c.inviteStatus);
        // The same contact again changes nothing.
        EXPECT_FALSE(buddy->updatePresenceWithBuddy(core().messenger().findContact("bo@x")));
    }
    // The contact still carries the last row's values: sub-status 0, desktop online, not mobile.
    // The steps below change just the presence.
    SimBuddy& bo = *core().messenger().findContact("bo@x");
    bo.presence = 1;
    auto buddy = ns::make<KLBuddyAdapter>();
    buddy->initWithKeloBuddy(&bo);
    // Changes the contact behind the adapter's back. The adapter holds its own copy, so the new
    // presence shows after an update, which returns true because something changed.
    bo.presence = 4;
    EXPECT_TRUE(buddy->updatePresenceWithBuddy(&bo));
    EXPECT_EQ(buddy->presenceType, 6u);
    // The refresh by JID reads the contact again.
    bo.presence = 0;
    EXPECT_TRUE(buddy->updatePrensence());
    // Presence 0 gives kind 2 here because the mobile flag is off; with mobile alone it would be
    // 4, as in the table.
    EXPECT_EQ(buddy->presenceType, 2u);
}

// The two sources are set to disagree so that the one in use can be told. The messenger says
// presence 2 with sub-status 1, which is kind 8 on the desktop; my own contact entry says presence
// 0 on mobile.
TEST_F(KLBuddyAdapterTest, MyOwnAdapterShowsMyPresenceWhileConnected)
{
    SimMessenger& m = core().messenger();
    m.myPresence = 2;
    m.myPresenceStatus = 1;
    m.myself().presence = 0;
    m.myself().mobileOnline = true;
    auto me = ns::make<KLBuddyAdapter>();
    me->initWithKeloBuddy(&m.myself());
    EXPECT_EQ(me->imPresence, 2);
    EXPECT_EQ(me->presenceType, 8u);
    EXPECT_TRUE(me->isDesktopOnline);
    EXPECT_FALSE(me->isMobileOnline);

    // Without a good connection the adapter falls back to the contact entry: presence 0 with just
    // mobile online becomes 3, as for any other contact, and the mobile flag returns.
    m.connectionGood = false;
    EXPECT_TRUE(me->updatePresenceWithBuddy(&m.myself()));
    EXPECT_EQ(me->imPresence, 3);
    EXPECT_TRUE(me->isMobileOnline);
}

TEST_F(KLBuddyAdapterTest, BotsChatOnlyAsContactsAndRoomDevicesNever)
{
    struct Case {
        const char* name;
        bool robot, contact, roomDevice;
        bool canChat;
    };
    // Being a contact lifts the ban for a bot but not for a room device, whose row has the contact
    // flag set and still cannot chat. A person can chat without being a contact.
    const Case cases[] = {
        {"person", false, false, false, true},   {"bot stranger", true, false, false, false},
        {"bot contact", true, true, false, true}, {"room device", false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row has its own JID, so flags do not carry over. The device record is filled in for
        // all rows, which shows that the roomDevice flag, not the presence of data, decides
        // whether the adapter gets one.
        auto buddy = fill(std::string(c.name) + "@x", [&](SimBuddy& b) {
            b.robot = c.robot;
            b.myContact = c.contact;
            b.roomDevice = c.roomDevice;
            b.roomDeviceInfo.strName = "Board";
            b.roomDeviceInfo.strE164Num = "+1 555 7000";
            b.roomDeviceInfo.nType = 2;
            b.roomDeviceInfo.nEncrypt = 1;
        });
        EXPECT_EQ(buddy->isBuddy, c.contact);
        EXPECT_EQ(buddy->canChat, c.canChat);
        EXPECT_EQ(buddy->roomDeviceInfo != nullptr, c.roomDevice);
        // Whether the JID is a contact is asked of the core through this slot. The last call is
        // compared because the slot may be reached more than once.
        ASSERT_FALSE(callsTo(SimMessenger::kInterface, 0, 54).empty());
        EXPECT_EQ(ns::Value(callsTo(SimMessenger::kInterface, 0, 54).back().arguments),
                  ns::Value(ns::Array{ns::Value(std::string(c.name) + "@x"), true, true}));
    }
    auto room = fill("room device@x", [](SimBuddy&) {});
    ASSERT_NE(room->roomDeviceInfo, nullptr);
    EXPECT_EQ(room->roomDeviceInfo->name().value_or("?"), "Board");
    // No address was set on the record, and it reads as missing, not as an empty text.
    EXPECT_FALSE(room->roomDeviceInfo->ip().has_value());
    EXPECT_EQ(room->roomDeviceInfo->e164num().value_or("?"), "+1 555 7000");
    // Checks two fields at once: type 2 and encrypt 1 give 2 * 10 + 1 = 21.
    EXPECT_EQ(room->roomDeviceInfo->type() * 10 + room->roomDeviceInfo->encrypt(), 21);

    // Without the module's core nobody is a contact.
    auto contact = fill("bot contact@x", [](SimBuddy&) {});
    EXPECT_TRUE(contact->isBuddy);
    // Ends the module but not the simulated core, so the contact can still be looked up below. Its
    // own flags are unchanged; what is lost is the core's answer about being a contact, and with
    // it the bot's right to chat.
    terminate();
    contact->updateWithBuddy(core().messenger().findContact("bot contact@x"));
    EXPECT_FALSE(contact->isBuddy);
    EXPECT_FALSE(contact->canChat);
}

TEST_F(KLBuddyAdapterTest, CloudPhoneAccountStateAndTextsAreCopied)
{
    auto buddy = fill("cy@x", [](SimBuddy& b) {
        b.hasCloudPhone = true;
        // The empty entry in the middle is dropped on copying: three numbers go in and two come
        // out, in order.
        b.directNumbers = {"+1 555 0301", "", "+1 555 0302"};
        b.extension = "301";
        b.companyNumber = "+1 555 0300";
        // Status 2 counts as terminated and deactivated together, status 1 as deactivated alone,
        // and 0 as neither. The status text names the stronger state.
        b.accountStatus = 2;
        b.statusText = "Away until Monday";
        b.robotCmdPrefix = "/";
        b.vanityUrl = "cy.room";
        b.lastMatchScore = 7;
        b.buddyType = 4;
        b.availableAlert = true;
    });
    EXPECT_EQ(buddy->directNumbers, (std::vector<std::string>{"+1 555 0301", "+1 555 0302"}));
    EXPECT_EQ(buddy->extension + " " + buddy->companyNumber, "301 +1 555 0300");
    EXPECT_TRUE(buddy->isDeactivated);
    EXPECT_TRUE(buddy->isTerminated);
    EXPECT_EQ(buddy->buddyDeactivatedStatusString(), "Terminated");
    EXPECT_EQ(buddy->statusString + "|" + buddy->robotCmdPrefix + "|" + buddy->vanityUrl, "Away until Monday|/|cy.room");
    EXPECT_EQ(buddy->lastMatchScore, 7);
    EXPECT_EQ(buddy->buddyType, 4);
    EXPECT_TRUE(buddy->isAvailableAlert);

    SimBuddy& cy = *core().messenger().findContact("cy@x");
    // The contact keeps its extension and company number; switching this flag off is enough for
    // the refill to clear both in the adapter.
    cy.hasCloudPhone = false;
    cy.accountStatus = 1;
    buddy->updateWithBuddy(&cy);
    EXPECT_EQ(buddy->extension + buddy->companyNumber, "");
    EXPECT_TRUE(buddy->isDeactivated);
    EXPECT_FALSE(buddy->isTerminated);
    EXPECT_EQ(buddy->buddyDeactivatedStatusString(), "Deactivated");
    cy.accountStatus = 0;
    // Takes no contact: the adapter finds it again by its own JID, and so sees the status that was
    // just set to 0.
    buddy->updateAccountState();
    EXPECT_FALSE(buddy->isDeactivated);
    EXPECT_EQ(buddy->buddyDeactivatedStatusString(), "");
}

TEST_F(KLBuddyAdapterTest, SearchKeyMatchesTheStartOfNameEmailOrAWordOfTheName)
{
    struct Case {
        const char* name;
        const char* email;
        const char* key;
        bool matches;
    };
    // "an" finds Bob Anders through his second word but not Joanna, where it sits inside a word.
    // "AN" finds Andy's email, so case is ignored. A key longer than the text, "alexander" against
    // "Al", does not match, and an empty key matches everyone. The double space in the last row
    // must not stop the search before "Anders".
    const Case cases[] = {
        {"Anna Smith", "", "an", true},       {"Bob Anders", "", "an", true},
        {"Carl", "Andy@corvane.example", "AN", true}, {"Joanna", "jo@x", "an", false},
        {"Al", "al@x", "alexander", false},   {"Joanna", "", "", true},
        {"Bob  Anders", "", "an", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.key);
        auto buddy = ns::make<KLBuddyAdapter>();
        // The fields are set directly, since the match needs no contact of the core.
        buddy->m_screenName = c.name;
        buddy->m_email = c.email;
        EXPECT_EQ(buddy->isConformToSearchKey(c.key), c.matches);
    }
}

TEST_F(KLBuddyAdapterTest, EqualityDescriptionAndCoreTextThatIsNotUtf8)
{
    // The final "e" is a separate literal because it is a hex digit: written straight after \xfe
    // it would become part of the escape.
    auto a = fill("dee@x", [](SimBuddy& b) { b.screenName = std::string("D\xff\xfe") + "e"; });
    // Each of the two invalid bytes becomes its own replacement character, EF BF BD, and the valid
    // letters around them stay.
    EXPECT_EQ(a->m_screenName, "D\xEF\xBF\xBD\xEF\xBF\xBD" "e");
    auto b = fill("dee@x", [](SimBuddy&) {});
    // Two separate adapters are equal when they stand for the same JID.
    EXPECT_TRUE(a->isEqual(b.get()));
    EXPECT_FALSE(a->isEqual(ns::make<KLBuddyAdapter>().get()));
    // Two adapters without a JID are not equal, so an empty JID never identifies a contact.
    EXPECT_FALSE(ns::make<KLBuddyAdapter>()->isEqual(ns::make<KLBuddyAdapter>().get()));
    // The searched text stops at "D" because the replacement characters follow it.
    EXPECT_NE(a->description().find("{jid:dee@x , name:D"), std::string::npos) << a->description();
    EXPECT_EQ(a->identifier(), "dee@x");
    // No picture was set on the contact, and there is still an image to show.
    EXPECT_NE(a->image(), nullptr);
}

} // namespace
} // namespace ptuitest
