// The Chats tab's presence, contact and connection state through the
// signed-in module and the simulated core: the rows in view subscribed
// once scrolling stops, expiry renewed or dropped from "im-callback 22",
// the listener table of the contact and channel modules, the header tip
// over connection results, sleep and wake, the screen lock read from the
// session, and the buddy and block refreshes of the session controllers.
#include "pt_ui_module/chats/ChatsTabFixture.h"
#include "pt_ui_module/im_bridge/NewCommonAPIFixture.h"

#include "channels/KLChannelModule.h"
#include "chats/KLChatsMgr.h"
#include "chats/composer/KLChatsAtListWindowCtrl.h"
#include "chats/composer/KLChatsInputContainerViewCtrl.h"
#include "chats/list/KLChatsMainListViewController.h"
#include "chats/list/KLChatsSessionHeadInfo.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "chats/tab/KLChatsSingleWindowCtrl.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLContactsModule.h"
#include "contacts/KLUserModule.h"
#include "im_bridge/KLMessageAdapter.h"
#include "main_window/KLMainTabsMgr.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"

#include "KCommonUI/KLNotices.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/AttributedString.h"
#include "ns/ClipView.h"
#include "ns/Color.h"
#include "ns/DistributedNotificationCenter.h"
#include "ns/Error.h"
#include "ns/Format.h"
#include "ns/Perform.h"
#include "ns/SystemState.h"
#include "ns/TextField.h"
#include "ns/TreeNode.h"
#include "ns/UserDefaults.h"
#include "ns/Window.h"
#include "ns/WorkspaceNotifications.h"
#include "sc/NetworkSnapshot.h"
#include "sc/SimulatedNetworkBackend.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

using List = KLChatsMainListViewController;
using Row = KLChatsSessionHeadInfo;
// Neither id is special in itself. What makes one a group chat and the other a channel is the
// "group" line in showTab, where kNews alone is given channel=yes.
constexpr const char* kTeam = "team@conference.x";
constexpr const char* kNews = "news@conference.x";

