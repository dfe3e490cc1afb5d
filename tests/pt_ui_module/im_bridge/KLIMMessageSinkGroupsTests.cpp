// The messenger callbacks about channels and group chats, fired by the
// simulated core at the module's real sink after a sign-in: the line each
// writes into the group's conversation (stored by the core, handed to the
// chat list), worded for a channel or a group chat, the channel module's
// waiting operations they complete, the failure alert, and what VoiceOver
// hears.
#include "pt_ui_module/LoaderFixture.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "channels/KLChannelModule.h"
#include "channels/KLPublicRoomInfo.h"
#include "chats/KLChatsMgr.h"
#include "im_bridge/KLMessageAdapter.h"
#include "main_window/KLPTAlertMgr.h"

#include "KCommonUI/KLAXHelper.h"
#include "KCommonUI/KLSpeecher.h"
#include "ns/Error.h"
#include "ns/RunLoop.h"
#include "ns/Value.h"
#include "simcore/CallRecorder.h"
#include "simcore/SimMessenger.h"

#include <optional>

namespace ptuitest {
namespace {

// Three contacts and the signed-in user. Dee belongs to neither group below, which makes her the
// one who can be refused or newly named.
constexpr const char* kGroupsMe = simcore::SimMessenger::kDemoJid;
constexpr const char* kGroupsAnn = "ann@xmpp.corvane.example";
constexpr const char* kGroupsBo = "bo@xmpp.corvane.example";
constexpr const char* kGroupsDee = "dee@xmpp.corvane.example";
// The same callbacks are fired for both ids, and the wording has to follow the kind of group: this
// channel for the first, this group chat for the second.
constexpr const char* kChannel = "roadmap@conference.xmpp.corvane.example";
constexpr const char* kGroupChat = "lunch@conference.xmpp.corvane.example";

// One line the sink stored: its conversation, text and type, and whether
// the chat list was handed it.
struct StoredLine {
    std::string session;
    std::string body;
    int64_t type = 0;
    // Set by takeLines() when the chat list holds a matching object. A line can be stored and yet
    // not shown.
    bool shown = false;
    // Compares all four fields, so one equality check on a list covers conversation, text, type,
    // visibility and order.
    friend bool operator==(const StoredLine&, const StoredLine&) = default;
};

// Lets googletest print a line readably when a comparison fails. It is found through the type's
// own namespace, so it has to stay beside the struct.
std::ostream& operator<<(std::ostream& out, const StoredLine& line)
{
    return out << line.session << " [" << line.type << (line.shown ? ", shown] " : "] ") << line.body;
}

// Signs in, sets up one channel and one group chat with the same members, and reads back the lines
// that the sink writes. The lines are followed in two places, the core's recorder and the chats
// manager, and takeLines() brings the two together.
class MessageSinkGroupsTest : public LoaderTest {
protected:
    // The contacts and groups are added only after the sign-in has run its course. Recorder,
    // object count and speech are reset at the very end, so that the set-up leaves no trace in a
    // test's first reading.
    void SetUp() override
    {
        LoaderTest::SetUp();
        startSignedOut();
        ns::RunLoop::main().runFor(0.1);
        fire("app-event", {"7", "0"});
        ns::RunLoop::main().runFor(0.1);
        fire("app-event", {"0", "0"});
        ns::RunLoop::main().runFor(0.1);
        ASSERT_NE(ui()->chatsMgr(), nullptr);
        ASSERT_NE(KLChannelModule::shareInstance(), nullptr);
        fire("im-set", {"me", "name=Demo User"});
        fire("im-set", {"buddy", kGroupsAnn, "name=Ann Lee"});
        fire("im-set", {"buddy", kGroupsBo, "name=Bo Chen"});
        fire("im-set", {"buddy", kGroupsDee, "name=Dee Ray"});
        const std::string members = std::string(kGroupsMe) + "," + kGroupsAnn + "," + kGroupsBo;
        // The flag is what differs between the two groups besides the name: with 8 the lines speak
        // of a channel, with 16 of a group chat.
        fire("im-set", {"group", kChannel, "name=Roadmap", "flag=8", "members=" + members, "in-group=1"});
        fire("im-set", {"group", kGroupChat, "name=Lunch", "flag=16", "members=" + members, "in-group=1"});
        ns::RunLoop::main().runFor(0.1);
        core().recorder().clear();
        // Marks the end of what the chat list already holds; takeLines() looks only beyond this
        // point.
        shownBefore_ = ui()->chatsMgr()->systemMessageObjects().size();
        KLSpeecher::resetForTesting();
    }
    void TearDown() override
    {
        // VoiceOver and the spoken strings are static state and would otherwise carry over into
        // the next test, even after a check has failed.
        KLAXHelper::setVoiceOverOn(false);
        KLSpeecher::resetForTesting();
        LoaderTest::TearDown();
    }

