// The contact-list models over the simulated core: row and group equality,
// the custom-group types, the request line by direction and status, the
// own-presence rows, profile comparison; and the cloud contacts of the
// phone package's service: records copied by id, the phone type labels,
// the list handed to the Contacts tab, and the information row's value
// field acting as a button.
#include "pt_ui_module/main_window/MainWindowFixture.h"

#include "adapters/KXPTAppInterfaceAdapter.h"
#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXUserProfileAdapter.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLBuddyGroupAdapter.h"
#include "contacts/KLContactActionItem.h"
#include "contacts/KLContactsGroupInfo.h"
#include "contacts/KLContactsInfo.h"
#include "contacts/KLContactsMgr.h"
#include "contacts/KLMyPresenceInfo.h"
#include "contacts/KLSubscribeRequestAdapter.h"
#include "contacts/KLUserModule.h"
#include "contacts/KLUserProfileInfo.h"
#include "frame/KLPTUIMgr.h"
#include "phone/KLCallMgr.h"
#include "phone/KLSipContactItem.h"
#include "phone/KLSipContactMgr.h"
#include "phone/KLSipMultiLineTextField.h"

#include "KCommonUI/KXBundleHelper.h"
#include "core/IContactsIntegrationService.h"
#include "ns/Control.h"
#include "ns/Event.h"
#include "ns/Format.h"
#include "ns/Image.h"
#include "ns/RunLoop.h"
#include "ns/Window.h"
#include "simcore/SimBuddyGroup.h"
#include "simcore/SimContactsIntegration.h"
#include "simcore/SimMessenger.h"
#include "simcore/SimSubscribeRequest.h"

namespace ptuitest {
namespace {

using simcore::SimMessenger;

// A signed-in main window over the simulated core is the starting point for these checks, with
// messaging up and two people known: ann@x, a contact, and zed@x, who is not one. State goes in
// through fire() or straight into the simulated messenger, and comes back out through the module's
// adapters and managers, which are shared instances. What the core is told therefore has to reach
// the same objects the window uses. Work the module queues on the main run loop shows only after
// that loop has been run for a moment. The tests that switch an interface off or turn keyboard
// access on put it back themselves.
class ContactListModelsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // A fatal failure here ends SetUp, and the test body is then skipped, so no test runs
        // without a signed-in window.
        ASSERT_NE(signIn(), nullptr);
        // Messaging signs in: the messenger callbacks reach the module.
        fire("app-event", {"0", "0"});
        // Lets work that the sign-in event left on the main run loop finish before the two people
        // are added.
        ns::RunLoop::main().runFor(0.1);
        fire("im-set", {"buddy", "ann@x", "name=Ann Lee", "email=ann@corvane.example"});
        // Zed is known to the core yet marked as no contact. The request-line test depends on
        // this: it is what makes his address appear where Ann's name would.
        fire("im-set", {"buddy", "zed@x", "name=Zed", "email=zed@corvane.example", "contact=0", "listed=0"});
    }
    void TearDown() override
    {
        // Comes before the base class's TearDown, so the shared messenger adapter is cleaned up
        // while what the base fixture set up still stands.
        KXPTAppInterfaceAdapter::sharedMessengerAdapter()->cleanup();
        MainWindowTest::TearDown();
    }
    // An event the core refuses fails the test with the event's name and the core's own error
    // text. The assertion returns from this helper only, so the calling test still goes on to its
    // next line.
    void fire(const std::string& event, std::vector<std::string> words)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent(event, std::move(words), error)) << event << ": " << error;
    }
    static KLUserModule* users() { return KLUserModule::shareInstance(); }
    // Expected wording is looked up by key, so rewording a text breaks no test. A lookup that
    // finds nothing could look the same on both sides of a comparison, which is why some tests
    // also check that the text is neither empty nor the key itself.
    static std::string text(const char* key) { return KXBundleHelper::localizedString(key); }
};

