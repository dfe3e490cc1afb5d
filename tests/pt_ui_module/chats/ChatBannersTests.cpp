// Message banners through the signed-in module and the simulated core: an
// incoming message (the core's OnMessageReceived) is told in a system
// notification and a badge recount asking for the dock's attention, or not,
// by who sent it, what the core says of it (offline, filtered, read),
// where its chat is shown (the Chats tab of the active main window, its own
// active window) and whether the user mutes notices in calls.
#include "pt_ui_module/im_bridge/NewCommonAPIFixture.h"

#include "chats/KLChatsMgr.h"
#include "chats/list/KLChatsMainListViewController.h"
#include "chats/tab/KLChatsSingleWindowCtrl.h"
#include "frame/KXLoader.h"
#include "home/KLHomeMgr.h"
#include "im_bridge/KLIMUserInfo.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "main_window/KLMainTabsMgr.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "phone/KLSIPCallHelper.h"
#include "settings/KLNotificationSettingHelper.h"

#include "ns/Application.h"
#include "ns/RunLoop.h"
#include "ns/SystemState.h"
#include "ns/TreeNode.h"
#include "ns/UserDefaults.h"
#include "ns/UserNotificationCenter.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <functional>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

using List = KLChatsMainListViewController;

// Every test starts signed in with two buddies, Ann's chat shown in the Chats tab and the main
// window active. A message goes in through arrive(), and its effect is read in two places: the
// notices delivered to the notification centre, and the posted unread updates that ask for a
// bounce.
class ChatBannersTest : public NewCommonAPITest {
protected:
    void SetUp() override
    {
        NewCommonAPITest::SetUp();
        // Each buddy gets a session under the same id, so one string serves as both sender and
        // chat in the tests.
        for (const auto& [jid, name] : {std::pair{"ann@x", "Ann Lee"}, {"bob@x", "Bob Stone"}}) {
            fire("im-set", {"buddy", jid, std::string("name=") + name});
            fire("im-set", {"session", jid, std::string("peer=") + jid});
        }
        chats_ = KLNewCommonAPI::chatMgr();
        // A fatal failure in SetUp keeps the test body from running, so the bodies use these
        // pointers without checking them again.
        ASSERT_TRUE(chats_);
        main_ = KLPTMainWindowMgr::sharedMgr()->masterWindow();
        ASSERT_TRUE(main_);
        tabs_ = KLPTMainWindowMgr::sharedMgr()->mainTabsMgr();
        // The Chats tab in front with Ann's chat open, in the active main window.
        tabs_->selectItemWithAssociatedMgr(chats_);
        ns::RunLoop::main().runFor(0.6);
        List* list = chats_->listViewCtrl();
        ASSERT_TRUE(list);
        // The group comes first because the cells are added under it, and Ann's node can be looked
        // up and selected only once her cell exists.
        ns::TreeNode* recent = list->addGroupCellWithType(List::kGroupRecent, false);
        for (const char* jid : {"bob@x", "ann@x"})
            list->addCellWithSessionID(jid, recent, false);
        list->reloadList();
        list->setSelectedItem(ns::protect(list->getNodeByID("ann@x")));
        main_->makeKeyAndOrderFront();
        // The cases that expect silence rest on these two facts: Ann's chat is the current one and
        // the main window is active. If either failed, they would be testing something else.
        ASSERT_EQ(chats_->currentSessionID(), "ann@x");
        ASSERT_TRUE(main_->isMainWindow());
        // Setting up may itself deliver or post something, so both records are emptied and a test
        // counts from zero.
        centre().removeAllDeliveredNotifications();
        takePosted();
    }
    void TearDown() override
    {
        // A call left on by a test is ended while the loader still has its phone helper.
        if (KLSIPCallHelper* phone = KXLoader::sharedInstance()->sipCallHelper())
            phone->setInSIPCall(false);
        NewCommonAPITest::TearDown();
    }
public:
    // Set-ups the case table's steps call.
    static ns::UserNotificationCenter& centre() { return ns::UserNotificationCenter::defaultUserNotificationCenter(); }