// The tests act on the tab through fired core lines, posted notifications or direct calls, then
// read two records: the messenger calls kept by core().recorder() and the method calls each
// controller keeps in calls(). Both records grow through a test. The recorder is therefore cleared
// before a step whose exact calls matter, while counts taken from calls() are compared with an
// earlier count or add up from step to step.
class ChatPresenceTest : public ChatsTabTest {
protected:
    void SetUp() override
    {
        ChatsTabTest::SetUp();
    }
    // The mention list's shared window and the shared system state outlive the test object. Both
    // are reset before the base fixture goes down, so a window left visible or a locked screen
    // does not carry over into the next test.
    void TearDown() override
    {
        KLChatsAtListWindowCtrl::releaseShared();
        ns::SystemState::shared().resetForTesting();
        NewCommonAPITest::TearDown();
    }
    // Registers the buddy and then a session whose peer is that same jid, which is what
    // peopleInView later finds as a one-to-one row.
    void person(const std::string& jid)
    {
        fire("im-set", {"buddy", jid, "name=" + jid});
        fire("im-set", {"session", jid, "peer=" + jid});
    }
    // The Chats tab on screen: the group chat and the channel on top of
    // the recent chats, then p0 to p(count-1); the pinned pages left out.
    List* showTab(int count)
    {
        fire("im-set", {"group", kTeam, "name=Team", "in-group=yes", "members=p0@x,p1@x"});
        fire("im-set", {"session", kTeam, "group=yes"});
        fire("im-set", {"group", kNews, "name=News", "in-group=yes", "channel=yes", "members=p0@x"});
        fire("im-set", {"session", kNews, "group=yes"});
        KLPTMainWindowMgr::sharedMgr()->mainTabsMgr()->selectItemWithAssociatedMgr(chats_);
        ns::RunLoop::main().runFor(0.6);
        List* list = chats_->listViewCtrl();
        // An ASSERT cannot stand here, because it returns without a value and this helper returns
        // a pointer. The null return takes its place, and callers that use the list assert on it.
        EXPECT_TRUE(list);
        if (!list)
            return nullptr;
        // These rows would otherwise take up part of the visible area and change which people are
        // in view.
        for (const char* pinned : {KLChatsSessionIDs::kStarMessages, KLChatsSessionIDs::kContactRequest,
                                   KLChatsSessionIDs::kContent})
            list->removeSession(pinned, List::kMaskStarred, false);
        ns::TreeNode* recent = list->addGroupCellWithType(List::kGroupRecent, false);
        // Counting down makes the finished list read upwards in order of adding: with count 3 the
        // calls add p2, p1, p0, then the channel and the group chat, and p0 ends up above p1 and
        // p2. The false argument leaves the redraw to the single reloadList below.
        for (int i = count - 1; i >= 0; --i) {
            person(jid(i));
            list->addCellWithSessionID(jid(i), recent, false);
        }
        list->addCellWithSessionID(kNews, recent, false);
        list->addCellWithSessionID(kTeam, recent, false);
        list->reloadList();
        // The visible rectangle means something only once the window has been laid out, and the
        // presence tests take their rows from it.
        window_->makeKeyAndOrderFront();
        window_->layoutIfNeeded();
        // Longer than the 0.5 s of stillness the list waits for before it subscribes, so a
        // subscription put off during the setup does not fire in the middle of a test.
        ns::RunLoop::main().runFor(0.6);
        return list;
    }
    static std::string jid(int i) { return "p" + std::to_string(i) + "@x"; }
    // A failed ASSERT leaves this helper but not the test that called it, which then goes on with
    // the old selection.
    void select(List* list, const std::string& id)
    {
        ns::TreeNode* row = list->getNodeByID(id);
        ASSERT_TRUE(row) << id;
        list->setSelectedItem(ns::protect(row));
    }
    // The one-to-one rows in view, in row order.
    static std::vector<std::string> peopleInView(List* list)
    {
        KLNOutlineView* outline = list->outlineView();
        const ns::Range shown = outline->rowsInRect(outline->visibleRect());
        // The range is half open: location 4 with length 3 covers rows 4, 5 and 6. Row order is
        // kept because the tests compare the joined ids as one string, and the core receives them
        // in that order.
        std::vector<std::string> out;
        for (size_t row = shown.location; row < shown.location + shown.length; ++row) {
            // An item that is no tree node turns into null through the cast, and a row without a
            // model is skipped. The type check leaves out the group chat and the channel, which
            // share the view with the people.
            const Row* info = List::infoOf(dynamic_cast<const ns::TreeNode*>(outline->itemAtRow(long(row))));
            if (info && info->type == Row::kOneToOne)
                out.push_back(info->sessionID);
        }
        return out;
    }
    // The messenger calls of that name since the last clear, each as
    // "[jid,jid] type" (lists joined; other values as numbers or YES/NO).
    std::vector<std::string> coreCalls(const std::string& name)
    {
        // A call without arguments still adds an empty string, so the size of the result is the
        // number of calls even where the text says nothing, as for GoToOffline and
        // ResumeFromOffline.
        std::vector<std::string> out;
        for (const simcore::RecordedCall& call : core().recorder().calls()) {
            if (call.name != name)
                continue;
            // Arguments are joined by one space. An array of p1@x and p2@x followed by the number
            // 1 becomes "[p1@x,p2@x] 1", and followed by false it becomes "[p1@x,p2@x] NO".
            // Booleans are tested before the numeric fallback so that they do not come out as
            // digits.
            std::string line;
            for (const ns::Value& argument : call.arguments) {
                if (!line.empty())
                    line += " ";
                if (argument.isArray()) {
                    std::string joined;
                    for (const ns::Value& item : argument.arrayValue())
                        joined += (joined.empty() ? "" : ",") + item.stringValue();
                    line += "[" + joined + "]";
                } else if (argument.isString()) {
                    line += argument.stringValue();
                } else if (argument.type() == ns::Value::Type::Bool) {
                    line += argument.toBool() ? "YES" : "NO";
                } else {
                    line += std::to_string(argument.toInt64());
                }
            }
            out.push_back(line);
        }
        return out;
    }
    // Builds the same bracketed form that coreCalls gives an array argument, so an expected line
    // can be put together from ids. No ids give "[]".
    static std::string joined(const std::vector<std::string>& ids)
    {
        std::string out;
        for (const std::string& id : ids)
            out += (out.empty() ? "" : ",") + id;
        return "[" + out + "]";
    }
    ns::TextField* headerTip() const { return KLPTMainWindowMgr::sharedMgr()->mainTabsMgr()->txtHearderTip(); }
    // A missing tip, a hidden tip and a tip without text all come back as the empty string, so a
    // comparison with "" means that the user sees no tip.
    std::string shownTip() const
    {
        ns::TextField* tip = headerTip();
        return tip && !tip->isHidden() ? tip->stringValue() : std::string();
    }
    // The wired network, so that "Connecting..." may show.
    void wired()
    {
        // Starts from a loopback-only snapshot and adds one interface that is up. The primary
        // interface is given by name and has to match the name of the interface added, here eth0.
        // The snapshot is complete before the monitor gets the backend, and the short run of the
        // loop lets the change be delivered.
        auto backend = ns::make<sc::SimulatedNetworkBackend>();
        sc::NetworkInterface eth;
        eth.name = "eth0";
        eth.up = true;
        eth.ipv4Addresses = {"192.0.2.20"};
        eth.ipv4SubnetMasks = {"255.255.255.0"};
        auto snapshot = sc::NetworkSnapshot::loopbackOnly();
        snapshot.interfaces.push_back(eth);
        snapshot.primaryIPv4Interface = "eth0";
        backend->setSnapshot(snapshot);
        sc::NetworkMonitor::shared().setBackend(backend);
        ns::RunLoop::main().runFor(0.01);
    }

};

// --- Rows in view ---------------------------------------------------------------------------------------

TEST_F(ChatPresenceTest, OnlyThePeopleInViewAreSubscribedAndScrollingSubscribesOnceAfterItStops)
{
    // Sixty people, so that some rows stay out of view. With a list that fits its view,
    // subscribing everybody and subscribing the visible rows would look the same.
    List* list = showTab(60);
    ASSERT_TRUE(list);
    const std::vector<std::string> shown = peopleInView(list);
    ASSERT_FALSE(shown.empty());
    ASSERT_LT(shown.size(), 60u) << "the list must be taller than its view";
    // Drops what the setup itself sent, so the exact comparisons below see the calls of this one
    // request.
    core().recorder().clear();
    list->subscribeVisableUsersPresence();
    // The number after the ids is 3 for rows of the normal list; the search test expects 1 in the
    // same place.
    EXPECT_EQ(coreCalls("SubscribeContactsPresenceV2"), (std::vector<std::string>{joined(shown) + " 3"}));
    EXPECT_EQ(coreCalls("RefreshBuddyVCards"), (std::vector<std::string>{joined(shown) + " NO"}));
    // The extra fetch belongs to search mode, where the next test expects it.
    EXPECT_TRUE(coreCalls("GetBuddiesPresence").empty());
    // The group chat and the channel in view are refreshed, not subscribed.
    EXPECT_TRUE(list->calls().contains(std::string("updateTabWithSessionID(") + kTeam + ")"));
    EXPECT_TRUE(list->calls().contains(std::string("updateTabWithSessionID(") + kNews + ")"));

    // A burst of scrolling: nothing until the list has been still 0.5 s.
    core().recorder().clear();
    ns::ClipView* clip = list->scrollView()->contentView();
    // Each step comes 0.2 s after the one before, inside the 0.5 s wait, so each has to restart
    // it. A wait that was not restarted would end 0.5 s after the first step, during the third
    // pause, and the check after the loop would see its call.
    for (int step = 1; step <= 5; ++step) {
        clip->scrollToPoint({0, 100.0 * step});
        ns::RunLoop::main().runFor(0.2);
    }
    EXPECT_TRUE(coreCalls("SubscribeContactsPresenceV2").empty());
    // The last scroll was already 0.2 s ago when the loop ended. This run brings the stillness to
    // 0.49 s, just short of the limit, and the 0.02 s after it brings it to 0.51 s, just past it.
    ns::RunLoop::main().runFor(0.29);
    EXPECT_TRUE(coreCalls("SubscribeContactsPresenceV2").empty());
    ns::RunLoop::main().runFor(0.02);
    // Read after the scrolling, since the subscription is for the rows in view when the wait ends.
    // The inequality below proves that the view really moved; without it the old rows could
    // satisfy the test.
    const std::vector<std::string> scrolled = peopleInView(list);
    EXPECT_NE(scrolled, shown);
    EXPECT_EQ(coreCalls("SubscribeContactsPresenceV2"), (std::vector<std::string>{joined(scrolled) + " 3"}));
    // Five scrolls leave no further delayed call waiting on the list.
    EXPECT_EQ(ns::pendingPerformCount(list), 0u);
}