// The JID alone decides equality between rows of buddies. Where there is no JID to compare, a row
// equals only itself, so two unidentified people are never taken for one.
TEST_F(ContactListModelsTest, RowsAreEqualByTheirBuddysJidWhateverTheirSection)
{
    auto row = [](ns::Ref<KLBuddyAdapter> buddy, int64_t section) {
        auto info = ns::make<KLContactsInfo>();
        info->initWithBuddy(std::move(buddy));
        // Set after the row is initialised, so the section asked for stands whatever the
        // initialiser puts there.
        info->groupType = section;
        return info;
    };
    // Both rows without a JID share this one buddy object. They must still differ, which shows
    // that holding the same buddy is not enough to be equal.
    auto nameless = ns::make<KLBuddyAdapter>();
    const auto ann = row(users()->getBuddyByJId("ann@x"), 3);
    const auto annElsewhere = row(users()->getBuddyByJId("ann@x"), 2);
    const auto zed = row(users()->getBuddyByJId("zed@x"), 3);
    const auto noJid = row(nameless, 3);
    const auto noJidToo = row(nameless, 3);
    // Phone rows wrap a cloud contact and have no buddy, so buddy() is null for them and two fresh
    // ones stay unequal.
    auto phone = ns::make<KLContactsInfo>();
    phone->initWithCloudBuddy(ns::make<KLSipContactItem>());
    auto phoneToo = ns::make<KLContactsInfo>();
    phoneToo->initWithCloudBuddy(ns::make<KLSipContactItem>());
    auto group = ns::make<KLContactsGroupInfo>();

    EXPECT_TRUE(ann->isEqual(annElsewhere.get()));
    EXPECT_FALSE(ann->isEqual(zed.get()));
    EXPECT_FALSE(noJid->isEqual(noJidToo.get()));
    EXPECT_TRUE(noJid->isEqual(noJid.get()));
    EXPECT_FALSE(phone->isEqual(phoneToo.get()));
    EXPECT_TRUE(phone->isEqual(phone.get()));
    EXPECT_FALSE(ann->isEqual(group.get()));
    EXPECT_FALSE(ann->isEqual(nullptr));
    EXPECT_EQ(phone->buddy(), nullptr);

    // Section rows: only type 2 is a custom group; clean-up drops the texts.
    for (int64_t type : {0, 1, 2, 3, 12, 500}) {
        // 500 is in the list because the core's own groups use it for custom ones. In a section
        // row it means nothing special; only 2 does.
        group->type = type;
        EXPECT_EQ(group->isCustomGroup(), type == 2) << type;
    }
    group->name = "Friends";
    group->groupID = group->xmppGroupID = "g7@groups";
    group->indexGroupID = "7";
    group->cleanUp();
    EXPECT_TRUE(group->name.empty() && group->groupID.empty() && group->xmppGroupID.empty() &&
                group->indexGroupID.empty());

    // An action row runs on its target while the target lives.
    auto target = ns::make<ns::Object>();
    // The item must not keep its target alive. The test holds the only lasting reference, so the
    // second perform() finds no target and runs stays at 1.
    auto item = ns::make<KLContactActionItem>();
    int runs = 0;
    item->setTarget(target);
    item->setAction([&](ns::Object* on, KLContactActionItem* sender) {
        EXPECT_EQ(on, target.get());
        EXPECT_EQ(sender, item.get());
        ++runs;
    });
    item->perform();
    target.reset();
    item->perform();
    EXPECT_EQ(runs, 1);
}

