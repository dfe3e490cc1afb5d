// The channel module hears what the core reports about channels: each event
// completes the operation waiting under its key once, with the core's
// failure as an error, and on success tells the listeners of its type; an
// event about the user (joined, removed) reaches the user's listeners.
#include "pt_ui_module/main_window/MainWindowFixture.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "channels/KLChannelModule.h"
#include "channels/KLPublicRoomInfo.h"

#include "ns/Error.h"
#include "simcore/CallRecorder.h"
#include "simcore/SimMessenger.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

using simcore::SimMessenger;

// The events take this JID for the user's own. As the actor in didLeaveGroup it gives reason 0,
// where the stranger bo@x gives reason 2.
constexpr const char* kChannelTestMe = SimMessenger::kDemoJid;

// Signs in, listens to five event types and writes what arrives as text, so a test compares whole
// lines. The tests call the module's did... methods themselves, as the core would, and read the
// result at once without running the event loop.
class KLChannelModuleTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_NE(signIn(), nullptr);
        ASSERT_NE(channels(), nullptr);
        for (const char* type : {KLChannelModule::kCreate, KLChannelModule::kJoin, KLChannelModule::kLeave,
                                 KLChannelModule::kInfoUpdate, KLChannelModule::kMembersRemove}) {
            // The handler captures the type pointer by value, since the loop variable is gone by
            // the time an event comes. The address of listener_ ties the five registrations
            // together, so TearDown can drop them with a single call.
            channels()->addListenByTarget(&listener_, type,
                                          [this, type](const std::string& id, const ns::Value& param,
                                                       const ns::Error* error) {
                                              heard.push_back(describe(type, id, param, error));
                                          });
        }
    }
    void TearDown() override
    {
        // The handlers point back at this fixture, so they have to go before it is destroyed. The
        // null check matters because TearDown also runs when an assertion in SetUp has stopped it
        // early.
        if (KLChannelModule* module = channels())
            module->removeAllListenByTarget(&listener_);
        KXPTAppInterfaceAdapter::sharedMessengerAdapter()->cleanup();
        MainWindowTest::TearDown();
    }

    static KLChannelModule* channels() { return KLChannelModule::shareInstance(); }
    // Builds one line such as "ChannelJoin c1@conf", followed by the param and the error if there
    // are any. A nil param and a null error add nothing, so an exact match also proves their
    // absence. An empty id leaves two spaces in a row.
    static std::string describe(const std::string& what, const std::string& id, const ns::Value& param,
                                const ns::Error* error)
    {
        std::string line = what + " " + id;
        if (!param.isNil())
            line += " " + param.description();
        if (error)
            line += " " + std::to_string(error->code) + " \"" + error->message + "\"";
        return line;
    }
    // Waits under the key, as an operation would.
    void await(const std::string& key)
    {
        // The key is copied into the handler because the caller's string may be gone when the
        // event comes. It also opens the recorded line, which shows which waiting operation was
        // completed.
        channels()->addCallBackByKey(key, [this, key](const std::string& id, const ns::Value& param,
                                                      const ns::Error* error) {
            completed.push_back(describe(key, id, param, error));
        });
    }
    // Returns the lines and leaves the vector empty, so the next check sees just what came after
    // this one. Lines that a test does not take stay and spoil the next comparison.
    std::vector<std::string> take(std::vector<std::string>& lines) { return std::exchange(lines, {}); }

    std::vector<std::string> heard;
    std::vector<std::string> completed;
    // Serves purely as the target under which the handlers are registered.
    ns::Object listener_;
};

