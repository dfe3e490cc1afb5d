// The messenger callbacks about people, fired by the simulated core at the
// module's real sink after a sign-in: what reaches the contacts feature's
// modules and the chat list, what is posted, the buddy-list refresh on the
// virtual clock, the searches by key and the availability alerts with their
// toast and system notification.
#include "pt_ui_module/LoaderFixture.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserModule.h"
#include "contacts/KXFriend.h"
#include "frame/KXLoader.h"
#include "im_bridge/KLIMMessageHelper.h"
#include "im_bridge/KLIMMsgSinkWrapper.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "settings/KLNotificationSettingHelper.h"

#include "KCommonUI/KLNotices.h"
#include "ns/Button.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "ns/TextField.h"
#include "ns/UserDefaults.h"
#include "ns/UserNotificationCenter.h"
#include "simcore/CallRecorder.h"
#include "simcore/SimMessenger.h"

namespace ptuitest {
namespace {

using simcore::RecordedCall;

// The signed-in account itself. Slot 3 carries no identifier, and its row expects this one in the
// call; a search by key leaves it out, while a search by e-mail keeps it.
constexpr const char* kPeopleMe = simcore::SimMessenger::kDemoJid;
constexpr const char* kPeopleAnn = "ann@xmpp.corvane.example";
constexpr const char* kPeopleBo = "bo@xmpp.corvane.example";

// Signs in before each test and starts it with Ann and Bo as known buddies and with empty
// recordings. Tests then fire slots or call the wrapper directly, and read back three separate
// records: the module trace, the core's call recorder and the posted notifications. Each of the
// reading helpers also empties its record, so a check covers only what happened since the previous
// one.
class MessageSinkPeopleTest : public LoaderTest {
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        ns::UserNotificationCenter::defaultUserNotificationCenter().resetForTesting();
        // The sign-in is driven by two application events, and virtual time runs after each step
        // so that work queued by one is done before the next event arrives.
        startSignedOut();
        ns::RunLoop::main().runFor(0.1);
        fire("app-event", {"7", "0"});
        ns::RunLoop::main().runFor(0.1);
        fire("app-event", {"0", "0"});
        ns::RunLoop::main().runFor(0.1);
        // A fatal failure here makes the test framework skip the test body, so no test runs
        // against a module that has no chat list.
        ASSERT_NE(ui()->chatsMgr(), nullptr);
        fire("im-set", {"buddy", kPeopleAnn, "name=Ann Lee"});
        fire("im-set", {"buddy", kPeopleBo, "name=Bo Chen"});
        // The observers copy every notification of these three names into posted_, so a test that
        // expects nothing posted also notices a chat being opened.
        for (const char* name : {kIM_NotifySubscribedPresenceExpired, kIM_SearchBuddyByKey, "kIM_OpenChatSession"}) {
            tokens_.push_back(ns::NotificationCenter::defaultCenter().addObserverForName(
                name, nullptr, [this](const ns::Notification& n) { posted_.push_back(n); }));
        }
        ns::RunLoop::main().runFor(0.1);
        // Sign-in and the two buddies leave calls and trace lines behind. They are dropped last,
        // or they would turn up in the first check of every test.
        core().recorder().clear();
        pttrace::clear();
    }
    void TearDown() override
    {
        // The observers' lambdas capture this fixture, so the references to them are given up
        // before the rest is torn down.
        tokens_.clear();
        // The switches and settings are shared by the whole process. Resetting them here as well
        // covers a test that stops at a failed ASSERT before its own reset, as the button test
        // could while chat is disabled.
        KLNewCommonAPI::resetForTesting();
        KLNotificationSettingHelper::resetForTesting();
        ns::UserNotificationCenter::defaultUserNotificationCenter().resetForTesting();
        LoaderTest::TearDown();
    }

