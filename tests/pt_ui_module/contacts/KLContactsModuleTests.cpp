// The contacts module hears what the core reports about contacts, contact
// requests and contact groups: each event reaches the listeners of its type
// with its values, a group operation's result completes the request waiting
// under its id, and a contact the user removed is heard as removed. Groups
// and requests of the simulated core become the module's models.
#include "pt_ui_module/main_window/MainWindowFixture.h"

#include "adapters/KXPTAppInterfaceAdapter.h"
#include "adapters/KLMessengerAdapter.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLBuddyGroupAdapter.h"
#include "contacts/KLContactsModule.h"
#include "contacts/KLSubscribeRequestAdapter.h"
#include "contacts/KLUserModule.h"
#include "frame/KLCallbackImpl.h"

#include "ns/Error.h"
#include "simcore/SimBuddyGroup.h"
#include "simcore/SimMessenger.h"
#include "simcore/SimSubscribeRequest.h"

namespace ptuitest {
namespace {

using simcore::SimMessenger;

class KLContactsModuleTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_NE(signIn(), nullptr);
        ASSERT_NE(contacts(), nullptr);
        SimMessenger& m = core().messenger();
        m.change(m.contact("ann@x"), [](simcore::SimBuddy& b) { b.screenName = "Ann Lee"; });
        m.change(m.contact("pat@x"), [](simcore::SimBuddy& b) {
            b.screenName = "Pat";
            b.pending = true;
        });
        listenTo(KLContactsModule::kSubscribeRequest, &KLContactsModule::addListenBuddySubscribeRequestByTarget);
        listenTo(KLContactsModule::kSubscribeAccepted, &KLContactsModule::addListenBuddySubscribeAcceptedByTarget);
        listenTo(KLContactsModule::kSubscribeDenied, &KLContactsModule::addListenBuddySubscribeDeniedByTarget);
        listenTo(KLContactsModule::kSubscribeUpdate, &KLContactsModule::addListenBuddySubscribeUpdateByTarget);
        listenTo(KLContactsModule::kAddPendingBuddy, &KLContactsModule::addListenAddPengingBuddyByTarget);
        listenTo(KLContactsModule::kAddContact, &KLContactsModule::addListenAddContactByTarget);
        listenTo(KLContactsModule::kContactRemove, &KLContactsModule::addListenContactRemoveByTarget);
        listenTo(KLContactsModule::kGroupAdd, &KLContactsModule::addListenBuddyGroupAddByTarget);
        listenTo(KLContactsModule::kGroupUpdate, &KLContactsModule::addListenBuddyGroupUpdateByTarget);
        listenTo(KLContactsModule::kGroupsRemove, &KLContactsModule::addListenBuddyGroupsRemoveByTarget);
        listenTo(KLContactsModule::kGroupMembersAdd, &KLContactsModule::addListenBuddyGroupMembersAddByTarget);
        listenTo(KLContactsModule::kGroupMembersRemove, &KLContactsModule::addListenBuddyGroupMembersRemoveByTarget);
        listenTo(KLContactsModule::kGroupMembersMove, &KLContactsModule::addListenBuddyGroupMembersMoveByTarget);
        listenTo(KLContactsModule::kGroupMembersUpdate, &KLContactsModule::addListenBuddyGroupMembersUpdateByTarget);
        KLUserModule::shareInstance()->addListenBuddiesUpdateByTarget(
            &listener_, [this](const std::vector<std::string>& jids) {
                for (const std::string& jid : jids)
                    refreshed.push_back(jid);
            });
        core().recorder().clear();
    }
    void TearDown() override
    {
        if (KLContactsModule* module = contacts())
            module->removeAllListenByTarget(&listener_);
        if (KLUserModule* users = KLUserModule::shareInstance())
            users->removeAllListenByTarget(&listener_);
        KXPTAppInterfaceAdapter::sharedMessengerAdapter()->cleanup();
        MainWindowTest::TearDown();
    }

    static KLContactsModule* contacts() { return KLContactsModule::shareInstance(); }

    using Registration = void (KLContactsModule::*)(const ns::Object*, KLContactsModule::Listener);
    // Writes what a listener of the type hears into heard:
    // "type key [param] error-domain/code (request id)".
    void listenTo(const char* type, Registration registration)
    {
        (contacts()->*registration)(&listener_, [this, type](const std::string& key, const ns::Value& param,
                                                             const ns::Error* error) {
            heard.push_back(describe(type, key, param, error));
        });
    }
    static std::string describe(const std::string& what, const std::string& key, const ns::Value& param,
                                const ns::Error* error)
    {
        std::string line = what + " " + key;
        if (!param.isNil())
            line += " " + param.description();
        if (error)
            line += " " + error->domain + "/" + std::to_string(error->code);
        if (!contacts()->currentRequestId().empty())
            line += " (" + contacts()->currentRequestId() + ")";
        return line;
    }
    std::vector<std::string> takeHeard() { return std::exchange(heard, {}); }
    size_t cardRefreshes() { return core().recorder().count(SimMessenger::kInterface, 0, 60); }