    // A message arrives through the core; more words set its fields.
    void arrive(const std::string& session, const std::string& sender, const std::string& id,
                std::vector<std::string> fields = {"filter=1"})
    {
        // Session, sender and id go by position and the rest as name=value words. The id is
        // repeated in the body, so a notice can be matched to its message: "d1" gives "hello d1".
        // Fields passed in replace the default, so a caller that gives its own must name the
        // filter too.
        std::vector<std::string> words{session, sender, id, "body=hello " + id};
        words.insert(words.end(), fields.begin(), fields.end());
        fire("im-message", std::move(words));
    }
    // The alerts delivered for the session, and the bounce requests posted.
    size_t alertsFor(const std::string& session) const
    {
        size_t n = 0;
        for (const auto& note : centre().deliveredNotifications())
            {
            const auto id = note->userInfo.find("sessionID");
            // The comparison adds 1 or 0. A notice without a session id counts for no session.
            n += id != note->userInfo.end() && id->second.stringValue() == session;
        }
        return n;
    }
    size_t bounceRequests()
    {
        size_t n = 0;
        // Taking the posted notifications also empties the record, so each call counts only what
        // was posted since the last one. An unread update without the bounce flag is counted as
        // not asking.
        for (const ns::Notification& each : takePosted())
            n += each.name() == KLNewCommonAPIKeys::kIM_ChatsUpdateUnreadTip &&
                 KLIMUserInfo::flag(each.userInfo(), KLChatsMgr::kShouldBounceKey).value_or(false);
        return n;
    }
    // Ann's chat is not closed by this, only moved out of sight behind another tab. The last check
    // makes sure the switch took place.
    void showHomeTab()
    {
        ASSERT_TRUE(tabs_->homeMgr());
        tabs_->selectItemWithAssociatedMgr(tabs_->homeMgr());
        ASSERT_NE(tabs_->currentMgr(), chats_);
    }
    static void muteInCalls(bool mute) { KLNotificationSettingHelper::sharedHelper()->settingMuteNoticeInCall(mute); }
    // The same answer that the auto logout tests use for a meeting. It stays until it is
    // overwritten, which the case loop does with 0.
    void inMeeting() { core().setAnswer("ICVPTAppAPI", 3, 0, ns::Value(int64_t{2})); }
    static void inPhoneCall() { KXLoader::sharedInstance()->sipCallHelper()->setInSIPCall(true); }

    // Plain pointers to objects that belong to the module; they are filled in SetUp and not
    // deleted here.
    KLChatsMgr* chats_ = nullptr;
    KLMasterWindow* main_ = nullptr;
    KLMainTabsMgr* tabs_ = nullptr;
};

