// The simulated messenger's groups and conversations: the "im-set group",
// "im-set session" and "im-set message" lines set what the slots answer, a bad line changes
// nothing (and makes no group, conversation, message or contact), and the
// messenger finds them by id, recording every call.
#include "simcore/SimChat.h"
#include "simcore/SimCore.h"
#include "simcore/SimMessenger.h"

#include "core/IKeloBuddy.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using simcore::SimCore;

// Holds a core of its own for a test. A line goes in through fire, whose first word picks group,
// session, message or messenger, and the result is read back through the messenger's interfaces.
class SimChatTest : public ::testing::Test {
protected:
    // Empties the error before the line is sent, so the reasons compared in the tests come from
    // this line alone.
    bool fire(std::vector<std::string> words)
    {
        error_.clear();
        return core_.fireEvent("im-set", words, error_);
    }
    simcore::SimMessenger& messenger() { return core_.messenger(); }

    SimCore core_;
    std::string error_;
};

TEST_F(SimChatTest, GroupLinesSetWhatTheGroupAnswers)
{
    ASSERT_TRUE(fire({"group", "g@conference.x", "name=Team", "owner=b@x", "admins=b@x,a@x", "members=a@x,b@x",
                      "in-group=1", "channel=1", "named-channel=0", "flag=24"}))
        << error_;
    IKeloGroup* group = messenger().GetGroupByID("g@conference.x");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetGroupID(), "g@conference.x");
    EXPECT_EQ(group->GetGroupName(), "Team");
    EXPECT_EQ(group->GetGroupOwner(), "b@x");
    EXPECT_EQ(group->GetGroupAdmins().size(), 2u);
    ASSERT_EQ(group->GetBuddyCount(), 2u);
    // Positions count from 0 in the order of the "members" field: a@x is 0 and b@x is 1. Position
    // 2 is past the end and gives null.
    EXPECT_EQ(group->GetBuddyAt(1)->GetJid(), "b@x");
    EXPECT_EQ(group->GetBuddyAt(2), nullptr);
    EXPECT_TRUE(group->AmIInGroup() && group->IsChannel());
    EXPECT_FALSE(group->IsNamedChannel());
    EXPECT_EQ(group->GetGroupFlag(), 24u);
    // Nobody added a@x as a contact; being named in the group line was enough to make one.
    EXPECT_NE(messenger().findContact("a@x"), nullptr);
    EXPECT_EQ(messenger().GetGroupByID("other@conference.x"), nullptr);
    // The lookup that found nothing is recorded as well, so the two GetGroupByID calls count 2. In
    // the same way slot 6 counts both GetBuddyAt calls, including the one past the end.
    EXPECT_EQ(core_.recorder().callsTo(simcore::SimMessenger::kInterface, 0, 90).size(), 2u);
    EXPECT_EQ(core_.recorder().callsTo(simcore::SimGroup::kInterface, 0, 6).size(), 2u);
}

TEST_F(SimChatTest, MessageLinesSetWhatTheMessageAnswers)
{
    // Fields with several parts split at colons, and "at" and "emoji" first split at commas into
    // entries.
    ASSERT_TRUE(fire({"message", "s@x", "m1", "type=10", "state=4", "body=two words", "sender=a@x", "time=1500",
                      "at=a@x,b@x", "audio=7", "file=9:f.txt", "upload=1:2:3:4", "transfer=18", "file-owner=a@x",
                      "integration=3:99", "emoji=0:1:2,3:4:5", "supported=0", "filter=-2"}))
        << error_;
    // The raw lookup gives null for an unknown conversation and makes none, unlike GetSessionByID
    // at the end of this test.
    EXPECT_EQ(messenger().GetSessionByIDRaw("none@x"), nullptr);
    IKeloChatSession* session = messenger().GetSessionByIDRaw("s@x");
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->GetMessageByID("m2"), nullptr);
    IKeloMessage* m = session->GetMessageByID("m1");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetMessageType(), 10);
    EXPECT_EQ(m->GetMessageState(), 4);
    EXPECT_EQ(m->GetBody(), "two words");
    EXPECT_EQ(m->GetSessionID(), "s@x");
    EXPECT_EQ(m->GetTimeStamp().GetValue(), 1500);
    EXPECT_EQ(m->GetAtList().size(), 2u);
    uint32_t length = 0, size = 0;
    Rnx::CStringT<char> name;
    // The return value says whether the message has such a part, and the length comes back through
    // the argument. With no video field on the line, GetVideoLength answers 0.
    EXPECT_EQ(m->GetAudioLength(length), 1);
    EXPECT_EQ(length, 7u);
    EXPECT_EQ(m->GetVideoLength(length), 0);
    EXPECT_EQ(m->GetFileSizeAndName(size, name), 1);
    EXPECT_EQ(name, "f.txt");
    FileUploadProgress_s progress;
    EXPECT_EQ(m->GetUploadProgress(progress), 1);
    // The parts of "upload=1:2:3:4" fill the progress record, the fourth being the error id.
    EXPECT_EQ(progress.nErrorID, 4u);
    // The fields "transfer", "file-owner" and "integration" are answered by the message's file
    // interface. Of "integration=3:99" the second part is the file size.
    IKeloFileInterface* file = m->GetFileInterface();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetFileTransferState(), 18);
    EXPECT_EQ(file->GetOwner(), "a@x");
    EXPECT_EQ(file->GetFileIntegrationInfo().nFileSize, 99u);
    ASSERT_NE(m->GetMessageExtension(), nullptr);
    // "0:1:2,3:4:5" makes two ranges of three numbers each; the bad-line test shows that an entry
    // of two numbers is refused.
    EXPECT_EQ(m->GetMessageExtension()->emojiRanges.size(), 2u);
    EXPECT_FALSE(m->IsSupportedMessage());
    // A filter may be negative, whereas "audio" refuses -1.
    EXPECT_EQ(m->GetFilterType(), -2);
    // Slot 114 makes a conversation the core did not have.
    EXPECT_NE(messenger().GetSessionByID("new@x"), nullptr);
    EXPECT_NE(messenger().findSession("new@x"), nullptr);
}