    std::vector<std::string> heard;
    std::vector<std::string> refreshed;
    ns::Object listener_;
};

TEST_F(KLContactsModuleTest, RequestAndAddContactEventsReachTheirListeners)
{
    struct Case {
        std::function<void(KLContactsModule&)> event;
        std::string heard; // empty: nobody hears it
        bool refreshesCard;
    };
    const Case cases[] = {
        {[](KLContactsModule& m) { m.didBuddySubscribeRequest("ann@x"); }, "BuddySubscribeRequest ann@x", true},
        {[](KLContactsModule& m) { m.didBuddySubscriptionAccepted("ann@x"); }, "BuddySubscribeAccepted ann@x", true},
        {[](KLContactsModule& m) { m.didBuddySubscriptionDenied("ann@x"); }, "BuddySubscribeDenied ann@x", true},
        {[](KLContactsModule& m) { m.didBuddySubscriptionUpdate("ann@x"); }, "BuddySubscribeUpdate ann@x", false},
        // A change without a JID is still a change of the request list.
        {[](KLContactsModule& m) { m.didBuddySubscriptionUpdate(""); }, "BuddySubscribeUpdate ", false},
        {[](KLContactsModule& m) { m.didAddLocalPendingBuddy("new@x"); }, "addPengdingBuddy new@x", false},
        {[](KLContactsModule& m) { m.didAddContact("new@x", true, false); },
         "addContact new@x {isRestrictByMe = 0; result = 1}", false},
        {[](KLContactsModule& m) { m.didAddContact("new@x", false, true); },
         "addContact new@x {isRestrictByMe = 1; result = 0}", false},
        {[](KLContactsModule& m) { m.didBuddySubscribeRequest(""); }, "", false},
        {[](KLContactsModule& m) { m.didBuddySubscriptionAccepted(""); }, "", false},
        {[](KLContactsModule& m) { m.didAddLocalPendingBuddy(""); }, "", false},
        {[](KLContactsModule& m) { m.didAddContact("", true, false); }, "", false},
    };
    for (const Case& c : cases) {
        const size_t refreshesBefore = cardRefreshes();
        c.event(*contacts());
        const std::vector<std::string> expected = c.heard.empty() ? std::vector<std::string>{}
                                                                   : std::vector<std::string>{c.heard};
        EXPECT_EQ(takeHeard(), expected) << c.heard;
        EXPECT_EQ(cardRefreshes() - refreshesBefore, c.refreshesCard ? 1u : 0u) << c.heard;
    }
}

TEST_F(KLContactsModuleTest, AContactTheUserRemovedIsHeardAsRemoved)
{
    EXPECT_FALSE(contacts()->removeBuddyByJID(""));
    EXPECT_EQ(core().recorder().count(SimMessenger::kInterface, 0, 50), 0u);

    ASSERT_TRUE(contacts()->removeBuddyByJID("ann@x"));
    const auto removals = core().recorder().callsTo(SimMessenger::kInterface, 0, 50);
    ASSERT_EQ(removals.size(), 1u);
    EXPECT_EQ(ns::Value(removals[0].arguments), ns::Value(ns::Array{"ann@x", ""}));
    // The core refuses a contact it does not have (or no longer has).
    EXPECT_FALSE(contacts()->removeBuddyByJID("nobody@x"));
    EXPECT_FALSE(contacts()->removeBuddyByJID("ann@x"));

    contacts()->didContactRemove("ann@x");
    EXPECT_EQ(takeHeard(), std::vector<std::string>{"contactRemove ann@x 1"});
    EXPECT_EQ(refreshed, std::vector<std::string>{"ann@x"});
    // Removed by someone else: a pending contact counts as not removed, an
    // unknown one too; the user's own request was used up above.
    contacts()->didContactRemove("pat@x");
    contacts()->didContactRemove("nobody@x");
    contacts()->didContactRemove("");
    EXPECT_EQ(takeHeard(), (std::vector<std::string>{"contactRemove pat@x 0", "contactRemove nobody@x 0"}));
}

