// The channel module's operations against the simulated core: each check
// fails at once with its text, the core's refusals (rights included) come
// back as the operation's failure, accepted requests complete when the
// core answers or after 30 seconds, and the cache and the group lists
// answer from the core's groups.
#include "pt_ui_module/main_window/MainWindowFixture.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "channels/KLChannelModule.h"
#include "contacts/KLBuddyAdapter.h"
#include "im_bridge/KLSessionGroupAdapter.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ns/Cache.h"
#include "ns/Error.h"
#include "simcore/CallRecorder.h"
#include "simcore/SimMessenger.h"

#include <functional>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

using simcore::SimMessenger;

// The signed-in user, who owns kOpsMine and is a plain member of Ann's two groups.
constexpr const char* kOpsMe = SimMessenger::kDemoJid;
constexpr const char* kOpsAnn = "ann@xmpp.corvane.example";
constexpr const char* kOpsBo = "bo@xmpp.corvane.example";
// A channel of Ann's that I am in but may not manage, one of mine, and a
// group chat of mine.
constexpr const char* kOpsTheirs = "theirs@conference.xmpp.corvane.example";
constexpr const char* kOpsMine = "mine@conference.xmpp.corvane.example";
// Set up with flag 80, which makes it a group chat; the two channels above have flag 0.
constexpr const char* kOpsChat = "chat@conference.xmpp.corvane.example";

// Runs the operations through the simulated core, whose answers come back over the event loop. A
// test therefore calls an operation, checks what happened at once, and uses runUntilIdle or runFor
// to let answers and timeouts in.
class KLChannelOperationsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_NE(signIn(), nullptr);
        ASSERT_NE(channels(), nullptr);
        // The messenger's answers reach the module once the sign-in's
        // result (app event 0) binds the messaging sink.
        std::string error;
        ASSERT_TRUE(core().fireEvent("app-event", {"0", "0"}, error)) << error;
        ASSERT_TRUE(core().fireEvent("im-connect", {"0"}, error)) << error;
        runUntilIdle();
        set({"buddy", kOpsAnn, "name=Ann Lee"});
        set({"buddy", kOpsBo, "name=Bo Lin"});
        set({"group", kOpsTheirs, "name=Theirs", std::string("owner=") + kOpsAnn, "in-group=1", "flag=0",
             std::string("members=") + kOpsAnn + "," + kOpsMe});
        set({"group", kOpsMine, "name=Mine", std::string("owner=") + kOpsMe, "in-group=1", "flag=0",
             std::string("members=") + kOpsMe + "," + kOpsAnn});
        set({"group", kOpsChat, "name=Chat", std::string("owner=") + kOpsAnn, "in-group=1", "flag=80",
             std::string("members=") + kOpsAnn + "," + kOpsMe});
        for (const char* type : {KLChannelModule::kCreate, KLChannelModule::kJoin, KLChannelModule::kLeave,
                                 KLChannelModule::kInfoUpdate, KLChannelModule::kMembersRemove}) {
            // Listeners are recorded without their error, so a line in heard holds the type, the
            // id and the param if there is one.
            channels()->addListenByTarget(listener_.get(), type,
                                          [this, type](const std::string& id, const ns::Value& param, const ns::Error*) {
                                              heard.push_back(std::string(type) + " " + id +
                                                              (param.isNil() ? "" : " " + param.description()));
                                          });
        }
    }
    void TearDown() override
    {
        // TearDown also runs after a SetUp that failed early, when there may be no module. The
        // handlers capture this fixture and must be removed while it still exists.
        if (KLChannelModule* module = channels())
            module->removeAllListenByTarget(listener_.get());
        KXPTAppInterfaceAdapter::sharedMessengerAdapter()->cleanup();
        MainWindowTest::TearDown();
    }

    // Takes the kind of object, its id and then name=value fields. A failed assertion leaves just
    // this helper: the failure is recorded, but the calling test goes on.
    void set(const std::vector<std::string>& words)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent("im-set", words, error)) << error;
    }
    static KLChannelModule* channels() { return KLChannelModule::shareInstance(); }
    // A completion that writes what it got into `completed`.
    KLChannelModule::Completion record(const std::string& what)
    {
        // The label is copied, because the completion may run long after record has returned.
        // Brackets around the id make an empty one visible as "[]".
        return [this, what](const std::string& id, const ns::Value& param, const ns::Error* error) {
            std::string line = what + " [" + id + "]";
            if (!param.isNil())
                line += " " + param.description();
            if (error)
                line += " " + std::to_string(error->code) + " " + error->domain + " \"" + error->message + "\"";
            completed.push_back(line);
        };
    }
    // The tail of a failed line as record writes it: code 0, the module's error domain and the
    // text. The text is looked up through KXBundleHelper, so the comparison is with the localized
    // string.
    static std::string failure(const std::string& text)
    {
        return "0 KLChannelOpreateDomian \"" + KXBundleHelper::localizedString(text) + "\"";
    }
    // Empties the vector as it returns its lines, so each check covers what came since the last
    // one.
    std::vector<std::string> take(std::vector<std::string>& lines) { return std::exchange(lines, {}); }

    std::vector<std::string> completed;
    std::vector<std::string> heard;
    // Held by reference for the whole test, because a listener is no longer called once its target
    // is gone.
    ns::Ref<ns::Object> listener_ = ns::make<ns::Object>();
};