    // A refused event fails the test with the core's message. The ASSERT returns from this helper
    // only, so the caller carries on.
    void fire(const std::string& event, std::vector<std::string> words)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent(event, std::move(words), error)) << event << ": " << error;
    }
    // Fires one messenger callback; the first word is the slot's number and the rest are its
    // arguments.
    void slot(std::vector<std::string> words) { fire("im-callback", std::move(words)); }

    // The lines stored since the last call, each marked when the chat list
    // got it.
    std::vector<StoredLine> takeLines()
    {
        // Joins two records of the same event. Each InsertSystemMessage call gives a line, and a
        // single walk through the chats manager's newer objects then marks the lines that arrived
        // there too.
        std::vector<StoredLine> lines;
        for (const simcore::RecordedCall& call : core().recorder().calls()) {
            if (call.name != "InsertSystemMessage")
                continue;
            // The arguments used are the conversation, the text and the type. The mark starts as
            // false and is decided below.
            lines.push_back({call.arguments[0].stringValue(), call.arguments[2].stringValue(),
                             call.arguments[4].toInt64(), false});
        }
        core().recorder().clear();
        const auto& shown = ui()->chatsMgr()->systemMessageObjects();
        // The position advances only on a match, so each object vouches for one line and the order
        // has to agree. With four lines stored and three objects added, as in the removal test,
        // the first three match and the fourth finds no object left and stays unshown.
        size_t next = shownBefore_;
        for (StoredLine& line : lines) {
            if (next < shown.size() && shown[next]->m_msgBody == line.body && shown[next]->sessionID == line.session) {
                line.shown = true;
                ++next;
            }
        }
        // Moves past all objects, matched or not, so that a stray one cannot be credited to a
        // later line.
        shownBefore_ = shown.size();
        return lines;
    }

    // Waits for the channel module's operation under key; what it got.
    struct Completion {
        // Tells an operation that was completed without an error from one that never heard back;
        // in both cases error is empty.
        bool called = false;
        std::string channelId;
        ns::Value param;
        std::optional<ns::Error> error;
    };
    // Registers under the key and returns at once without waiting. The result is shared with the
    // callback, so a completion that comes after the test has let go of it still writes to a
    // living object.
    std::shared_ptr<Completion> waitFor(const std::string& key)
    {
        auto completion = std::make_shared<Completion>();
        KLChannelModule::shareInstance()->addCallBackByKey(
            key, [completion](const std::string& id, const ns::Value& param, const ns::Error* error) {
                completion->called = true;
                completion->channelId = id;
                completion->param = param;
                // The error arrives as a pointer that is null on success. Its contents are copied
                // because the pointer is not known to stay valid after the callback.
                if (error)
                    completion->error = *error;
            });
        return completion;
    }

    static std::string group(bool channel) { return channel ? kChannel : kGroupChat; }
    static KLMessengerAdapter* messenger() { return KXPTAppInterfaceAdapter::sharedMessengerAdapter(); }