    // The ASSERT returns from this helper only: an event the core refuses is reported as a fatal
    // failure, but the calling test goes on to its next line.
    void fire(const std::string& event, std::vector<std::string> words)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent(event, std::move(words), error)) << event << ": " << error;
    }
    // The first word is the slot number and the rest are its arguments. A "-" stands for an empty
    // identifier, which is how the tests check that blanks are dropped or kept.
    void slot(std::vector<std::string> words) { fire("im-callback", std::move(words)); }

    // What reached the contacts feature and the chat list since the last call.
    static std::vector<std::string> moduleCalls()
    {
        std::vector<std::string> out;
        for (const std::string& line : pttrace::lines()) {
            // The first two entries match a whole class, the third only those chat list methods
            // whose names begin with "remove". Other chat list calls are therefore not compared.
            for (const char* owner : {"KLUserModule.", "KLContactsModule.", "KLChatsMgr.remove"}) {
                // rfind with position 0 is a prefix test. A line must also contain a parenthesis,
                // so trace lines without an argument list are left out.
                if (line.rfind(owner, 0) == 0 && line.find('(') != std::string::npos)
                    out.push_back(line);
            }
        }
        // Clears the whole trace, including the lines that matched no owner.
        pttrace::clear();
        return out;
    }
    // The core calls of those names since the last call, each as
    // "Name(argument,...)".
    std::vector<std::string> coreCalls(std::initializer_list<const char*> names)
    {
        std::vector<std::string> out;
        // The calls form the outer loop, so the result keeps the order in which they were made,
        // whatever the order of the names. Tests rely on this to check that a removal comes before
        // the additions.
        for (const RecordedCall& call : core().recorder().calls()) {
            for (const char* name : names) {
                if (call.name != name)
                    continue;
                std::string line = call.name + "(";
                for (size_t i = 0; i < call.arguments.size(); ++i)
                    line += (i ? "," : "") + shown(call.arguments[i]);
                out.push_back(line + ")");
            }
        }
        // Calls of other names are thrown away too, so names that matter together must be asked
        // for in a single call; a second call would find nothing.
        core().recorder().clear();
        return out;
    }
    // Strings as they are, lists in brackets, flags as true or false.
    static std::string shown(const ns::Value& value)
    {
        // Strings come out without quotes, so an empty one shows as nothing: a list of "a@x" and
        // an empty string reads "[a@x,]", and an empty list reads "[]".
        if (value.isString())
            return value.stringValue();
        if (value.type() == ns::Value::Type::Bool)
            return value.toBool() ? "true" : "false";
        // Whatever is neither string, flag nor list, such as a number, uses the value's own
        // description.
        if (!value.isArray())
            return value.description();
        std::string text = "[";
        for (size_t i = 0; i < value.arrayValue().size(); ++i)
            text += (i ? "," : "") + shown(value.arrayValue()[i]);
        return text + "]";
    }
    // Hands over the notifications and leaves the member empty, so the next call returns only
    // later ones.
    std::vector<ns::Notification> takePosted() { return std::exchange(posted_, {}); }

    simcore::SimMessenger& model() { return core().messenger(); }
    static KLToastCoordinator* toasts() { return KLPTMainWindowMgr::sharedMgr()->toastCoordinator(); }
    static ns::UserNotificationCenter& centre() { return ns::UserNotificationCenter::defaultUserNotificationCenter(); }
    static KLIMMsgSinkWrapper* wrapper() { return loader()->imMessageHelper()->imSinkWrapper(); }
    static KLMessengerAdapter* messenger() { return KXPTAppInterfaceAdapter::sharedMessengerAdapter(); }
    // Ann available on a desktop client (or not), without a callback.
    void setAvailable(const char* jid, bool available)
    {
        // Presence and the desktop flag are changed together. As no callback tells the module, the
        // buddy object it holds is updated by hand below; an identifier without such an object
        // needs no update.
        fire("im-set", {"buddy", jid, available ? "presence=3" : "presence=0", available ? "desktop=1" : "desktop=0"});
        if (auto buddy = KLUserModule::shareInstance()->getBuddyByJId(jid))
            buddy->update();
    }
    // The shown toast's view of that identifier; null when none.
    template <class View>
    static View* toastView(KLToast* toast, const std::string& identifier)
    {
        // Each link may be missing, so a toast without a window or content view gives null instead
        // of a crash.
        if (!toast || !toast->window() || !toast->window()->contentView())
            return nullptr;
        // Only direct subviews are searched and the first match decides. If that view is of
        // another class than asked for, the cast gives null. The pointer returned is owned by the
        // content view.
        for (const auto& view : toast->window()->contentView()->subviews()) {
            if (view->identifier() == identifier)
                return dynamic_cast<View*>(view.get());
        }
        return nullptr;
    }
    static std::string toastText(KLToast* toast)
    {
        // The placeholder is also returned when the toast exists but has no such label, so a
        // comparison fails with readable text instead of following a null pointer.
        auto* label = toastView<ns::TextField>(toast, "toastText");
        return label ? label->stringValue() : std::string("<no toast>");
    }
    static std::string toastButton(KLToast* toast)
    {
        auto* button = toastView<ns::Button>(toast, "toastAction");
        return button ? button->title() : std::string("<no toast>");
    }
    std::vector<std::string> deliveredFor() const
    {
        // Gives the contact of each delivered notification in the centre's order. One without the
        // "UserAvailable" entry still counts, as "?", so an unexpected notification makes the
        // comparison fail.
        std::vector<std::string> out;
        for (const auto& n : centre().deliveredNotifications())
            out.push_back(n->userInfo.count("UserAvailable") ? n->userInfo.at("UserAvailable").toString() : "?");
        return out;
    }

    std::vector<ns::Ref<ns::Object>> tokens_;
    // Filled by the observers from SetUp and emptied by takePosted.
    std::vector<ns::Notification> posted_;
};