// Group equality goes by the group's id, while its members are the same buddy objects the user
// module hands out.
TEST_F(ContactListModelsTest, CoreGroupsKnowTheirMembersAndCompareById)
{
    SimMessenger& m = core().messenger();
    simcore::SimBuddyGroup& core7 = m.buddyGroup("7");
    core7.type = KLBuddyGroupAdapter::kCustomGroupType;
    // The empty second slot is dropped when the group is read: four entries give three buddies,
    // Ann at 0, myself at 1 and Zed at 2, so index 3 is already past the end and yields null.
    core7.members = {m.findContact("ann@x"), nullptr, &m.myself(), m.findContact("zed@x")};
    auto group = ns::make<KLBuddyGroupAdapter>();
    group->initWithBuddyGroup(&core7);
    ASSERT_EQ(group->getBuddyCount(), 3u);
    // The JID list runs parallel to the buddy list, so the two have to stay the same length.
    EXPECT_EQ(group->buddyJids.size(), group->m_buddies.size());
    EXPECT_EQ(group->getBuddyAt(0), users()->getBuddyByJId("ann@x"));
    EXPECT_EQ(group->getBuddyAt(3), nullptr);
    EXPECT_TRUE(group->isContainBuddy("zed@x"));
    EXPECT_FALSE(group->isContainBuddy(""));
    EXPECT_FALSE(group->isContainBuddy("bo@x"));
    // Three members less myself leaves two.
    EXPECT_EQ(group->getBuddyCountWithoutMyself(), 2u);
    for (const auto& buddy : group->getBuddiesWithoutMyself())
        EXPECT_NE(buddy->m_jID, SimMessenger::kDemoJid);

    // The reverse of the section rows: here 500 marks a custom group and 2 does not. Mixing up the
    // two numberings would misfile groups.
    for (int32_t type : {0, 2, 499, 500, 501}) {
        group->m_type = type;
        EXPECT_EQ(group->isCustomGroup(), type == 500) << type;
    }
    // Only the id is filled in, with no members or type, so a match can come from the id alone.
    // Two blank ids do not match each other.
    auto same = ns::make<KLBuddyGroupAdapter>();
    same->m_gID = "7";
    auto blank = ns::make<KLBuddyGroupAdapter>();
    auto blankToo = ns::make<KLBuddyGroupAdapter>();
    EXPECT_TRUE(group->isEqual(same.get()));
    EXPECT_FALSE(blank->isEqual(blankToo.get()));
    EXPECT_TRUE(blank->isEqual(blank.get()));
    EXPECT_FALSE(group->isEqual(ns::make<KLContactsGroupInfo>().get()));
}

// The line is the person's name, a colon and the text for the direction and status. In sent
// requests a person who is not yet a contact appears by address until the request is accepted.
TEST_F(ContactListModelsTest, TheRequestLineNamesWhoAndWhatByDirectionAndStatus)
{
    struct Case {
        const char* jid;
        int32_t type;
        int32_t status;
        std::string name;
        const char* key;
    };
    using R = KLSubscribeRequestAdapter;
    const Case cases[] = {
        {"ann@x", R::kReceived, R::kPending, "Ann Lee", "LN_I_AddYou_Contact_61727"},
        {"ann@x", R::kReceived, R::kAccepted, "Ann Lee", "LN_You_Accept_Request_61727"},
        {"ann@x", R::kReceived, R::kDeclined, "Ann Lee", "LN_You_Decline_Request_61727"},
        {"ann@x", R::kSent, R::kPending, "Ann Lee", "LN_You_Sent_Request_61727"},
        // Not yet a contact: the address before the colon until accepted.
        {"zed@x", R::kSent, R::kPending, "zed@corvane.example", "LN_You_Sent_Request_61727"},
        {"zed@x", R::kSent, R::kAccepted, "Zed", "LN_Invitation_Accept_61727"},
        {"zed@x", R::kSent, R::kDeclined, "zed@corvane.example", "LN_Invitation_Decline_61727"},
        {"zed@x", R::kReceived, 3, "Zed", nullptr},
        {"nobody@x", R::kReceived, R::kPending, "", "LN_I_AddYou_Contact_61727"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.jid) + " " + std::to_string(c.type) + "/" + std::to_string(c.status));
        auto request = ns::make<KLSubscribeRequestAdapter>();
        // The request finds its person by this JID. For nobody@x there is none, so the name is
        // empty.
        request->requestID = c.jid;
        request->requestType = c.type;
        request->requestStatus = c.status;
        const std::string line = c.key ? text(c.key) : std::string();
        // Without a name the colon goes too: nobody@x gives just the text. Without a text the
        // colon stays: Zed's received request with the unknown status 3 gives "Zed:".
        EXPECT_EQ(request->lastMessage(), c.name.empty() ? line : c.name + ":" + line);
        if (c.key) {
            EXPECT_FALSE(line.empty());
            EXPECT_NE(line, c.key);
        }
    }

    // The read flag is the messenger's, by index.
    simcore::SimSubscribeRequest& held = core().messenger().addSubscribeRequest("ann@x");
    core().messenger().setSubscribeRequestRead(held, true);
    // Index 0 is the request just added, the only one this test puts into the messenger.
    ns::Ref<KLSubscribeRequestAdapter> request =
        KXPTAppInterfaceAdapter::sharedMessengerAdapter()->getSubscribeRequestAt(0);
    ASSERT_NE(request, nullptr);
    EXPECT_TRUE(request->isRead());
    core().messenger().setSubscribeRequestRead(held, false);
    // The same adapter is asked again after the flag changed. A value copied when the adapter was
    // made would still say read.
    EXPECT_FALSE(request->isRead());
}