    size_t shownBefore_ = 0;
};

// --- Members added -----------------------------------------------------------------------------

struct MembersAddedCase {
    // Each case is one callback of slot 43. Members and refused persons are written as id:name,
    // joined by commas, and a dash stands for nobody.
    const char* what;
    const char* actor;
    bool channel;
    std::string members;
    // Empty means that the word is left out of the callback altogether.
    std::string notAllowed;
    std::string body;
    int64_t type;
};

// Checks text, type and forwarding together, for each mix of actor, members and refusals.
TEST_F(MessageSinkGroupsTest, MembersAddedWriteTheLineOfWhoAddedWhom)
{
    const std::string ann = std::string(kGroupsAnn) + ":Ann Lee";
    const std::string bo = std::string(kGroupsBo) + ":Bo Chen";
    const std::string me = std::string(kGroupsMe) + ":Demo User";
    const std::string dee = std::string(kGroupsDee) + ":Dee Ray";
    const MembersAddedCase cases[] = {
        {"I add two to a channel", kGroupsMe, true, ann + "," + bo, "", "You added Ann Lee, Bo Chen to this channel", 21},
        {"I add one to a group chat", kGroupsMe, false, ann, "", "You added Ann Lee to this group chat", 21},
        {"someone adds me", kGroupsAnn, true, me, "", "Ann Lee added you to this channel", 25},
        {"someone adds me and another", kGroupsAnn, false, me + "," + bo, "",
         "Ann Lee added you and Bo Chen to this group chat", 25},
        {"one member adds himself", kGroupsBo, true, bo, "", "Bo Chen joined this channel", 21},
        {"one member adds himself to a group chat", kGroupsBo, false, bo, "", "Bo Chen joined this group chat", 21},
        {"someone adds another", kGroupsAnn, false, bo, "", "Ann Lee added Bo Chen to this group chat", 21},
        {"two added, one not allowed", kGroupsAnn, true, bo + "," + me, dee,
         "Ann Lee added you and Bo Chen to this channel\nDee Ray is not allowed to join", 25},
        {"two not allowed, none added", kGroupsAnn, true, "-", dee + "," + bo,
         "Dee Ray,Bo Chen are not allowed to join", 21},
    };
    for (const MembersAddedCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> words = {"43", "group=" + group(c.channel), std::string("actor=") + c.actor,
                                          "members=" + c.members, "message=m-43", "request=r-43"};
        if (!c.notAllowed.empty())
            words.push_back("not-allowed=" + c.notAllowed);
        // Registered before the callback fires and anew for each case, so that a completion left
        // from the case before cannot pass for this one.
        auto waiting = waitFor("r-43");
        // Shared with the listener, which may hold on to it for as long as it stays registered.
        auto joined = std::make_shared<int>(0);
        KLChannelModule::shareInstance()->addListenByTarget(
            ui(), KLChannelModule::kJoin, [joined](const std::string&, const ns::Value&, const ns::Error*) { ++*joined; });
        slot(words);
        // Exactly one stored line is allowed, refusals included, and the chat list must have
        // received it.
        EXPECT_EQ(takeLines(), (std::vector<StoredLine>{{group(c.channel), c.body, c.type, true}}));
        // The channel module hears of every addition: one that adds me is
        // a join of mine, any other completes the waiting request.
        const bool addsMe = c.type == 25;
        EXPECT_EQ(*joined, addsMe ? 1 : 0);
        EXPECT_EQ(waiting->called, !addsMe);
        // In the cases that add me the waiter was never called, so it is withdrawn before the next
        // case uses the same key.
        KLChannelModule::shareInstance()->cancelRequestByKey("r-43");
        // Without this the listeners would pile up, one more with each case.
        KLChannelModule::shareInstance()->removeAllListenByTarget(ui());
    }
}