TEST_F(ChatPresenceTest, SearchResultsAreSubscribedAsOthersAndFetchedOnceMore)
{
    List* list = showTab(3);
    ASSERT_TRUE(list);
    // The group chat sits between two people on purpose: the answer must leave it out and keep p1
    // before p2. The search nodes wrap the same models as the list's own rows.
    for (const std::string& id : {jid(1), std::string(kTeam), jid(2)}) {
        Row* info = List::infoOf(list->getNodeByID(id));
        ASSERT_TRUE(info);
        list->searchResult.push_back(ns::TreeNode::treeNodeWithRepresentedObject(ns::Value(ns::protect(info))));
    }
    // The search state is set by hand instead of typed, so the outline has to be reloaded before
    // its visible rows are the results.
    list->searchKey = "p";
    list->outlineView()->reloadData();
    bool searchMode = false;
    EXPECT_EQ(list->getSubscribeVisableUsersPresenceSearchMode(&searchMode),
              (std::vector<std::string>{jid(1), jid(2)}));
    EXPECT_TRUE(searchMode);
    core().recorder().clear();
    list->subscribeVisableUsersPresence();
    const std::string people = joined({jid(1), jid(2)});
    EXPECT_EQ(coreCalls("SubscribeContactsPresenceV2"), (std::vector<std::string>{people + " 1"}));
    EXPECT_EQ(coreCalls("GetBuddiesPresence"), (std::vector<std::string>{people + " NO"}));
    EXPECT_EQ(coreCalls("RefreshBuddyVCards"), (std::vector<std::string>{people + " NO"}));

    // No row in view: no answer at all.
    list->searchResult.clear();
    list->outlineView()->reloadData();
    // The answer is absent rather than an empty list, and the out-parameter may be null when the
    // caller does not need the mode.
    EXPECT_FALSE(list->getSubscribeVisableUsersPresenceSearchMode(nullptr));
}

// --- Expiry ------------------------------------------------------------------------------------------------

TEST_F(ChatPresenceTest, ExpiryRenewsWhatIsStillOnScreenOnTheMainQueueOrUnsubscribesWhileTheLinkIsDown)
{
    List* list = showTab(3);
    ASSERT_TRUE(list);
    // The link state decides which way an expiry goes, renewal or unsubscription, so it is set
    // before the first one is sent.
    fire("im-set", {"messenger", "connected=1"});
    auto expire = [this](const std::vector<std::string>& jids) {
        // Clearing here gives each expiry its own record, so the checks after one do not see the
        // calls of the one before.
        core().recorder().clear();
        std::vector<std::string> words = {"22", "1"};
        words.insert(words.end(), jids.begin(), jids.end());
        fire("im-callback", words);
    };
    // Queued: nothing happens before the next pass.
    expire({jid(0), "gone@x"});
    EXPECT_TRUE(coreCalls("SubscribeContactsPresenceItems").empty());
    ns::RunLoop::main().runFor(0.01);
    // p0 has a row in view and is renewed; gone@x has none and is dropped without a call. Each
    // entry of this call carries its own type after the "#", the same 3 that rows of the normal
    // list get.
    EXPECT_EQ(coreCalls("SubscribeContactsPresenceItems"), (std::vector<std::string>{"[p0@x#3]"}));

    // The mention list's candidates are renewed only in search mode.
    KLChatsAtListWindowCtrl* atList = KLChatsAtListWindowCtrl::defaultWindowController();
    auto candidate = ns::make<KLBuddyAdapter>();
    candidate->m_jID = "cand@x";
    // The candidates have to be in place and the window visible, or the missing renewal of cand@x
    // below would prove nothing about search mode.
    ASSERT_TRUE(atList->setData({candidate}));
    atList->showWindow(nullptr);
    ASSERT_TRUE(atList->isWindowVisible());
    expire({"cand@x", jid(1)});
    ns::RunLoop::main().runFor(0.01);
    // Outside search mode cand@x is passed over although its window is open, and p1 is renewed for
    // its row.
    EXPECT_EQ(coreCalls("SubscribeContactsPresenceItems"), (std::vector<std::string>{"[p1@x#3]"}));
    EXPECT_TRUE(coreCalls("SubscribeContactsPresenceV2").empty());
    list->searchKey = "p";
    list->searchResult.push_back(
        ns::TreeNode::treeNodeWithRepresentedObject(ns::Value(ns::protect(List::infoOf(list->getNodeByID(jid(2)))))));
    list->outlineView()->reloadData();
    expire({"cand@x", jid(2), jid(0)});
    ns::RunLoop::main().runFor(0.01);
    // The ids were sent as cand, p2, p0. The search results come first and the mention list's
    // candidates after them, so the call holds p2 and then cand. p0 is left out because it is no
    // search result, although it still has a row in the normal list. Search mode also changes the
    // call: one list with type 1 instead of single entries.
    EXPECT_EQ(coreCalls("SubscribeContactsPresenceV2"), (std::vector<std::string>{"[p2@x,cand@x] 1"}));
    EXPECT_TRUE(coreCalls("SubscribeContactsPresenceItems").empty());

    // The link is down: the expired go unsubscribed, whatever is on screen.
    fire("im-set", {"messenger", "connected=0"});
    expire({jid(2), "gone@x"});
    ns::RunLoop::main().runFor(0.01);
    // gone@x, which a renewal would have dropped, is part of this call, and the order is the one
    // the core sent. The list is still in search mode here, which makes no difference.
    EXPECT_EQ(coreCalls("UnsubscribeContactsPresence"), (std::vector<std::string>{"[p2@x,gone@x]"}));
    EXPECT_TRUE(coreCalls("SubscribeContactsPresenceV2").empty());

    // Nothing given, nothing renewed.
    fire("im-set", {"messenger", "connected=1"});
    core().recorder().clear();
    // No list and an empty list are tried separately, with the link up again so that a renewal
    // would be possible.
    chats_->subscribeContactsPresenceWithOverdue(std::nullopt);
    chats_->subscribeContactsPresenceWithOverdue(std::vector<std::string>{});
    EXPECT_TRUE(coreCalls("SubscribeContactsPresenceV2").empty());
    EXPECT_TRUE(coreCalls("SubscribeContactsPresenceItems").empty());
}