// Nine cases cover eight rows, since presence 0 and the unknown 12 both fall back to offline. The
// status matters under presence 2, where 2, 3 and 4 pick their own text and 0 gives the meeting
// one. The 9 beside Away and the 7 beside Available change nothing.
TEST_F(ContactListModelsTest, MyPresenceHasItsEightRowsAndNamesMeToScreenReaders)
{
    struct Case {
        int32_t presence, status;
        const char* key;
        const char* image;
    };
    const Case cases[] = {
        {1, 9, "Away", "NewUI_Chats_Presence_Away"},
        {2, 2, "LN_In_Calendar_Event_69117", "NewUI_Chats_Presence_DND"},
        {2, 3, "LN_In_Call_Label_64477", "NewUI_Presence_InCall"},
        {2, 4, "LN_Presenting_93139", "NewUI_Chats_Presence_InMeeting"},
        {2, 0, "LN_In_Kelo_Meeting_Label_19901", "NewUI_Chats_Presence_InMeeting"},
        {3, 7, "Available", "NewUI_Chats_Presence_Active"},
        {4, 0, "LN_Do_Not_Disturb_19901", "NewUI_Chats_Presence_DND"},
        {0, 0, "LN_Offline_19901", "NewUI_Chats_Presence_Offline"},
        {12, 0, "LN_Offline_19901", "NewUI_Chats_Presence_Offline"},
    };
    const std::string myName = KXPTAppInterfaceAdapter::sharedUserProfileInstance()->getUserName();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.presence) + "/" + std::to_string(c.status));
        const auto info = KLMyPresenceInfo::infoWithPresenceInfo({c.presence, c.status});
        EXPECT_EQ(info->statusDescription, text(c.key));
        EXPECT_EQ(KLMyPresenceInfo::imageNameFor(c.presence, c.status), std::string(c.image));
        ASSERT_NE(info->presenceImage, nullptr);
        EXPECT_EQ(info->presenceImage->name(), c.image);
        // The format takes my name, the status text and the "Basic" text, in that order.
        EXPECT_EQ(info->accessibilityString,
                  ns::str::formatv(text(KLMyPresenceInfo::kAccessibilityFormat), myName, info->statusDescription,
                                   text("Basic")));
        // Checks the start against a fixed name. The comparison above builds both sides from the
        // same profile, so an empty name would pass it unnoticed.
        EXPECT_EQ(info->accessibilityString.rfind("Corvane, ", 0), 0u) << info->accessibilityString;
    }
}

TEST_F(ContactListModelsTest, ProfilesCompareWithoutTheirMeetingNumber)
{
    // JID and name are the same in every profile made here, so a differing result can come only
    // from the meeting number or the address.
    auto profile = [](const char* pmn, const char* email) {
        auto p = ns::make<KLUserProfileInfo>();
        p->setPeerJid("ann@x");
        p->setName("Ann Lee");
        p->setEmail(email);
        p->setPmn(pmn);
        return p;
    };
    EXPECT_TRUE(profile("111", "a@c.example")->isCompareTo(profile("222", "a@c.example").get()));
    EXPECT_FALSE(profile("111", "a@c.example")->isCompareTo(profile("111", "b@c.example").get()));
    EXPECT_FALSE(profile("111", "a@c.example")->isCompareTo(nullptr));
    EXPECT_FALSE(profile("111", "a@c.example")->isCompareTo(ns::make<KLContactsGroupInfo>().get()));
}