TEST_F(SimChatTest, ABadLineChangesNothing)
{
    // This message must exist beforehand: the first two cases aim at it, and its body shows
    // whether a refused line left a trace.
    ASSERT_TRUE(fire({"message", "s@x", "m1", "body=kept"}));
    struct Case {
        std::vector<std::string> words;
        // A piece of the expected error text. It makes sure a line is refused for its own fault
        // and not for some other one.
        const char* reason;
    } const cases[] = {
        {{"message", "s@x", "m1", "body=changed", "type=x"}, "type takes"},
        {{"message", "s@x", "m1", "colour=red"}, "no message field"},
        {{"message", "s@x", "m2", "state=99999999999"}, "state takes"},
        {{"message", "s@x", "m2", "upload=1:2"}, "upload takes"},
        {{"message", "s@x", "m2", "file=big:a"}, "file takes"},
        {{"message", "s@x", "m2", "emoji=1:2"}, "emoji takes"},
        {{"message", "s@x", "m2", "audio=-1"}, "audio takes"},
        {{"message", "other@x", "m1", "body"}, "expected FIELD=VALUE"},
        {{"message", "s@x"}, "needs a conversation id and a message id"},
        {{"group", "g@conference.x", "members=new@x", "flag=-1"}, "flag takes"},
        {{"group", "g@conference.x", "members=a@x,,b@x"}, "members takes"},
        {{"group", "-"}, "needs an id"},
        {{"group", "g@conference.x", "in-group=maybe"}, "in-group takes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        EXPECT_FALSE(fire(c.words));
        EXPECT_NE(error_.find(c.reason), std::string::npos) << error_;
    }
    // The first case puts a good "body=changed" before the bad type. The body is still "kept", so
    // a line has to be checked to its end before any of it is applied.
    EXPECT_EQ(messenger().session("s@x").findMessage("m1")->data.body, "kept");
    EXPECT_EQ(messenger().session("s@x").findMessage("m2"), nullptr);
    // The remaining lookups use the find calls, which make nothing themselves. The contact new@x
    // stood in a good "members" field ahead of a bad flag, so contacts too must wait until the
    // whole line has passed.
    EXPECT_EQ(messenger().findSession("other@x"), nullptr);
    EXPECT_EQ(messenger().findGroup("g@conference.x"), nullptr);
    EXPECT_EQ(messenger().findContact("new@x"), nullptr);
}


TEST_F(SimChatTest, SessionLinesSetWhatTheConversationAnswersAndABadOneChangesNothing)
{
    // The line makes the conversation as well as filling it. It names a peer, so the conversation
    // is not a group and has a buddy.
    ASSERT_TRUE(fire({"session", "p@x", "peer=p@x", "unread=3", "unread-by-setting=2", "marked=20,10", "draft=hi",
                      "draft-time=5000", "request=r1", "send-errors=m2", "state=6", "decode=37", "at-me=1",
                      "starred=30,10"}))
        << error_;
    IKeloChatSession* session = messenger().GetSessionByIDRaw("p@x");
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->GetSessionID(), "p@x");
    EXPECT_FALSE(session->IsGroup());
    ASSERT_NE(session->GetSessionBuddy(), nullptr);
    EXPECT_EQ(session->GetSessionBuddy()->GetJid(), "p@x");
    EXPECT_EQ(session->GetUnreadMessageCount(), 3u);
    // The two unread counts are separate values, 3 and 2; neither is worked out from the other.
    EXPECT_EQ(session->GetUnreadMessageCountBySetting(), 2u);
    EXPECT_TRUE(session->HasUnreadMessageAtMe());
    std::vector<int64_t> marked;
    EXPECT_EQ(session->GetMarkedUnreadMessages(marked), 1);
    // Marked messages keep the order of the line, 20 before 10. Starred ones, given as 30,10, come
    // back sorted further down.
    EXPECT_EQ(marked, (std::vector<int64_t>{20, 10}));
    Rnx::CStringT<char> draft;
    session->GetDraft(draft);
    EXPECT_EQ(draft, "hi");
    // The messenger's totals and lists see the conversation.
    EXPECT_EQ(messenger().GetUnreadMessageCount(), 3u);
    EXPECT_EQ(messenger().GetMarkedUnreadMessageCount(), 2u);
    // No message m1 has been made in p@x; the 37 is the conversation's "decode" field.
    EXPECT_EQ(messenger().TryDecodeMessage("p@x", "m1"), 37);
    std::map<Rnx::CStringT<char>, std::vector<Rnx::CStringT<char>>> errors;
    EXPECT_TRUE(messenger().GetSendErrorMessages(errors, 0));
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(messenger().GetSessionCount(), 1u);
    // A message given a failed send state joins the list; another state
    // takes it off; a line without a state leaves the list alone.
    using Ids = std::vector<Rnx::CStringT<char>>;
    for (const char* id : {"f1", "f2"})
        ASSERT_TRUE(fire({"message", "f@x", id, "body=x", "state=4"})) << error_;
    // This line changes the body of f1 and names no state, so f1 must stay in the list and keep
    // its place before f2.
    ASSERT_TRUE(fire({"message", "f@x", "f1", "body=y"})) << error_;
    messenger().GetSendErrorMessages(errors, 0);
    EXPECT_EQ(errors["f@x"], (Ids{"f1", "f2"}));
    // The entry m2 comes from the "send-errors" field and stands beside those that message states
    // add.
    EXPECT_EQ(errors["p@x"], (Ids{"m2"}));
    for (const char* id : {"f1", "f2"})
        ASSERT_TRUE(fire({"message", "f@x", id, "state=3"})) << error_;
    messenger().GetSendErrorMessages(errors, 0);
    // The map still held f@x from the call before, so the call must rebuild it. A conversation
    // whose last failed message has recovered is left out altogether, not listed with an empty
    // vector.
    EXPECT_EQ(errors.count("f@x"), 0u);
    // Starred messages by server time, and the syncs that fetch them.
    std::map<Rnx::CStringT<char>, std::vector<int64_t>> starred;
    EXPECT_TRUE(messenger().GetAllStarredMessages(starred));
    EXPECT_EQ(starred["p@x"], (std::vector<int64_t>{10, 30}));
    EXPECT_TRUE(messenger().IsMessageStarred("p@x", 30));
    Rnx::CStringT<char> sync;
    // Each sync gets an id of its own from a running number, so two requests in a row can be told
    // apart.
    for (const char* expected : {"sim-star-1", "sim-star-2"}) {
        EXPECT_TRUE(messenger().SyncStarredMessages(starred, sync));
        EXPECT_EQ(sync, expected);
    }

    // Messages keep their arrival order; pages count back from the newest.
    for (const char* id : {"a", "b", "c"})
        ASSERT_TRUE(fire({"message", "p@x", id, "body=x"})) << error_;
    std::vector<Rnx::CStringT<char>> ids;
    Rnx::CStringT<char> request;
    int32_t inOut = 1;
    EXPECT_TRUE(session->GetNewestMessagesPage(ids, request, inOut, 2));
    // A page of 2 out of a, b, c takes the two newest but lists them oldest first, giving b, c.
    // The request id is the one set by "request=r1".
    EXPECT_EQ(ids, (std::vector<Rnx::CStringT<char>>{"b", "c"}));
    EXPECT_EQ(request, "r1");
    EXPECT_TRUE(session->DeleteMessage("b"));
    // Deleting b closes the gap: a stays at index 0 and c moves from 2 to 1.
    EXPECT_EQ(session->GetMessageByIndex(1)->GetMessageID(), "c");

    // A bad line: no conversation, no contact, nothing changed.
    EXPECT_FALSE(fire({"session", "q@x", "peer=q@x", "unread=-1"}));
    EXPECT_NE(error_.find("unread"), std::string::npos);
    EXPECT_EQ(messenger().findSession("q@x"), nullptr);
    EXPECT_EQ(messenger().findContact("q@x"), nullptr);
    EXPECT_FALSE(fire({"session", "p@x", "colour=red"}));
    EXPECT_NE(error_.find("no session field"), std::string::npos);
    EXPECT_FALSE(fire({"session", "", "unread=1"}));
    // Still the 3 of the first line: the refused lines in between did not touch p@x, and the
    // session pointer taken earlier still answers for it.
    EXPECT_EQ(session->GetUnreadMessageCount(), 3u);
    // Policies by name; an unknown name is refused.
    EXPECT_TRUE(fire({"messenger", "chat=0", "copy=2", "e2e-option=2"})) << error_;
    EXPECT_EQ(messenger().GetIMChatOption(), 0);
    EXPECT_EQ(messenger().GetCopyOption(), 2);
    EXPECT_EQ(messenger().GetMyE2EOption(), 2);
    EXPECT_FALSE(fire({"messenger", "chat=x"}));
    EXPECT_EQ(messenger().GetIMChatOption(), 0);
    // The local storage period: a policy only while it is above 0 days.
    LocalStoragePolicy_s policy;
    // The return value says whether there is a policy: 0 before one is set, 1 with 30 days, and 0
    // again once the period is set back to 0.
    EXPECT_EQ(messenger().GetLocalStoragePolicy(policy), 0);
    EXPECT_TRUE(fire({"messenger", "local-storage=30"})) << error_;
    EXPECT_EQ(messenger().GetLocalStoragePolicy(policy), 1);
    EXPECT_EQ(policy.nDays, 30u);
    EXPECT_FALSE(fire({"messenger", "local-storage=many"}));
    EXPECT_TRUE(fire({"messenger", "local-storage=0"})) << error_;
    EXPECT_EQ(messenger().GetLocalStoragePolicy(policy), 0);
}