// --- Slot rows --------------------------------------------------------------------------------

TEST_F(MessageSinkPeopleTest, EverySlotRowReachesItsModuleOnlyWithItsIdsPresent)
{
    // One slot call and the exact list of module calls it must cause, in order. An empty list
    // requires that none of the traced modules is called.
    struct Row {
        std::vector<std::string> line;
        std::vector<std::string> calls;
    };
    const std::string me = kPeopleMe;
    // Some rows turn on a single value: slot 24 acts on result 0 but not on 5, and slot 129 on 2
    // and 3 but not on 1. Slot 16 takes "group=members" words: "g1=a@x,-,b@x" refreshes a@x and
    // b@x and then updates g1, "g2=-" only updates the group, and "-=c@x" only handles the member.
    // Slot 17 is given g2 before g1 but reports g1 first.
    const Row rows[] = {
        {{"3"}, {"KLUserModule.didBuddyPresenceUpdate(" + me + ")"}},
        {{"6", "a@x"}, {"KLUserModule.didBuddiesUpdate([a@x])"}},
        {{"6", "-"}, {}},
        {{"7", "a@x"}, {"KLUserModule.didBuddiesUpdate([a@x])"}},
        {{"152", "a@x"}, {"KLUserModule.didBuddiesUpdate([a@x])"}},
        {{"154", "a@x"}, {"KLUserModule.didBuddiesUpdate([a@x])"}},
        {{"128", "a@x"}, {"KLUserModule.didBuddiesUpdate([a@x])"}},
        {{"128", "-"}, {}},
        {{"8"}, {}},
        {{"8", "a@x", "-", "b@x"}, {"KLUserModule.didBuddiesUpdate([a@x,b@x])"}},
        {{"9"}, {}},
        {{"9", "g1", "-"}, {"KLContactsModule.didBuddyGroupsRemove([g1])"}},
        {{"10", "a@x"}, {"KLUserModule.didBuddyPresenceUpdate(a@x)"}},
        {{"10", "-"}, {}},
        {{"11", "g1"}, {"KLContactsModule.didBuddyGroupAdd(g1)"}},
        {{"11", "-"}, {}},
        {{"12", "g1"}, {"KLContactsModule.didBuddyGroupUpdate(g1)"}},
        {{"13", "g1", "a@x", "-", "b@x"}, {"KLContactsModule.didBuddyGroupMembersAdd([a@x,b@x], g1)"}},
        {{"13", "g1"}, {}},
        {{"13", "-", "a@x"}, {}},
        // Who left a group is refreshed by the contacts module itself.
        {{"14", "g1", "a@x"},
         {"KLContactsModule.didBuddyGroupMembersRemove([a@x], g1)", "KLUserModule.didBuddiesUpdate([a@x])"}},
        {{"15", "9", "a@x", "-", "b@x"},
         {"KLUserModule.didBuddiesUpdate([a@x])", "KLUserModule.didBuddiesUpdate([b@x])"}},
        {{"16", "g1=a@x,-,b@x", "g2=-", "-=c@x"},
         {"KLUserModule.didBuddiesUpdate([a@x,b@x])", "KLChatsMgr.removeDeleteRobotFromChatListWithJids([a@x,b@x])",
          "KLContactsModule.didBuddyGroupMembersUpdate(g1)", "KLContactsModule.didBuddyGroupMembersUpdate(g2)",
          "KLUserModule.didBuddiesUpdate([c@x])", "KLChatsMgr.removeDeleteRobotFromChatListWithJids([c@x])"}},
        {{"17", "a@x", "g2", "-", "g1"},
         {"KLContactsModule.didBuddyGroupMembersAdd([a@x], g1)", "KLContactsModule.didBuddyGroupMembersAdd([a@x], g2)"}},
        {{"17", "-", "g1"}, {}},
        {{"18", "a@x,b@x", "c@x"},
         {"KLUserModule.didBuddyPresenceUpdate(a@x)", "KLUserModule.didBuddyPresenceUpdate(b@x)",
          "KLUserModule.didBuddyPresenceUpdate(c@x)"}},
        {{"19", "a@x", "-,b@x"}, {"KLUserModule.didBuddyPresenceUpdate(a@x)", "KLUserModule.didBuddyPresenceUpdate(b@x)"}},
        {{"20", "a@x", "-"}, {"KLUserModule.didBuddyPresenceUpdate(a@x)"}},
        {{"21", "b@x"}, {"KLUserModule.didBuddyPresenceUpdate(b@x)"}},
        {{"23", "a@x", "0", "g1"},
         {"KLContactsModule.didBuddyGroupMembersAdd([a@x], g1)", "KLContactsModule.didAddLocalPendingBuddy(a@x)"}},
        {{"23", "a@x", "1", "g1"}, {}},
        {{"23", "a@x", "0", "-"}, {}},
        {{"24", "a@x", "0"}, {"KLContactsModule.didContactRemove(a@x)", "KLUserModule.didBuddiesUpdate([a@x])"}},
        {{"24", "a@x", "5"}, {}},
        {{"31", "a@x"}, {"KLContactsModule.didBuddySubscribeRequest(a@x)"}},
        {{"31", "-"}, {}},
        {{"32", "a@x"}, {"KLContactsModule.didBuddySubscriptionAccepted(a@x)"}},
        {{"33", "a@x"}, {"KLContactsModule.didBuddySubscriptionDenied(a@x)"}},
        {{"35", "-"}, {"KLContactsModule.didBuddySubscriptionUpdate()"}},
        {{"36", "a@x", "1"}, {"KLContactsModule.didAddContact(a@x, 0, 1)"}},
        {{"36", "-", "1"}, {}},
        {{"37", "a@x"}, {"KLContactsModule.didAddContact(a@x, 1, 0)"}},
        {{"129", "a@x", "2"},
         {"KLChatsMgr.removeTerminateOrHiddenAccountWithJid(a@x)", "KLContactsModule.removeBuddyByJID(a@x)"}},
        {{"129", "a@x", "3"},
         {"KLChatsMgr.removeTerminateOrHiddenAccountWithJid(a@x)", "KLContactsModule.removeBuddyByJID(a@x)"}},
        {{"129", "a@x", "1"}, {}},
        {{"133"}, {"KLUserModule.didBlockUsersUpdate()"}},
        // Empty identifiers stay in the block lists.
        {{"134", "a@x", "-"}, {"KLUserModule.didBlockUsers([a@x,])", "KLUserModule.didBuddiesUpdate([a@x,])"}},
        {{"134"}, {}},
        {{"135", "-"}, {"KLUserModule.didUnBlockUsers([])", "KLUserModule.didBuddiesUpdate([])"}},
        {{"150", "2", "g1", "a@x"}, {"KLContactsModule.didNotifyBuddyGroup(g1, 2, [a@x])"}},
        {{"150", "2", "-", "a@x"}, {}},
        {{"155", "a@x", "1"}, {"KLUserModule.didBuddiesUpdate([a@x])"}},
        {{"155", "a@x", "2"}, {}},
        // A move needs its source and names its target; the maximum goes
        // with results 41 and 40 only.
        {{"148", "action=6", "group=g1", "target=g2", "source=-", "result=0"}, {}},
        {{"148", "action=6", "group=g1", "target=-", "source=g3"}, {}},
        {{"148", "action=6", "group=g1", "target=g2", "source=g3", "request=r1", "members=a@x,-", "result=40",
          "max41=5", "max40=7"},
         {"KLContactsModule.didCallbackBuddyGroup(40, g2, g3, 6, [a@x], r1, 7)"}},
        {{"148", "action=1", "group=g1", "result=41", "max41=5", "max40=7"},
         {"KLContactsModule.didCallbackBuddyGroup(41, g1, , 1, [], , 5)"}},
        {{"148", "action=4", "group=g1", "result=3", "max41=5", "max40=7"},
         {"KLContactsModule.didCallbackBuddyGroup(3, g1, , 4, [], , 0)"}},
        {{"148", "action=1", "group=-", "result=0"}, {}},
        // The profile takes only the non-empty values, and a number above 0.
        {{"136", "result=0", "jid=a@x", "name=Ann", "phone=555", "country=+1", "email=a@c.example", "pmn=8451234",
          "purl=ann.link"},
         {"KLUserModule.didFetchProfile(0, a@x|Ann|555|+1|a@c.example|8451234|ann.link)"}},
        {{"136", "result=4", "jid=a@x", "pmn=0"}, {"KLUserModule.didFetchProfile(4, a@x||||||)"}},
    };
    for (const Row& row : rows) {
        // The slot's words become the trace label, so a failure names its row.
        std::string label;
        for (const std::string& w : row.line)
            label += w + " ";
        SCOPED_TRACE(label);
        slot(row.line);
        // Reading the calls also clears them, so one row's calls cannot leak into the next.
        // Comparing whole vectors checks order and number as well as content.
        EXPECT_EQ(moduleCalls(), row.calls);
    }
}