// --- Listeners -------------------------------------------------------------------------------------------

TEST_F(ChatPresenceTest, ContactRemovalsRemoveTheConversationForReasonsOneAndTwoOrNone)
{
    // Five people, one for each case, so that a removal in one case cannot hide the outcome of the
    // next.
    List* list = showTab(5);
    ASSERT_TRUE(list);
    KLContactsModule* contacts = KLContactsModule::shareInstance();
    ASSERT_TRUE(contacts);
    const ns::Error failure{"test", 1, "refused"};
    struct Case {
        const char* name;
        // A std::string, since jid() returns a temporary; a plain pointer into it would dangle
        // once the table is built.
        std::string jid;
        ns::Value reason;
        const ns::Error* error;
        bool removed;
    };
    // The default ns::Value() stands for a notice without a reason and removes the row just as
    // reasons 1 and 2 do. The last case repeats reason 1 with an error, which shows that the error
    // is decisive and not the reason.
    const Case cases[] = {
        {"a pending contact (reason 0) stays", jid(0), ns::Value(0), nullptr, false},
        {"removed", jid(1), ns::Value(1), nullptr, true},
        {"terminated", jid(2), ns::Value(2), nullptr, true},
        {"no reason", jid(3), ns::Value(), nullptr, true},
        {"an error changes nothing", jid(4), ns::Value(1), &failure, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        contacts->notifyListeners(KLContactsModule::kContactRemove, c.jid, c.reason, c.error);
        EXPECT_EQ(list->getNodeByID(c.jid) == nullptr, c.removed);
    }
}

TEST_F(ChatPresenceTest, ContactRequestEventsCountOnlyWithoutAnErrorAndButForTheUpdateOnlyForAContact)
{
    showTab(1);
    KLContactsModule* contacts = KLContactsModule::shareInstance();
    const ns::Error failure{"test", 1, "refused"};
    struct Case {
        const char* type;
        const char* jid;
        const ns::Error* error;
        bool told;
    };
    // An empty jid stops the request, the acknowledgement and the like, but not the update, which
    // has an entry with an empty jid that counts. An error stops even the update. Pairs of the
    // same type differ in one field where possible, so a failure points at the rule that broke.
    const Case cases[] = {
        {KLContactsModule::kSubscribeRequest, "a@x", nullptr, true},
        {KLContactsModule::kSubscribeRequest, "", nullptr, false},
        {KLContactsModule::kSubscribeDenied, "a@x", &failure, false},
        {KLContactsModule::kAddPendingBuddy, "a@x", nullptr, true},
        {KLContactsModule::kBuddyAckSubscribe, "", nullptr, false},
        {KLContactsModule::kSubscribeAccepted, "a@x", nullptr, true},
        {KLContactsModule::kSubscribeAccepted, "a@x", &failure, false},
        {KLContactsModule::kSubscribeUpdate, "", nullptr, true},
        {KLContactsModule::kSubscribeUpdate, "a@x", &failure, false},
    };
    auto told = [this] {
        size_t n = 0;
        // rfind with position 0 matches at the start of the line or nowhere, which makes it a
        // prefix test. The arguments after the bracket are left open, so a call counts whatever
        // jid it was made with.
        for (const std::string& line : chats_->calls().lines())
            n += line.rfind("updateSystemNotificationWithJid(", 0) == 0;
        return n;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.jid + (c.error ? " error" : ""));
        // The record is not cleared between cases, so each is judged by the growth of the count.
        const size_t before = told();
        contacts->notifyListeners(c.type, c.jid, ns::Value(), c.error);
        EXPECT_EQ(told() - before, c.told ? 1u : 0u);
    }
}