TEST_F(SimChatTest, MarksNameAMessageByItsGuidOrItsId)
{
    // Both messages need a server time, because a mark is stored as that time and not under the
    // name it was given by.
    ASSERT_TRUE(fire({"message", "s@x", "m1", "guid=g-1", "server-time=100"})) << error_;
    ASSERT_TRUE(fire({"message", "s@x", "m2", "guid=g-2", "server-time=200"})) << error_;
    IKeloChatSession& session = messenger().session("s@x");
    EXPECT_TRUE(session.MarkMessageAsUnread("g-1"));
    EXPECT_TRUE(session.MarkMessageAsUnread("m2"));
    // Once marked, by either name, a message is not marked again.
    EXPECT_FALSE(session.MarkMessageAsUnread("m1"));
    EXPECT_TRUE(session.IsMessageMarkUnread("g-2"));
    // Marking g-1 and then m2 leaves 100 and 200; the refused second mark added no duplicate.
    EXPECT_EQ(messenger().session("s@x").data.markedUnread, (std::vector<int64_t>{100, 200}));
    EXPECT_TRUE(session.UnmarkUnreadMessage("g-1"));
    EXPECT_FALSE(session.IsMessageMarkUnread("m1"));
    EXPECT_FALSE(session.MarkMessageAsUnread("g-unknown"));
    EXPECT_FALSE(session.MarkMessageAsUnread(""));
    // Unmarking g-1 took out 100, and the two refused names added nothing, so 200 is left.
    EXPECT_EQ(messenger().session("s@x").data.markedUnread, (std::vector<int64_t>{200}));
}