TEST_F(ContactListModelsTest, CloudContactsAreCopiedByIdWithTheirNumbersInTypeOrder)
{
    KLSipContactMgr* manager = KLSipContactMgr::shareCloudContactMgr();
    // The numbers are given as type:number in the order 16, 2, 13 and must come back as 2, 13, 16.
    // Custom numbers carry a label instead of a type and keep the order given.
    fire("cloud-contact", {"set", "c1", "type=1", "first=Ann", "last=Lee", "user=annl", "email=ann@g.example",
                           "phones=16:555 0116;2:555 0102;13:555 0113", "custom=Boat:555 0199;-:555 0198"});
    fire("cloud-contact", {"set", "c2", "type=2"});

    EXPECT_EQ(manager->getCloudBuddyByID(""), nullptr);
    EXPECT_EQ(manager->getCloudBuddyByID("c9"), nullptr);
    ns::Ref<KLSipContactItem> ann = manager->getCloudBuddyByID("c1");
    ASSERT_NE(ann, nullptr);
    EXPECT_EQ(ann->contactType, KLSipContactItem::kGoogle);
    EXPECT_EQ(ann->firstName + " " + ann->lastName + " " + ann->userName + " " + ann->emailAddress,
              "Ann Lee annl ann@g.example");
    std::vector<std::string> phones;
    for (const ns::Value& phone : ann->phoneArray)
        phones.push_back(std::to_string(phone["PhoneType"].toInt64()) + ":" + phone["PhoneNumber"].toString());
    EXPECT_EQ(phones, (std::vector<std::string>{"2:555 0102", "13:555 0113", "16:555 0116"}));
    ASSERT_EQ(ann->customPhoneTypeArray.size(), 2u);
    EXPECT_EQ(ann->customPhoneTypeArray[0]["CustomPhoneType"].toString(), "Boat");
    // A label given as "-" comes back as empty text, and the entry keeps its place and its number.
    EXPECT_EQ(ann->customPhoneTypeArray[1]["CustomPhoneType"], ns::Value(std::string()));
    EXPECT_EQ(ann->customPhoneTypeArray[1]["PhoneNumber"].toString(), "555 0198");
    // Each look-up is a new copy.
    EXPECT_NE(manager->getCloudBuddyByID("c1"), ann);

    // Without numbers: one blank one; without texts: empty ones.
    ns::Ref<KLSipContactItem> bare = manager->getCloudBuddyByID("c2");
    ASSERT_NE(bare, nullptr);
    // A contact without numbers still has one entry, with an empty number, so code reading the
    // first entry finds one. The custom list has no such filler.
    ASSERT_EQ(bare->phoneArray.size(), 1u);
    EXPECT_EQ(bare->phoneArray[0]["PhoneNumber"], ns::Value(std::string()));
    EXPECT_TRUE(bare->customPhoneTypeArray.empty());
    EXPECT_TRUE(bare->firstName.empty() && bare->emailAddress.empty());

    // Without the phone package there are none.
    ASSERT_TRUE(core().setInterfacePresent(kContactsIntegrationClassName, false));
    EXPECT_EQ(manager->getCloudBuddyByID("c1"), nullptr);
    ASSERT_TRUE(core().setInterfacePresent(kContactsIntegrationClassName, true));
}

