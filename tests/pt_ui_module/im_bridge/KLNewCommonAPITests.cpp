// The messaging facade through the real module signed in against the
// simulated core: its switches follow the core's policies, identity and
// presence texts, starring (nothing when unchanged), notification kinds,
// the system-notification switch, member order, drafts, meeting addresses
// and the network test; what reached the core and what was posted.
#include "pt_ui_module/im_bridge/NewCommonAPIFixture.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/composer/KLChatsInputContainerViewCtrl.h"
#include "chats/KLChatsMgr.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "contacts/KLBuddyAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "settings/KLNotificationSettingHelper.h"
#include "utility/KXPTUtilHelper.h"

#include "ns/AttributedString.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "sc/NetworkMonitor.h"
#include "sc/NetworkSnapshot.h"
#include "sc/SimulatedNetworkBackend.h"
#include "simcore/CallRecorder.h"
#include "simcore/SimMessenger.h"
#include "simcore/SimSubscribeRequest.h"

#include <utility>

namespace ptuitest {
namespace {

namespace keys = KLNewCommonAPIKeys;
using simcore::SimMessenger;

TEST_F(NewCommonAPITest, SwitchesFollowTheCoresPolicies)
{
    // The starting state, with messaging on and nothing disabled. The table below is checked
    // against it, so a switch that was already on would show here first.
    EXPECT_TRUE(KLNewCommonAPI::IMEnable());
    EXPECT_FALSE(KLNewCommonAPI::chatDisable());
    EXPECT_FALSE(KLNewCommonAPI::accountChatDisable());
    EXPECT_FALSE(KLNewCommonAPI::isCopyDisable());
    EXPECT_FALSE(KLNewCommonAPI::searchMessageFileDisable());
    // One policy line for the core and the facade question that must answer true after it.
    // searchMessageFileDisable is listed twice because chat=0 and e2e-option=2 each turn it on by
    // themselves.
    struct Case {
        std::vector<std::string> line;
        bool (*ask)();
    } cases[] = {
        {{"messenger", "chat=0"}, &KLNewCommonAPI::chatDisable},
        {{"messenger", "account-chat=0"}, &KLNewCommonAPI::accountChatDisable},
        {{"messenger", "copy=2"}, &KLNewCommonAPI::isCopyDisable},
        {{"messenger", "custom-groups=2"}, &KLNewCommonAPI::isCustomContactGroupDisable},
        {{"messenger", "chat-tab=2"}, &KLNewCommonAPI::defaultChatTabForFirstTimeUsers},
        {{"messenger", "chat=0"}, &KLNewCommonAPI::searchMessageFileDisable},
        {{"messenger", "e2e-option=2"}, &KLNewCommonAPI::searchMessageFileDisable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line[1]);
        // Asking before the change proves two things: that the line below causes the answer, and
        // that the reset at the end of the previous row worked.
        EXPECT_FALSE(c.ask());
        fire("im-set", c.line);
        EXPECT_TRUE(c.ask());
        // All rows share one core, so every policy used in the table goes back to its starting
        // value. The two chat policies are on at 1, while the others are off at 0.
        fire("im-set", {"messenger", "chat=1", "account-chat=1", "copy=0", "custom-groups=0", "chat-tab=0",
                        "e2e-option=0"});
    }
    // Without messaging at all, chat is disabled whatever the policy says.
    core().setAnswer("ICVPTAppAPI", 1, 19, ns::Value(false));
    // The loop has left all policies permissive, so the three answers here can come only from
    // messaging being unavailable.
    EXPECT_FALSE(KLNewCommonAPI::IMEnable());
    EXPECT_TRUE(KLNewCommonAPI::chatDisable());
    EXPECT_TRUE(KLNewCommonAPI::searchMessageFileDisable());

    bool hasError = false;
    EXPECT_FALSE(KLNewCommonAPI::isRealSameOrgWithJid("", &hasError));
    EXPECT_FALSE(hasError);
    fire("im-set", {"buddy", "ann@x", "same-org=1"});
    EXPECT_TRUE(KLNewCommonAPI::isRealSameOrgWithJid("ann@x", &hasError));
    // Two questions were asked but only one call arrived. The empty JID is answered with false,
    // and without an error, before the core is reached.
    EXPECT_EQ(calls(SimMessenger::kInterface, 0, 262), 1u);
}

TEST_F(NewCommonAPITest, IdentityNoteTitleAndPresenceTexts)
{
    const std::string me = SimMessenger::kDemoJid;
    EXPECT_EQ(KLNewCommonAPI::myJID(), me);
    EXPECT_TRUE(KLNewCommonAPI::isMyJid(me));
    EXPECT_FALSE(KLNewCommonAPI::isMyJid(""));
    EXPECT_FALSE(KLNewCommonAPI::isMyJid("someone@x"));
    EXPECT_EQ(KLNewCommonAPI::myName(), "Demo User");
    EXPECT_EQ(KLNewCommonAPI::myEmail(), "demo.user@corvane.example");
    EXPECT_EQ(KLNewCommonAPI::myNoteTitle(), "Demo User (You)");
    // Emptying the fields one after the other walks down the fallbacks. The name gives way to the
    // email address, and in the note title the email address gives way to the JID, so the title is
    // never just "(You)".
    core().messenger().myself().screenName = "";
    EXPECT_EQ(KLNewCommonAPI::myName(), "demo.user@corvane.example");
    EXPECT_EQ(KLNewCommonAPI::myNoteTitle(), "demo.user@corvane.example (You)");
    core().messenger().myself().email = "";
    EXPECT_EQ(KLNewCommonAPI::myNoteTitle(), me + " (You)");

    // The types are passed as plain integers, so values without a text are tried too. 0, 10, 11,
    // 13 and -1 give an empty string, and 1 and 2 share one text.
    const std::pair<int64_t, const char*> presences[] = {
        {0, ""},
        {1, "Offline"},
        {2, "Offline"},
        {3, "Available on desktop"},
        {4, "Available on mobile"},
        {5, "Away"},
        {6, "Do not disturb"},
        {7, "In a calendar event"},
        {8, "In a Corvane meeting"},
        {9, "In a call"},
        {10, ""},
        {11, ""},
        {12, "Presenting"},
        {13, ""},
        {-1, ""},
    };
    for (const auto& [type, text] : presences)
        EXPECT_EQ(KLNewCommonAPI::buddyPresenceString(type), text) << type;

    fire("im-set", {"buddy", "ann@x", "name=Ann Lee", "robot=1"});
    fire("im-set", {"group", "g1", "name=Design"});
    EXPECT_TRUE(KLNewCommonAPI::isRobot("ann@x"));
    EXPECT_FALSE(KLNewCommonAPI::isRobot("nobody@x"));
    const ns::Ref<KLBuddyAdapter> ann = KLNewCommonAPI::getBuddyInfo("ann@x");
    ASSERT_TRUE(ann);
    // The expected presence text is worked out from the buddy itself, so the test doesn't depend
    // on the presence the simulated core gives a new buddy.
    EXPECT_EQ(KLNewCommonAPI::voiceStringForSessionID("ann@x"),
              "[Ann Lee],[" + KLNewCommonAPI::buddyPresenceString(int64_t(ann->presenceType)) + "]");
    // A group is read out by its name alone, without brackets or presence. An id that is neither a
    // buddy nor a group gives an empty string.
    EXPECT_EQ(KLNewCommonAPI::voiceStringForSessionID("g1"), "Design");
    EXPECT_EQ(KLNewCommonAPI::voiceStringForSessionID("unknown"), "");
}

TEST_F(NewCommonAPITest, StarringReachesTheCoreOnlyWhenTheStateChanges)
{
    // The return value says whether something changed. An empty id can't be starred, and taking
    // the star from a conversation that has none changes nothing, so both return false and neither
    // reaches the core or posts.
    EXPECT_FALSE(KLNewCommonAPI::starSession("", true));
    EXPECT_FALSE(KLNewCommonAPI::starSession("s@x", false));
    EXPECT_EQ(calls(SimMessenger::kInterface, 0, 164), 0u);
    EXPECT_TRUE(takePosted().empty());

    EXPECT_TRUE(KLNewCommonAPI::starSession("s@x", true));
    const auto sets = core().recorder().callsTo(SimMessenger::kInterface, 0, 164);
    // This has to stop the test on failure, because the next line reads the first element, and
    // that would be undefined on an empty list.
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].arguments[1], ns::Value(true));
    EXPECT_TRUE(KLNewCommonAPI::isSessionStarred("s@x"));
    auto posted = takePosted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].name(), keys::kIM_ChatsStarredSessions);
    EXPECT_EQ(posted[0][keys::kSessionID], ns::Value("s@x"));
    EXPECT_EQ(posted[0][keys::kIsStarred], ns::Value(true));

    // Already starred: nothing at all.
    core().recorder().clear();
    // The recorder was cleared just before, so the zero below counts this call only and not the
    // one that set the star. The notifications were already emptied by takePosted above.
    EXPECT_FALSE(KLNewCommonAPI::starSession("s@x", true));
    EXPECT_EQ(calls(SimMessenger::kInterface, 0, 164), 0u);
    EXPECT_TRUE(takePosted().empty());

    // The contact-request conversation is starred unless the core's flag
    // says otherwise; unstarring it sets the core's flag.
    EXPECT_TRUE(KLNewCommonAPI::isSessionStarred(keys::kContactRequestSessionID));
    EXPECT_TRUE(KLNewCommonAPI::starSession(keys::kContactRequestSessionID, false));
    ASSERT_FALSE(core().recorder().callsTo(SimMessenger::kInterface, 0, 164).empty());
    // The flag for this conversation is the reverse of the star, so taking the star away sends
    // true where an ordinary conversation would send false. The last call is checked because it is
    // the one just made.
    EXPECT_EQ(core().recorder().callsTo(SimMessenger::kInterface, 0, 164).back().arguments[1], ns::Value(true));
    EXPECT_FALSE(KLNewCommonAPI::isSessionStarred(keys::kContactRequestSessionID));
    EXPECT_EQ(takePosted().size(), 1u);
}