TEST_F(KLChannelOperationsTest, FailedChecksAndRefusalsCompleteAtOnceWithTheirText)
{
    using M = KLChannelModule;
    struct Case {
        const char* name;
        // Takes the completion as an argument so that the loop can run the same row twice, with a
        // recorder and with none.
        std::function<std::string(M&, M::Completion)> call;
        // The id that the completion gets, which is not simply the one passed in: missing members
        // on kOpsMine report an empty id, while renaming kOpsMine without a name reports kOpsMine.
        std::string channelId, text;
    };
    const std::vector<std::string> ann = {kOpsAnn};
    // Missing rights show up in two ways. Assigning admins and disbanding give the no-permission
    // text, while renaming, adding and removing give their own general failure text. The used name
    // "Theirs" comes from the channel made in SetUp.
    const Case cases[] = {
        {"create without a name", [&](M& m, M::Completion c) { return m.createChannel("", ann, 8, c); }, "", M::kNameEmptyText},
        {"create without members", [&](M& m, M::Completion c) { return m.createChannel("New", {}, 8, c); }, "", M::kMembersEmptyText},
        {"create with a used name", [&](M& m, M::Completion c) { return m.createChannel("Theirs", ann, 8, c); }, "", M::kDuplicateNameKey},
        {"group chat without members", [&](M& m, M::Completion c) { return m.createMUC("New", {}, c); }, "", M::kMembersEmptyText},
        {"leave without an id", [&](M& m, M::Completion c) { return m.leaveChannel("", c); }, "", M::kIdEmptyText},
        {"leave what the core does not know", [&](M& m, M::Completion c) { return m.leaveChannel("no@conf", c); }, "no@conf", M::kLeaveFailedText},
        {"admins without members", [&](M& m, M::Completion c) { return m.assignChannelAdmins({}, kOpsMine, c); }, "", M::kMembersEmptyText},
        {"admins without an id", [&](M& m, M::Completion c) { return m.assignChannelAdmins(ann, "", c); }, "", M::kIdEmptyText},
        {"admins when not one", [&](M& m, M::Completion c) { return m.assignChannelAdmins(ann, kOpsTheirs, c); }, kOpsTheirs, M::kNoPermissionText},
        {"admins V2 when not one", [&](M& m, M::Completion c) { return m.assignChannelAdminsV2(ann, kOpsTheirs, c); }, kOpsTheirs, M::kNoPermissionText},
        {"disband without an id", [&](M& m, M::Completion c) { return m.disbandChannel("", c); }, "", M::kIdEmptyText},
        {"disband an unknown channel", [&](M& m, M::Completion c) { return m.disbandChannel("no@conf", c); }, "no@conf", M::kNoPermissionText},
        {"disband when not an admin", [&](M& m, M::Completion c) { return m.disbandChannel(kOpsTheirs, c); }, kOpsTheirs, M::kNoPermissionText},
        {"rename without a name", [&](M& m, M::Completion c) { return m.modifyChannelName("", 0, kOpsMine, c); }, kOpsMine, M::kIdEmptyText},
        {"rename without an id", [&](M& m, M::Completion c) { return m.modifyChannelName("X", 0, "", c); }, "", M::kIdEmptyText},
        {"rename to a used name", [&](M& m, M::Completion c) { return m.modifyChannelName("Theirs", 0, kOpsMine, c); }, kOpsMine, M::kDuplicateNameKey},
        {"rename when not an admin", [&](M& m, M::Completion c) { return m.modifyChannelName("New", 0, kOpsTheirs, c); }, kOpsTheirs, M::kEditFailedText},
        {"add without an id", [&](M& m, M::Completion c) { return m.addChannelMembers(ann, "", c); }, "", M::kIdEmptyText},
        {"add without members", [&](M& m, M::Completion c) { return m.addChannelMembers({}, kOpsMine, c); }, "", M::kMembersEmptyText},
        {"add when not an admin", [&](M& m, M::Completion c) { return m.addChannelMembers({kOpsBo}, kOpsTheirs, c); }, kOpsTheirs, M::kAddFailedText},
        {"remove without an id", [&](M& m, M::Completion c) { return m.removeChannelMembers(ann, "", c); }, "", M::kIdEmptyText},
        {"remove without members", [&](M& m, M::Completion c) { return m.removeChannelMembers({}, kOpsMine, c); }, "", M::kMembersEmptyText},
        {"remove when not an admin", [&](M& m, M::Completion c) { return m.removeChannelMembers(ann, kOpsTheirs, c); }, kOpsTheirs, M::kRemoveFailedText},
        {"join without an id", [&](M& m, M::Completion c) { return m.joinPublicChannel("", c); }, "", M::kIdEmptyText},
    };
    for (const Case& c : cases) {
        // An empty key means that no request is waiting.
        EXPECT_EQ(c.call(*channels(), record("op")), "") << c.name;
        // The loop has not run since the call, so the completion must have come from within the
        // call itself.
        EXPECT_EQ(take(completed), std::vector<std::string>{"op [" + c.channelId + "] " + failure(c.text)}) << c.name;
        // Without a completion the same checks run and nothing is told.
        EXPECT_EQ(c.call(*channels(), nullptr), "") << c.name;
    }
    // Gives anything that was still queued a chance to arrive before the vectors are checked for
    // being empty.
    runUntilIdle();
    EXPECT_TRUE(completed.empty());
    EXPECT_TRUE(heard.empty());
    // The core was never asked to change Ann's channel.
    EXPECT_EQ(core().recorder().count("IKeloMessenger", 0, 101), 0u);

    // The core refuses to make the channel.
    core().setAnswer("IKeloMessenger", 0, 94, ns::Value(false));
    // Name and members pass the module's checks here, so the failure is the core's refusal. No
    // channel exists yet, hence the empty id.
    EXPECT_EQ(channels()->createChannel("Fresh", {kOpsAnn}, 8, record("create")), "");
    EXPECT_EQ(take(completed), std::vector<std::string>{"create [] " + failure(M::kCreateFailedText)});
}