TEST_F(MessageSinkPeopleTest, ThreeBuddyListUpdatesWithinASecondGiveOneRefreshASecondAfterTheThird)
{
    int refreshes = 0;
    // The object serves only as the key under which the listener is added and later removed.
    auto target = ns::make<ns::Object>();
    KLUserModule::shareInstance()->addListenAllBuddyListUpdateByTarget(target.get(), [&] { ++refreshes; });
    // The three slots come at 0, 0.4 and 0.8 seconds, so the refresh is due at 1.8. The first
    // check is at 1.79 and the second at 1.81. A delay counted from the first or second slot would
    // end at 1.0 or 1.4 and already show in the first check.
    slot({"4"});
    ns::RunLoop::main().runFor(0.4);
    slot({"4"});
    ns::RunLoop::main().runFor(0.4);
    slot({"4"});
    // The wrapper's clean-up leaves the user module's request alone.
    wrapper()->cleanup();
    ns::RunLoop::main().runFor(0.99);
    EXPECT_EQ(refreshes, 0);
    ns::RunLoop::main().runFor(0.02);
    EXPECT_EQ(refreshes, 1);
    // Two more seconds show that the earlier requests were replaced, not merely postponed.
    ns::RunLoop::main().runFor(2);
    EXPECT_EQ(refreshes, 1);
    // The listener holds a reference to the local counter, so it must be gone before the test
    // returns. The checks above are not fatal, so this line is reached even when they fail.
    KLUserModule::shareInstance()->removeAllListenByTarget(target.get());
}