TEST_F(KLContactsModuleTest, GroupEventsReachTheirListeners)
{
    contacts()->setBuddyGroup({"g1@groups", "Friends", true});
    contacts()->didBuddyGroupAdd("g2@groups");
    contacts()->didBuddyGroupUpdate("g1@groups");
    contacts()->didBuddyGroupMembersAdd({"ann@x", "bo@x"}, "g1@groups");
    contacts()->didBuddyGroupMembersUpdate("g1@groups");
    contacts()->didBuddyGroupsRemove({"g1@groups", "", "g2@groups"});
    EXPECT_EQ(takeHeard(), (std::vector<std::string>{
                               "BuddyGroupAdd g2@groups",
                               "BuddyGroupUpdate g1@groups",
                               "BuddyGroupMembersAdd g1@groups (\"ann@x\", \"bo@x\")",
                               "buddyGroupMemberUpdate g1@groups",
                               "BuddyGroupsRemove g1@groups",
                               "BuddyGroupsRemove g2@groups",
                           }));
    EXPECT_EQ(contacts()->getBuddyGroupByXmppId("g1@groups"), nullptr);

    // Members who left a group are refreshed wherever they show.
    contacts()->didBuddyGroupMembersRemove({"ann@x"}, "g3@groups");
    EXPECT_EQ(takeHeard(), std::vector<std::string>{"BuddyGroupMembersRemove g3@groups (\"ann@x\")"});
    EXPECT_EQ(refreshed, std::vector<std::string>{"ann@x"});

    // Events without a group or without members say nothing.
    contacts()->didBuddyGroupAdd("");
    contacts()->didBuddyGroupUpdate("");
    contacts()->didBuddyGroupMembersUpdate("");
    contacts()->didBuddyGroupMembersAdd({}, "g1@groups");
    contacts()->didBuddyGroupMembersRemove({"ann@x"}, "");
    EXPECT_TRUE(takeHeard().empty());
}

TEST_F(KLContactsModuleTest, AGroupOperationsResultCompletesItsRequestAndTheListeners)
{
    std::vector<std::string> completed;
    auto await = [&](const std::string& requestId) {
        contacts()->callbackImpl().addCallBackKey(
            requestId, {}, [&completed](const std::string& key, const ns::Value& param, const ns::Error* error) {
                completed.push_back(describe("done", key, param, error));
            });
    };
    await("req-1");
    contacts()->didCallbackBuddyGroup(0, "g1@groups", "", KLContactsModule::kActionAdd, {"ann@x"}, "req-1", 0);
    EXPECT_EQ(completed, std::vector<std::string>{"done g1@groups (\"ann@x\") (req-1)"});
    EXPECT_EQ(takeHeard(), std::vector<std::string>{"BuddyGroupMembersAdd g1@groups (\"ann@x\") (req-1)"});
    EXPECT_EQ(contacts()->currentRequestId(), "");
    // A request is completed once.
    contacts()->didCallbackBuddyGroup(0, "g1@groups", "", KLContactsModule::kActionAdd, {"ann@x"}, "req-1", 0);
    EXPECT_EQ(completed.size(), 1u);
    takeHeard();

    // Failures carry the limit's code only for the limit of their action.
    struct Failure {
        int32_t action;
        int32_t result;
        std::string heard;
    };
    const Failure failures[] = {
        {KLContactsModule::kActionCreate, 41, "BuddyGroupAdd g1@groups () KLBuddyGroupOpreateDomian/41"},
        {KLContactsModule::kActionCreate, 40, "BuddyGroupAdd g1@groups () KLBuddyGroupOpreateDomian/0"},
        {KLContactsModule::kActionAdd, 40, "BuddyGroupMembersAdd g1@groups () KLBuddyGroupOpreateDomian/40"},
        {KLContactsModule::kActionRemove, 40, "BuddyGroupMembersRemove g1@groups () KLBuddyGroupOpreateDomian/0"},
        {KLContactsModule::kActionRename, 3, "BuddyGroupUpdate g1@groups () KLBuddyGroupOpreateDomian/0"},
    };
    for (const Failure& f : failures) {
        contacts()->didCallbackBuddyGroup(f.result, "g1@groups", "", f.action, {}, "", 200);
        EXPECT_EQ(takeHeard(), std::vector<std::string>{f.heard});
    }

    // A move tells where the members came from; an unknown action reaches
    // only its request; no group, nothing at all.
    contacts()->didCallbackBuddyGroup(0, "g2@groups", "g1@groups", KLContactsModule::kActionMove, {"ann@x"}, "", 0);
    EXPECT_EQ(takeHeard(),
              std::vector<std::string>{"BuddyGroupMembersMove g2@groups {fromGroupId = \"g1@groups\"; jids = (\"ann@x\")}"});
    await("req-2");
    contacts()->didCallbackBuddyGroup(0, "g2@groups", "", 9, {}, "req-2", 0);
    await("req-3");
    contacts()->didCallbackBuddyGroup(0, "", "", KLContactsModule::kActionAdd, {"ann@x"}, "req-3", 0);
    EXPECT_TRUE(takeHeard().empty());
    ASSERT_FALSE(completed.empty());
    EXPECT_EQ(completed.back(), "done g2@groups () (req-2)");

    // A deleted group goes from the module.
    contacts()->setBuddyGroup({"g4@groups", "Old", true});
    contacts()->didCallbackBuddyGroup(0, "g4@groups", "", KLContactsModule::kActionDelete, {}, "", 0);
    EXPECT_EQ(contacts()->getBuddyGroupByXmppId("g4@groups"), nullptr);
}