TEST_F(KLChannelOperationsTest, AcceptedRequestsCompleteWhenTheCoreAnswers)
{
    using M = KLChannelModule;
    // A channel: the core names the request and reports the group later.
    const std::string created = channels()->createChannel("Fresh", {kOpsAnn}, 8, record("create"));
    // Finding the text at position 0 means that the key starts with it. The rest is the request id
    // chosen by the core, so the test does not fix it.
    EXPECT_EQ(created.rfind("ChannelCreate-sim-grp-", 0), 0u) << created;
    // The request is still waiting, since the core's answer is delivered when the loop runs below.
    EXPECT_EQ(channels()->waitingCount(created), 1u);
    runUntilIdle();
    // Ends the test here if no completion came, as the next line reads the first element.
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0].rfind("create [sim-channel-", 0), 0u) << completed[0];
    take(completed);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].rfind("ChannelCreate sim-channel-", 0), 0u);
    take(heard);

    // Rename, add and remove members, hand over administration.
    const std::string renamed = channels()->modifyChannelName("Roadmap", 0, kOpsMine, record("rename"));
    // A rename waits under the core's bare request id, without the prefix that create puts in
    // front.
    EXPECT_EQ(renamed.rfind("sim-grp-", 0), 0u) << renamed;
    runUntilIdle();
    EXPECT_EQ(take(completed), std::vector<std::string>{"rename [" + std::string(kOpsMine) + "]"});
    EXPECT_EQ(channels()->getChannelById(kOpsMine)->m_gName, "Roadmap");

    ASSERT_NE(channels()->getChannelById(kOpsMine), nullptr);
    // Bo must be missing beforehand, or the membership check after the addition would prove
    // nothing.
    EXPECT_FALSE(channels()->checkBuddy(kOpsBo, kOpsMine));
    EXPECT_NE(channels()->addChannelMembers({kOpsBo}, kOpsMine, record("add")), "");
    runUntilIdle();
    EXPECT_EQ(take(completed), std::vector<std::string>{"add [" + std::string(kOpsMine) + "] (\"" + kOpsBo + "\")"});
    EXPECT_TRUE(channels()->getChannelById(kOpsMine)->hasMemberJID(kOpsBo));

    // A removal waits under a key made from the channel id, so the test can work it out with keyOf
    // instead of matching a prefix.
    EXPECT_EQ(channels()->removeChannelMembers({kOpsBo}, kOpsMine, record("remove")),
              M::keyOf(M::kRemoveMembers, kOpsMine));
    runUntilIdle();
    EXPECT_EQ(take(completed), std::vector<std::string>{"remove [" + std::string(kOpsMine) + "] (\"" + kOpsBo + "\")"});
    EXPECT_FALSE(channels()->getChannelById(kOpsMine)->hasMemberJID(kOpsBo));

    EXPECT_EQ(channels()->assignChannelAdminsV2({kOpsAnn}, kOpsMine, record("admins")), M::keyOf(M::kAssignAdmin, kOpsMine));
    runUntilIdle();
    EXPECT_EQ(take(completed), std::vector<std::string>{"admins [" + std::string(kOpsMine) + "] (\"" + kOpsAnn + "\")"});
    EXPECT_TRUE(channels()->checkAdmin(kOpsAnn, kOpsMine));
    // Drops the notifications of the steps so far, which leaves the check below with the two
    // departures alone.
    take(heard);

    // Leaving Ann's channel: I left (reason 0); disbanding mine: reason 1.
    EXPECT_EQ(channels()->leaveChannel(kOpsTheirs, record("leave")), M::keyOf(M::kLeave, kOpsTheirs));
    // Sent while the leave is still unanswered. Both wait under different keys and are completed
    // in one run of the loop, in the order they were requested.
    EXPECT_EQ(channels()->disbandChannel(kOpsMine, record("disband")), M::keyOf(M::kDisband, kOpsMine));
    runUntilIdle();
    EXPECT_EQ(take(completed), (std::vector<std::string>{
                                   "leave [" + std::string(kOpsTheirs) + "] {name = \"\"; reason = 0}",
                                   "disband [" + std::string(kOpsMine) + "] {reason = 1}",
                               }));
    EXPECT_EQ(take(heard), (std::vector<std::string>{
                               "ChannelLeave " + std::string(kOpsTheirs) + " {name = \"\"; reason = 0}",
                               "ChannelLeave " + std::string(kOpsMine) + " {reason = 1}",
                           }));
    // Disbanding also takes the channel out of the cache.
    EXPECT_FALSE(channels()->channelCache().containsKey(kOpsMine));
}