TEST_F(MessageSinkPeopleTest, ExpiredSubscriptionsArePostedAtOnceWithTheirTypeAndIds)
{
    // A type without identifiers posts nothing.
    slot({"22", "4"});
    EXPECT_TRUE(takePosted().empty());
    slot({"22", "4", "a@x", "-", "b@x"});
    // No time is run between the slot and this check, so a notification put off to the run loop
    // would be missed and the size check below would fail.
    const std::vector<ns::Notification> posted = takePosted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].name(), kIM_NotifySubscribedPresenceExpired);
    EXPECT_EQ(posted[0].userInfo().at("type").toInt64(), 4);
    EXPECT_EQ(posted[0].userInfo().at("array").description(), ns::Value(ns::Array{"a@x", "b@x"}).description());
}

// --- Searches ---------------------------------------------------------------------------------

TEST_F(MessageSinkPeopleTest, SearchByKeyLeavesMeOutAsksForStrangersAndPostsFriends)
{
    // Zed is neither a contact nor listed, which makes him the stranger among the results.
    fire("im-set", {"buddy", "zed@xmpp.corvane.example", "name=Zed", "contact=0", "listed=0"});
    // This result answers every search in the test, including those of slots 27 and 25 further
    // down.
    model().setSearchResult({kPeopleMe, kPeopleAnn, "zed@xmpp.corvane.example"});
    core().recorder().clear();
    slot({"26", "e", "0"});
    // Only Zed is asked about, because Ann is already a contact, and his presence is requested
    // before his card.
    EXPECT_EQ(coreCalls({"GetBuddiesPresence", "RefreshBuddyVCards"}),
              (std::vector<std::string>{"GetBuddiesPresence([zed@xmpp.corvane.example],false)",
                                        "RefreshBuddyVCards([zed@xmpp.corvane.example],true)"}));
    // The slot takes the key and then the result code, while the module receives the code first.
    // The account's own identifier is gone from the list.
    EXPECT_EQ(moduleCalls(), std::vector<std::string>{"KLUserModule.didSearchBuddyKeyJids(0, e, [" + std::string(kPeopleAnn) +
                                                      ",zed@xmpp.corvane.example])"});
    std::vector<ns::Notification> posted = takePosted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].userInfo().at("search_key").toString(), "e");
    // The notification carries friend objects, not identifiers, so the identifiers are read back
    // from the objects before comparing.
    std::vector<std::string> friends;
    for (const ns::Value& v : posted[0].userInfo().at("search_result").arrayValue())
        friends.push_back(v.objectAs<KXFriend>()->JID);
    EXPECT_EQ(friends, (std::vector<std::string>{kPeopleAnn, "zed@xmpp.corvane.example"}));

    // Slot 26 drops an empty key; slot 27 reports it.
    slot({"26", "-", "0"});
    EXPECT_TRUE(moduleCalls().empty());
    slot({"27", "-", "3"});
    // The result code 3 is passed on and does not suppress the list. The empty key shows as
    // nothing between the two commas.
    EXPECT_EQ(moduleCalls(), std::vector<std::string>{"KLUserModule.didSearchBuddyKeyJids(3, , [" + std::string(kPeopleAnn) +
                                                      ",zed@xmpp.corvane.example])"});
    // Covers both slots since the last reading: the dropped one posted nothing and slot 27 posted
    // once.
    EXPECT_EQ(takePosted().size(), 1u);

    // By e-mail: everyone found, nothing posted.
    slot({"25", "a@c.example", "0"});
    EXPECT_EQ(moduleCalls(), std::vector<std::string>{"KLUserModule.didSearchBuddyEmailJids(0, a@c.example, [" +
                                                      std::string(kPeopleMe) + "," + kPeopleAnn + ",zed@xmpp.corvane.example])"});
    EXPECT_TRUE(takePosted().empty());
}