TEST_F(ChatBannersTest, WhatIsToldAndWhatIsNot)
{
    // A told message must give both one alert and one bounce request, and an untold one neither,
    // so a single bool covers both.
    struct Case {
        const char* name;
        std::function<void(ChatBannersTest&)> setUp;
        std::string session;
        std::string sender;
        std::vector<std::string> fields;
        bool told;
    };
    const auto nothing = [](ChatBannersTest&) {};
    const std::string me = KLNewCommonAPI::myJID();
    // With an empty id the row for the user's own message would not test what it says.
    ASSERT_FALSE(me.empty());
    // The first row is the plain case that is told, and most others change one thing from it or
    // from the shown chat. Muting needs two things at once: a call with notices not muted is told,
    // and so is muting with no call, while both together are silent.
    const std::vector<Case> cases = {
        {"another chat than the one shown", nothing, "bob@x", "bob@x", {"filter=1"}, true},
        {"the chat shown in the Chats tab", nothing, "ann@x", "ann@x", {"filter=1"}, false},
        {"the chat shown while another tab is in front", [](ChatBannersTest& t) { t.showHomeTab(); }, "ann@x",
         "ann@x", {"filter=1"}, true},
        {"the chat shown while the main window is not active",
         [](ChatBannersTest&) { ns::Application::shared().setMainWindow(nullptr); }, "ann@x", "ann@x", {"filter=1"}, true},
        {"my own message from another device", nothing, "bob@x", me, {"filter=1"}, false},
        {"an offline message", nothing, "bob@x", "bob@x", {"filter=1", "offline=1"}, false},
        {"a message the filter stops", nothing, "bob@x", "bob@x", {"filter=0"}, false},
        {"a message of another filter kind", nothing, "bob@x", "bob@x", {"filter=2"}, false},
        {"a message already read", nothing, "bob@x", "bob@x", {"filter=1", "unread=0"}, false},
        {"in a meeting, notices not muted", [](ChatBannersTest& t) { t.inMeeting(); }, "bob@x", "bob@x",
         {"filter=1"}, true},
        {"in a meeting, notices muted in calls",
         [](ChatBannersTest& t) {
             // Both halves are set here, because neither silences the message by itself.
             t.inMeeting();
             muteInCalls(true);
         },
         "bob@x", "bob@x", {"filter=1"}, false},
        {"in a phone call, notices muted in calls",
         [](ChatBannersTest&) {
             inPhoneCall();
             muteInCalls(true);
         },
         "bob@x", "bob@x", {"filter=1"}, false},
        {"in a phone call, notices not muted", [](ChatBannersTest&) { inPhoneCall(); }, "bob@x", "bob@x",
         {"filter=1"}, true},
        {"muted in calls, no call", [](ChatBannersTest&) { muteInCalls(true); }, "bob@x", "bob@x", {"filter=1"},
         true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case from the same start: Chats tab in front, main window
        // active, no call, notices not muted.
        tabs_->selectItemWithAssociatedMgr(chats_);
        // Undoes the row that leaves the application with no main window.
        main_->makeKeyAndOrderFront();
        core().setAnswer("ICVPTAppAPI", 3, 0, ns::Value(int64_t{0}));
        KXLoader::sharedInstance()->sipCallHelper()->setInSIPCall(false);
        muteInCalls(false);
        // The records are cleared after the state is put back, so anything those steps deliver or
        // post is not counted for the case.
        centre().removeAllDeliveredNotifications();
        takePosted();
        // Runs after the resets, which would otherwise undo it.
        c.setUp(*this);
        // The number goes up before use, giving m1, m2 and so on. No id comes twice, though the
        // rows share the same sessions.
        arrive(c.session, c.sender, "m" + std::to_string(++n), c.fields);
        EXPECT_EQ(alertsFor(c.session), c.told ? 1u : 0u);
        EXPECT_EQ(bounceRequests(), c.told ? 1u : 0u);
    }
}

// Once a chat has its own window, that window decides whether the user is looking at it, not the
// main one.
TEST_F(ChatBannersTest, ADockedOutChatIsQuietOnlyWhileItsWindowIsActive)
{
    chats_->startSingleChatWindowWithSessionID("ann@x");
    KLChatsSingleWindowCtrl* single = chats_->getSingleChatWindowCtrlWithID("ann@x");
    ASSERT_TRUE(single && single->window());
    single->window()->makeKeyAndOrderFront();
    // Checked first, since the silence expected for d1 means something only if this window really
    // is the active one.
    ASSERT_TRUE(single->window()->isMainWindow());
    arrive("ann@x", "ann@x", "d1");
    EXPECT_EQ(alertsFor("ann@x"), 0u);
    EXPECT_EQ(bounceRequests(), 0u);

    // Brings the main window forward, so the chat's own window is no longer the active one and the
    // same kind of message is now told.
    main_->makeKeyAndOrderFront();
    arrive("ann@x", "ann@x", "d2");
    EXPECT_EQ(alertsFor("ann@x"), 1u);
    // The count after d1 already took what was posted, so this one belongs to d2 alone.
    EXPECT_EQ(bounceRequests(), 1u);
}

TEST_F(ChatBannersTest, TheNoticeCarriesTheSoundSettingAndTheTextOfTheMessage)
{
    for (const bool voice : {true, false}) {
        SCOPED_TRACE(voice);
        // The setting is changed before the message arrives, and one session is used for both
        // values, so it has to be looked at for each new message and not just at sign-in.
        ns::UserDefaults::standardUserDefaults()->setBool(voice, KLChatsMgrNotes::kVoicePrompt);
        // Removes the first round's notice, so that the front one is from the message just sent.
        centre().removeAllDeliveredNotifications();
        arrive("bob@x", "bob@x", voice ? "v1" : "v2");
        ASSERT_EQ(centre().deliveredNotifications().size(), 1u);
        const auto& note = centre().deliveredNotifications().front();
        EXPECT_EQ(note->informativeText, std::string("hello ") + (voice ? "v1" : "v2"));
        // The sound name is empty exactly when the voice prompt is off.
        EXPECT_EQ(note->soundName.empty(), !voice);
    }
}

TEST_F(ChatBannersTest, WhileTheScreenIsLockedTheNoticeHidesTheText)
{
    // The session locks (and says so): the notice hides the text.
    ns::SystemState::shared().setScreenLocked(true);
    // Gives the run loop time to pass on the news of the lock before the message comes.
    ns::RunLoop::main().runFor(0.1);
    arrive("bob@x", "bob@x", "l1");
    ASSERT_EQ(centre().deliveredNotifications().size(), 1u);
    // The body was "hello l1", so this fixed sentence shows that none of the message's text
    // appears.
    EXPECT_EQ(centre().deliveredNotifications().front()->informativeText, "sent you a message");

    ns::SystemState::shared().setScreenLocked(false);
    ns::RunLoop::main().runFor(0.1);
    arrive("bob@x", "bob@x", "l2");
    // The test does not remove the first notice itself. A count of one means it is gone by now, so
    // the front notice is the one for l2.
    ASSERT_EQ(centre().deliveredNotifications().size(), 1u);
    EXPECT_EQ(centre().deliveredNotifications().front()->informativeText, "hello l2");
}

TEST_F(ChatBannersTest, NothingIsToldWithoutTheMessageOrItsIds)
{
    // No message of that id in the session, an unknown id, empty ids.
    chats_->showMsgNotificationWithMsgId("nowhere", "bob@x", "bob@x");
    // Called straight on the manager and not through arrive(), so each of the three ids can be
    // left empty in turn.
    chats_->showMsgNotificationWithMsgId("", "bob@x", "bob@x");
    chats_->showMsgNotificationWithMsgId("m1", "", "bob@x");
    chats_->showMsgNotificationWithMsgId("m1", "bob@x", "");
    // SetUp left the centre empty, so this covers all four calls together.
    EXPECT_TRUE(centre().deliveredNotifications().empty());
    EXPECT_EQ(bounceRequests(), 0u);
}

} // namespace
} // namespace ptuitest