TEST_F(NewCommonAPITest, UnreadNotificationsAndNotificationKinds)
{
    // An empty session id is dropped before anything is posted, so the two notifications below
    // come from the next two calls alone.
    KLNewCommonAPI::resetUnreadCountBySessionId("");
    EXPECT_TRUE(takePosted().empty());
    KLNewCommonAPI::resetUnreadCountBySessionId("s@x");
    KLNewCommonAPI::updateUnreadCountWithUserInfo({{"count", ns::Value(3)}});
    const auto posted = takePosted();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].name(), keys::kIM_ChatSessionResetUnreadCount);
    EXPECT_EQ(posted[0][keys::kSessionID], ns::Value("s@x"));
    EXPECT_EQ(posted[1].name(), keys::kIM_ChatsUpdateUnreadTip);
    // The dictionary given by the caller arrives as the notification's own content; the count of 3
    // is passed on unchanged.
    EXPECT_EQ(posted[1]["count"], ns::Value(3));

    KLNotificationSettingHelper* settings = KLNotificationSettingHelper::sharedHelper();
    // An unknown global kind (5) leaves the core's record as it was.
    struct Case {
        // The order of the rows matters. The row with global kind 5 expects 2 because the row
        // before it has set 2; moved elsewhere, it would see a different kind.
        int64_t global, own, forGlobal, forSession;
    } cases[] = {
        {0, 0, 0, 0}, {1, 0, 1, 1}, {2, 0, 2, 2}, {5, 0, 2, 2}, {0, 2, 0, 1}, {1, 3, 1, 2}, {2, 1, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.global) + "/" + std::to_string(c.own));
        settings->settingReceiveNotifyMsgType(c.global);
        // The helper counts from -1, which means that the session has no kind of its own. So own 0
        // is passed as -1 and the session follows the global kind, while own 3 is passed as 2 and
        // the session answers 2 whatever the global kind is.
        settings->settingGroupNotification("g1", c.own - 1);
        EXPECT_EQ(KLNewCommonAPI::notificationTypeForGlobal(), c.forGlobal);
        EXPECT_EQ(KLNewCommonAPI::notificationTypeForSession("g1"), c.forSession);
    }
    // Starting at the first unread message is on until the setting is switched off, and the facade
    // must see the change at once.
    EXPECT_TRUE(KLNewCommonAPI::isStarWithFirstUnreadInChannel());
    settings->setStartAtFirstUnreadForChannels(false);
    EXPECT_FALSE(KLNewCommonAPI::isStarWithFirstUnreadInChannel());
}

