// Participant records: list entries, the user helper's questions and counts
// as the simulated core answers them (and without the core), and the
// participant events of the simulated core that change its model.
#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "frame/helpers/KLConfHelper.h"
#include "participants/KLUser.h"
#include "participants/KLUserHelper.h"

#include "core/IKeloQAAttendee.h"
#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxUser.h"

#include "simcore/SimConfObjects.h"
#include "simcore/SimConfQAPoll.h"

#include <gtest/gtest.h>

namespace confuitest {
namespace {

// Fixture for tests that put one question at a time to the user helper. SetUp starts a meeting,
// then tests change the simulated core in two ways: fire() sends a scripted event that edits the
// participant model, while core().setAnswer() fixes what one interface slot returns. In the event
// words "1" is my own user and "7" is Ann, the same users as kMe and kAnn.
class ParticipantRecordsTest : public MeetingUITest {
protected:
    // Ids of the users that tests add by a join event. The event words spell them as text, "9" and
    // "11", so a changed constant needs the matching words changed too.
    static constexpr uint32_t kBo = 9;
    static constexpr uint32_t kCy = 11;
    void SetUp() override
    {
        MeetingUITest::SetUp();
        startMeeting();
    }
    // Dereferences the lookup without a check, so the user must be in the meeting. After a leave
    // event or a remove command conf().user(id) is null, and that pointer has to be compared
    // directly.
    simcore::SimConfUser& user(uint32_t id) { return *conf().user(id); }
    // ASSERT_TRUE ends just this helper, not the calling test: after a refused event the test runs
    // on, and its later expectations may fail as a consequence. The first failure printed, with
    // the core's error text, is the one to read.
    void fire(const std::string& name, std::vector<std::string> words)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent(name, words, error)) << error;
    }
    // Counterpart of fire() for events the core must refuse; it hands back the error text so that
    // the caller can search it. It uses EXPECT because the fatal ASSERT macros work only in
    // functions returning void.
    std::string fails(const std::string& name, std::vector<std::string> words)
    {
        std::string error;
        EXPECT_FALSE(core().fireEvent(name, words, error));
        return error;
    }
    std::vector<std::string> userCommands()
    {
        std::vector<std::string> out;
        for (const auto& call : core().recorder().callsTo("IRnxConfMgrAPI", 0, 16))
            out.push_back(call.description());
        return out;
    }
};

// An entry is a small record that outlives the user it names. The test builds entries from a user,
// a JID and an attendee, and then removes the user to show that the entry holds no pointer to him.
TEST_F(ParticipantRecordsTest, EntriesKeepTheIdAndJidOnly)
{
    auto fromUser = KLUser::initWithRnxUser(KLUserHelper::getRnxUserById(kAnn));
    EXPECT_EQ(fromUser->userId(), kAnn);
    EXPECT_FALSE(fromUser->userJid());
    EXPECT_EQ(fromUser->getRnxUser(), KLUserHelper::getRnxUserById(kAnn));
    // A null user still yields an entry, with id 0, so callers get an object and must test the id.
    // An entry made from a JID alone has id 0 as well.
    EXPECT_EQ(KLUser::initWithRnxUser(nullptr)->userId(), 0u);
    EXPECT_EQ(KLUser::initWithUserJid("a@b")->userId(), 0u);
    EXPECT_EQ(*KLUser::initWithUserJid("a@b")->userJid(), "a@b");
    // An attendee with a JID, and one whose JID is empty.
    fire("attendee", {"30", "Zed"});
    // An attendee entry carries both keys, id 30 and the JID, unlike the entry made from a meeting
    // user, whose JID stays unset.
    auto attendee = KLUser::initWithBuddy(KLUserHelper::getWebinarUserByUserId(30));
    EXPECT_EQ(attendee->userId(), 30u);
    EXPECT_EQ(*attendee->userJid(), "attendee-30@webinar");
    EXPECT_EQ(KLUser::initWithBuddy(nullptr)->userId(), 0u);
    EXPECT_FALSE(KLUser::initWithBuddy(nullptr)->userJid());
    // The entry looks the user up again: once he leaves it finds nothing.
    fire("leave", {"7"});
    EXPECT_EQ(fromUser->getRnxUser(), nullptr);
}

