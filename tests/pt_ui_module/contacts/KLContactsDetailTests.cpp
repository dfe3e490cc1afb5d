// The contact detail pane in a window of its own, the module signed in
// against the simulated core: who is shown and when, the presence line,
// the star, which action buttons each kind of person gets and what they
// do, the information rows (their order, labels, heights and what a click
// on a value does), and the layout's width rule.
#include "pt_ui_module/main_window/MainWindowFixture.h"

#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLContactInfoTablviewCellView.h"
#include "contacts/KLContactsDetailViewController.h"
#include "contacts/KLIMPresenceView.h"
#include "contacts/KLUserModule.h"
#include "contacts/KLUserProfileInfo.h"
#include "frame/KLPTUIApi.h"
#include "frame/KXLoader.h"
#include "frame/KXPTSinkEventHandler.h"
#include "home/KLRoomCalloutDevice.h"
#include "home/KLStartMeetingHelper.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "phone/KLSIPCallHelper.h"
#include "phone/KLSipContactItem.h"
#include "phone/KLSipContactMgr.h"
#include "phone/KLSipMultiLineTextField.h"
#include "utility/KLMailAddressGuard.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KLStackView.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Color.h"
#include "ns/Image.h"
#include "ns/LayoutConstraint.h"
#include "ns/NotificationCenter.h"
#include "ns/RecordingWorkspaceBackend.h"
#include "ns/ScrollView.h"
#include "ns/TextField.h"
#include "ns/TrackingArea.h"
#include "ns/Workspace.h"
#include "simcore/SimCVPTAppAPI.h"
#include "simcore/SimContactsIntegration.h"
#include "simcore/SimMessenger.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

// Texts are looked up by key through the bundle helper, so a check compares the pane with whatever
// string the key yields and no wording is fixed in the tests.
std::string detailTestText(const char* key) { return KXBundleHelper::localizedString(key); }