TEST_F(NewCommonAPITest, SwitchingSystemNotificationsOffMarksContactRequestsRead)
{
    simcore::SimSubscribeRequest& request = core().messenger().addSubscribeRequest("ann@x");
    EXPECT_TRUE(KLNewCommonAPI::needShowSystemNotification());
    // The switch is on already, so setting it to on again must do nothing: no call to the core,
    // and the request stays unread.
    KLNewCommonAPI::setNeedShowSystemNotification(true);
    EXPECT_EQ(calls(SimMessenger::kInterface, 0, 202), 0u);
    EXPECT_FALSE(request.read());
    EXPECT_TRUE(KLNewCommonAPI::needShowSystemNotification());

    KLNewCommonAPI::setNeedShowSystemNotification(false);
    EXPECT_FALSE(KLNewCommonAPI::needShowSystemNotification());
    // The stored key has the opposite meaning of the switch. It says that system notifications are
    // removed, so switching them off stores true.
    EXPECT_TRUE(ns::UserDefaults::standardUserDefaults()->boolForKey(keys::kRemoveSystemNotification));
    EXPECT_EQ(calls(SimMessenger::kInterface, 0, 202), 1u);
    EXPECT_EQ(calls(SimMessenger::kInterface, 0, 235), 1u);
    // This looks at the request in the simulated core and not just at the calls, so it shows that
    // they had the effect of marking it read.
    EXPECT_TRUE(request.read());
}