// Table-driven: a row gives user 20 some fields, asks one helper question about him and compares
// the answer. The same question is then put about user 99, who never joined.
TEST_F(ParticipantRecordsTest, QuestionsAboutOneUserReadTheirSlots)
{
    struct Row {
        const char* label;
        std::vector<std::string> fields;
        // A plain function pointer is enough because the helper's questions are static and share
        // the signature bool(int).
        bool (*question)(int);
        bool answer;
    };
    // The caps field is a bit mask: 2 sets bit 1 and 1 sets bit 0. The waiting, phone-only and
    // view-only rows keep caps=2, which alone gives YES, so their NO comes from the second field.
    const Row rows[] = {
        {"host may stop video (57)", {"stop-video=1"}, &KLUserHelper::userVideoCanMuteByHostWithId, true},
        {"host may ask for video (58)", {"ask-video=1"}, &KLUserHelper::userVideoCanUnmuteByHostWithId, true},
        {"computer sound only (67)", {"audio-share=1"}, &KLUserHelper::isPureComputerAudioSharingByUserID, true},
        {"remote control bit 1", {"caps=2"}, &KLUserHelper::isUserSupportDoRemoteControlByUserId, true},
        {"remote control bit 0 only", {"caps=1"}, &KLUserHelper::isUserSupportDoRemoteControlByUserId, false},
        {"remote control, waiting", {"caps=2", "waiting=1"}, &KLUserHelper::isUserSupportDoRemoteControlByUserId,
         false},
        {"remote control, phone only", {"caps=2", "phone-only=1"},
         &KLUserHelper::isUserSupportDoRemoteControlByUserId, false},
        {"remote control, view-only", {"caps=2", "view-only=1"},
         &KLUserHelper::isUserSupportDoRemoteControlByUserId, false},
        {"guest without the feature", {"guest=1"}, &KLUserHelper::needShowUserAsGuest, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        fire("join", {"20", "Row"});
        // A user event takes the id first and then any number of FIELD=VALUE words, so the row's
        // fields are appended behind "20".
        std::vector<std::string> words{"20"};
        words.insert(words.end(), row.fields.begin(), row.fields.end());
        fire("user", words);
        EXPECT_EQ(row.question(20), row.answer);
        // A missing user answers NO.
        EXPECT_FALSE(row.question(99));
        // The core refuses to join an id that is already present, so user 20 has to leave before
        // the next row can join him again.
        fire("leave", {"20"});
    }
    // Guests show once the meeting marks them (context 126 on, 84 off).
    fire("user", {"7", "guest=1"});
    // Context 126 stays on while 84 is switched on below, so the second expectation shows that 84
    // overrides 126 and not merely that the mark is missing.
    core().setAnswer("IRnxConfContext", 0, 126, 1);
    EXPECT_TRUE(KLUserHelper::needShowUserAsGuest(kAnn));
    core().setAnswer("IRnxConfContext", 0, 84, 1);
    EXPECT_FALSE(KLUserHelper::needShowUserAsGuest(kAnn));
}

// Two users share the name Bo, which makes the choice between equal matches visible: the lookup
// returns 9, who joined first. Names are compared with their case, so "bo" finds nobody.
TEST_F(ParticipantRecordsTest, LookupsByNameEmailLinkedInAndAvatar)
{
    fire("join", {"9", "Bo"});
    fire("join", {"10", "Bo"});
    fire("user", {"10", "email=bo@example.com", "linkedin=https://www.linkedin.com/in/bo"});
    fire("user", {"9", "linkedin=not a url"});
    EXPECT_EQ(KLUserHelper::getRnxUserByUserName("Bo")->GetUserID(), kBo);
    EXPECT_EQ(KLUserHelper::getRnxUserByUserName("bo"), nullptr);
    EXPECT_EQ(KLUserHelper::getLoginUserByEmail("bo@example.com")->GetUserID(), 10u);
    // An empty key must find nobody; otherwise it could match a user such as 9, who was given no
    // email here.
    EXPECT_EQ(KLUserHelper::getLoginUserByEmail(""), nullptr);
    EXPECT_EQ(KLUserHelper::getLinkedInURLByUserID(10), "https://www.linkedin.com/in/bo");
    // User 9 has text in the field that is no URL, and Ann has nothing there; both give an empty
    // optional, so a caller never receives the malformed text.
    EXPECT_FALSE(KLUserHelper::getLinkedInURLByUserID(9));
    EXPECT_FALSE(KLUserHelper::getLinkedInURLByUserID(kAnn));
    // No avatar path: nil; a path outside the avatar folder: the default.
    EXPECT_EQ(KLUserHelper::getAvatarByRnxUser(KLUserHelper::getRnxUserById(kAnn)), nullptr);
    fire("user", {"7", "avatar=/etc/passwd", "avatar-ready=1"});
    EXPECT_NE(KLUserHelper::getAvatarByRnxUser(KLUserHelper::getRnxUserById(kAnn)), nullptr);
    EXPECT_EQ(KLUserHelper::getAvatarByRnxUser(nullptr), nullptr);
}

// Walks one growing meeting through four lists. The steps depend on each other: users who join as
// waiting for the first part are still there, and must be left out, when the voters are counted
// further down.
TEST_F(ParticipantRecordsTest, WaitingUsersHandsVotersAndRemoteControl)
{
    EXPECT_EQ(KLUserHelper::getFirstWaitingUserId(), KLUserHelper::kNoWaitingUserId);
    // With a user list but nobody waiting, the optional holds an empty array. An optional without
    // a value means something else: there was no list to read, as in the test without the core.
    ASSERT_TRUE(KLUserHelper::getWaitingUsersArray());
    EXPECT_TRUE(KLUserHelper::getWaitingUsersArray()->empty());
    fire("join", {"9", "Bo", "waiting"});
    fire("join", {"11", "Cy", "waiting"});
    fire("join", {"12", "Viewer", "waiting"});
    fire("user", {"12", "view-only=1"});
    // Three users wait but two are counted, because 12 is view-only. The array keeps the same
    // order as the joins: Bo first, then Cy at index 1.
    EXPECT_EQ(KLUserHelper::getWaitingUserCount(), 2);
    EXPECT_EQ(KLUserHelper::getFirstWaitingUserId(), kBo);
    EXPECT_EQ((*KLUserHelper::getWaitingUsersArray())[1]->userId(), kCy);
    // Hands: panelists in the list, attendees counted by the core.
    fire("hand", {"7", "up"});
    // User 12 raises a hand too, yet the panelist count stays at 1, Ann's. The total below is that
    // 1 plus the 2 the core reports for attendees, which makes 3.
    fire("user", {"12", "hand=1"});
    EXPECT_EQ(KLUserHelper::getPanelistRaiseHandUserCount(), 1);
    core().setAnswer("IKeloRaiseHandInWebinar", 0, 3, 2);
    EXPECT_EQ(KLUserHelper::getWebinarAttendeeRaiseHandUserCount(), 2);
    EXPECT_EQ(KLUserHelper::getRaiseHandUserCount(), 3);
    // Voters: not waiting, not view-only, not host; co-hosts unless bit 25.
    fire("role", {"1", "host"});
    fire("join", {"13", "Co"});
    fire("role", {"13", "cohost"});
    EXPECT_EQ(KLUserHelper::getEnableVotePanelistCount(), 2);
    // 33554432 is 1 shifted left by 25. With that bit set the co-host no longer counts, which
    // leaves Ann alone.
    fire("user", {"13", "caps=33554432"});
    EXPECT_EQ(KLUserHelper::getEnableVotePanelistCount(), 1);
    // The remote-control list, breakout-aware.
    ASSERT_TRUE(KLUserHelper::getCanRemoteControlUserIdArray());
    EXPECT_TRUE(KLUserHelper::getCanRemoteControlUserIdArray()->empty());
    fire("user", {"7", "remote=1"});
    // User 13 may be controlled but is marked as in a breakout room, so he is missing from the
    // first list. Once slot 8 of the breakout interface answers 1 he is listed after Ann.
    fire("user", {"13", "remote=1", "breakout=1"});
    EXPECT_EQ(*KLUserHelper::getCanRemoteControlUserIdArray(), std::vector<int>{int(kAnn)});
    core().setAnswer("IRnxBOMgrAPI", 0, 8, 1);
    EXPECT_EQ(*KLUserHelper::getCanRemoteControlUserIdArray(), (std::vector<int>{int(kAnn), 13}));
}

// Questions about myself are answered from two sources: my own user record, set by events on user
// 1, and switches of the meeting, set as fixed answers on the context, status and breakout
// interfaces.
TEST_F(ParticipantRecordsTest, MyRecordsAndTheMeetingsSwitches)
{
    fire("user", {"1", "attendee-id=4242", "jid=me@webinar"});
    EXPECT_EQ(KLUserHelper::getMyAttendeeId(), 4242u);
    EXPECT_FALSE(KLUserHelper::amIOriginalHost());
    core().setAnswer("IRnxConfContext", 0, 32, 1);
    EXPECT_TRUE(KLUserHelper::amIOriginalHost());
    core().setAnswer("IRnxConfStatus", 0, 5, 1);
    EXPECT_TRUE(KLUserHelper::amIMasterConfHost());
    core().setAnswer("IRnxConfContext", 0, 231, 1);
    EXPECT_TRUE(KLUserHelper::isLinkedInSwitchOn());
    EXPECT_FALSE(KLUserHelper::amIBOModerator());
    core().setAnswer("IRnxBOMgrAPI", 0, 15, 1);
    EXPECT_TRUE(KLUserHelper::amIBOModerator());
    // My attendee record goes by my JID.
    EXPECT_EQ(KLUserHelper::getMyWebinarUser(), nullptr);
    // Sharing: the sender's automatic restart, computer sound only.
    fire("share", {"7", "on"});
    EXPECT_FALSE(KLUserHelper::isSendingShareUserSupportAutoReboot());
    // 4 is bit 2 of the caps mask. The question concerns the user who is sharing, so the share
    // event has to come first; the answer turns to YES when his bit is set.
    fire("user", {"7", "caps=4"});
    EXPECT_TRUE(KLUserHelper::isSendingShareUserSupportAutoReboot());
    EXPECT_TRUE(KLUserHelper::isUserSendingShareByUserId(kAnn));
    EXPECT_FALSE(KLUserHelper::isUserSendingShareByUserId(kMe));
    // 0 stands for nobody: Ann is sharing already, but not computer sound alone until the next
    // event says so.
    EXPECT_EQ(KLUserHelper::getPureComputerAudioSharingUserID(), 0u);
    fire("user", {"7", "audio-share=1"});
    EXPECT_EQ(KLUserHelper::getPureComputerAudioSharingUserID(), kAnn);
}

// Filters the webinar's attendees by a search key. An empty key matches everyone and "ZE" finds
// Zed, so the comparison ignores case, unlike the lookup of users by name.
TEST_F(ParticipantRecordsTest, AttendeesMatchedToAKeyKeepTheCoresOrder)
{
    EXPECT_TRUE(KLUserHelper::getFilterBuddyListByKey("")->empty());
    fire("attendee", {"30", "Zed", "phone=1", "blocked=1"});
    fire("attendee", {"31", "Ada"});
    fire("attendee", {"32", "-"});
    auto all = *KLUserHelper::getFilterBuddyListByKey("");
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->userId(), 30u);
    EXPECT_EQ(all[2]->userId(), 32u);
    auto matched = *KLUserHelper::getFilterBuddyListByKey("ZE");
    ASSERT_EQ(matched.size(), 1u);
    EXPECT_EQ(matched[0]->userId(), 30u);
    IKeloQAAttendee* zed = KLUserHelper::getWebinarUserByUserId(30);
    EXPECT_EQ(zed->IsTelephoneUser(), 1);
    EXPECT_EQ(zed->IsPromoteBlocked(), 1);
    // The event did not mention attention, so this 1 is the value an attendee starts with in the
    // simulated core.
    EXPECT_EQ(zed->IsPayingAttention(), 1);
    EXPECT_NE(fails("attendee", {"33", "Bad", "nosuch=1"}).find("no attendee field"), std::string::npos);
    // One unknown field refuses the entire line: attendee 33 is not added with the rest of his
    // data.
    EXPECT_EQ(KLUserHelper::getWebinarUserByUserId(33), nullptr);
}