TEST_F(KLChannelOperationsTest, ARequestTheCoreNeverAnswersFailsAfterThirtySeconds)
{
    // The simulated core takes a join and leaves its answer to the test.
    const std::string key = channels()->joinPublicChannel("pub@conf", record("join"));
    EXPECT_EQ(key, "ChannelJoin-pub@conf");
    // The two runs lie on either side of the limit: nothing at 29 seconds, the failure by 31.
    runFor(29);
    EXPECT_TRUE(completed.empty());
    runFor(2);
    // A timeout gives the same text and code as a join that the core reports as failed.
    EXPECT_EQ(take(completed), std::vector<std::string>{"join [pub@conf] " + failure(KLChannelModule::kJoinFailedText)});
    // The late answer finds nothing waiting, but its listeners hear it.
    channels()->didJoinPublicChannel(0, "pub@conf");
    EXPECT_TRUE(completed.empty());
    EXPECT_EQ(take(heard), std::vector<std::string>{"ChannelJoin pub@conf"});

    // A cancelled request neither times out nor completes.
    channels()->cancelRequestByKey(channels()->joinPublicChannel("pub@conf", record("join")));
    // Forty seconds is well past the limit of thirty, so a timer that outlived the cancel would
    // show up here.
    runFor(40);
    EXPECT_TRUE(completed.empty());
}