// A failed addition still completes the request waiting under its id, but with an error. For
// result 40 the text is built with the max value from the callback, here 200.
TEST_F(MessageSinkGroupsTest, AFailedAdditionWritesNothingButTellsTheChannelModuleTheMaximum)
{
    auto waiting = waitFor("r-full");
    slot({"43", std::string("group=") + kChannel, std::string("actor=") + kGroupsMe, "result=40", "max=200",
          std::string("members=") + kGroupsAnn + ":Ann Lee", "request=r-full"});
    EXPECT_TRUE(takeLines().empty());
    ASSERT_TRUE(waiting->called);
    ASSERT_TRUE(waiting->error.has_value());
    EXPECT_EQ(waiting->error->code, 40);
    EXPECT_EQ(waiting->error->message, "A group can have at most 200 members.");
}

TEST_F(MessageSinkGroupsTest, VoiceOverReadsTheAddedLineAloud)
{
    // With VoiceOver off the line is handled without speech. Since nothing was spoken here, the
    // list checked at the end can hold only the second line.
    slot({"43", std::string("group=") + kChannel, std::string("actor=") + kGroupsMe,
          std::string("members=") + kGroupsAnn + ":Ann Lee", "message=m-1"});
    EXPECT_TRUE(KLSpeecher::spokenStrings().empty());
    KLAXHelper::setVoiceOverOn(true);
    slot({"43", std::string("group=") + kChannel, std::string("actor=") + kGroupsMe,
          std::string("members=") + kGroupsBo + ":Bo Chen", "message=m-2"});
    EXPECT_EQ(KLSpeecher::spokenStrings(), std::vector<std::string>{"You added Bo Chen to this channel"});
}

// --- Created -----------------------------------------------------------------------------------