// The meeting is running and Ann is in it, so these results come from the three refused answers
// and not from an empty user list. Pointers are null, lists have no value, counts and ids are 0.
TEST_F(ParticipantRecordsTest, WithoutTheCoreEveryAnswerIsEmpty)
{
    core().setAnswer("IRnxConfMgrAPI", 0, 99, false);
    core().setAnswer("IRnxConfMgrAPI", 0, 100, false);
    core().setAnswer("IRnxConfMgrAPI", 0, 82, false);
    EXPECT_EQ(KLUserHelper::getRnxUserList(), nullptr);
    // The largest 32-bit unsigned value marks "nobody waiting". It is written out here to pin the
    // number itself, where the other tests use the named constant.
    EXPECT_EQ(KLUserHelper::getFirstWaitingUserId(), 4294967295u);
    EXPECT_FALSE(KLUserHelper::getWaitingUsersArray());
    EXPECT_EQ(KLUserHelper::getWaitingUserCount(), 0);
    EXPECT_EQ(KLUserHelper::getPanelistRaiseHandUserCount(), 0);
    EXPECT_EQ(KLUserHelper::getEnableVotePanelistCount(), 0);
    EXPECT_FALSE(KLUserHelper::getCanRemoteControlUserIdArray());
    EXPECT_FALSE(KLUserHelper::getFilterBuddyListByKey("a"));
    EXPECT_EQ(KLUserHelper::getLoginUserByEmail("a@b"), nullptr);
    EXPECT_EQ(KLUserHelper::getRnxUserByUserName("Ann"), nullptr);
    EXPECT_EQ(KLUserHelper::getMyAttendeeId(), 0u);
    EXPECT_EQ(KLUserHelper::getMyWebinarUser(), nullptr);
}