TEST_F(ChatPresenceTest, ADeletedChannelGoesEverywhereAndIsToastedWhenDeletedOrWhenIWasRemovedWhileShown)
{
    List* list = showTab(2);
    ASSERT_TRUE(list);
    fire("im-set", {"group", "c1@conference.x", "name=Alpha", "channel=yes"});
    fire("im-set", {"group", "c2@conference.x", "name=Beta", "channel=yes"});
    fire("im-set", {"group", "c3@conference.x", "name=Gamma", "channel=yes"});
    for (const char* id : {"c1@conference.x", "c2@conference.x", "c3@conference.x"}) {
        fire("im-set", {"session", id, "group=yes"});
        // showTab has already made the recent group, so it is looked up here rather than added.
        list->addCellWithSessionID(id, list->getGroupNodeByType(List::kGroupRecent), false);
    }
    KLToastCoordinator* toasts = KLPTMainWindowMgr::sharedMgr()->toastCoordinator();
    ASSERT_TRUE(toasts);
    auto toastTexts = [toasts] {
        std::vector<std::string> out;
        for (const auto& toast : toasts->toasts())
            out.push_back(toast->information());
        return out;
    };
    // Toasts that are already up stay in the list, so later checks compare with this state instead
    // of expecting an empty one.
    const std::vector<std::string> before = toastTexts();
    KLChannelModule* channels = KLChannelModule::shareInstance();
    ASSERT_TRUE(channels);
    const std::string me = KLNewCommonAPI::myJID();
    // The core reports the channel deleted by its owner (reason 2) or me
    // removed from it (reason 3).
    auto deleted = [channels, &me](const char* id, int reason, const char* name) {
        // The reason picks the core callback. The one for a removed member takes no name, so the
        // name given along with reason 3 never reaches the module; the one for a deletion passes
        // it on.
        if (reason == 2)
            channels->didLeaveGroup(0, "owner@x", id, 0, name);
        else
            channels->didRemoveGroupMember(0, "owner@x", id, {me}, 0);
    };
    core().recorder().clear();
    // Removed from a channel not on screen: no toast, and the row with its
    // messages stays, as a channel the user has left.
    deleted("c1@conference.x", 3, "Alpha");
    EXPECT_NE(list->getNodeByID("c1@conference.x"), nullptr);
    EXPECT_EQ(toastTexts(), before);
    const std::vector<std::string> closed = coreCalls("SetLastOpenedSession");
    EXPECT_EQ(std::find(closed.begin(), closed.end(), "c1@conference.x 0"), closed.end()) << closed.size();
    // Removed from the one on screen: named after its group when the
    // notice has no name.
    select(list, "c2@conference.x");
    deleted("c2@conference.x", 3, nullptr);
    const std::string removed = ns::str::formatv(KXBundleHelper::localizedString(KLChatsMgr::kRemovedFromChannelKey), "Beta");
    // Asserted before back() is read, so that the text checked below belongs to a new toast and
    // not to an older one.
    ASSERT_EQ(toastTexts().size(), before.size() + 1);
    EXPECT_EQ(toastTexts().back(), removed);
    EXPECT_EQ(toasts->toasts().back()->type(), 1);
    // Deleted: a toast whenever a name is known.
    deleted("c3@conference.x", 2, "Gamma!");
    // The notice says "Gamma!" while the group was registered as "Gamma", which shows that a name
    // in the notice comes before the registered one. The channel was not selected, so unlike a
    // removal a deletion is announced off screen as well, and its row goes.
    EXPECT_EQ(toastTexts().back(),
              ns::str::formatv(KXBundleHelper::localizedString(KLChatsMgr::kChannelDeletedKey), "Gamma!"));
    EXPECT_EQ(list->getNodeByID("c3@conference.x"), nullptr);
    // A malformed notice changes nothing.
    chats_->onChannelDeleted(kTeam, ns::Value("reason 2"));
    // The value is a plain string that merely mentions the reason. It is not read as one, and the
    // group chat keeps its row.
    EXPECT_TRUE(list->getNodeByID(kTeam));
}

TEST_F(ChatPresenceTest, AddContactResultsAppsAndChannelsFollowTheirTable)
{
    List* list = showTab(2);
    ASSERT_TRUE(list);
    KLContactsModule* contacts = KLContactsModule::shareInstance();
    auto lastNotice = [this](const std::string& session) {
        // Later messages overwrite earlier ones, so the last notice of the session is what
        // remains, and a session without a notice gives the empty string.
        std::string body;
        for (const auto& message : chats_->systemMessageObjects())
            if (message->sessionID == session)
                body = message->m_msgBody;
        return body;
    };
    // The restriction flag matters when the result is false: with it the notice speaks of a
    // restriction, without it of a plain failure. All three go to p0, so each has to add a newer
    // notice than the one before.
    const std::pair<ns::Dict, const char*> results[] = {
        {{{"result", ns::Value(true)}}, KLChatsMgr::kAddContactSentKey},
        {{{"result", ns::Value(false)}, {"isRestrictByMe", ns::Value(true)}}, KLChatsMgr::kAddContactRestrictedKey},
        {{{"result", ns::Value(false)}}, KLChatsMgr::kAddContactFailedKey},
    };
    for (const auto& [result, key] : results) {
        SCOPED_TRACE(key);
        contacts->notifyListeners(KLContactsModule::kAddContact, jid(0), ns::Value(result), nullptr);
        EXPECT_EQ(lastNotice(jid(0)), KXBundleHelper::localizedString(key));
    }
    // Not for a contact without a row, nor after an error.
    contacts->notifyListeners(KLContactsModule::kAddContact, "norow@x", ns::Value(results[0].first), nullptr);
    EXPECT_EQ(lastNotice("norow@x"), "");
    const ns::Error failure{"test", 1, "refused"};
    // p1 is used because p0 already has notices from the loop; here an empty answer proves that
    // nothing was added.
    contacts->notifyListeners(KLContactsModule::kAddContact, jid(1), ns::Value(results[0].first), &failure);
    EXPECT_EQ(lastNotice(jid(1)), "");

    // Apps added to a group other than the apps group change nothing.
    const size_t before = list->calls().lines().size();
    contacts->notifyListeners(KLContactsModule::kGroupMembersAdd, "friends", ns::Value(ns::Array{ns::Value("bot@x")}),
                              nullptr);
    // The number of recorded lines is compared, so any recorded call on the list would show, not
    // just a particular refresh.
    EXPECT_EQ(list->calls().lines().size(), before);

    // A channel's information changed: its row refreshes; the mention list
    // of that channel closes, another channel's stays open.
    KLChatsAtListWindowCtrl* atList = KLChatsAtListWindowCtrl::defaultWindowController();
    auto member = ns::make<KLBuddyAdapter>();
    member->m_jID = jid(0);
    ASSERT_TRUE(atList->setData({member}));  // rows of its own; the session comes after
    // From here on the window belongs to kNews. The update for the other id has to come first,
    // since the one for kNews closes the window and would leave nothing to compare.
    atList->setSessionID(kNews);
    atList->showWindow(nullptr);
    KLChannelModule::shareInstance()->didChannelInfoUpdate(kTeam);
    EXPECT_TRUE(atList->isWindowVisible());
    KLChannelModule::shareInstance()->didChannelInfoUpdate(kNews);
    EXPECT_FALSE(atList->isWindowVisible());
    EXPECT_TRUE(list->calls().contains(std::string("updateTabWithSessionID(") + kNews + ")"));

    // A created channel gets its row.
    fire("im-set", {"group", "new@conference.x", "name=New", "channel=yes", "in-group=yes"});
    // The group and its session are known to the core before the creation is reported, so that a
    // row can be built for them.
    fire("im-set", {"session", "new@conference.x", "group=yes"});
    KLChannelModule::shareInstance()->didCreateGroup(0, KLNewCommonAPI::myJID(), "new@conference.x", 0, "r1");
    EXPECT_TRUE(list->getNodeByID("new@conference.x"));
}