TEST_F(KLChannelModuleTest, EventsCompleteTheirOperationAndTellTheListeners)
{
    struct Case {
        const char* name;
        std::string key; // the waiting operation's key
        // Takes the core's result as a parameter so that one row can be run both as a success (0)
        // and as a failure (7).
        std::function<void(KLChannelModule&, int32_t result)> event;
        std::string completedOnSuccess, heardOnSuccess, failureText;
    };
    // The rows also fix how keys are built. Create puts a prefix before the request id, while
    // modify and add members wait under the bare request id. The others join a prefix and the
    // channel id, and rename and flag append the new value too: "ChannelModifyFlag-c1@conf-64" is
    // completed by flag 64 on c1@conf.
    const Case cases[] = {
        {"create", "ChannelCreate-req-1",
         [](KLChannelModule& m, int32_t r) { m.didCreateGroup(r, "bo@x", "c1@conf", 0, "req-1"); },
         "ChannelCreate-req-1 c1@conf", "ChannelCreate c1@conf", "create channel failure,please try again later"},
        {"modify", "req-2",
         [](KLChannelModule& m, int32_t r) { m.didModifyGroup(r, "bo@x", "c1@conf", "Team", 4, 0, "req-2"); },
         "req-2 c1@conf", "ChannelInfoUpdate c1@conf", "edit channel failure,please try again later"},
        {"rename", "ChannelModifyName-c1@conf-Team",
         [](KLChannelModule& m, int32_t r) { m.didModifyGroupName(r, "bo@x", "c1@conf", "Team", 0); },
         "ChannelModifyName-c1@conf-Team c1@conf \"Team\"", "ChannelInfoUpdate c1@conf \"Team\"",
         "edit channel failure,please try again later"},
        {"flag", "ChannelModifyFlag-c1@conf-64",
         [](KLChannelModule& m, int32_t r) { m.didModifyGroupFlag(r, "bo@x", "c1@conf", 64, 0); },
         "ChannelModifyFlag-c1@conf-64 c1@conf", "ChannelInfoUpdate c1@conf",
         "edit channel failure,please try again later"},
        {"leave", "ChannelLeave-c1@conf",
         [](KLChannelModule& m, int32_t r) { m.didLeaveGroup(r, kChannelTestMe, "c1@conf", 0, "Team"); },
         "ChannelLeave-c1@conf c1@conf {name = \"Team\"; reason = 0}", "ChannelLeave c1@conf {name = \"Team\"; reason = 0}",
         "leave channel failure,please try again later"},
        {"join", "ChannelJoin-c1@conf", [](KLChannelModule& m, int32_t r) { m.didJoinPublicChannel(r, "c1@conf"); },
         "ChannelJoin-c1@conf c1@conf", "ChannelJoin c1@conf", "join channel failure,please try again later"},
        {"admins", "ChannelAssignAdmin-c1@conf",
         [](KLChannelModule& m, int32_t r) { m.didAssignChannelAdmins(r, "c1@conf", {"ann@x"}); },
         "ChannelAssignAdmin-c1@conf c1@conf (\"ann@x\")", "ChannelInfoUpdate c1@conf (\"ann@x\")",
         "assign admin failure,please try again later"},
        {"disband", "ChannelDisband-c1@conf", [](KLChannelModule& m, int32_t r) { m.didDisbandChannel(r, "c1@conf"); },
         "ChannelDisband-c1@conf c1@conf {reason = 1}", "ChannelLeave c1@conf {reason = 1}",
         "disband channel failure,please try again later"},
        {"add members", "req-3",
         [](KLChannelModule& m, int32_t r) {
             // Of the two lists, the first (ann@x) is handed on as the param; cy@x from the second
             // appears in neither expected line. The 200 is the members' limit, which does not
             // matter for results 0 and 7.
             m.didAddGroupMember(r, "bo@x", "c1@conf", {"ann@x"}, {"cy@x"}, 0, 200, "req-3");
         },
         "req-3 c1@conf (\"ann@x\")", "ChannelInfoUpdate c1@conf (\"ann@x\")",
         "add channel members failure,please try again later"},
    };
    for (const Case& c : cases) {
        // The operation has to be waiting before its event is sent, because the event completes
        // what it finds under the key at that moment.
        await(c.key);
        c.event(*channels(), 0);
        EXPECT_EQ(take(completed), std::vector<std::string>{c.completedOnSuccess}) << c.name;
        EXPECT_EQ(take(heard), std::vector<std::string>{c.heardOnSuccess}) << c.name;
        // Completed once: a second event finds nothing waiting.
        c.event(*channels(), 0);
        EXPECT_TRUE(take(completed).empty()) << c.name;
        // Throws away what the repeated event told the listeners. Left in place, those lines would
        // break the check below that a failure is heard by no one.
        take(heard);

        // A failure reaches the operation with its error, and no listener.
        await(c.key);
        c.event(*channels(), 7);
        const std::vector<std::string> failed = take(completed);
        // Stops the test here if nothing was completed, since the next line reads the first
        // element.
        ASSERT_EQ(failed.size(), 1u) << c.name;
        // The error has code 0 and not the core's 7, so the text looked for is, for join, 0 "join
        // channel failure,please try again later". A substring is enough because the params before
        // it differ between the rows.
        EXPECT_NE(failed[0].find("0 \"" + c.failureText + "\""), std::string::npos) << failed[0];
        EXPECT_TRUE(take(heard).empty()) << c.name;
    }
}