TEST_F(NewCommonAPITest, MembersComeByRankThenByNameIgnoringCaseKeepingTheCoresOrderForEquals)
{
    // The JIDs don't follow the names in the alphabet (c@x is alice, a@x is Carl), so a sort by
    // JID would give a different order and fail.
    const std::pair<const char*, const char*> people[] = {
        {"z@x", "zed"}, {"b@x", "Bob"}, {"o@x", "Olga"}, {"c@x", "alice"}, {"a@x", "Carl"}, {"d@x", "Alice"},
    };
    for (const auto& [jid, name] : people)
        fire("im-set", {"buddy", jid, std::string("name=") + name});
    // The core lists z@x first although it must come last, so an unsorted list can't pass by luck.
    fire("im-set", {"group", "g1", "name=Design", "owner=o@x", "admins=a@x,b@x", "members=z@x,b@x,o@x,c@x,a@x,d@x",
                    "in-group=1"});
    fire("im-set", {"session", "g1", "group=1"});

    std::vector<std::string> order;
    for (const auto& member : KLNewCommonAPI::orderedMemberListInSession("g1"))
        order.push_back(member->m_jID);
    // Administrators come first, Bob before Carl, then the owner Olga, then the others. alice and
    // Alice are equal when case is ignored, so c@x stays before d@x as in the core's list. A
    // comparison by case would turn these two round, since capital letters sort first.
    EXPECT_EQ(order, (std::vector<std::string>{"b@x", "a@x", "o@x", "c@x", "d@x", "z@x"}));

    // An owner who is also an administrator ranks as one.
    fire("im-set", {"group", "g1", "owner=b@x"});
    order.clear();
    for (const auto& member : KLNewCommonAPI::orderedMemberListInSession("g1"))
        order.push_back(member->m_jID);
    // As a mere owner Bob would now come after Carl, who is an administrator. Staying in front
    // shows that the administrator rank wins when someone has both.
    EXPECT_EQ(order.front(), "b@x");

    // An empty id and a conversation that is not a group have no members to list. Both give an
    // empty list, so callers can loop over the result without a check.
    EXPECT_TRUE(KLNewCommonAPI::orderedMemberListInSession("").empty());
    EXPECT_TRUE(KLNewCommonAPI::orderedMemberListInSession("ann@x").empty());
}