// --- Connection ----------------------------------------------------------------------------------------------

TEST_F(ChatPresenceTest, TheHeaderTipFollowsTheLinkAndGoingOfflineKeepsOnlyTheShownSession)
{
    // The connecting text needs a network, so the wired interface is set up before anything else.
    wired();
    List* list = showTab(3);
    ASSERT_TRUE(list);
    select(list, jid(0));
    KLChatsSessionViewCtrl* shown = chats_->openSessionCtrl(jid(0));
    KLChatsSessionViewCtrl* other = chats_->openSessionCtrl(jid(1));
    ASSERT_TRUE(shown && other && other->inputViewCtrl());
    // Opening p1's controller after p0's does not make it the current one; p0 is still the
    // selected row. The offline step depends on this, as it keeps the shown session and closes the
    // other.
    ASSERT_EQ(chats_->currentSessionCtrl(), shown);
    other->inputViewCtrl()->setDraft(ns::AttributedString::create("half written"));

    // Result 0 is a connection; the other results used in these tests, 5, 7 and 110, are failures.
    fire("im-connect", {"0"});
    EXPECT_TRUE(chats_->isOnline());
    EXPECT_EQ(shownTip(), "");
    EXPECT_TRUE(shown->calls().contains("setOnline(YES)"));

    // Connecting: grey, and only with a network.
    ns::NotificationCenter::defaultCenter().postNotificationName("kIM_ChatBeginConnecting");
    EXPECT_EQ(shownTip(), KXBundleHelper::localizedString(KLChatsMgr::kConnectingKey));
    EXPECT_TRUE(headerTip()->textColor()->isEqual(NSColorFromHex(KLChatsMgr::kConnectingColor).get()));

    // Lost: red; the hidden session keeps its draft and goes.
    fire("im-connect", {"7"});
    EXPECT_FALSE(chats_->isOnline());
    EXPECT_EQ(shownTip(), KXBundleHelper::localizedString(KLChatsMgr::kUnableToConnectKey));
    EXPECT_TRUE(headerTip()->textColor()->isEqual(NSColorFromHex(KLChatsMgr::kUnableToConnectColor).get()));
    // From the loss on, the chats manager no longer holds p1's controller, so the pointer "other"
    // is not used again and the draft is read back through the common API instead.
    ASSERT_EQ(chats_->sessionCtrls().size(), 1u);
    EXPECT_EQ(chats_->sessionCtrls()[0].get(), shown);
    EXPECT_FALSE(shown->calls().contains("setOnline(NO)")) << "the shown session is not told";
    ns::Ref<ns::AttributedString> draft = KLNewCommonAPI::getDraftMessageWithSessionId(jid(1));
    ASSERT_TRUE(draft);
    EXPECT_EQ(draft->string(), "half written");

    // Without a network nothing shows; a failure while offline changes nothing.
    sc::NetworkMonitor::shared().resetForTesting();
    ns::RunLoop::main().runFor(0.01);
    fire("im-connect", {"7"});
    // The red tip from the first failure is still there: a second failure neither clears nor
    // replaces it, and the next connection takes it away.
    EXPECT_EQ(shownTip(), KXBundleHelper::localizedString(KLChatsMgr::kUnableToConnectKey));
    fire("im-connect", {"0"});
    EXPECT_EQ(shownTip(), "");
}

TEST_F(ChatPresenceTest, AHeldDeepLinkIsTriedOnConnectingAndDroppedOnAFailure)
{
    showTab(1);
    // A link is held only while offline, so this state has to be certain before the two calls
    // below.
    ASSERT_FALSE(chats_->isOnline());
    chats_->openSessionWithId("first@x", "");
    chats_->openSessionWithId("second@x", "s@example.com");
    // There is room for one held link, and the second request replaces the first, which is never
    // tried.
    EXPECT_EQ(chats_->deepLinkChannelJid(), "second@x");
    EXPECT_TRUE(chats_->deepLinksTried().empty());
    fire("im-connect", {"0"});
    // The pair has the jid first and the e-mail second. Once tried, both held values are cleared,
    // so a later connection does not try the link again.
    EXPECT_EQ(chats_->deepLinksTried(),
              (std::vector<std::pair<std::string, std::string>>{{"second@x", "s@example.com"}}));
    EXPECT_EQ(chats_->deepLinkChannelJid(), "");
    EXPECT_EQ(chats_->deepLinkEmail(), "");

    // Takes the tab offline again, otherwise the third link would be tried at once instead of
    // being held.
    fire("im-connect", {"5"});
    chats_->openSessionWithId("third@x", "");
    EXPECT_EQ(chats_->deepLinkChannelJid(), "third@x");
    fire("im-connect", {"5"});
    EXPECT_EQ(chats_->deepLinkChannelJid(), "") << "dropped";
    fire("im-connect", {"0"});
    // Still the one link from the first connection: the third was dropped by the failure and does
    // not come back.
    EXPECT_EQ(chats_->deepLinksTried().size(), 1u);
}