TEST_F(KLContactsModuleTest, GroupNotificationsReachTheListenersOfTheirAction)
{
    contacts()->setBuddyGroup({"g1@groups", "Friends", true});
    for (int32_t action = 0; action <= 7; ++action)
        contacts()->didNotifyBuddyGroup("g1@groups", action, {"ann@x"});
    contacts()->didNotifyBuddyGroup("", KLContactsModule::kActionAdd, {"ann@x"});
    EXPECT_EQ(takeHeard(), (std::vector<std::string>{
                               "BuddyGroupAdd g1@groups (\"ann@x\")",
                               "BuddyGroupUpdate g1@groups (\"ann@x\")",
                               "BuddyGroupsRemove g1@groups (\"ann@x\")",
                               "BuddyGroupMembersAdd g1@groups (\"ann@x\")",
                               "BuddyGroupMembersRemove g1@groups (\"ann@x\")",
                           }));
    EXPECT_EQ(contacts()->getBuddyGroupByXmppId("g1@groups"), nullptr);
}

TEST_F(KLContactsModuleTest, CoreGroupsAndRequestsBecomeModels)
{
    SimMessenger& m = core().messenger();
    simcore::SimBuddyGroup& group = m.buddyGroup("7");
    group.name = "Friends";
    group.xmppId = "g7@groups";
    group.type = KLBuddyGroupAdapter::kCustomGroupType;
    group.canEdit = true;
    group.members = {m.findContact("ann@x"), nullptr, m.findContact("pat@x")};

    auto model = ns::make<KLBuddyGroupAdapter>();
    model->initWithBuddyGroup(&group);
    EXPECT_EQ(model->getGroupID(), "7");
    EXPECT_EQ(model->getGroupName(), "Friends");
    EXPECT_EQ(model->xmppID, "g7@groups");
    EXPECT_TRUE(model->isCustomGroup());
    EXPECT_TRUE(model->canEdit());
    EXPECT_FALSE(model->isDirectoryGroup);
    // Members are the contacts cache's adapters; a member the core cannot
    // give is left out.
    ASSERT_EQ(model->getBuddyCount(), 2u);
    EXPECT_EQ(model->getBuddies()[0], KLUserModule::shareInstance()->getBuddyByJId("ann@x"));
    EXPECT_EQ(model->buddyJids, (std::vector<std::string>{"ann@x", "pat@x"}));
    EXPECT_EQ(core().recorder().count(simcore::SimBuddyGroup::kInterface, 0, 6), 3u);

    simcore::SimSubscribeRequest& request = m.addSubscribeRequest("ann@x");
    request.message = "Hi, it's Ann";
    request.status = KLSubscribeRequestAdapter::kAccepted;
    request.type = KLSubscribeRequestAdapter::kSent;
    request.timeStamp = 1'700'000'000;
    simcore::SimSubscribeRequest& second = m.addSubscribeRequest("bo@x");
    second.message = "\xff"; // damaged text still shows
    auto first = ns::make<KLSubscribeRequestAdapter>();
    first->initWithKeloSubscribeRequest(&request);
    EXPECT_EQ(first->index, 0);
    EXPECT_EQ(first->requestID, "ann@x");
    EXPECT_EQ(first->requestMsg, "Hi, it's Ann");
    EXPECT_EQ(first->requestStatus, KLSubscribeRequestAdapter::kAccepted);
    EXPECT_EQ(first->requestType, KLSubscribeRequestAdapter::kSent);
    ASSERT_TRUE(first->timeStamp.has_value());
    EXPECT_EQ(first->timeStamp->timeIntervalSince1970(), 1'700'000'000.0);
    auto next = ns::make<KLSubscribeRequestAdapter>();
    next->initWithKeloSubscribeRequest(&second);
    EXPECT_EQ(next->index, 1);
    EXPECT_EQ(next->requestMsg, "\xEF\xBF\xBD");

    // Nothing from the core: empty models.
    auto emptyGroup = ns::make<KLBuddyGroupAdapter>();
    emptyGroup->initWithBuddyGroup(nullptr);
    EXPECT_TRUE(emptyGroup->getGroupID().empty());
    EXPECT_EQ(emptyGroup->getBuddyCount(), 0u);
    auto emptyRequest = ns::make<KLSubscribeRequestAdapter>();
    emptyRequest->initWithKeloSubscribeRequest(nullptr);
    EXPECT_TRUE(emptyRequest->requestID.empty());
    EXPECT_FALSE(emptyRequest->timeStamp.has_value());
}

} // namespace
} // namespace ptuitest