TEST_F(NewCommonAPITest, ConversationsMembersHiddenAndTheAutoAnswerGroup)
{
    fire("im-set", {"group", "g1", "name=Design", "in-group=1"});
    fire("im-set", {"session", "g1", "group=1"});
    EXPECT_TRUE(KLNewCommonAPI::isGroupSession("g1"));
    EXPECT_FALSE(KLNewCommonAPI::isGroupSession("ann@x"));
    // Anything that is not a group answers true, the empty id answers false, and a group answers
    // false until its members are hidden by the setGroup call below.
    EXPECT_TRUE(KLNewCommonAPI::isGroupMemberHidden("ann@x"));
    EXPECT_FALSE(KLNewCommonAPI::isGroupMemberHidden(""));
    EXPECT_FALSE(KLNewCommonAPI::isGroupMemberHidden("g1"));
    EXPECT_FALSE(KLNewCommonAPI::setGroup("", true));
    EXPECT_TRUE(KLNewCommonAPI::setGroup("g1", true));
    EXPECT_TRUE(KLNewCommonAPI::isGroupMemberHidden("g1"));
    // One call for two attempts: the empty id was refused by the facade and never reached the
    // core.
    EXPECT_EQ(calls(SimMessenger::kInterface, 0, 144), 1u);

    EXPECT_TRUE(KLNewCommonAPI::isCustomSession(keys::kContactRequestSessionID));
    EXPECT_FALSE(KLNewCommonAPI::isCustomSession("g1"));
    EXPECT_FALSE(KLNewCommonAPI::isCustomSession(""));

    EXPECT_FALSE(KLNewCommonAPI::addContactAutoAnswerGroup(""));
    EXPECT_TRUE(KLNewCommonAPI::addContactAutoAnswerGroup("ann@x"));
    const auto adds = core().recorder().callsTo(SimMessenger::kInterface, 0, 39);
    // The empty JID above returned false without a call, so only the call for ann@x may be here.
    // The size is asserted first because the element is read next.
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_EQ(adds[0].arguments[2], ns::Value("AutoAccept"));
    EXPECT_TRUE(KXPTAppInterfaceAdapter::sharedMessengerAdapter()->isAutoAcceptBuddy("ann@x"));
    EXPECT_TRUE(KLNewCommonAPI::removeContactAutoAnswerGroup("ann@x"));
    EXPECT_FALSE(KXPTAppInterfaceAdapter::sharedMessengerAdapter()->isAutoAcceptBuddy("ann@x"));
    const auto posted = takePosted();
    // Adding and removing post the same keys and differ only in the kAdd value, true and then
    // false. The order in the list is the order of the two calls.
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0][keys::kJid], ns::Value("ann@x"));
    EXPECT_EQ(posted[0][keys::kAdd], ns::Value(true));
    EXPECT_EQ(posted[1][keys::kAdd], ns::Value(false));
    // A refused removal posts nothing.
    EXPECT_FALSE(KLNewCommonAPI::removeContactAutoAnswerGroup("nobody@x"));
    EXPECT_TRUE(takePosted().empty());
}

TEST_F(NewCommonAPITest, DraftsComeFromTheOpenComposerElseFromTheStore)
{
    // The stored draft is a JSON list that mixes plain strings with objects. The strings are
    // joined and the video object adds no text, so "hi " and "there" become "hi there".
    fire("im-set", {"session", "s@x", "draft=[\"hi \",{\"type\":\"video\"},\"there\"]", "draft-time=1700000000000"});
    ns::Ref<ns::AttributedString> draft = KLNewCommonAPI::getDraftMessageWithSessionId("s@x");
    ASSERT_TRUE(draft);
    EXPECT_EQ(draft->string(), "hi there");
    ASSERT_TRUE(KLNewCommonAPI::getDraftTimeWithSessionId("s@x"));
    // A draft of blanks alone counts as none, and so does stored text that can't be read as JSON.
    // Both give null, not an empty string or an error.
    fire("im-set", {"session", "s@x", "draft=[\"  \"]"});
    EXPECT_FALSE(KLNewCommonAPI::getDraftMessageWithSessionId("s@x"));
    fire("im-set", {"session", "s@x", "draft=not json"});
    EXPECT_FALSE(KLNewCommonAPI::getDraftMessageWithSessionId("s@x"));

    KLChatsMgr* chats = KLNewCommonAPI::chatMgr();
    ASSERT_TRUE(chats);
    // No controller exists before the conversation is opened, and asking for one must not open it.
    // Until then the facade reads drafts from the store.
    EXPECT_FALSE(KLNewCommonAPI::getSessionContentViewCtrlByID("s@x"));
    KLChatsSessionViewCtrl* open = chats->openSessionCtrl("s@x");
    EXPECT_EQ(KLNewCommonAPI::getSessionContentViewCtrlByID("s@x"), open->msgContentViewCtrl());
    // The open composer has nothing yet: no draft and no time, whatever is stored.
    EXPECT_FALSE(KLNewCommonAPI::getDraftMessageWithSessionId("s@x"));
    // A draft time was stored for this conversation at the start, so getting none here shows that
    // the open composer is asked and the store is not used as a second choice.
    EXPECT_FALSE(KLNewCommonAPI::getDraftTimeWithSessionId("s@x"));
    open->inputViewCtrl()->setDraft(ns::AttributedString::create("typed now"));
    draft = KLNewCommonAPI::getDraftMessageWithSessionId("s@x");
    ASSERT_TRUE(draft);
    EXPECT_EQ(draft->string(), "typed now");
    // Two empty times would also be equal, so this comparison alone proves little. The line after
    // it makes sure that a time was really set by the typed draft.
    EXPECT_EQ(KLNewCommonAPI::getDraftTimeWithSessionId("s@x"), open->inputViewCtrl()->draftLastEditTime());
    EXPECT_TRUE(KLNewCommonAPI::getDraftTimeWithSessionId("s@x"));
}