TEST_F(ChatPresenceTest, AThousandConnectionsThenAFailureLeaveOneRedTipAndNothingPending)
{
    wired();
    showTab(1);
    for (int i = 0; i < 1000; ++i)
        fire("im-connect", {"0"});
    EXPECT_EQ(shownTip(), "");
    fire("im-connect", {"110"});
    EXPECT_EQ(shownTip(), KXBundleHelper::localizedString(KLChatsMgr::kUnableToConnectKey));
    size_t tips = 0;
    // Walks the whole view tree with a stack of its own and counts by identifier, hidden views
    // included. A tip added anew with each connection would show up here as a count far above one.
    std::vector<ns::View*> views = {window_->contentView()};
    while (!views.empty()) {
        ns::View* view = views.back();
        views.pop_back();
        tips += view->identifier() == "txtHearderTip";
        for (const auto& sub : view->subviews())
            views.push_back(sub.get());
    }
    EXPECT_EQ(tips, 1u);
    // Neither the manager nor its list has a delayed call left after the thousand results.
    EXPECT_EQ(ns::pendingPerformCount(chats_), 0u);
    EXPECT_EQ(ns::pendingPerformCount(chats_->listViewCtrl()), 0u);
}

// --- Sleep, wake, reachability, lock, voice --------------------------------------------------------------------

TEST_F(ChatPresenceTest, SleepGoesOfflineAndBurstsOfWakesResumeOnceASecondAfterTheLast)
{
    showTab(1);
    core().recorder().clear();
    ns::workspaceNotificationCenter().postNotificationName(ns::NSWorkspaceWillSleepNotification);
    EXPECT_EQ(coreCalls("GoToOffline").size(), 1u);
    EXPECT_TRUE(chats_->isSystemSleep());
    // Asleep, the network reports are not passed on.
    chats_->onReachabilityFlagsChanged(false, "");
    // The report is dropped, not kept for later: on waking, the core is told that the network is
    // reachable.
    EXPECT_TRUE(coreCalls("NotifyNetworkState").empty());

    ns::workspaceNotificationCenter().postNotificationName(ns::NSWorkspaceDidWakeNotification);
    EXPECT_FALSE(chats_->isSystemSleep());
    EXPECT_EQ(coreCalls("NotifyNetworkState"), (std::vector<std::string>{"0 0"})) << "reachable, whatever was said";
    // The first wake starts a one-second wait and the second, 0.6 s later, has to restart it. Had
    // the first wait gone on, it would end 0.4 s after the second wake, inside the 0.99 s run
    // below, and the empty check would fail. With the restart, the call comes between 0.99 s and
    // 1.01 s after the second wake.
    ns::RunLoop::main().runFor(0.6);
    ns::workspaceNotificationCenter().postNotificationName(ns::NSWorkspaceDidWakeNotification);
    ns::RunLoop::main().runFor(0.99);
    EXPECT_TRUE(coreCalls("ResumeFromOffline").empty());
    ns::RunLoop::main().runFor(0.02);
    EXPECT_EQ(coreCalls("ResumeFromOffline").size(), 1u);
    // Time enough for a second resume, if both wakes had left one waiting.
    ns::RunLoop::main().runFor(2);
    EXPECT_EQ(coreCalls("ResumeFromOffline").size(), 1u);

    // Awake, reachability reaches the core as it is.
    core().recorder().clear();
    chats_->onReachabilityFlagsChanged(false, "10.0.0.1");
    // The first number is the state turned round, 1 for unreachable and 0 for reachable, as the 0
    // sent on waking shows.
    EXPECT_EQ(coreCalls("NotifyNetworkState"), (std::vector<std::string>{"1 0"}));
    // The main window becoming key wakes a tab that slept.
    chats_->systemWillSleep();
    // No wake notification is posted this time, so clearing the flag is the doing of this call
    // alone.
    chats_->windowDidBecomeKey();
    EXPECT_FALSE(chats_->isSystemSleep());
}

TEST_F(ChatPresenceTest, TheLockStateIsTheSessionsWhoeverPostsTheNoticeAndTheVoicePromptIsReadAgain)
{
    showTab(1);
    ns::SystemState::shared().setScreenLocked(true);
    ns::RunLoop::main().runFor(0.05);
    EXPECT_TRUE(chats_->isScreenSaving());
    // Another process claims an unlock: the session is still locked.
    ns::DistributedNotificationCenter::defaultCenter().postFromOtherProcess(ns::kScreenIsUnlockedNotification);
    ns::RunLoop::main().runFor(0.05);
    // The notice only makes the tab read the session's state again; the claim in it does not
    // count. The same is tried the other way round below, with a lock notice while the session is
    // unlocked.
    EXPECT_TRUE(chats_->isScreenSaving());
    ns::SystemState::shared().setScreenLocked(false);
    ns::RunLoop::main().runFor(0.05);
    EXPECT_FALSE(chats_->isScreenSaving());
    ns::DistributedNotificationCenter::defaultCenter().postFromOtherProcess(ns::kScreenIsLockedNotification);
    ns::RunLoop::main().runFor(0.05);
    EXPECT_FALSE(chats_->isScreenSaving());

    for (bool on : {true, false}) {
        // The value is stored before the notice goes out, because the notice carries none and the
        // handler reads the default again. One constant serves as both the key and the
        // notification name.
        ns::UserDefaults::standardUserDefaults()->setBool(on, KLChatsMgrNotes::kVoicePrompt);
        ns::NotificationCenter::defaultCenter().postNotificationName(KLChatsMgrNotes::kVoicePrompt);
        EXPECT_EQ(chats_->promptVoice(), on);
    }
}