TEST_F(SimChatTest, AMessageIsFoundByItsServerTimeAsTheTimesChange)
{
    ASSERT_TRUE(fire({"message", "s@x", "m1", "server-time=100"})) << error_;
    ASSERT_TRUE(fire({"message", "s@x", "m2", "server-time=200"})) << error_;
    IKeloChatSession& session = messenger().session("s@x");
    // The same object must come back from both lookups, so the pointers are compared and not the
    // contents.
    EXPECT_EQ(session.GetMessageByServerSideTime(200), messenger().session("s@x").findMessage("m2"));
    // A time set afterwards is found, the old one no longer.
    ASSERT_TRUE(fire({"message", "s@x", "m2", "server-time=300"})) << error_;
    EXPECT_EQ(session.GetMessageByServerSideTime(200), nullptr);
    EXPECT_EQ(session.GetMessageByServerSideTime(300), messenger().session("s@x").findMessage("m2"));
    // Two messages of one time: the first listed.
    ASSERT_TRUE(fire({"message", "s@x", "m3", "server-time=100"})) << error_;
    EXPECT_EQ(session.GetMessageByServerSideTime(100), messenger().session("s@x").findMessage("m1"));
    EXPECT_EQ(session.GetMessageByServerSideTime(999), nullptr);
}

} // namespace