// --- Availability alerts ----------------------------------------------------------------------

TEST_F(MessageSinkPeopleTest, TheAlertPassShowsTheAvailableOnesAndAddsTheRestAgain)
{
    setAvailable(kPeopleAnn, true);
    setAvailable(kPeopleBo, false);
    // Goes straight into the core's alert set, without the adapter's check for someone already
    // available. "Cy" is capitalised so that it differs from the "cy" in the slot's list.
    fire("im-alert", {"add", kPeopleAnn, kPeopleBo, "Cy@xmpp.corvane.example"});
    core().recorder().clear();
    // The list mixes an unknown identifier, an unavailable buddy, an available one, one that
    // differs in case and a blank. In the expected additions "Cy" precedes "bo" because a capital
    // C sorts before a small b, not because of the order given here.
    slot({"182", "nobody@x", kPeopleBo, kPeopleAnn, "cy@xmpp.corvane.example", "-"});
    // Ann's alert is shown and removed; the rest of the set is added again
    // in its order. Bo is looked up but not available; "cy" is not "Cy".
    EXPECT_EQ(coreCalls({"RemoveAvailableAlertBuddy", "AddAvailableAlertBuddy"}),
              (std::vector<std::string>{"RemoveAvailableAlertBuddy(" + std::string(kPeopleAnn) + ")",
                                        "AddAvailableAlertBuddy(Cy@xmpp.corvane.example)",
                                        "AddAvailableAlertBuddy(" + std::string(kPeopleBo) + ")"}));
    // Bo was in the list too, so a single toast shows that being listed is not enough without
    // being available.
    ASSERT_EQ(toasts()->toasts().size(), 1u);
    EXPECT_EQ(toasts()->toasts()[0]->identifier(), kPeopleAnn);
    EXPECT_EQ(toastText(toasts()->toasts()[0].get()), "Ann Lee is available now");
    EXPECT_EQ(toastButton(toasts()->toasts()[0].get()), "Chat now");
    EXPECT_EQ(deliveredFor(), std::vector<std::string>{kPeopleAnn});
    ASSERT_FALSE(centre().deliveredNotifications().empty());
    const ns::Ref<ns::UserNotification> shown = centre().deliveredNotifications()[0];
    EXPECT_EQ(shown->title, "Ann Lee");
    EXPECT_EQ(shown->subtitle, "is available now!");
    EXPECT_EQ(shown->actionButtonTitle, "Chat now");
    EXPECT_TRUE(shown->hasReplyButton);

    // A list with none of the set: every member is added again.
    slot({"182", "nobody@x"});
    // Ann is not added again because the previous pass took her out of the set.
    EXPECT_EQ(coreCalls({"RemoveAvailableAlertBuddy", "AddAvailableAlertBuddy"}),
              (std::vector<std::string>{"AddAvailableAlertBuddy(Cy@xmpp.corvane.example)",
                                        "AddAvailableAlertBuddy(" + std::string(kPeopleBo) + ")"}));
    // Slot 8 runs the pass too, but not for an empty list.
    slot({"8"});
    // The query for the whole alert set marks a run of the pass, so its absence shows that the
    // pass did not start.
    EXPECT_TRUE(coreCalls({"QueryAvailableAlertBuddyAll"}).empty());
    slot({"8", "nobody@x"});
    EXPECT_EQ(coreCalls({"QueryAvailableAlertBuddyAll"}).size(), 1u);
}

// The pass tests membership exactly; erasing ignoring case would drop the
// wrong entry, and the alert just delivered would be added again.
TEST_F(MessageSinkPeopleTest, TheAlertPassErasesTheEntryItTestedNotOneDifferingInCase)
{
    setAvailable(kPeopleAnn, true);
    const std::string upper = "ANN@xmpp.corvane.example";
    // Two entries that differ only in case, of which the slot names just the lower-case one.
    fire("im-alert", {"add", kPeopleAnn, upper});
    core().recorder().clear();
    slot({"182", kPeopleAnn});
    EXPECT_EQ(coreCalls({"RemoveAvailableAlertBuddy", "AddAvailableAlertBuddy"}),
              (std::vector<std::string>{"RemoveAvailableAlertBuddy(" + std::string(kPeopleAnn) + ")",
                                        "AddAvailableAlertBuddy(" + upper + ")"}));
    // Adding the remaining entry again leaves it in the set once, and Ann's own entry stays
    // removed.
    EXPECT_EQ(model().availableAlerts(), (std::set<Rnx::CStringT<char>>{Rnx::CStringT<char>(upper)}));
}