TEST_F(KLChannelOperationsTest, RenamingAGroupChatKeepsItAGroupChat)
{
    // The group chat's option bits (0x10 and 0x40) go to the core as they
    // are, whether the name changes or not.
    for (const char* name : {"Chat", "Lunch"}) {
        // 80 is 0x10 + 0x40 (16 + 64). "Chat" is the name the group already has, "Lunch" a new
        // one, which covers both cases.
        EXPECT_NE(channels()->modifyChannelName(name, 80, kOpsChat, record("rename")), "");
        // The recorder returns the calls made so far, so on the second pass the newest is the last
        // one.
        const auto calls = core().recorder().callsTo("IKeloMessenger", 0, 106);
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back().arguments[1].stringValue(), name);
        EXPECT_EQ(calls.back().arguments[5].toInt64(), 1) << "the group-chat option";
    }
    runUntilIdle();
    EXPECT_EQ(completed.size(), 2u);
    // The cached model is still a group chat after both answers have been applied.
    EXPECT_FALSE(channels()->getChannelById(kOpsChat)->isRoom());
}

TEST_F(KLChannelOperationsTest, BeingRemovedKeepsTheConversation)
{
    set({"session", kOpsTheirs, "group=1"});
    // Loads the channel into the cache first, so that the removal has a cached entry to drop.
    ASSERT_NE(channels()->getChannelById(kOpsTheirs), nullptr);
    channels()->didRemoveGroupMember(0, kOpsAnn, kOpsTheirs, {kOpsMe}, 0);
    // The departure carries the name "Theirs" beside reason 3, since the core knows this channel.
    EXPECT_EQ(take(heard), (std::vector<std::string>{
                               "ChannelMembersRemove " + std::string(kOpsTheirs) + " (\"" + kOpsMe + "\")",
                               "ChannelLeave " + std::string(kOpsTheirs) + " {name = \"Theirs\"; reason = 3}",
                           }));
    EXPECT_EQ(core().recorder().count("IKeloMessenger", 0, 119), 0u) << "no conversation deleted";
    EXPECT_FALSE(channels()->channelCache().containsKey(kOpsTheirs));
}

TEST_F(KLChannelOperationsTest, MemberEventsChangeTheCachedChannel)
{
    // Keeps one reference throughout. The checks below read this same object, so they show that
    // the events change the cached model in place and do not replace it.
    const ns::Ref<KLSessionGroupAdapter> mine = channels()->getChannelById(kOpsMine);
    ASSERT_NE(mine, nullptr);
    ASSERT_EQ(mine->getBuddyCount(), 2u);
    // Known people are appended once; an unknown JID has no buddy to add.
    channels()->didAddGroupMember(0, kOpsAnn, kOpsMine, {kOpsBo, kOpsBo, kOpsAnn, "nobody"}, {}, 0, 0, "r1");
    // Four JIDs came in and one was added: Bo's repeat and Ann, already a member, are skipped, and
    // "nobody" is not a known buddy. New members go to the end.
    EXPECT_EQ(mine->getBuddyIDs(), (std::vector<std::string>{kOpsMe, kOpsAnn, kOpsBo}));
    // A failure changes nothing.
    channels()->didRemoveGroupMember(3, kOpsAnn, kOpsMine, {kOpsBo}, 0);
    EXPECT_TRUE(mine->hasMemberJID(kOpsBo));
    // Removing someone who is not a member is harmless: "nobody" is passed over and Bo is still
    // taken out.
    channels()->didRemoveGroupMember(0, kOpsAnn, kOpsMine, {kOpsBo, "nobody"}, 0);
    EXPECT_EQ(mine->getBuddyIDs(), (std::vector<std::string>{kOpsMe, kOpsAnn}));
    // Name and flag writes: an empty name and a zero flag change nothing.
    channels()->didModifyGroup(0, kOpsMe, kOpsMine, "", 0, 0, "r2");
    EXPECT_EQ(mine->m_gName, "Mine");
    channels()->didModifyGroupName(0, kOpsMe, kOpsMine, "Plans", 0);
    channels()->didModifyGroupFlag(0, kOpsMe, kOpsMine, 0x6, 0);
    EXPECT_EQ(mine->m_gName, "Plans");
    EXPECT_EQ(mine->flag, 0x6u);
    // The failing result 5 keeps the new name out of the model, which stays at "Plans".
    channels()->didModifyGroupName(5, kOpsMe, kOpsMine, "Lost", 0);
    EXPECT_EQ(mine->m_gName, "Plans");
}