// --- Buddies, blocks, current view ----------------------------------------------------------------------------

TEST_F(ChatPresenceTest, BuddyAndBlockUpdatesReachTheSessionsTheyName)
{
    List* list = showTab(3);
    ASSERT_TRUE(list);
    // Makes p0 the session on screen; the test rests on the difference between the shown and the
    // hidden controller.
    select(list, jid(0));
    KLChatsSessionViewCtrl* shown = chats_->openSessionCtrl(jid(0));
    KLChatsSessionViewCtrl* hidden = chats_->openSessionCtrl(jid(1));
    ASSERT_EQ(chats_->currentSessionCtrl(), shown);
    // Counts whole lines, arguments included. The numbers below add up over the test because the
    // records are not cleared.
    auto count = [](KLChatsSessionViewCtrl* ctrl, const std::string& line) {
        const auto& lines = ctrl->calls().lines();
        return size_t(std::count(lines.begin(), lines.end(), line));
    };

    KLUserModule::shareInstance()->notifyBuddiesUpdate({jid(1)});
    // p1's own session takes the update even though it is hidden. The shown session belongs to p0,
    // so it only reloads its member list for p1 and tries its messages again.
    EXPECT_EQ(count(hidden, "onBuddyUpdate()"), 1u);
    EXPECT_EQ(count(shown, "onBuddyUpdate()"), 0u);
    EXPECT_EQ(count(shown, "reloadInfoPageMemberList([p1@x])"), 1u);
    EXPECT_TRUE(shown->msgContentViewCtrl()->calls().contains("decodeWhenSomeoneOnline()"));

    // All buddies: the shown one refreshes, the hidden one later.
    chats_->updateBuddies(std::nullopt);
    EXPECT_EQ(count(shown, "onBuddyUpdate()"), 1u);
    // Still the one call from the named update above. For a refresh of everybody the hidden
    // session just gets a dirty flag.
    EXPECT_EQ(count(hidden, "onBuddyUpdate()"), 1u);
    EXPECT_TRUE(hidden->msgContentViewCtrl()->calls().contains("setBuddyPresenceDirtyFlag()"));

    chats_->updateBlockBuddies({jid(1)});
    EXPECT_EQ(count(hidden, "updateUIForBlock()"), 1u);
    EXPECT_EQ(count(shown, "updateUIForBlock()"), 0u);
    // Called without a name it reaches both sessions: the hidden one goes from 1 to 2 and the
    // shown one from 0 to 1.
    chats_->updateBlockBuddies({});
    EXPECT_EQ(count(hidden, "updateUIForBlock()"), 2u);
    EXPECT_EQ(count(shown, "updateUIForBlock()"), 1u);
}

TEST_F(ChatPresenceTest, TheCurrentViewTakesTheRowsNameOnlyForItsOwnId)
{
    List* list = showTab(2);
    ASSERT_TRUE(list);
    select(list, kTeam);
    KLChatsSessionViewCtrl* team = chats_->openSessionCtrl(kTeam);
    ASSERT_TRUE(team);
    // A name the row does not have, so that taking over the row's name can be seen.
    team->setSessionName("Old");
    chats_->updateCurrentViewInfo(std::string("other@conference.x"));
    EXPECT_EQ(team->sessionName(), "Old");
    chats_->updateCurrentViewInfo(std::nullopt);
    // Without an id the current session is meant, and the name comes from its row in the list.
    EXPECT_EQ(team->sessionName(), List::infoOf(list->getNodeByID(kTeam))->name);
    EXPECT_TRUE(team->msgContentViewCtrl()->calls().contains("updateParticipantButton()"));
}

TEST_F(ChatPresenceTest, ADockedOutChannelsWindowTakesItsNewNameAndEveryVideoButtonFollowsTheDefault)
{
    List* list = showTab(2);
    ASSERT_TRUE(list);
    select(list, kNews);
    KLChatsSessionViewCtrl* news = chats_->openSessionCtrl(kNews);
    ASSERT_TRUE(news);
    news->setSessionName("News");
    chats_->startSingleChatWindowWithSessionID(kNews);
    KLChatsSingleWindowCtrl* single = chats_->getSingleChatWindowCtrlWithID(kNews);
    ASSERT_TRUE(single && single->window());
    // Moves the main window on to the group chat, so the channel is shown in its own window and is
    // not the current session. The update below has to find it through that window.
    select(list, kTeam);
    KLChatsSessionViewCtrl* team = chats_->openSessionCtrl(kTeam);
    ASSERT_EQ(chats_->currentSessionCtrl(), team);

    // Changes the core's name alone; the window follows when updateCurrentViewInfo is called for
    // this id.
    fire("im-set", {"group", kNews, "name=World News"});
    chats_->updateCurrentViewInfo(std::string(kNews));
    EXPECT_EQ(single->sessionViewCtrl()->sessionName(), "World News");
    EXPECT_EQ(single->window()->title(), "World News");
    EXPECT_TRUE(single->sessionViewCtrl()->msgContentViewCtrl()->calls().contains("updateParticipantButton()"));
    // The current session has another id and keeps its own name.
    EXPECT_NE(team->sessionName(), "World News");

    // The start-with-video default changed in one message view: every
    // shown session's video button follows.
    news->msgContentViewCtrl()->onMeetVideoOnOffSettingChanged(true);
    // The change was made in the channel's message view, and the check on the group chat shows
    // that it also reaches a session that had no part in it.
    EXPECT_TRUE(single->sessionViewCtrl()->msgContentViewCtrl()->calls().contains("updateVideoButtonImage()"));
    EXPECT_TRUE(team->msgContentViewCtrl()->calls().contains("updateVideoButtonImage()"));
}

} // namespace
} // namespace ptuitest