// A test prepares a person in the simulated core, hands the id to setUserId, delivers a profile
// where rows need one, and then reads the pane through rows(), buttons() and cellWithLabel(). The
// phone switches belong to a shared helper, so they are saved before and restored after each test.
// Numbers carried by the dial-in notification end up in dialled, in the order they were posted.
class ContactDetailTest : public MainWindowTest {
protected:
    // The order counts: sign-in comes before the call helper is fetched, the switches are saved
    // before a test can change them, and the view is loaded and sized before it joins the window.
    // A fatal check leaves the remaining members null, but TearDown still runs, which is why it
    // tests the pointers.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_NE(signIn(), nullptr);
        sip_ = KXLoader::sharedInstance()->sipCallHelper();
        ASSERT_NE(sip_, nullptr);
        // Kept in the order feature, cloud PBX, registered; TearDown restores them by the indexes
        // 0, 1 and 2.
        saved_ = {sip_->isSIPFeatureEnabled(), sip_->isCloudPBXEnable(), sip_->isSIPRegistered()};
        window_ = ns::make<KLInvisiblePlainWindow>(ns::Rect(0, 0, 400, 600));
        window_->makeKeyAndOrderFront();
        pane_ = ns::make<KLContactsDetailViewController>();
        pane_->viewDidLoad();
        pane_->view()->setFrame({0, 0, 400, 600});
        window_->contentView()->addSubview(pane_->viewRef());
        // The block captures this, so its token is kept in dials_ and released in TearDown while
        // the fixture is still alive.
        dials_ = ns::NotificationCenter::defaultCenter().addObserverForName(
            kNoti_PT_Dial_In_Meeting, nullptr, [this](const ns::Notification& note) {
                // A notification without the number key adds nothing, so an entry in dialled
                // stands for a number that was really posted.
                const auto number = note.userInfo().find(KXPTSinkEventHandler::kWParamKey);
                if (number != note.userInfo().end())
                    dialled.push_back(number->second.toString());
            });
    }
    // Shared switches are put back first, then the observer goes, then the pane, then its window.
    // The base class comes last because it ends what its own SetUp began.
    void TearDown() override
    {
        // Null when SetUp stopped early. In that case saved_ holds only its initial false values,
        // which must not be written over the real switches.
        if (sip_) {
            sip_->setSIPFeatureEnabled(saved_[0]);
            sip_->setCloudPBXEnable(saved_[1]);
            sip_->setSIPRegistered(saved_[2]);
        }
        // The account switches outlive a test; this default set replaces whatever the button cases
        // installed.
        KLNewCommonAPI::setAccountSwitches({});
        dials_.reset();
        // cleanUp needs a live pane, so it runs before the reference is dropped and before the
        // window closes.
        if (pane_)
            pane_->cleanUp();
        pane_ = nullptr;
        if (window_)
            window_->close();
        window_ = nullptr;
        MainWindowTest::TearDown();
    }

    // A contact known to the core, with a name, an address and a status.
    std::string contact(const std::string& jid, const std::function<void(simcore::SimBuddy&)>& fill = {})
    {
        // This is a reference to the core's own record, so what is written here is what the module
        // later reads. Asking again for the same jid overwrites these defaults in place.
        simcore::SimBuddy& b = core().messenger().contact(jid);
        b.screenName = "Ann Lee";
        b.email = "ann@corvane.example";
        b.statusText = "At lunch";
        // Type 3 is one of the two that the presence table below expects to read as Available.
        b.presence = 3;
        // Runs after the defaults, so a case changes only what it is about, such as clearing the
        // address or setting robot.
        if (fill)
            fill(b);
        // Checks that the user module can find the record, so a later failure in the pane is not
        // caused by a missing contact.
        EXPECT_NE(KLUserModule::shareInstance()->getBuddyByJId(jid), nullptr) << jid;
        return jid;
    }
    // Changes the helper's state only and tells the pane nothing. Call it before setUserId, or
    // follow it with a notice, as the phone contact test does with noticeSipRegisterResult.
    void phone(bool feature, bool pbx, bool registered)
    {
        sip_->setSIPFeatureEnabled(feature);
        sip_->setCloudPBXEnable(pbx);
        sip_->setSIPRegistered(registered);
    }
    // The profile answer of the core.
    void profileArrives(const std::string& jid, const std::string& phone, const std::string& country,
                        const std::string& email = "")
    {
        auto profile = ns::make<KLUserProfileInfo>();
        // The jid inside the profile says whose answer it is; the pane drops one for another
        // person, as the bare@x step in the rows test shows.
        profile->setPeerJid(jid);
        profile->setPhone(phone);
        // The country code is joined to the number only where needed: "5550100" with "1" shows as
        // "+1 5550100", "+44 20 7946 0000" with "44" stays as it is, and "1234" with an empty code
        // stays "1234".
        profile->setCountryCode(country);
        profile->setEmail(email);
        KLUserModule::shareInstance()->didFetchProfile(0, profile);
        // Queued work is drained here, so callers can read the rows straight away.
        runUntilIdle();
    }
    // The rows as "label=value" lines, with "!" after a value a click acts on.
    std::string rows()
    {
        std::string out;
        // Pending layout is settled before the cells are asked for.
        window_->layoutIfNeeded();
        for (long row = 0; row < static_cast<long>(pane_->infosArray().size()); ++row) {
            KLContactInfoTablviewCellView* cell = pane_->infoCellAtRow(row, true);
            const auto& info = pane_->infosArray()[static_cast<size_t>(row)];
            // The bar goes between rows only, so an empty list gives "". Further direct numbers
            // have a blank label and read as "| =+1 555 0102!".
            out += (out.empty() ? "" : "|") + info.label + "=" + info.value;
            // The mark comes from the cell and not from the row's data, so it tests what a click
            // would really do. A row without a cell is still listed, just unmarked.
            if (cell && cell->hoverView()->hasAction())
                out += "!";
        }
        return out;
    }
    // The shown action buttons, as "chat meet call".
    std::string buttons() const
    {
        // "-" means the whole container is hidden, while "" means it is shown with no visible
        // button in it. My own record without notes gives the first and a terminated account the
        // second.
        if (pane_->buttonsContainarView()->isHidden())
            return "-";
        std::string out;
        const std::pair<const char*, ns::Button*> all[] = {
            {"chat", pane_->chatButton()}, {"meet", pane_->meetButton()}, {"call", pane_->callButton()}};
        for (const auto& [name, button] : all) {
            // A button that is shown but disabled gets "(off)", which keeps "chat(off) meet" apart
            // from "meet", where chat is hidden.
            if (!button->isHidden())
                out += std::string(out.empty() ? "" : " ") + name + (button->isEnabled() ? "" : "(off)");
        }
        return out;
    }
    // Gives the first row with this label, or null. Second and later direct numbers carry a blank
    // label and cannot be reached by the label of the first. Tests may relabel the returned cell,
    // which leaves infosArray as it was.
    KLContactInfoTablviewCellView* cellWithLabel(const std::string& label)
    {
        for (long row = 0; row < static_cast<long>(pane_->infosArray().size()); ++row) {
            if (pane_->infosArray()[static_cast<size_t>(row)].label == label)
                return pane_->infoCellAtRow(row, true);
        }
        return nullptr;
    }

    // Borrowed from the shared loader and not owned; it stays null until SetUp has signed in.
    KLSIPCallHelper* sip_ = nullptr;
    std::array<bool, 3> saved_{};
    ns::Ref<KLInvisiblePlainWindow> window_;
    ns::Ref<KLContactsDetailViewController> pane_;
    ns::Ref<ns::Object> dials_;
    std::vector<std::string> dialled;
};