TEST_F(KLChannelModuleTest, EventsAboutTheUserReachTheUsersListeners)
{
    // Someone else made the user leave; the user was added; the user was
    // removed.
    channels()->didLeaveGroup(0, "bo@x", "c1@conf", 0, "");
    await("req-9");
    // The list holds Ann and the user. The user's presence turns the event into a plain
    // ChannelJoin without a param; no ChannelInfoUpdate is heard for Ann, and req-9 stays waiting.
    channels()->didAddGroupMember(0, "bo@x", "c2@conf", {"ann@x", kChannelTestMe}, {}, 0, 0, "req-9");
    channels()->didRemoveGroupMember(0, "bo@x", "c3@conf", {kChannelTestMe}, 0);
    // The order counts: a removal is told as ChannelMembersRemove first and as the user's
    // ChannelLeave second. Reason 2 stands for leaving through someone else and 3 for being
    // removed, beside 0 for the user's own leave and 1 for a disbanded channel.
    EXPECT_EQ(take(heard), (std::vector<std::string>{
                               "ChannelLeave c1@conf {name = \"\"; reason = 2}",
                               "ChannelJoin c2@conf",
                               "ChannelMembersRemove c3@conf (\"" + std::string(kChannelTestMe) + "\")",
                               "ChannelLeave c3@conf {reason = 3}",
                           }));
    // The user's own addition is no answer to an operation.
    EXPECT_TRUE(completed.empty());
}

TEST_F(KLChannelModuleTest, MemberRemovalsAndLimitsAndSearches)
{
    // Removed members are heard first, whatever the result; the operation
    // waits under the channel and completes whichever members the core
    // reports removed.
    const std::string key = "ChannelRemoveMembers-c1@conf";
    await(key);
    channels()->didRemoveGroupMember(0, "cy@x", "c1@conf", {"bo@x", "ann@x"}, 0);
    EXPECT_EQ(take(completed), std::vector<std::string>{key + " c1@conf (\"bo@x\", \"ann@x\")"});
    EXPECT_EQ(take(heard), (std::vector<std::string>{"ChannelMembersRemove c1@conf (\"bo@x\", \"ann@x\")",
                                                     "ChannelInfoUpdate c1@conf (\"bo@x\", \"ann@x\")"}));
    // Result 5 is a failure, yet ChannelMembersRemove is still heard, even with an empty channel
    // id. ChannelInfoUpdate, which followed the successful removal above, stays out.
    channels()->didRemoveGroupMember(5, "cy@x", "", {"ann@x"}, 0);
    EXPECT_EQ(take(heard), std::vector<std::string>{"ChannelMembersRemove  (\"ann@x\")"});

    // The members' limit names the limit.
    await("req-4");
    // Result 40 is treated apart from other failures: the error keeps the code 40, and the 200
    // passed here is put into the message. The members still come along as the param.
    channels()->didAddGroupMember(40, "bo@x", "c1@conf", {"ann@x"}, {}, 0, 200, "req-4");
    EXPECT_EQ(take(completed),
              std::vector<std::string>{"req-4 c1@conf (\"ann@x\") 40 \"A group can have at most 200 members.\""});

    // An info change is heard; a cancelled operation never completes.
    channels()->didChannelInfoUpdate("c1@conf");
    await("ChannelJoin-c9@conf");
    channels()->cancelRequestByKey("ChannelJoin-c9@conf");
    channels()->didJoinPublicChannel(0, "c9@conf");
    EXPECT_TRUE(completed.empty());
    // The cancelled join is still heard, because cancelling removes the waiting operation and not
    // the listeners. The failed addition above left no line here.
    EXPECT_EQ(take(heard), (std::vector<std::string>{"ChannelInfoUpdate c1@conf", "ChannelJoin c9@conf"}));
}