TEST_F(NewCommonAPITest, MeetingAddressesAndJoiningByAddress)
{
    // The domain is read from the helper and not written out, so the expected addresses follow the
    // product's setting. It must be there, because it is dereferenced below.
    const std::optional<std::string> domain = KXPTUtilHelper::sharedHelper()->getProductDomain();
    ASSERT_TRUE(domain && !domain->empty());
    EXPECT_EQ(KLNewCommonAPI::getJoinMeetingURL("81234567890"), *domain + "/j/81234567890");
    // Without a meeting number there is no address at all, and not one that ends in /j/ with
    // nothing behind it.
    EXPECT_FALSE(KLNewCommonAPI::getJoinMeetingURL(""));

    EXPECT_FALSE(KLNewCommonAPI::joinMeetingWithURL(""));
    EXPECT_EQ(calls("ICVPTAppAPI", 2, 37), 0u);
    const std::string url = *domain + "/j/81234567890";
    EXPECT_TRUE(KLNewCommonAPI::joinMeetingWithURL(url));
    const auto joins = core().recorder().callsTo("ICVPTAppAPI", 2, 37);
    ASSERT_EQ(joins.size(), 1u);
    // The whole argument list is compared, so the address must go to the core unchanged, followed
    // by 1, with nothing added.
    EXPECT_EQ(joins[0].arguments, (ns::Array{ns::Value(url), ns::Value(1)}));
    // The core now answers 0 to the same address that worked a moment ago. The result turns false,
    // so it follows the core's answer and not just the form of the address.
    core().setAnswer("ICVPTAppAPI", 2, 37, ns::Value(0));
    EXPECT_FALSE(KLNewCommonAPI::joinMeetingWithURL(url));
}

TEST_F(NewCommonAPITest, TheInternetCountsOnlyWhenReachableWithoutMakingAConnection)
{
    auto backend = ns::make<sc::SimulatedNetworkBackend>();
    sc::NetworkMonitor::shared().setBackend(backend);
    sc::NetworkInterface eth;
    eth.name = "eth0";
    eth.up = true;
    eth.ipv4Addresses = {"192.0.2.20"};
    eth.ipv4SubnetMasks = {"255.255.255.0"};
    // Starts from a machine that has only its loopback interface and adds one that is up and
    // carries the default route. That is the one state here that counts as having the internet.
    auto wired = sc::NetworkSnapshot::loopbackOnly();
    wired.interfaces.push_back(eth);
    wired.primaryIPv4Interface = "eth0";
    // The copy still names this interface as the primary one, but the link is down. The network is
    // then reachable only after a connection is made, which must not count.
    auto dialUp = wired;
    dialUp.interfaces.back().up = false;

    const std::pair<const char*, std::pair<sc::NetworkSnapshot, bool>> cases[] = {
        {"wired", {wired, true}},
        {"a link to dial first (reachable, connection required)", {dialUp, false}},
        {"no default route", {sc::NetworkSnapshot::loopbackOnly(), false}},
    };
    for (const auto& [name, c] : cases) {
        SCOPED_TRACE(name);
        backend->setSnapshot(c.first);
        // The Chats tab watches the network: a change is announced on the loop.
        ns::RunLoop::main().runFor(0.01);
        EXPECT_EQ(KLNewCommonAPI::isExistsAvailableInternetConnection(), c.second);
    }
    // The good network goes back in first. The only thing wrong is then that its state can't be
    // read, and this must count as no internet.
    backend->setSnapshot(wired);
    backend->setUnreadable(true);
    ns::RunLoop::main().runFor(0.01);
    EXPECT_FALSE(KLNewCommonAPI::isExistsAvailableInternetConnection());
}

} // namespace
} // namespace ptuitest