// The recorder is cleared before a step, so the counted calls belong to that step alone. A bot
// without a status text covers the badge, the hidden status line and the missing meet button in
// one go.
TEST_F(ContactDetailTest, ShowingAUserSubscribesToPresenceAndKeepsThePreviousOneForAnUnknownId)
{
    const std::string ann = contact("ann@x", [](simcore::SimBuddy& b) { b.robot = true; b.statusText.clear(); });
    // Creating the contact may itself reach the core, so the record is emptied before the empty id
    // is tried.
    core().recorder().clear();
    pane_->setUserId("");
    EXPECT_EQ(pane_->userId(), "");
    EXPECT_TRUE(core().recorder().calls().empty()) << "an empty id is ignored";

    pane_->setUserId(ann);
    ASSERT_NE(pane_->buddyAdapter(), nullptr);
    // This slot receives the presence subscription: a list of ids followed by 1. Showing one
    // person must ask exactly once.
    const auto subscriptions = core().recorder().callsTo(simcore::SimMessenger::kInterface, 0, 19);
    ASSERT_EQ(subscriptions.size(), 1u);
    EXPECT_EQ(subscriptions[0].arguments, (ns::Array{ns::Value(ns::Array{ns::Value("ann@x")}), ns::Value(1)}));
    EXPECT_EQ(pane_->nameTextField()->stringValue(), "Ann Lee");
    EXPECT_FALSE(pane_->markTextField()->isHidden()) << "a bot's badge";
    EXPECT_EQ(pane_->markTextField()->stringValue(), "APP");
    EXPECT_TRUE(pane_->signTextField()->isHidden()) << "no status";
    EXPECT_EQ(buttons(), "chat") << "a bot has no meet";
    // The star starts 16 past the badge's width, so a badge 30 wide would put the constant at 46.
    EXPECT_DOUBLE_EQ(pane_->favLeadingConstraint()->constant(), pane_->markTextField()->frame().size.width + 16);

    // Neither a buddy nor a phone contact: both cleared, the presence still
    // asked for, the screen left as it was.
    core().recorder().clear();
    pane_->setUserId("nobody@x");
    EXPECT_EQ(pane_->buddyAdapter(), nullptr);
    EXPECT_EQ(pane_->cloudContact(), nullptr);
    EXPECT_EQ(core().recorder().callsTo(simcore::SimMessenger::kInterface, 0, 19).size(), 1u);
    EXPECT_EQ(pane_->nameTextField()->stringValue(), "Ann Lee");
}

// The table writes the type on the adapter and redraws by hand. Blocking then goes through the
// module's listeners, and deactivation through showing the person again.
TEST_F(ContactDetailTest, PresenceTextAndColourFollowTheTypeBlockingAndDeactivation)
{
    struct Case {
        uint64_t presence;
        const char* key;
        uint32_t colour;
    };
    // Types 3 and 4 share one text, and the busy types 6, 7, 8, 9 and 12 share the red. Types
    // without a text of their own here, 0, 2, 10, 11 and 13, fall back to offline.
    const Case cases[] = {
        {3, "Available", 0x747487}, {4, "Available", 0x747487}, {5, "Away", 0xB2B4B6},
        {6, "LN_Do_Not_Disturb_19901", 0xE02828}, {7, "LN_In_Calendar_Event_69117", 0xE02828},
        {8, "LN_In_Kelo_Meeting_Label_19901", 0xE02828}, {9, "LN_In_Call_Label_64477", 0xE02828},
        {12, "LN_Presenting_93139", 0xE02828}, {0, "LN_Offline_19901", 0xB2B4B6},
        {2, "LN_Offline_19901", 0xB2B4B6}, {10, "LN_Offline_19901", 0xB2B4B6},
        {11, "LN_Offline_19901", 0xB2B4B6}, {13, "LN_Offline_19901", 0xB2B4B6},
    };
    const std::string ann = contact("ann@x");
    pane_->setUserId(ann);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.presence);
        // Writing the field does not redraw anything; the line changes with the updateOnlineState
        // call that follows.
        pane_->buddyAdapter()->presenceType = c.presence;
        pane_->updateOnlineState();
        EXPECT_EQ(pane_->onlineTextField()->stringValue(), detailTestText(c.key));
        EXPECT_EQ(pane_->onlineTextField()->textColor()->hexString(), ns::Color::fromHex(c.colour)->hexString());
        EXPECT_FALSE(pane_->onlineStatuView()->isHidden());
    }

    // Blocking, told by the block listener, turns it red and takes meet
    // away; unblocking brings both back.
    core().messenger().blocked = {"ann@x"};
    // The core's blocked list is already set at this point, so anything the pane asks the core on
    // being told agrees with the news.
    KLUserModule::shareInstance()->didBlockUsers({"ann@x"});
    runUntilIdle();
    EXPECT_EQ(pane_->onlineTextField()->stringValue(), detailTestText("Blocked"));
    EXPECT_EQ(pane_->onlineTextField()->textColor()->hexString(), ns::Color::fromHex(0xE02828)->hexString());
    EXPECT_EQ(buttons(), "chat");
    // Same order on the way back: the list first, then the listener.
    core().messenger().blocked.clear();
    KLUserModule::shareInstance()->didUnBlockUsers({"ann@x"});
    runUntilIdle();
    // Only the absence of the blocked text is checked, since what replaces it depends on the
    // presence that applies by then.
    EXPECT_NE(pane_->onlineTextField()->stringValue(), detailTestText("Blocked"));
    EXPECT_EQ(buttons(), "chat meet");

    // Deactivated: grey, with the account's text.
    core().messenger().contact("ann@x").accountStatus = 1;
    // No listener is told about the account status, so the same id is shown again to make the pane
    // read the record anew.
    pane_->setUserId(ann);
    EXPECT_EQ(pane_->onlineTextField()->textColor()->hexString(), ns::Color::fromHex(0x747487)->hexString());
    EXPECT_EQ(pane_->onlineTextField()->stringValue(), pane_->buddyAdapter()->buddyDeactivatedStatusString());
    EXPECT_EQ(buttons(), "chat");
}