TEST_F(MessageSinkGroupsTest, CreatedGroupsSayWhoMadeThemAndWhoCannotJoin)
{
    // One creation callback: who made the group, which kind it is, who was refused, and the line
    // with its type.
    struct Case {
        const char* what;
        const char* actor;
        bool channel;
        std::string notAllowed;
        std::string body;
        int64_t type;
    };
    // My own creation is worded by the group's name and has type 20. A group that someone else
    // made reads as an addition of me, with type 25, and names the other members taken from the
    // group itself.
    const Case cases[] = {
        {"I made a channel", kGroupsMe, true, "", "You created the channel Roadmap", 20},
        {"I made a group chat", kGroupsMe, false, "", "You created the group chat Lunch", 20},
        // Bo is listed; I and the maker are not.
        {"someone made a channel with me", kGroupsAnn, true, "", "Ann Lee added you and Bo Chen to this channel", 25},
        {"one not allowed", kGroupsMe, true, std::string(kGroupsDee) + ":Dee Ray",
         "You created the channel Roadmap\nDee Ray is not allowed to join", 20},
        {"two not allowed, one without a name", kGroupsMe, false,
         std::string(kGroupsDee) + ":Dee Ray," + kGroupsBo + ":-",
         "You created the group chat Lunch\nDee Ray are not allowed to join", 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A creation waits under a key made of the operation and the request id, whereas the
        // additions above wait under the bare request id.
        auto waiting = waitFor(KLChannelModule::keyOf(KLChannelModule::kCreate, "req-1"));
        std::vector<std::string> words = {"38", "group=" + group(c.channel), std::string("actor=") + c.actor,
                                          "request=req-1"};
        if (!c.notAllowed.empty())
            words.push_back("not-allowed=" + c.notAllowed);
        slot(words);
        EXPECT_EQ(takeLines(), (std::vector<StoredLine>{{group(c.channel), c.body, c.type, true}}));
        // The waiting request is completed even when the line says that another person made the
        // group, since it is matched by the request id and not by the actor.
        EXPECT_TRUE(waiting->called);
        ASSERT_FALSE(ui()->chatsMgr()->systemMessageObjects().empty());
        // The object carries the actor's id as its sender, also where the text says "You".
        EXPECT_EQ(ui()->chatsMgr()->systemMessageObjects().back()->m_senderID, c.actor);
    }
}

// A failed creation is reported twice, as an alert to the user and as an error to the waiting
// operation, and writes no line.
TEST_F(MessageSinkGroupsTest, AFailedCreationShowsTheAlertAndTellsTheChannelModule)
{
    struct Case {
        const char* result;
        const char* alert;
    };
    // Result 40 is worded with the maximum that the callback carries; 7 falls back to a general
    // text with the number in it. The two texts differ, so an alert left from the first round
    // could not satisfy the second.
    for (const Case& c : {Case{"40", "A group can have at most 200 members."},
                          Case{"7", "operate group chat failed. Error:7"}}) {
        SCOPED_TRACE(c.result);
        auto waiting = waitFor(KLChannelModule::keyOf(KLChannelModule::kCreate, "req-9"));
        slot({"38", std::string("group=") + kChannel, std::string("actor=") + kGroupsMe, std::string("result=") + c.result,
              "max=200", "request=req-9"});
        EXPECT_TRUE(takeLines().empty());
        ASSERT_TRUE(waiting->called);
        ASSERT_TRUE(waiting->error.has_value());
        EXPECT_EQ(KLPTAlertMgr::sharedAlertMgr()->alertText(), c.alert);
    }
    // An unknown group is told to the channel module but writes nothing.
    slot({"38", "group=nobody@conference.xmpp.corvane.example", std::string("actor=") + kGroupsMe});
    EXPECT_TRUE(takeLines().empty());
}

// --- Renamed, changed, removed, administrators, joined ----------------------------------------

TEST_F(MessageSinkGroupsTest, RenamesAndChangesNameTheActor)
{
    // Counts how often the channel module is told of changed group information. The listener stays
    // registered through the five callbacks of slot 39.
    auto renamed = std::make_shared<int>(0);
    KLChannelModule::shareInstance()->addListenByTarget(
        ui(), KLChannelModule::kInfoUpdate,
        [renamed](const std::string&, const ns::Value&, const ns::Error*) { ++*renamed; });
    // No actor name is needed for my own rename, which is worded with "You".
    slot({"39", std::string("group=") + kChannel, std::string("actor=") + kGroupsMe, "name=Plans", "message=m-39"});
    slot({"39", std::string("group=") + kGroupChat, std::string("actor=") + kGroupsAnn, "actor-name=Ann Lee",
          "name=Dinner"});
    // No actor name: the actor's id stands in.
    slot({"39", std::string("group=") + kGroupChat, std::string("actor=") + kGroupsBo, "name=Tea"});
    // A failure or no new name writes nothing.
    slot({"39", std::string("group=") + kGroupChat, std::string("actor=") + kGroupsBo, "name=Tea", "result=3"});
    // The result is fine here, but there is no name to report.
    slot({"39", std::string("group=") + kGroupChat, std::string("actor=") + kGroupsBo});
    // Read once for five callbacks, so it checks the order and the absence of the last two as
    // well.
    EXPECT_EQ(takeLines(), (std::vector<StoredLine>{
                               {kChannel, "You changed the channel name to Plans", 24, true},
                               {kGroupChat, "Ann Lee changed the group chat name to Dinner", 24, true},
                               {kGroupChat, std::string(kGroupsBo) + " changed the group chat name to Tea", 24, true},
                           }));
    // Only the three renames that wrote a line were passed on; the failure and the one without a
    // name were not.
    EXPECT_EQ(*renamed, 3);
    KLChannelModule::shareInstance()->removeAllListenByTarget(ui());

    // Slot 41: only a changed name writes, by the actor's contact name first.
    slot({"41", "0", std::string("group=") + kChannel, std::string("actor=") + kGroupsAnn, "actor-name=A.",
          "name=Plans B", "name-changed=1"});
    // The new name alone is not enough for slot 41. Without name-changed the update may concern
    // something else, and no line is written.
    slot({"41", "0", std::string("group=") + kChannel, std::string("actor=") + kGroupsAnn, "name=Plans C"});
    slot({"41", "5", std::string("group=") + kChannel, std::string("actor=") + kGroupsAnn, "name=Plans D",
          "name-changed=1"});
    // The callback called the actor "A.", but the line says "Ann Lee", the name of the contact.
    // Slot 39 above does not consult the contacts: there Bo appears by his id although he has a
    // contact name.
    EXPECT_EQ(takeLines(), (std::vector<StoredLine>{{kChannel, "Ann Lee changed the channel name to Plans B", 24, true}}));
}

TEST_F(MessageSinkGroupsTest, RemovalsAreWordedByWhoLeftAndMyOwnIsNotShown)
{
    const std::string bo = std::string(kGroupsBo) + ":Bo Chen";
    slot({"44", std::string("group=") + kChannel, std::string("actor=") + kGroupsMe, "members=" + bo, "message=m1"});
    slot({"44", std::string("group=") + kGroupChat, std::string("actor=") + kGroupsBo, "actor-name=Bo Chen",
          "members=" + bo, "message=m2"});
    slot({"44", std::string("group=") + kChannel, std::string("actor=") + kGroupsAnn, "actor-name=Ann Lee",
          "members=" + bo + "," + kGroupsDee + ":Dee Ray", "message=m3"});
    slot({"44", std::string("group=") + kChannel, std::string("actor=") + kGroupsAnn, "actor-name=Ann Lee",
          std::string("members=") + kGroupsMe + ":Demo User", "message=m4"});
    // No message id, a failure, or I removed myself: no line.
    slot({"44", std::string("group=") + kChannel, std::string("actor=") + kGroupsMe, "members=" + bo});
    slot({"44", std::string("group=") + kChannel, std::string("actor=") + kGroupsMe, "members=" + bo, "message=m5",
          "result=2"});
    // Actor and member are both me here, so this is my own leaving, and it stays without a line
    // although it has a message id.
    slot({"44", std::string("group=") + kChannel, std::string("actor=") + kGroupsMe,
          std::string("members=") + kGroupsMe + ":Demo User", "message=m6"});
    // The last line is stored like the others but never reaches the chat list, hence the false.
    EXPECT_EQ(takeLines(), (std::vector<StoredLine>{
                               {kChannel, "You removed Bo Chen from this channel", 22, true},
                               {kGroupChat, "Bo Chen left this group chat", 22, true},
                               {kChannel, "Ann Lee removed Bo Chen,Dee Ray from this channel", 22, true},
                               {kChannel, "Ann Lee removed you from this channel", 22, false},
                           }));
}

// One callback can name several administrators, and each gets a line of its own, unlike additions
// and removals, which put everyone into one line.
TEST_F(MessageSinkGroupsTest, EachNamedAdministratorGetsALine)
{
    // Waits by operation and group id, since slot 47 is given no request id here. The two
    // callbacks for the group chat cannot complete it.
    auto waiting = waitFor(KLChannelModule::keyOf(KLChannelModule::kAssignAdmin, kChannel));
    // Dee comes without a name, so there is no line for her; her id still counts in what the
    // channel module is given.
    slot({"47", std::string("group=") + kChannel, std::string("actor=") + kGroupsAnn, "actor-name=Ann Lee",
          std::string("members=") + kGroupsMe + ":Demo User," + kGroupsBo + ":Bo Chen," + kGroupsDee + ":-",
          "message=m-47"});
    slot({"47", std::string("group=") + kGroupChat, std::string("actor=") + kGroupsMe,
          std::string("members=") + kGroupsBo + ":Bo Chen"});
    // Without an actor name the id appears in the text, as it does for a rename in slot 39.
    slot({"47", std::string("group=") + kGroupChat, std::string("actor=") + kGroupsAnn,
          std::string("members=") + kGroupsBo + ":Bo Chen"});
    EXPECT_EQ(takeLines(), (std::vector<StoredLine>{
                               {kChannel, "Ann Lee made you an admin of this channel", 24, true},
                               {kChannel, "Ann Lee made Bo Chen an admin of this channel", 24, true},
                               {kGroupChat, "You made Bo Chen an admin of this group chat", 24, true},
                               {kGroupChat, std::string(kGroupsAnn) + " made Bo Chen an admin of this group chat", 24,
                                true},
                           }));
    ASSERT_TRUE(waiting->called);
    // All three ids in the order of the callback, Dee's included: the lines depend on a name, the
    // list does not.
    EXPECT_EQ(waiting->param, ns::Value(ns::Array{ns::Value(std::string(kGroupsMe)), ns::Value(std::string(kGroupsBo)),
                                                  ns::Value(std::string(kGroupsDee))}));
}

// The line must wait for the join to succeed. A failure only completes the waiting operation with
// an error.
TEST_F(MessageSinkGroupsTest, JoiningAPublicChannelWritesTheLineOnlyOnSuccess)
{
    auto failed = waitFor(KLChannelModule::keyOf(KLChannelModule::kJoin, kChannel));
    slot({"165", kChannel, "3"});
    EXPECT_TRUE(takeLines().empty());
    ASSERT_TRUE(failed->called);
    EXPECT_TRUE(failed->error.has_value());

    // A fresh waiter under the same key, so the earlier error cannot be mistaken for the outcome
    // of this join.
    auto joined = waitFor(KLChannelModule::keyOf(KLChannelModule::kJoin, kChannel));
    // Through the search object's own callback, as the core answers a join.
    ASSERT_TRUE(messenger()->searchPublicRoom(std::string("road")));
    fire("im-service-callback", {"room-search", "1", kChannel, "0"});
    // The messenger's own slot leads to the same line as the search object's callback above; only
    // the kind of group changes the wording.
    slot({"165", kGroupChat, "0"});
    EXPECT_EQ(takeLines(), (std::vector<StoredLine>{{kChannel, "You joined this channel", 25, true},
                                                    {kGroupChat, "You joined this group chat", 25, true}}));
    EXPECT_TRUE(joined->called);
    EXPECT_FALSE(joined->error.has_value());
    ASSERT_FALSE(ui()->chatsMgr()->systemMessageObjects().empty());
    EXPECT_EQ(ui()->chatsMgr()->systemMessageObjects().back()->m_senderID, kGroupsMe);
}

// These callbacks are checked only for what they tell the channel module. The first part covers
// waiting operations, the second the listeners for changed information.
TEST_F(MessageSinkGroupsTest, LeftDisbandedDeletedAndRefreshedGroupsReachTheChannelModule)
{
    struct Case {
        const char* what;
        std::string key;
        std::vector<std::string> words;
        bool told;
    };
    // A deleted group completes the same kind of waiter as leaving one. The key for a flag change
    // ends in the flag itself, so the -8 must match the 8 in the callback. Cases with told set to
    // false lack a group id or name, or carry a failure, and must leave the waiter alone.
    const Case cases[] = {
        {"left", KLChannelModule::keyOf(KLChannelModule::kLeave, kChannel), {"42", "0", kGroupsMe, kChannel, "1000"}, true},
        {"left without a group", std::string(KLChannelModule::kLeave), {"42", "0", kGroupsMe, "-", "1000"}, false},
        {"deleted", KLChannelModule::keyOf(KLChannelModule::kLeave, kGroupChat), {"45", kGroupChat, "Lunch", "1000"}, true},
        {"deleted without a name", KLChannelModule::keyOf(KLChannelModule::kLeave, kGroupChat), {"45", kGroupChat, "-", "1000"},
         false},
        {"disbanded", KLChannelModule::keyOf(KLChannelModule::kDisband, kChannel), {"46", "0", kGroupsAnn, kChannel, "1000"},
         true},
        {"disbanding failed", KLChannelModule::keyOf(KLChannelModule::kDisband, kChannel),
         {"46", "4", kGroupsAnn, kChannel, "1000"}, false},
        {"flag changed", KLChannelModule::keyOf(KLChannelModule::kModifyFlag, kChannel) + "-8",
         {"40", "0", kGroupsAnn, kChannel, "8", "1000"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto waiting = waitFor(c.key);
        slot(c.words);
        EXPECT_EQ(waiting->called, c.told);
        // Some cases share a key, and a waiter that was not called would still be there for the
        // next one.
        KLChannelModule::shareInstance()->cancelRequestByKey(c.key);
    }
    auto refreshed = std::make_shared<std::vector<std::string>>();
    KLChannelModule::shareInstance()->addListenByTarget(
        ui(), KLChannelModule::kInfoUpdate,
        [refreshed](const std::string& id, const ns::Value&, const ns::Error*) { refreshed->push_back(id); });
    slot({"48", kChannel});
    slot({"52", kGroupChat});
    slot({"174", kChannel});
    // No group id, so the listener must not hear of it. That is why five callbacks give only four
    // entries below.
    slot({"48", "-"});
    fire("im-service-callback", {"member-reader", "2", kGroupChat});
    // Compared as a list, so it checks that each refresh names its own group and that none is
    // reported twice.
    EXPECT_EQ(*refreshed, (std::vector<std::string>{kChannel, kGroupChat, kChannel, kGroupChat}));
    KLChannelModule::shareInstance()->removeAllListenByTarget(ui());
}

// The result of a search can come in two ways, through the messenger's slot 164 and through the
// search object's own callback, and both must reach the search that is waiting.
TEST_F(MessageSinkGroupsTest, APublicSearchPageReachesTheWaitingSearch)
{
    fire("im-set", {"public-room", "road@conference.x", "name=Road works"});
    fire("im-set", {"public-room", "rail@conference.x", "name=Rail"});
    // What one search was told. The error code stays empty on success, so a missing error and a
    // code of 0 remain distinct.
    struct Heard {
        bool called = false;
        std::optional<int64_t> errorCode;
        std::vector<std::string> jids;
    };
    // Starts a search and returns its record at once. Each call has a record of its own, shared
    // with its callback.
    auto search = [](const std::string& key) {
        auto heard = std::make_shared<Heard>();
        KLChannelModule::shareInstance()->searchPublicChannelByKey(
            key, [heard](const std::string&, const ns::Error* error,
                         const std::optional<std::vector<ns::Ref<KLPublicRoomInfo>>>& rooms) {
                heard->called = true;
                if (error)
                    heard->errorCode = error->code;
                // The rooms are optional, and an absent list is read as an empty one, so the loop
                // needs no check of its own.
                for (const auto& room : rooms.value_or(std::vector<ns::Ref<KLPublicRoomInfo>>{}))
                    heard->jids.push_back(room->jid);
            });
        return heard;
    };
    // Through the messenger's callback and through the search's own.
    auto heard = search("");
    slot({"164", "0", "0", "2"});
    ASSERT_TRUE(heard->called);
    EXPECT_FALSE(heard->errorCode.has_value());
    EXPECT_EQ(heard->jids, (std::vector<std::string>{"road@conference.x", "rail@conference.x"}));
    // The variable now refers to a new record with called set to false, so the check below cannot
    // pass on the first search's answer.
    heard = search("road");
    fire("im-service-callback", {"room-search", "0", "9", "0", "0"});
    ASSERT_TRUE(heard->called);
    // The 9 in the callback must come through unchanged as the error's code. Comparing the
    // optional with a number also fails if no error was passed.
    EXPECT_EQ(heard->errorCode, 9);
}

} // namespace
} // namespace ptuitest