// Sends user commands through the interface the UI uses and reads the user's slots back, so the
// simulated core is shown to act on them as well as record them. Bo is removed last because
// user(kBo) would dereference null afterwards.
TEST_F(ParticipantRecordsTest, UserCommandsChangeTheModelAndAnswer)
{
    fire("join", {"9", "Bo"});
    // A co-host may give the host's commands about others.
    fire("role", {"1", "cohost"});
    ASSERT_NE(KLConfHelper::getConfApi(), nullptr);
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    EXPECT_EQ(api->UserCommand(36, kBo), 1);
    EXPECT_EQ(user(kBo).get(55).toInt32(), 1);
    // Slot 73 grows with each raised hand: Ann raises hers after Bo and gets the greater number,
    // so the slot gives the order in which hands went up.
    const uint64_t first = user(kBo).get(73).toUInt64();
    api->UserCommand(36, kAnn);
    EXPECT_GT(user(kAnn).get(73).toUInt64(), first);
    api->UserCommand(37, kBo);
    EXPECT_EQ(user(kBo).get(55).toInt32(), 0);
    api->UserCommand(31, kAnn);
    EXPECT_EQ(user(kAnn).get(37).toInt32(), 1);
    api->UserCommand(47, kBo);
    // Slot 15 holds a nested record, hence the second index; the mute command sets its element 2.
    EXPECT_EQ(user(kBo).get(15).at(2).toInt32(), 1);
    api->UserCommand(28, kBo);
    EXPECT_EQ(user(kBo).get(61).toInt32(), 1);
    api->UserCommand(32, kBo);
    EXPECT_EQ(user(kBo).get(41).toInt32(), 1);
    api->UserCommand(42, kBo);
    EXPECT_EQ(user(kBo).get(43).toInt32(), 1);
    api->UserCommand(30, kBo);
    EXPECT_EQ(conf().user(kBo), nullptr);
    // The core may refuse: nothing changes.
    core().setAnswer("IRnxConfMgrAPI", 0, 16, 0);
    EXPECT_EQ(api->UserCommand(36, kAnn + 0), 0);
}