// In each pass the shared switches are reset, the person is made, the case's own twist is applied,
// and only then is the person shown, because the pane reads all of this in setUserId.
TEST_F(ContactDetailTest, EachKindOfPersonGetsItsOwnButtonsAndTheStarOnlyForOthers)
{
    const std::string me = core().messenger().myself().jid;
    struct Case {
        const char* name;
        // A function and not a ready jid, so the record is written inside the loop; ann@x is used
        // by three cases and gets its defaults back each time.
        std::function<std::string()> who;
        // Applied after the person exists and before the pane shows them. May be empty, hence the
        // test in the loop.
        std::function<void()> meanwhile;
        std::string buttons;
        bool star;
    };
    const Case cases[] = {
        {"a contact", [&] { return contact("ann@x"); }, {}, "chat meet", true},
        {"my own record with notes", [&] { return me; }, {}, "chat", false},
        {"my own record without notes", [&] { return me; },
         [&] { core().setAnswer(simcore::SimMessenger::kInterface, 0, 216, ns::Value(2)); }, "-", false},
        {"a room device", [&] { return contact("room@x", [](simcore::SimBuddy& b) { b.roomDevice = true; }); }, {},
         "meet", false},
        {"a meeting room", [&] { return contact("kr@x", [](simcore::SimBuddy& b) { b.keloRoom = true; }); }, {},
         "meet", true},
        {"a terminated account", [&] { return contact("end@x", [](simcore::SimBuddy& b) { b.accountStatus = 2; }); },
         {}, "", false},
        {"chat off for the account only", [&] { return contact("ann@x"); },
         [] { KLNewCommonAPI::setAccountSwitches({true, true, false, false}); }, "chat(off) meet", true},
        {"chat off by policy and account", [&] { return contact("ann@x"); },
         [] { KLNewCommonAPI::setAccountSwitches({true, true, true, false}); }, "meet", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this reset and the one for slot 216, the chat switches or the answer 2 of one
        // case would carry over into the next.
        KLNewCommonAPI::setAccountSwitches({});
        core().setAnswer(simcore::SimMessenger::kInterface, 0, 216, ns::Value(0));
        const std::string who = c.who();
        if (c.meanwhile)
            c.meanwhile();
        pane_->setUserId(who);
        // The call button follows the phone service's rule, read apart.
        EXPECT_EQ(!pane_->callButton()->isHidden(),
                  !pane_->buttonsContainarView()->isHidden() && who != me && !pane_->buddyAdapter()->isRoomDevice &&
                      KLNewCommonAPI::isShowPhoneButton(who));
        // Whether call shows depends on the phone service, which these cases do not set. Once
        // checked against its own rule it is hidden by hand, so the expected strings name only
        // chat and meet.
        pane_->callButton()->setHidden(true);
        EXPECT_EQ(buttons(), c.buttons);
        EXPECT_EQ(!pane_->favButton()->isHidden(), c.star);
    }
    if (!pane_->chatButton()->isHidden()) {
        EXPECT_EQ(pane_->chatButton()->toolTip(), detailTestText("Chat"));
    }

    // A room device stays without presence and star after later refreshes.
    pane_->setUserId(contact("room@x", [](simcore::SimBuddy& b) { b.roomDevice = true; }));
    // Three ways to a redraw are tried on the room device: a buddy update, a direct refresh and
    // the starred-sessions notification. None may bring back the star or the presence line.
    KLUserModule::shareInstance()->didBuddiesUpdate({"room@x"});
    pane_->showContactsInfo();
    ns::NotificationCenter::defaultCenter().postNotificationName(
        KLNewCommonAPIKeys::kIM_ChatsStarredSessions, nullptr, ns::Dict{{"sessionID", ns::Value("room@x")}});
    EXPECT_TRUE(pane_->favButton()->isHidden());
    EXPECT_TRUE(pane_->onlineStatuView()->isHidden());
    EXPECT_TRUE(pane_->onlineTextField()->isHidden());
    EXPECT_EQ(pane_->meetButton()->image()->name(), "NewUI_contacts_video");
}

// Image and tip point opposite ways: an unstarred person shows the Unstar image with the tip for
// starring, and a starred one shows the Star image with the tip for unstarring.
TEST_F(ContactDetailTest, TheStarIsRedrawnWhenItsNotificationComesBackAndMeetFollowsTheMeeting)
{
    pane_->setUserId(contact("ann@x"));
    ASSERT_FALSE(pane_->favButton()->isHidden());
    EXPECT_EQ(pane_->favButton()->image()->name(), "NewUI_Chats_Session_Unstar_Normal");
    EXPECT_EQ(pane_->favButton()->toolTip(), detailTestText("LN_Starred_StarContact_NewIM"));
    core().recorder().clear();
    pane_->favButton()->performClick(nullptr);
    // The click sends the request; the image changes when the notification comes back, so the
    // queue has to run before it is read.
    runUntilIdle();
    const auto stars = core().recorder().callsTo(simcore::SimMessenger::kInterface, 0, 164);
    ASSERT_EQ(stars.size(), 1u);
    // The request carries the jid and the wanted state, here true for starring.
    EXPECT_EQ(stars[0].arguments, (ns::Array{ns::Value("ann@x"), ns::Value(true)}));
    EXPECT_EQ(pane_->favButton()->image()->name(), "NewUI_Chats_Session_Star_Normal");
    EXPECT_EQ(pane_->favButton()->toolTip(), detailTestText("LN_Starred_UnStarContact_NewIM"));

    // Meet: the video default picks the images and tip; in a meeting the tip
    // invites and a click invites too, once the meeting listener hears it.
    KLStartMeetingHelper::setDefaultMeetStartWithVideo(false);
    // Nothing is refreshed by hand between changing the default and this check, so the pane must
    // follow the setting on its own.
    EXPECT_EQ(pane_->meetButton()->image()->name(), "NewUI_contacts_without_video");
    EXPECT_EQ(pane_->meetButton()->toolTip(), detailTestText("LN_GroupNoVideoCallBtn_ToolTip_NewIM"));
    KLStartMeetingHelper::setDefaultMeetStartWithVideo(true);
    EXPECT_EQ(pane_->meetButton()->image()->name(), "NewUI_contacts_video");
    EXPECT_EQ(pane_->meetButton()->hoverImage()->name(), "NewUI_contacts_video_highlight");
    EXPECT_EQ(pane_->meetButton()->toolTip(), detailTestText("LN_GroupVideoCallBtn_ToolTip_NewIM"));
    core().setAnswer(simcore::SimCVPTAppAPI::kInterface, 3, 0, ns::Value(2));
    // Changing the core's answer tells nobody, so the button is refreshed explicitly. Answer 2
    // gives the invite tip, and 0 brings the start tip back.
    pane_->updateMeetingButton();
    EXPECT_EQ(pane_->meetButton()->toolTip(), detailTestText("Invite to Meeting"));
    EXPECT_EQ(pane_->meetButton()->accessibilityValue().toString(), detailTestText("Invite to Meeting"));
    core().setAnswer(simcore::SimCVPTAppAPI::kInterface, 3, 0, ns::Value(0));
    pane_->updateMeetingButton();
    EXPECT_EQ(pane_->meetButton()->toolTip(), detailTestText("LN_GroupVideoCallBtn_ToolTip_NewIM"));
}

// Each case writes the record, sets the phone switches, shows the person and then delivers a
// profile. The expected string fixes the order of the rows as well as their text: phone,
// extension, direct or internal numbers, then the address.
TEST_F(ContactDetailTest, TheRowsOfABuddyFollowItsProfileCompanyAndThePhoneService)
{
    // The extension row depends on both sides having the same company: "c1" against "c1" shows
    // 204, while the case with "c2" loses that row and keeps the direct numbers.
    core().messenger().myself().companyNumber = "c1";
    core().messenger().myself().hasCloudPhone = true;
    const std::string phoneLabel = detailTestText("Phone");
    const std::string mail = detailTestText("Email");
    const std::string ext = detailTestText("LN_Vcard_Extension_35371");
    const std::string direct = detailTestText("LN_Phone_UserInfo_DirectNum_L_27710");
    const std::string internal = detailTestText("LN_Contact_Internal_NewIM");
    struct Case {
        const char* name;
        std::function<void(simcore::SimBuddy&)> fill;
        std::array<bool, 3> phone; // feature, cloud PBX, registered
        std::string expected;
    };
    // The base for the cases with a full phone record; those that differ call it first and then
    // change one field.
    const auto same = [](simcore::SimBuddy& b) {
        b.companyNumber = "c1";
        b.extension = "204";
        b.directNumbers = {"+1 555 0101", "+1 555 0102", "+1 555 0103"};
        b.hasCloudPhone = true;
    };
    // Losing registration removes the extension and direct rows but the phone row still dials.
    // Turning the feature off leaves the phone row without its action. Deactivation keeps the
    // number rows, yet only the address still reacts to a click.
    const Case cases[] = {
        {"three direct numbers, same company", same, {true, true, true},
         phoneLabel + "=+1 5550100!|" + ext + "=204!|" + direct + "=+1 555 0101!| =+1 555 0102!| =+1 555 0103!|" +
             mail + "=ann@corvane.example!"},
        {"another company", [&same](simcore::SimBuddy& b) { same(b); b.companyNumber = "c2"; }, {true, true, true},
         phoneLabel + "=+1 5550100!|" + direct + "=+1 555 0101!| =+1 555 0102!| =+1 555 0103!|" + mail +
             "=ann@corvane.example!"},
        {"not registered", same, {true, true, false}, phoneLabel + "=+1 5550100!|" + mail + "=ann@corvane.example!"},
        {"the phone feature off", same, {false, true, true},
         phoneLabel + "=+1 5550100|" + mail + "=ann@corvane.example!"},
        {"an internal number without the cloud PBX", [](simcore::SimBuddy& b) { b.sipPhoneNumber = "7001"; },
         {true, false, false}, phoneLabel + "=+1 5550100!|" + internal + "=7001!|" + mail + "=ann@corvane.example!"},
        {"deactivated", [&same](simcore::SimBuddy& b) { same(b); b.accountStatus = 1; }, {true, true, true},
         phoneLabel + "=+1 5550100|" + ext + "=204|" + direct + "=+1 555 0101| =+1 555 0102| =+1 555 0103|" + mail +
             "=ann@corvane.example!"},
        {"a bot", [](simcore::SimBuddy& b) { b.robot = true; b.introduction = "I book rooms."; }, {true, true, true},
         detailTestText("LN_About_68801") + "=I book rooms."},
        {"a room device", [](simcore::SimBuddy& b) {
             b.roomDevice = true;
             // The address is cleared so that the list ends with the device's IP, which is a plain
             // row without an action.
             b.email.clear();
             b.roomDeviceInfo.strIP = "10.0.0.7";
         }, {true, true, true}, phoneLabel + "=+1 5550100!|" + detailTestText("IP Address") + "=10.0.0.7"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new jid per case, p1@x, p2@x and so on, keeps the record and profile of one case out
        // of the next.
        const std::string jid = "p" + std::to_string(++n) + "@x";
        contact(jid, c.fill);
        // Set before the person is shown, because the helper does not tell the pane about the
        // change.
        phone(c.phone[0], c.phone[1], c.phone[2]);
        pane_->setUserId(jid);
        profileArrives(jid, "5550100", "1");
        EXPECT_EQ(rows(), c.expected);
        EXPECT_FALSE(pane_->infoScrollView()->isHidden());
    }

    // My own detail: the numbers do not dial, the address still writes.
    phone(true, true, true);
    const std::string me = core().messenger().myself().jid;
    pane_->setUserId(me);
    // The number already begins with +44, so the code is not added a second time. The address row
    // comes from the profile here.
    profileArrives(me, "+44 20 7946 0000", "44", "me@corvane.example");
    EXPECT_EQ(rows(), phoneLabel + "=+44 20 7946 0000|" + mail + "=me@corvane.example!");
    // Without a dial action the value has no tip either.
    EXPECT_EQ(cellWithLabel(phoneLabel)->hoverView()->valueField()->toolTip(), "");

    // A profile for someone else changes nothing; no rows hide the list.
    pane_->setUserId(contact("bare@x", [](simcore::SimBuddy& b) { b.email.clear(); }));
    // The answer is for another jid, so the rows stay empty and the list stays hidden until bare@x
    // gets its own.
    profileArrives("other@x", "1234", "1");
    EXPECT_EQ(rows(), "");
    EXPECT_TRUE(pane_->infoScrollView()->isHidden());
    profileArrives("bare@x", "1234", "");
    EXPECT_EQ(rows(), phoneLabel + "=1234!");
}

// Same company and cloud phone give the extension a row that dials. The cells found here are
// relabelled later, so one cell is tried with several values and kinds.
TEST_F(ContactDetailTest, AClickOnAValueDialsByItsKindAndWritesOnlyToAValidAddress)
{
    phone(true, true, true);
    core().messenger().myself().companyNumber = "c1";
    core().messenger().myself().hasCloudPhone = true;
    pane_->setUserId(contact("ann@x", [](simcore::SimBuddy& b) {
        b.companyNumber = "c1";
        b.extension = "204";
        b.hasCloudPhone = true;
    }));
    profileArrives("ann@x", "5550100", "1");
    KLContactInfoTablviewCellView* ext = cellWithLabel(detailTestText("LN_Vcard_Extension_35371"));
    ASSERT_NE(ext, nullptr);
    EXPECT_EQ(ext->hoverView()->valueField()->toolTip(), detailTestText("LN_Phone_VCard_CallButton_ToollTip_64645"));
    // The click goes to the value field inside the hover view. The dial notification arrives
    // during the click, so no queue has to run before the check.
    ext->hoverView()->valueField()->performClick(nullptr);
    EXPECT_EQ(dialled, (std::vector<std::string>{"204"}));

    // This backend lists the URLs handed to the workspace. With another one installed the cast
    // gives null and the test stops here.
    auto backend = std::dynamic_pointer_cast<ns::RecordingWorkspaceBackend>(ns::Workspace::shared().backend());
    ASSERT_NE(backend, nullptr);
    KLContactInfoTablviewCellView* mail = cellWithLabel(detailTestText("Email"));
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(mail->hoverView()->valueField()->tag(), KLSipMultiLineTextField::kTagEmail);
    mail->hoverView()->valueField()->performClick(nullptr);
    ASSERT_FALSE(backend->openedURLs().empty());
    EXPECT_EQ(backend->openedURLs().back(), "mailto:ann@corvane.example");

    // Addresses that would add headers, recipients or lines open nothing.
    const size_t opened = backend->openedURLs().size();
    // In a mailto URL "?" begins the headers and "&" separates them, and a line break starts a new
    // mail header. The last two fail as addresses: one holds a space, the other has no "@".
    for (const char* hostile : {"ann@corvane.example?bcc=eve@x.example", "a&b@corvane.example",
                                "ann@corvane.example\r\nBcc: eve@x.example", "ann lee@corvane.example", "not-an-address"}) {
        SCOPED_TRACE(hostile);
        mail->setInfoLabel(detailTestText("Email"), hostile, KLContactInfoKind::Email);
        mail->hoverView()->valueField()->performClick(nullptr);
        // The count is compared and not the last URL, which would look unchanged if the same
        // address were opened again.
        EXPECT_EQ(backend->openedURLs().size(), opened);
    }

    // A row's kind decides, not its label: a plain row labelled like a
    // number never dials.
    dialled.clear();
    // This very cell dialled "204" above, so the check also shows that giving it a plain value
    // leaves no action behind from its earlier use.
    ext->setInfoLabel(detailTestText("Phone"), "10.0.0.7", KLContactInfoKind::Plain);
    ext->hoverView()->valueField()->performClick(nullptr);
    EXPECT_TRUE(dialled.empty());
    // A blank label must count as actionable because the second and later direct numbers carry it.
    EXPECT_TRUE(KLContactInfoTablviewCellView::isNeedToSupportAction(" "));
    EXPECT_FALSE(KLContactInfoTablviewCellView::isNeedToSupportAction(detailTestText("IP Address")));
}

// The id belongs to no buddy, so the pane falls back to the phone contact, which has neither star
// nor presence line.
TEST_F(ContactDetailTest, APhoneContactShowsItsNumbersAndCallsTheFirstDialableOne)
{
    CloudContact_s record;
    record.strID = "sip-7";
    record.nContactType = KLSipContactItem::kOutlook;
    record.strFirstName = "Bo";
    record.strLastName = "Diaz";
    record.strUserName = "Bo Diaz";
    record.strEmail = "bo@corvane.example";
    // One typed entry, type 2 with an empty number, against one custom entry that has a number.
    // The difference decides what the call button dials further down.
    record.phones = {{2, ""}};
    record.customPhones = {{"555 0177", "Boat"}};
    core().contactsIntegration().setContact(record);
    // Feature and cloud PBX are on but the phone is not registered, so the call button stays away
    // at first.
    phone(true, true, false);
    pane_->setUserId("sip-7");
    ASSERT_NE(pane_->cloudContact(), nullptr);
    EXPECT_TRUE(pane_->isFromCloud());
    EXPECT_EQ(pane_->nameTextField()->stringValue(), "Bo Diaz");
    EXPECT_EQ(pane_->signTextField()->stringValue(), detailTestText(KLSipContactItem::kOutlookTypeKey));
    EXPECT_TRUE(pane_->favButton()->isHidden());
    EXPECT_TRUE(pane_->onlineTextField()->isHidden());
    EXPECT_EQ(buttons(), "") << "not registered";
    // A typed entry without a number leaves its row blank.
    EXPECT_EQ(rows(), KLSipContactMgr::getPhoneTypeWithType(2) + "=|Boat=555 0177!|" + detailTestText("Email") +
                          "=bo@corvane.example!");

    // Registered: call appears; its only typed number is blank, so it dials
    // nothing (custom numbers count only without typed ones).
    sip_->setSIPRegistered(true);
    // Setting the flag alone does not reach the pane; this notice makes it work out the buttons
    // again.
    pane_->noticeSipRegisterResult(1);
    EXPECT_EQ(buttons(), "call");
    pane_->callButton()->performClick(nullptr);
    EXPECT_TRUE(dialled.empty());
    // The typed list is emptied in place and nothing is refreshed: the number is chosen at the
    // click, which now falls through to the custom one.
    pane_->cloudContact()->phoneArray.clear();
    pane_->callButton()->performClick(nullptr);
    EXPECT_EQ(dialled, (std::vector<std::string>{"555 0177"}));
    // Undoes setContact, since this fixture's TearDown does not touch phone contacts.
    core().contactsIntegration().removeContact("sip-7");
}

// In a pane 400 wide the name gets 188, which is 212 less, and the information 315, which is 85
// less. At 200 the same differences would leave -12 and 115, but the floors of 30 and 230 hold
// instead.
TEST_F(ContactDetailTest, WidthsLabelColumnAndRowHeightsFollowThePaneAndTheText)
{
    pane_->setUserId(contact("ann@x"));
    profileArrives("ann@x", "5550100", "1");
    window_->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(pane_->nameWidthConstraint()->constant(), 188);
    EXPECT_DOUBLE_EQ(pane_->signWidthConstraint()->constant(), 188);
    EXPECT_DOUBLE_EQ(pane_->infoWidthConstraint()->constant(), 315);
    // 125 is the least width of the label column when there are rows; an empty list gives 0, and a
    // label of 30 wide letters pushes the column beyond it.
    EXPECT_DOUBLE_EQ(pane_->getMaxWithInArray(pane_->infosArray()), 125);
    EXPECT_DOUBLE_EQ(pane_->getMaxWithInArray({}), 0);
    const std::string wide(30, 'W');
    EXPECT_GT(pane_->getMaxWithInArray({{wide, "1", KLContactInfoKind::Plain}}), 125);
    pane_->view()->setFrame({0, 0, 200, 600});
    // Read right after setFrame with no layout call between, so the constants must follow the
    // frame change itself.
    EXPECT_DOUBLE_EQ(pane_->nameWidthConstraint()->constant(), 30);
    EXPECT_DOUBLE_EQ(pane_->infoWidthConstraint()->constant(), 230);
    // Null and a short text both give the height of a single line, 30; 400 letters have to wrap
    // and go past 48.
    EXPECT_DOUBLE_EQ(pane_->calculeCellHeight(nullptr), 30);
    const std::string shortText = "Hi";
    EXPECT_DOUBLE_EQ(pane_->calculeCellHeight(&shortText), 30);
    const std::string longText(400, 'a');
    EXPECT_GT(pane_->calculeCellHeight(&longText), 48);
    // The entered cell follows selection.
    window_->layoutIfNeeded();
    // Selecting a row must make its cell the entered one, which the cell class keeps for all cells
    // together.
    pane_->infoTableView()->selectRowIndexes(ns::IndexSet(0), false);
    EXPECT_EQ(KLContactInfoTablviewCellView::enteredCell(), pane_->infoCellAtRow(0, false));
    EXPECT_EQ(pane_->trackingArea()->options(), 0x283u);
}

} // namespace
} // namespace ptuitest