TEST_F(MessageSinkPeopleTest, TheToastCountsFromWhenTheContactWentAwayOnTheVirtualClock)
{
    setAvailable(kPeopleAnn, true);
    // Calls the wrapper directly, so the toast is tested without the pass over the alert set.
    wrapper()->onAvailableAlert(kPeopleAnn);
    ASSERT_EQ(toasts()->toasts().size(), 1u);
    // A plain pointer, valid only while the coordinator keeps this toast. The second alert must
    // therefore update it and not replace it.
    KLToast* toast = toasts()->toasts()[0].get();
    EXPECT_TRUE(toast->state());
    EXPECT_EQ(toastText(toast), "Ann Lee is available now");
    // A second alert updates the toast in place.
    wrapper()->onAvailableAlert(kPeopleAnn);
    EXPECT_EQ(toasts()->toasts().size(), 1u);

    // She goes away: at the next minute the state flips, the button offers
    // the alert again and the count restarts.
    setAvailable(kPeopleAnn, false);
    // The toast looks at the contact's state when its timer ticks, so one full interval has to
    // pass before the change shows.
    ns::RunLoop::main().runFor(KLToast::kTimingInterval);
    EXPECT_FALSE(toast->state());
    EXPECT_EQ(toastButton(toast), "Alert when available");
    EXPECT_EQ(toastText(toast), "Ann Lee was available 1 minute ago");
    struct Row {
        int minutes;
        const char* text;
    };
    // Minutes already run since the state flipped. Each row runs only the difference: 1, then 58,
    // then 66 intervals. The flip itself already reads "1 minute ago", and so does the first row
    // one interval later. At 125 minutes the text changes to hours, 2 times 60 plus 5.
    int elapsed = 0;
    for (const Row& row : {Row{1, "Ann Lee was available 1 minute ago"}, Row{59, "Ann Lee was available 59 minutes ago"},
                           Row{125, "Ann Lee was available 2 hr 5 min ago"}}) {
        SCOPED_TRACE(row.minutes);
        ns::RunLoop::main().runFor((row.minutes - elapsed) * KLToast::kTimingInterval);
        elapsed = row.minutes;
        EXPECT_EQ(toastText(toast), row.text);
    }
    EXPECT_EQ(KLIMMsgSinkWrapper::availableAlertText("Ann", false, 2), "Ann was available 2 minutes ago");
}