TEST_F(KLChannelModuleTest, OnlyTheLatestPublicSearchWaitsAndHearsItsPage)
{
    for (const char* line : {"des@conf name=Design", "ops@conf name=Ops", "dev@conf name=Devices"}) {
        const std::string words = line;
        // Splits at the first space, so "des@conf name=Design" becomes the room's JID and its name
        // field.
        const size_t space = words.find(' ');
        std::string error;
        ASSERT_TRUE(core().fireEvent("im-set", {"public-room", words.substr(0, space), words.substr(space + 1)}, error))
            << error;
    }
    // Records the searched key, then the error, then the rooms as jid=name. Missing rooms are
    // written as "nil", which keeps them apart from an empty page, for which nothing is added.
    auto search = [this](const std::string& key) {
        channels()->searchPublicChannelByKey(
            key, [this](const std::string& searched, const ns::Error* error,
                        const std::optional<std::vector<ns::Ref<KLPublicRoomInfo>>>& rooms) {
                std::string line = "search \"" + searched + "\"";
                if (error)
                    line += " " + std::to_string(error->code) + " \"" + error->message + "\"";
                if (!rooms)
                    line += " nil";
                for (const auto& room : rooms.value_or(std::vector<ns::Ref<KLPublicRoomInfo>>{}))
                    line += " " + room->jid + "=" + room->name;
                completed.push_back(line);
            });
    };
    // Nothing waits: a page is heard by no one.
    channels()->didSearchPublicChannel(0, 0, 3);
    // A second search drops the first uncalled; the core took both keys.
    search("");
    search("DE");
    EXPECT_TRUE(completed.empty());
    EXPECT_EQ(core().recorder().callsTo("IKeloPublicRoomSearch", 0, 1).size(), 2u);
    channels()->didSearchPublicChannel(0, 2, 0);
    // The match ignores case: "DE" finds Design and Devices but not Ops.
    EXPECT_EQ(take(completed), std::vector<std::string>{"search \"DE\" des@conf=Design dev@conf=Devices"});
    channels()->didSearchPublicChannel(0, 2, 0);
    EXPECT_TRUE(completed.empty()) << "heard once";

    // A failure carries the core's result; a page of a key the core has
    // moved on from is no answer.
    search("");
    // Unlike the other channel failures, which report code 0, a failed search passes on the core's
    // own result, here 3.
    channels()->didSearchPublicChannel(3, 0, 0);
    search("ops");
    // Asks the core directly, behind the module's back, so the core now stands at "dev" while the
    // module still waits for "ops". The page that follows therefore completes "ops" with nil rooms
    // and no error.
    ASSERT_TRUE(KXPTAppInterfaceAdapter::sharedMessengerAdapter()->searchPublicRoom(std::string("dev")));
    channels()->didSearchPublicChannel(0, 1, 0);
    EXPECT_EQ(take(completed),
              (std::vector<std::string>{"search \"\" 3 \"search channel failure,please try again later\" nil",
                                        "search \"ops\" nil"}));

    // The core refuses the search: told at once, nothing waits.
    core().setAnswer("IKeloPublicRoomSearch", 0, 1, ns::Value(false));
    search("x");
    // A refused search is completed before the call returns, with an empty key instead of "x" and
    // with code 0.
    EXPECT_EQ(take(completed),
              std::vector<std::string>{"search \"\" 0 \"search channel failure,please try again later\" nil"});
    EXPECT_FALSE(channels()->isPublicSearchWaiting());
}

TEST_F(KLChannelModuleTest, AJoinWaitsForTheCoresAnswerUnlessItCannotBeSent)
{
    // Hands back what joinPublicChannel returns: the key under which the join waits, or an empty
    // string when nothing is left waiting.
    auto join = [this](const std::string& id) {
        return channels()->joinPublicChannel(id, [this](const std::string& channel, const ns::Value& param,
                                                        const ns::Error* error) {
            completed.push_back(describe("join", channel, param, error));
        });
    };
    EXPECT_EQ(join(""), "");
    EXPECT_EQ(take(completed), std::vector<std::string>{"join  0 \"channel ID is empty\""});

    EXPECT_EQ(join("c7@conf"), "ChannelJoin-c7@conf");
    // A single call is recorded after two joins, so the empty id was turned away before it reached
    // the core.
    EXPECT_EQ(core().recorder().callsTo("IKeloPublicRoomSearch", 0, 9).size(), 1u);
    EXPECT_TRUE(completed.empty());
    channels()->didJoinPublicChannel(0, "c7@conf");
    EXPECT_EQ(take(completed), std::vector<std::string>{"join c7@conf"});
    EXPECT_EQ(take(heard), std::vector<std::string>{"ChannelJoin c7@conf"});

    EXPECT_EQ(join("c8@conf"), "ChannelJoin-c8@conf");
    channels()->didJoinPublicChannel(5, "c8@conf");
    EXPECT_EQ(take(completed),
              std::vector<std::string>{"join c8@conf 0 \"join channel failure,please try again later\""});
    EXPECT_TRUE(heard.empty());

    core().setAnswer("IKeloPublicRoomSearch", 0, 9, ns::Value(false));
    // A refusal to send gives the same text as a failed answer. The empty return value tells the
    // two apart, and no event is needed for the completion.
    EXPECT_EQ(join("c9@conf"), "");
    EXPECT_EQ(take(completed),
              std::vector<std::string>{"join c9@conf 0 \"join channel failure,please try again later\""});
}

} // namespace
} // namespace ptuitest