TEST_F(ContactListModelsTest, PhoneTypesHaveSeventeenLabels)
{
    // The position in this array is the phone type, so the order is part of what is tested: 2 is
    // the assistant's phone, 13 mobile and 16 home.
    const char* keys[] = {
        "LN_Sip_PAB_Unkonw_58882",     "LN_Sip_PAB_Google_Voice_58882",   "LN_Sip_PAB_AssistantPhone_58882",
        "LN_Sip_PAB_Callback_58882",   "LN_Sip_PAB_OtherFax_58882",       "LN_Sip_PAB_OtherTelephone_58882",
        "LN_Sip_PAB_RadioPhone_58882", "LN_Sip_PAB_Telex_58882",          "LN_Sip_PAB_TtyTddPhone_58882",
        "LN_Sip_PAB_Pager_58882",      "LN_Sip_PAB_Home_Fax_58882",       "LN_Sip_PAB_Work_Fax_58882",
        "LN_Sip_PAB_Other_58882",      "LN_Sip_PAB_Mobile_58882",         "LN_Sip_PAB_Work_58882",
        "LN_Sip_PAB_Main_58882",       "LN_Sip_PAB_Home_58882",
    };
    for (int64_t type = 0; type < 17; ++type) {
        SCOPED_TRACE(type);
        const std::string label = KLSipContactMgr::getPhoneTypeWithType(type);
        EXPECT_EQ(label, text(keys[type]));
        EXPECT_FALSE(label.empty());
        EXPECT_NE(label, keys[type]);
    }
    // One below the range, one above it and one far off give empty text, not the label of type 0.
    for (int64_t type : {int64_t{-1}, int64_t{17}, int64_t{500}})
        EXPECT_EQ(KLSipContactMgr::getPhoneTypeWithType(type), "") << type;
}

