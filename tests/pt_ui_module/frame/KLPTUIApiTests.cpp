// The facade's commands through the module: settings pages by type, chat
// sessions only while signed in, the search jump that waits for the main
// window to expand, phone calls by number and by contact, chats by user,
// profiles and the simple search.
#include "pt_ui_module/LoaderFixture.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/KLChatsMgr.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserManager.h"
#include "frame/KLPTUIApi.h"
#include "home/KLStartMeetingHelper.h"
#include "search/KLPTSearchField.h"
#include "search/KLSearchManager.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "phone/KLCallMgr.h"
#include "phone/KLSIPCallHelper.h"
#include "settings/KLSettingMgr.h"

#include "ns/NotificationCenter.h"
#include "ns/View.h"
#include "ns/Window.h"
#include "simcore/SimMessenger.h"

namespace ptuitest {
namespace {

// The fixture turns the notifications the facade posts into text lines. Each test calls the facade
// and compares `posted_` with the exact lines expected, in order, so a missing, extra or reordered
// notification fails.
class KLPTUIApiTest : public LoaderTest {
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        startSignedOut();
        token_ = ns::NotificationCenter::defaultCenter().addObserverForName(
            "", nullptr, [this](const ns::Notification& notification) {
                // Only these four names are kept and the rest are dropped, so unrelated traffic on
                // the default centre can't disturb the comparisons. A kept line is the name, a
                // space and the description of the user info, for example kIM_OpenChatSession
                // {sessionID = "s1"}.
                const std::string& name = notification.name();
                if (name == kIM_OpenChatSession || name == kIM_OpenChatSessionInfo || name == kIM_SearchChatSession ||
                    name == kNoti_PT_Dial_In_Meeting)
                    posted_.push_back(name + " " + ns::Value(notification.userInfo()).description());
            });
    }
    void TearDown() override
    {
        // The callback captures `this`, so it has to leave the shared centre before the fixture is
        // destroyed. Otherwise a later post would write into a dead object.
        ns::NotificationCenter::defaultCenter().removeObserver(token_.get());
        LoaderTest::TearDown();
    }

    static KLMessengerAdapter* messenger() { return KXPTAppInterfaceAdapter::sharedMessengerAdapter(); }
    // A person the simulated messenger knows (not a contact unless `fill`
    // makes it one).
    void addBuddy(const std::string& jid, const std::function<void(simcore::SimBuddy&)>& fill = {})
    {
        // The contact flag is cleared before `fill` runs, so a test that wants a real contact can
        // set it there and have it stick.
        simcore::SimBuddy& buddy = core().messenger().contact(jid);
        buddy.myContact = false;
        if (fill)
            fill(buddy);
    }