TEST_F(MessageSinkPeopleTest, NoNotificationWhenOffInAMutedCallOrInDoNotDisturbButTheToastShows)
{
    setAvailable(kPeopleAnn, true);
    KLNotificationSettingHelper* settings = KLNotificationSettingHelper::sharedHelper();
    // Pairs a condition with its undoing, so that each is tested alone.
    struct Row {
        const char* name;
        std::function<void()> set;
        std::function<void()> unset;
    };
    const Row rows[] = {
        {"notifications off", [&] { settings->settingReceiveNotifyMsgType(KLNotificationSettingHelper::kNotifyNothing); },
         [&] { settings->settingReceiveNotifyMsgType(KLNotificationSettingHelper::kNotifyAllMessages); }},
        {"do not disturb", [&] { settings->settingDoNotDisturbTime(60); },
         [&] { settings->settingDoNotDisturbTime(0); }},
        {"quiet in a meeting",
         [&] {
             // The setting alone does not hold the notification back, as the end of this test
             // shows, so the row also presets a core answer that stands for being in a meeting.
             settings->settingMuteNoticeInCall(true);
             core().setAnswer("ICVPTAppAPI", 3, 0, ns::Value(int64_t{2}));
         },
         [&] {
             settings->settingMuteNoticeInCall(false);
             // Drops the preset answer; otherwise the last check, which needs to be outside a
             // call, would still see it.
             core().clearAnswers();
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.set();
        wrapper()->onAvailableAlert(kPeopleAnn);
        // The count stays at one through all rows because the same contact's toast is updated in
        // place.
        EXPECT_EQ(toasts()->toasts().size(), 1u);
        EXPECT_TRUE(centre().deliveredNotifications().empty());
        // Undone before the next row, or an earlier condition could hide that a later one has no
        // effect.
        row.unset();
    }
    // Quiet in calls alone, outside a call, lets it through.
    settings->settingMuteNoticeInCall(true);
    wrapper()->onAvailableAlert(kPeopleAnn);
    // Exactly one entry also shows that the notifications held back in the rows were not delivered
    // later.
    EXPECT_EQ(deliveredFor(), std::vector<std::string>{kPeopleAnn});
    settings->settingMuteNoticeInCall(false);
}

TEST_F(MessageSinkPeopleTest, TheToastsButtonChatsMeetsOrTurnsTheAlertOnAndClearsThatContactsNotifications)
{
    setAvailable(kPeopleAnn, true);
    setAvailable(kPeopleBo, true);
    // Bo comes first, so the delivered list reads Bo, Ann, and clearing Ann's must leave Bo's.
    wrapper()->onAvailableAlert(kPeopleBo);
    wrapper()->onAvailableAlert(kPeopleAnn);
    // A counted reference keeps the toast usable through the several button presses below,
    // whatever the coordinator does with it.
    ns::Ref<KLToast> toast = toasts()->fetchToastWithIdentifier(kPeopleAnn);
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(deliveredFor(), (std::vector<std::string>{kPeopleBo, kPeopleAnn}));

    toast->performAction();
    std::vector<ns::Notification> posted = takePosted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].userInfo().at("sessionID").toString(), kPeopleAnn);
    EXPECT_EQ(deliveredFor(), std::vector<std::string>{kPeopleBo});

    // With chat disabled the label is "Meet now" and the button starts a meeting.
    KLNewCommonAPI::AccountSwitches switches;
    // The label and the button's action both follow this switch; the new alert below brings the
    // label of the existing toast up to date.
    switches.chatDisabledByPolicy = true;
    KLNewCommonAPI::setAccountSwitches(switches);
    wrapper()->onAvailableAlert(kPeopleAnn);
    EXPECT_EQ(toastButton(toast.get()), "Meet now");
    ASSERT_FALSE(centre().deliveredNotifications().empty());
    // The newest notification is the last one. With chat disabled it offers no reply.
    EXPECT_FALSE(centre().deliveredNotifications().back()->hasReplyButton);
    // Cleared so that the count below covers this one button press.
    core().recorder().clear();
    toast->performAction();
    EXPECT_EQ(core().recorder().callsTo("IKeloMessenger", 0, 183).size(), 1u);
    KLNewCommonAPI::resetForTesting();

    // Gone away: the button turns the alert on again, with a short toast.
    setAvailable(kPeopleAnn, false);
    core().recorder().clear();
    toast->performAction();
    EXPECT_EQ(coreCalls({"AddAvailableAlertBuddy"}),
              std::vector<std::string>{"AddAvailableAlertBuddy(" + std::string(kPeopleAnn) + ")"});
    // Bo's toast, Ann's toast and the new short one, which is last. Pressing the button has not
    // removed Ann's.
    ASSERT_EQ(toasts()->toasts().size(), 3u);
    EXPECT_EQ(toasts()->toasts().back()->information(), "You will be alerted when Ann Lee is available");
    EXPECT_TRUE(toasts()->toasts().back()->autoDisappear());

    // Closing removes the contact's notifications; the toast goes.
    wrapper()->onAvailableAlert(kPeopleBo);
    // The reference keeps the object alive while closing takes it out of the coordinator.
    ns::Ref<KLToast> bo = toasts()->fetchToastWithIdentifier(kPeopleBo);
    ASSERT_NE(bo, nullptr);
    bo->performClose();
    EXPECT_EQ(toasts()->fetchToastWithIdentifier(kPeopleBo), nullptr);
    // Only Bo's absence is checked, as other contacts' notifications may remain.
    const std::vector<std::string> left = deliveredFor();
    EXPECT_TRUE(std::find(left.begin(), left.end(), kPeopleBo) == left.end());
}

TEST_F(MessageSinkPeopleTest, AddingAnAlertForSomeoneAvailableShowsItAtOnceAndAnswersNo)
{
    setAvailable(kPeopleAnn, true);
    // False means that no alert was registered, because the contact is already available and the
    // alert is shown straight away.
    EXPECT_FALSE(messenger()->addAvailableAlertBuddy(kPeopleAnn));
    EXPECT_TRUE(coreCalls({"AddAvailableAlertBuddy"}).empty());
    EXPECT_NE(toasts()->fetchToastWithIdentifier(kPeopleAnn), nullptr);
    EXPECT_EQ(deliveredFor(), std::vector<std::string>{kPeopleAnn});

    // Bo was never made available in this test, so the alert is registered with the core and
    // nothing needs showing yet.
    EXPECT_TRUE(messenger()->addAvailableAlertBuddy(kPeopleBo));
    EXPECT_EQ(coreCalls({"AddAvailableAlertBuddy"}),
              std::vector<std::string>{"AddAvailableAlertBuddy(" + std::string(kPeopleBo) + ")"});
    // An empty identifier is answered with false as well.
    EXPECT_FALSE(messenger()->addAvailableAlertBuddy(""));
}

} // namespace
} // namespace ptuitest