// Contacts travel from the service through the manager to the tab. A fetch only asks; the answer
// arrives through the run loop, and the manager then hands the whole list on.
TEST_F(ContactListModelsTest, AFetchHandsTheCloudContactsAndRegistrationsToTheContactsTab)
{
    KLContactsMgr* tab = KLPTUIMgr::UIMgr()->contactsMgr();
    ASSERT_NE(tab, nullptr);
    fire("cloud-contact", {"set", "c1", "type=1", "first=Ann"});
    fire("cloud-contact", {"set", "c2", "type=1", "first=Bo"});
    KLSipContactMgr* manager = KLSipContactMgr::shareCloudContactMgr();
    manager->retrieveAllContacts(KLSipContactMgr::kSourceGoogle);
    const auto asked = core().recorder().callsTo(simcore::SimContactsIntegration::kInterface, 0, 1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(ns::Value(asked[0].arguments), ns::Value(ns::Array{int64_t{1}}));
    // Nothing has arrived yet, because the run loop has not run since the request. Code that calls
    // for a fetch cannot read the list on its next line.
    EXPECT_TRUE(tab->cloudContacts().empty());
    ns::RunLoop::main().runFor(0.1);
    ASSERT_EQ(tab->cloudContacts().size(), 2u);
    EXPECT_EQ(tab->cloudContacts()[1]->firstName, "Bo");
    EXPECT_EQ(manager->getCurrentCloudContats().size(), 2u);

    // A later change the service reports replaces the list.
    fire("cloud-contact", {"remove", "c1"});
    fire("cloud-contact", {"retrieved", "1"});
    // The event delivers at once, without running the loop. The list is replaced, not merged: c1
    // is gone and c2 has moved to index 0.
    ASSERT_EQ(tab->cloudContacts().size(), 1u);
    EXPECT_EQ(tab->cloudContacts()[0]->sipContactID, "c2");

    // Replacing the manager withdraws its sink from the service.
    KLSipContactMgr::setShareCloudContactMgr(nullptr);
    EXPECT_EQ(core().contactsIntegration().sink(), nullptr);
    std::string error;
    // Calls the core directly because refusal is the expected outcome here, and the fixture's
    // fire() would count it as a failure.
    EXPECT_FALSE(core().fireEvent("cloud-contact", {"retrieved"}, error));

    // The phone line's registration reaches the tab.
    ns::Ref<KLCallMgr> calls = ns::make<KLCallMgr>();
    // A call manager made on the spot reports to the same tab, and the latest report wins: 1 with
    // 200 sets the registered state, 0 with 403 clears it.
    calls->onRegister(1, 200);
    EXPECT_TRUE(tab->sipRegistered());
    calls->onRegister(0, 403);
    EXPECT_FALSE(tab->sipRegistered());
}

TEST_F(ContactListModelsTest, TheInformationValueFieldActsAsAButton)
{
    auto window = ns::make<ns::Window>(ns::Rect(0, 0, 300, 200), ns::WindowStyleMask::Titled);
    auto field = ns::make<KLSipMultiLineTextField>(ns::Rect(10, 10, 200, 20));
    window->contentView()->addSubview(field);
    field->setStringValue("ann@corvane.example");
    int actions = 0;
    field->setActionHandler([&](ns::Object* sender) {
        EXPECT_EQ(sender, field.get());
        ++actions;
    });
    // Hands the event straight to the field's own handlers, without the window's dispatch. The
    // point 20, 20 lies inside the field, which spans 10 to 210 across and 10 to 30 up.
    auto mouse = [&](ns::EventType type) {
        ns::Ref<ns::Event> event = ns::Event::mouseEvent(type, ns::Point(20, 20), window.get());
        if (type == ns::EventType::LeftMouseDown)
            field->mouseDown(*event);
        else if (type == ns::EventType::LeftMouseDragged)
            field->mouseDragged(*event);
        else
            field->mouseUp(*event);
    };
    mouse(ns::EventType::LeftMouseDown);
    mouse(ns::EventType::LeftMouseUp);
    EXPECT_EQ(actions, 1);
    mouse(ns::EventType::LeftMouseDown);
    // Moving between press and release cancels the click, so the count stays at 1.
    mouse(ns::EventType::LeftMouseDragged);
    mouse(ns::EventType::LeftMouseUp);
    EXPECT_EQ(actions, 1);

    auto space = [&] {
        // Key code 49 with a blank as its character is the space bar.
        ns::Ref<ns::Event> key = ns::Event::keyEvent(ns::EventType::KeyDown, 49, " ", window.get());
        field->keyDown(*key);
    };
    struct Case {
        int64_t tag;
        bool toolTip;
        bool spaceActs;
        bool hand;
    };
    // Of these cases only tag 3 ignores the space bar, and only tag 0, with its tool tip, gets the
    // hand cursor.
    for (const Case& c : {Case{0, true, true, true}, Case{1, true, true, false}, Case{3, true, false, false},
                          Case{2, false, true, false}}) {
        SCOPED_TRACE(c.tag);
        field->setTag(c.tag);
        field->setToolTip(c.toolTip ? "Call" : "");
        // The count keeps growing through the cases, so each one looks at the difference its own
        // key press makes.
        const int before = actions;
        space();
        EXPECT_EQ(actions - before, c.spaceActs ? 1 : 0);
        // Old cursor areas are cleared first. Otherwise the one tag 0 leaves behind would still be
        // there for tag 1, which must have none.
        field->discardCursorRects();
        field->resetCursorRects();
        EXPECT_EQ(!field->cursorRects().empty(), c.hand);
        EXPECT_EQ(field->accessibilityRole(), ns::AccessibilityRole::Button);
    }
    field->setTag(KLSipMultiLineTextField::kTagEmail);
    // The spoken label joins what the value is, the value itself and the word for a link, so the
    // tag changes what is read out.
    EXPECT_EQ(field->accessibilityLabel(), text("Email") + ", ann@corvane.example, " + text(KLSipMultiLineTextField::kLinkKey));

    // Keyboard access is one switch for all controls. The field joins the key loop only while it
    // is on, so the test makes sure it starts off and turns it off again at the end, where later
    // tests expect it.
    ASSERT_FALSE(ns::Control::isFullKeyboardAccessEnabled());
    EXPECT_FALSE(field->canBecomeKeyView());
    ns::Control::setFullKeyboardAccessEnabled(true);
    EXPECT_TRUE(field->canBecomeKeyView());
    ns::Control::setFullKeyboardAccessEnabled(false);
}

} // namespace
} // namespace ptuitest