    // The handle from registering the observer, kept because removal needs it.
    ns::Ref<ns::Object> token_;
    // Lines in the order they were posted. Tests clear it between steps so that each comparison
    // covers one step only.
    std::vector<std::string> posted_;
};

// Must match the recorder's format character for character, since the lines are compared as plain
// strings.
std::string openSession(const std::string& id)
{
    return "kIM_OpenChatSession {sessionID = \"" + id + "\"}";
}

std::string dial(const std::string& number)
{
    return "kNoti_PT_Dial_In_Meeting {lparam = \"SIP_CALL_BUTTON\"; wparam = \"" + number + "\"}";
}

TEST_F(KLPTUIApiTest, SettingTypesOpenTheirPagesAndOthersTheGeneralPage)
{
    // Types 10 and -3 lie outside the known pages on either side, and both must fall back to the
    // general page instead of leaving the previous selection. Type 10 follows 9, whose page is
    // accessibility, so a fallback that did nothing would show.
    const std::pair<int, const char*> cases[] = {
        {0, KLPTUIApi::kKLSettingItemIdentifierGeneral},  {1, KLPTUIApi::kKLSettingItemIdentifierAudio},
        {7, KLPTUIApi::kKLSettingItemIdentifierVirtual},  {9, KLPTUIApi::kKLSettingItemIdentifierAccessibility},
        {10, KLPTUIApi::kKLSettingItemIdentifierGeneral}, {-3, KLPTUIApi::kKLSettingItemIdentifierGeneral},
    };
    for (const auto& [type, page] : cases) {
        SCOPED_TRACE(type);
        KLPTUIApi::showSettingWithType(type);
        EXPECT_EQ(ui()->settingMgr()->selectedIdentifier(), page);
        EXPECT_TRUE(ui()->settingMgr()->window()->isVisible());
    }
    KLPTUIApi::closeSetting();
    EXPECT_FALSE(ui()->settingMgr()->window()->isVisible());
}

TEST_F(KLPTUIApiTest, ChatSessionsOpenOnlyForASignedInUserAndANonEmptyId)
{
    // Nobody is signed in yet, so neither call may post, although the id itself is usable. The
    // same id works after didLogin() below.
    KLPTUIApi::startChatBySessionId("s1");
    KLPTUIApi::openChatInfoBySessionId("s1");
    EXPECT_TRUE(posted_.empty());
    ui()->didLogin();
    // Signed in now, so only the empty id can be what stops these two calls.
    KLPTUIApi::startChatBySessionId("");
    KLPTUIApi::startChatByChannelId("");
    EXPECT_TRUE(posted_.empty());
    KLPTUIApi::startChatByChannelId("channel-7");
    // Two calls give three lines: the channel id is opened as a session id, and asking for the
    // info of s1 first opens s1 and then posts the info request. The order matters, since the info
    // belongs to the session just opened.
    KLPTUIApi::openChatInfoBySessionId("s1");
    EXPECT_EQ(posted_, (std::vector<std::string>{"kIM_OpenChatSession {sessionID = \"channel-7\"}",
                                                 "kIM_OpenChatSession {sessionID = \"s1\"}",
                                                 "kIM_OpenChatSessionInfo {sessionID = \"s1\"}"}));
    EXPECT_TRUE(KLPTUIApi::isAtChatTab());
}

TEST_F(KLPTUIApiTest, TheSearchJumpWaitsHalfASecondWhenTheMainWindowMustExpand)
{
    ui()->didLogin();
    KLMasterWindow* window = KLPTMainWindowMgr::sharedMgr()->masterWindow();
    ASSERT_NE(window, nullptr);
    // The window isn't compressed at this point, so the notification is there as soon as the call
    // returns, with no run of the loop.
    KLPTUIApi::jumpToChatBySessionId("s2", "m1", ns::Value("hit"));
    ASSERT_EQ(posted_.size(), 1u);
    EXPECT_EQ(posted_[0], "kIM_SearchChatSession {msgID = \"m1\"; searchedItemInfo = \"hit\"; sessionID = \"s2\"}");

    posted_.clear();
    window->setCompressed(true);
    ASSERT_TRUE(window->isCompressed());
    // The same jump now has to expand the window first, so nothing may be posted synchronously.
    KLPTUIApi::jumpToChatBySessionId("s2", "m1", ns::Value("hit"));
    EXPECT_TRUE(posted_.empty());
    // The two runs straddle the delay: 0.49 s is still too early, and the further 0.01 s brings
    // the total to 0.5 s, when the single notification arrives. A shorter or longer delay fails
    // one of the two checks.
    runFor(0.49);
    EXPECT_TRUE(posted_.empty());
    runFor(0.01);
    EXPECT_EQ(posted_.size(), 1u);
    EXPECT_FALSE(window->isCompressed());
}

TEST_F(KLPTUIApiTest, APhoneNumberIsDialledUnlessItsCallIsOnAlready)
{
    KLPTUIApi::startSipCallBySipnumber("");
    EXPECT_TRUE(posted_.empty());
    KLPTUIApi::startSipCallBySipnumber("+1 555 0100");
    EXPECT_EQ(posted_, (std::vector<std::string>{
                           "kNoti_PT_Dial_In_Meeting {lparam = \"SIP_CALL_BUTTON\"; wparam = \"+1 555 0100\"}"}));
    KLSIPCallHelper* sip = loader()->sipCallHelper();
    // Both values are needed for the number to count as already on the line: a call must be active
    // and its number must equal the one requested. The repeated request then shows the dial panel
    // instead of posting.
    sip->setInSIPCall(true);
    sip->setActiveCallNumber("+1 555 0100");
    posted_.clear();
    KLPTUIApi::startSipCallBySipnumber("+1 555 0100");
    EXPECT_TRUE(posted_.empty());
    EXPECT_TRUE(sip->callUIMgr()->isDialPanelShown());
}

TEST_F(KLPTUIApiTest, ChatsByUserOpenTheSessionOrCallARoomDeviceIn)
{
    ui()->didLogin();
    ASSERT_NE(messenger(), nullptr);
    addBuddy("alice@x");
    addBuddy("bot@x", [](simcore::SimBuddy& b) { b.robot = true; });
    addBuddy("botfriend@x", [](simcore::SimBuddy& b) { b.robot = b.myContact = true; });
    addBuddy("room@x", [](simcore::SimBuddy& b) { b.roomDevice = b.myContact = true; });
    // `posted` holds the exact notifications expected. `meetingWith` is only tested for being
    // empty, which decides between zero and one call to the core.
    struct Case {
        const char* userId;
        std::vector<std::string> posted;
        std::string meetingWith;
    };
    // A person opens even without being a contact, as alice does. A robot opens only when it is a
    // contact, so botfriend passes and bot doesn't. An unknown id and an empty one do nothing, and
    // a room device posts no session but makes one core call.
    const Case cases[] = {
        {"alice@x", {openSession("alice@x")}, ""},
        {"botfriend@x", {openSession("botfriend@x")}, ""},
        {"bot@x", {}, ""},
        {"nobody@x", {}, ""},
        {"", {}, ""},
        {"room@x", {}, "room@x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.userId);
        posted_.clear();
        // Cleared for each row so that the count below belongs to this user alone.
        core().recorder().clear();
        KLPTUIApi::startChatByUserId(c.userId);
        EXPECT_EQ(posted_, c.posted);
        // A room device gets a video call with the room system.
        EXPECT_EQ(core().recorder().callsTo("ICVPTAppAPI", 5, 6).size(), c.meetingWith.empty() ? 0u : 1u);
    }
}

TEST_F(KLPTUIApiTest, OwnNotesNeedTheNotesSessionAndUndockedChatsComeForward)
{
    ui()->didLogin();
    // With the cached user id set to me@x, a session of that same id is the user's own notes, and
    // the notes policy applies to it.
    messenger()->setCachedMyUserId("me@x");
    // Notes disabled by policy.
    core().messenger().setPolicy(216, 2);
    KLPTUIApi::startChatBySessionId("me@x");
    EXPECT_TRUE(posted_.empty());
    // The id and the sign-in stay the same, and only policy 216 changes from 2 to 0. That alone
    // turns the refusal into an opened session.
    core().messenger().setPolicy(216, 0);
    KLPTUIApi::startChatBySessionId("me@x");
    EXPECT_EQ(posted_, std::vector<std::string>{openSession("me@x")});

    posted_.clear();
    KLChatsMgr* chats = ui()->chatMgr();
    ASSERT_NE(chats, nullptr);
    // A session in its own window is activated there, so the main window must not be told to open
    // it as well. That is why no notification is expected while s9 is undocked.
    chats->setUndockedSession("s9", true);
    KLPTUIApi::startChatBySessionId("s9");
    EXPECT_TRUE(posted_.empty());
    EXPECT_EQ(chats->lastActivatedSingleChat(), "s9");
    // Docked again, so that the next start of s9 goes through the main window and posts.
    chats->setUndockedSession("s9", false);

    // Opening a session in the main window closes the advanced search.
    KLSearchManager* search = KLSearchManager::sharedManager();
    ASSERT_NE(search, nullptr);
    search->showAdvanceSearchByText("deck", 1);
    // The advanced search needs time on the run loop to appear. The assertion after it makes sure
    // there is something to close before the session is opened.
    ns::RunLoop::main().runFor(0.3);
    ASSERT_TRUE(search->isAdvanceSearchShown());
    KLPTUIApi::startChatBySessionId("s9");
    EXPECT_EQ(posted_, std::vector<std::string>{openSession("s9")});
    // It slides out first.
    ns::RunLoop::main().runFor(0.3);
    EXPECT_FALSE(search->isAdvanceSearchShown());
}

TEST_F(KLPTUIApiTest, AContactIsDialledAtTheNumberItsCompanyAndPhoneGive)
{
    ui()->didLogin();
    // The own entry supplies the company number that contacts are compared with. A contact with +1
    // 555 0000 is a colleague, and one with +1 555 9999 is not.
    simcore::SimBuddy& me = core().messenger().myself();
    me.hasCloudPhone = true;
    me.companyNumber = "+1 555 0000";
    struct Numbers {
        std::string company, extension;
        std::vector<std::string> direct;
        std::string sip;
    };
    // Returns an owning reference. In the loop below the temporary lives until the end of the full
    // expression, so the raw pointer stays valid for the whole call.
    const auto contact = [](const Numbers& n) {
        auto b = ns::make<KLBuddyAdapter>();
        b->companyNumber = n.company;
        b->extension = n.extension;
        b->directNumbers = n.direct;
        b->sipPhoneNumber = n.sip;
        return b;
    };
    struct Case {
        const char* name;
        bool cloudPBX;
        Numbers numbers;
        std::vector<std::string> posted;
    };
    // The three numbers differ on purpose: 204, +1 555 0204 and sip-204. The dialled value
    // therefore shows which field was chosen.
    const Numbers colleagueNumbers{"+1 555 0000", "204", {"+1 555 0204"}, "sip-204"};
    // With the cloud phone on, a colleague is dialled at the extension, and without one nothing is
    // dialled even though a direct number exists. Someone from another company gets the first
    // direct number, and with no direct number nothing is dialled, although extension 7 and sip-7
    // are there. With the cloud phone off only the sip number counts, so the same colleague gets
    // sip-204.
    const Case cases[] = {
        {"colleague", true, colleagueNumbers, {dial("204")}},
        {"colleague without extension", true, {"+1 555 0000", "", {"+1 555 0204"}, ""}, {}},
        {"other company", true, {"+1 555 9999", "11", {"+44 20 7946 0001", "+44 20 7946 0002"}, ""},
         {dial("+44 20 7946 0001")}},
        {"no company, no direct number", true, {"", "7", {}, "sip-7"}, {}},
        {"no cloud phone", false, colleagueNumbers, {dial("sip-204")}},
        {"no cloud phone, no number", false, {"", "", {}, ""}, {}},
    };
    KLSIPCallHelper* sip = loader()->sipCallHelper();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        posted_.clear();
        // Set for every row, because the helper is shared by the whole loop and would otherwise
        // keep the previous row's setting.
        sip->setCloudPBXEnable(c.cloudPBX);
        KLPTUIApi::startSipCallByBuddy(contact(c.numbers).get());
        EXPECT_EQ(posted_, c.posted);
    }

    // Without the own entry nobody is a colleague.
    core().messenger().myselfPresent = false;
    sip->setCloudPBXEnable(true);
    posted_.clear();
    // The same numbers gave extension 204 in the first row. With no own entry there is no company
    // to match, so the contact is treated as an outsider and the direct number +1 555 0204 is
    // dialled.
    auto colleague = contact(colleagueNumbers);
    KLPTUIApi::startSipCallByBuddy(colleague.get());
    EXPECT_EQ(posted_, std::vector<std::string>{dial("+1 555 0204")});

    // A call with the contact already on shows its dial panel.
    sip->setInSIPCall(true);
    // This is the number the contact resolved to just above, so the check has to compare the
    // resolved number with the active call, not the extension 204.
    sip->setActiveCallNumber("+1 555 0204");
    posted_.clear();
    KLPTUIApi::startSipCallByBuddy(colleague.get());
    // A null contact is accepted and ignored, so it adds no line either.
    KLPTUIApi::startSipCallByBuddy(nullptr);
    EXPECT_TRUE(posted_.empty());
    EXPECT_TRUE(sip->callUIMgr()->isDialPanelShown());
}

TEST_F(KLPTUIApiTest, ProfilesAndTheSimpleSearchNeedASignedInUser)
{
    auto window = ns::make<ns::Window>(ns::Rect(0, 0, 400, 300), ns::WindowStyleMask::Titled);
    // The local reference owns the window too, so closing it must not give up a reference of its
    // own.
    window->setReleasedWhenClosed(false);
    // Signed out, a valid user id still shows nothing: no view comes back and the user manager
    // keeps an empty shown id.
    KLPTUIApi::showUserProfilePannelByUserId("bob@x", window.get());
    EXPECT_EQ(KLPTUIApi::getSipUserProfileView("bob@x"), nullptr);
    ASSERT_NE(ui()->userManager(), nullptr);
    EXPECT_EQ(ui()->userManager()->shownProfileUserId(), "");

    ui()->didLogin();
    KLUserManager* users = ui()->userManager();
    ASSERT_NE(users, nullptr);
    KLPTUIApi::showUserProfilePannelByUserId("", window.get());
    EXPECT_EQ(users->shownProfileUserId(), "");
    // The window passed in is kept as the profile's window. Opening the contact detail afterwards
    // replaces the user and resets that window to null, so a stale window isn't carried over to
    // carol.
    KLPTUIApi::showUserProfilePannelByUserId("bob@x", window.get());
    EXPECT_EQ(users->shownProfileUserId(), "bob@x");
    EXPECT_EQ(users->shownProfileWindow(), window.get());
    KLPTUIApi::openContactDetailByUserId("carol@x");
    EXPECT_EQ(users->shownProfileUserId(), "carol@x");
    EXPECT_EQ(users->shownProfileWindow(), nullptr);

    // An empty id gives no view even when signed in, so callers have to cope with null in both
    // cases.
    EXPECT_EQ(KLPTUIApi::getSipUserProfileView(""), nullptr);
    ns::Ref<ns::View> view = KLPTUIApi::getSipUserProfileView("bob@x");
    ASSERT_NE(view, nullptr);
    // The phone interface's card: framed at 0, 0, as wide as every card.
    EXPECT_EQ(view->frame().origin, ns::Point(0, 0));
    EXPECT_EQ(view->frame().size.width, 375);

    KLSearchManager* search = KLSearchManager::sharedManager();
    ASSERT_NE(search, nullptr);
    KLPTSearchField* field = search->trustSearchField();
    ASSERT_NE(field, nullptr);
    // Checked first, so that the expanded field below is the result of startShowSearch() and not
    // its initial state.
    EXPECT_TRUE(field->isCollapsed());
    KLPTUIApi::startShowSearch();
    EXPECT_FALSE(field->isCollapsed());
}

} // namespace
} // namespace ptuitest
