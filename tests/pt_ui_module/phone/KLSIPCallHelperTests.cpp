// The cloud-phone helper's answers about calling a contact from the
// contacts and chats (registered line, the contact's numbers, the user's
// company, the calls going on), the meeting's end reaching the Phone tab,
// and meeting calls written into the call history.
#include "pt_ui_module/main_window/MainWindowFixture.h"

#include "adapters/KXPTAppInterfaceAdapter.h"
#include "adapters/KLMessengerAdapter.h"
#include "contacts/KLBuddyAdapter.h"
#include "frame/KXLoader.h"
#include "phone/KLCallHistoryHelper.h"
#include "phone/KLCallMgr.h"
#include "phone/KLSIPCallHelper.h"

#include "simcore/SimMessenger.h"

namespace ptuitest {
namespace {

// Signs in before each test, because the helper under test is the shared one reached through
// KXLoader. The messenger is cleaned up before the base fixture takes down the rest.
class KLSIPCallHelperTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_NE(signIn(), nullptr);
        ASSERT_NE(sip(), nullptr);
    }
    void TearDown() override
    {
        KXPTAppInterfaceAdapter::sharedMessengerAdapter()->cleanup();
        MainWindowTest::TearDown();
    }
    static KLSIPCallHelper* sip() { return KXLoader::sharedInstance()->sipCallHelper(); }
};

TEST_F(KLSIPCallHelperTest, TheCallButtonShowsForContactsTheLineCanReach)
{
    simcore::SimMessenger& m = core().messenger();
    // The signed-in user needs a company number before the table runs, since the extension rows
    // compare the contact's company with it.
    m.change(m.myself(), [](simcore::SimBuddy& me) {
        me.hasCloudPhone = true;
        me.companyNumber = "+1 555 0000";
    });
    auto buddy = [](std::string sip, std::vector<std::string> direct, std::string extension, std::string company) {
        auto b = ns::make<KLBuddyAdapter>();
        b->m_jID = "ann@x";
        b->sipPhoneNumber = std::move(sip);
        b->directNumbers = std::move(direct);
        b->extension = std::move(extension);
        b->companyNumber = std::move(company);
        return b;
    };
    struct Case {
        const char* name;
        bool registered, cloudExchange;
        ns::Ref<KLBuddyAdapter> buddy;
        bool hidden;
    };
    // With the cloud exchange off only the contact's own phone number counts, so a direct number
    // alone leaves the button hidden. With it on, a direct number is enough, and an extension is
    // enough only when both companies match: "12" at "+1 555 0000" shows the button, "12" at "+1
    // 555 9999" hides it.
    const Case cases[] = {
        {"no contact", true, false, nullptr, true},
        {"line not registered", false, false, buddy("1001", {}, "", ""), true},
        {"phone number", true, false, buddy("1001", {}, "", ""), false},
        {"no phone number", true, false, buddy("", {"+1 555 0101"}, "", ""), true},
        {"direct number", true, true, buddy("", {"+1 555 0101"}, "", ""), false},
        {"extension in my company", true, true, buddy("", {}, "12", "+1 555 0000"), false},
        {"extension elsewhere", true, true, buddy("", {}, "12", "+1 555 9999"), true},
        {"my company, no extension", true, true, buddy("", {}, "", "+1 555 0000"), true},
    };
    for (const Case& c : cases) {
        // Both switches are set for every row, so that no row depends on what the one before it
        // left in the shared helper.
        sip()->setSIPRegistered(c.registered);
        sip()->setCloudPBXEnable(c.cloudExchange);
        EXPECT_EQ(sip()->isHideCallButtonInIM(c.buddy.get()), c.hidden) << c.name;
    }

    // Without a company number of my own, no extension is mine to dial.
    m.change(m.myself(), [](simcore::SimBuddy& me) { me.companyNumber = ""; });
    // Both company numbers are empty here, and two empty values must not pass for the same
    // company. The line is still registered and the exchange still on from the last row, so only
    // the company can hide the button.
    EXPECT_TRUE(sip()->isHideCallButtonInIM(buddy("", {}, "12", "").get()));
}

TEST_F(KLSIPCallHelperTest, TheCallButtonWorksUnlessTheContactIsOnTheLine)
{
    auto ann = ns::make<KLBuddyAdapter>();
    ann->m_jID = "ann@x";
    // Two separate reasons for a disabled button: no contact at all, and a contact while the line
    // is not yet registered.
    EXPECT_FALSE(sip()->isCallButtonEnable(nullptr));
    EXPECT_FALSE(sip()->isCallButtonEnable(ann.get()));
    sip()->setSIPRegistered(true);
    EXPECT_TRUE(sip()->isCallButtonEnable(ann.get()));

    sip()->setInSIPCall(true);
    sip()->setActiveCallJid("ann@x");
    EXPECT_FALSE(sip()->isCallButtonEnable(ann.get()));
    sip()->setActiveCallJid("bo@x");
    EXPECT_TRUE(sip()->isCallButtonEnable(ann.get()));
    // Hanging up ends the call with the contact.
    sip()->setActiveCallJid("ann@x");
    // The active call's contact was set to Ann again just before, so the button comes back only
    // because hanging up ended the call.
    sip()->hangUpAllCalls();
    EXPECT_TRUE(sip()->isCallButtonEnable(ann.get()));
}

TEST_F(KLSIPCallHelperTest, TheMeetingsEndReachesThePhoneTab)
{
    KLCallMgr* phoneTab = sip()->callUIMgr();
    // The shared helper's counter may already have moved, so the test compares with its value
    // before the call.
    const size_t before = phoneTab->confLeaveCount();
    sip()->confRealLeave();
    EXPECT_EQ(phoneTab->confLeaveCount(), before + 1);
    // Without the Phone tab there is nobody to tell.
    auto alone = ns::make<KLSIPCallHelper>();
    alone->confRealLeave();
    // A helper made on its own still answers a manager object; the proof that nothing was told is
    // its counter staying at zero.
    EXPECT_EQ(alone->callUIMgr()->confLeaveCount(), 0u);
}

TEST_F(KLSIPCallHelperTest, MeetingCallsAreWrittenIntoTheHistory)
{
    KLCallHistoryHelper* history = KXLoader::sharedInstance()->callHistoryHelper();
    ASSERT_NE(history, nullptr);
    const ns::Date when = ns::Date::dateWithTimeIntervalSince1970(1'700'000'000);
    // The peer and the meeting number are both required. A refused entry leaves nothing behind:
    // after two refusals and one success the list holds one call, although all three used the same
    // call id.
    EXPECT_FALSE(history->addMeetingCallHistory("", "123456789", true, 55, false, "call-1", when));
    EXPECT_FALSE(history->addMeetingCallHistory("ann@x", "", true, 55, false, "call-1", when));
    EXPECT_TRUE(history->addMeetingCallHistory("ann@x", "123456789", true, 55, true, "call-1", when));
    ASSERT_EQ(history->meetingCalls().size(), 1u);
    const KLCallHistoryHelper::MeetingCall& call = history->meetingCalls()[0];
    EXPECT_EQ(call.peer, "ann@x");
    EXPECT_EQ(call.meetingId, "123456789");
    EXPECT_TRUE(call.isIncoming);
    EXPECT_EQ(call.status, 55);
    EXPECT_TRUE(call.isOnlyAudio);
    EXPECT_EQ(call.callId, "call-1");
    EXPECT_EQ(call.dateTime.timeIntervalSince1970(), 1'700'000'000.0);
}

} // namespace
} // namespace ptuitest