// Script lines with mistakes must be refused with a message that names the problem. The test
// searches for a telling part of the message, so the rest of the wording can change freely.
TEST_F(ParticipantRecordsTest, BadParticipantLinesSayWhy)
{
    EXPECT_NE(fails("user", {"7", "hand"}).find("FIELD=VALUE"), std::string::npos);
    EXPECT_NE(fails("user", {"7", "wings=2"}).find("no participant field"), std::string::npos);
    EXPECT_NE(fails("user", {"7", "hand=x"}).find("whole number"), std::string::npos);
    EXPECT_NE(fails("user", {"99", "hand=1"}).find("no participant 99"), std::string::npos);
    // A bad field leaves the good ones of the line unset.
    fails("user", {"7", "hand=1", "wings=2"});
    // hand=1 was valid and came first, yet slot 55 is still 0: a line is applied as a whole or not
    // at all.
    EXPECT_EQ(user(kAnn).get(55).toInt32(), 0);
    EXPECT_NE(fails("join", {"7", "Ann"}).find("already"), std::string::npos);
    // Id 0 cannot join, which keeps it free for the meaning "no user" that entries and helper
    // answers give it.
    EXPECT_NE(fails("join", {"0", "Nobody"}).find("user id"), std::string::npos);
    EXPECT_NE(fails("join", {"8", "Al", "later"}).find("join USER NAME"), std::string::npos);
    EXPECT_NE(fails("leave", {"99"}).find("no participant"), std::string::npos);
    EXPECT_NE(fails("hand", {"7", "sideways"}).find("up|down"), std::string::npos);
    EXPECT_NE(fails("role", {"7", "king"}).find("host|cohost|none"), std::string::npos);
    EXPECT_NE(fails("rename", {"7"}).find("rename USER NAME"), std::string::npos);
}

} // namespace
} // namespace confuitest