TEST_F(KLChannelOperationsTest, TheCacheKeepsAHundredAndTheListsSortIgnoringCase)
{
    for (int index = 0; index < 120; ++index)
        set({"group", "g" + std::to_string(index) + "@conf", "name=G" + std::to_string(index), "in-group=1"});
    for (int index = 0; index < 120; ++index)
        ASSERT_NE(channels()->getChannelById("g" + std::to_string(index) + "@conf"), nullptr);
    // 120 channels went through 100 places, so 20 were pushed out. g0, loaded first, is among
    // them, while g119, loaded last, is still there.
    EXPECT_EQ(channels()->channelCache().count(), 100u);
    EXPECT_TRUE(channels()->channelCache().containsKey("g119@conf"));
    EXPECT_FALSE(channels()->channelCache().containsKey("g0@conf"));
    // An evicted channel is asked of the core again.
    EXPECT_EQ(channels()->getChannelById("g0@conf")->m_gName, "G0");

    set({"group", "a@conf", "name=alpha", "in-group=1"});
    set({"group", "b@conf", "name=Beta", "in-group=1", "flag=80"});
    set({"group", "c@conf", "name=ALPHA2", "in-group=1"});
    // Until its members load, a group counts the user as in it: delta's are known.
    set({"group", "d@conf", "name=delta", "in-group=0", std::string("members=") + kOpsAnn});
    set({"group", "e@conf", "in-group=1"});
    auto names = [](const std::vector<ns::Ref<KLSessionGroupAdapter>>& groups) {
        std::vector<std::string> out;
        for (const auto& group : groups) {
            // Leaves out the numbered groups, whose ids begin with "g": in "g7@conf" the letter is
            // found at position 0. None of the other ids starts with it.
            if (group->m_gID.find("g") != 0)
                out.push_back(group->m_gName);
        }
        return out;
    };
    // Ignoring case, "alpha" comes before "ALPHA2" because it is its beginning; a plain byte order
    // would put the capitals first. delta is missing because the user is not in it, and so is
    // e@conf, which was given no name.
    EXPECT_EQ(names(channels()->getAllChannels()),
              (std::vector<std::string>{"alpha", "ALPHA2", "Beta", "Chat", "Mine", "Theirs"}));
    // Beta and Chat, the two with flag 80, drop out as group chats.
    EXPECT_EQ(names(channels()->getAllChannelsWithoutMUC()),
              (std::vector<std::string>{"alpha", "ALPHA2", "Mine", "Theirs"}));
    // The lists hand out the cached model where there is one.
    const ns::Ref<KLSessionGroupAdapter> cached = channels()->getChannelById(kOpsMine);
    bool same = false;
    for (const auto& group : channels()->getAllChannels())
        same = same || group == cached;
    EXPECT_TRUE(same);
}

TEST_F(KLChannelOperationsTest, AListenerWhoseTargetIsGoneIsNeverCalled)
{
    int calls = 0;
    {
        // The target lives until the end of this block. The module must not keep it alive itself,
        // or the two handlers would still be called below.
        ns::Ref<ns::Object> target = ns::make<ns::Object>();
        channels()->addListenChannelInfoUpdateByTarget(target.get(), [&calls](auto&&...) { ++calls; });
        channels()->addListenChannelDeleteByTarget(target.get(), [&calls](auto&&...) { ++calls; });
    }
    channels()->didChannelInfoUpdate(kOpsMine);
    // Together with the event before it, this sets off both of the types registered above, so each
    // handler would have had its chance to count.
    channels()->didLeaveGroup(0, kOpsAnn, kOpsTheirs, 0, "Theirs");
    EXPECT_EQ(calls, 0);
    // Null targets and handlers are ignored.
    channels()->addListenChannelJoinByTarget(nullptr, [&calls](auto&&...) { ++calls; });
    // Here the target is valid and the handler is null. The join event below would run into it if
    // it had been stored.
    channels()->addListenChannelJoinByTarget(listener_.get(), nullptr);
    channels()->didJoinPublicChannel(0, "pub@conf");
    EXPECT_EQ(calls, 0);
}

} // namespace
} // namespace ptuitest
