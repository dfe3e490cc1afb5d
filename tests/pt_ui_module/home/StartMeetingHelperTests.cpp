// The start meeting helper through the simulated core: instant starts with
// and without video, in a meeting or not, the video choice, meetings with
// contacts, room devices and channels, list items and companion joins.
#include "pt_ui_module/home/MeetingTestSupport.h"

#include "frame/KLPTUIMgr.h"
#include "home/KLMeetingListItem.h"
#include "home/KLRoomCalloutDevice.h"
#include "home/KLStartMeetingHelper.h"
#include "updates/KLCheckUpdateManager.h"
#include "contacts/KLBuddyAdapter.h"

#include "ns/NotificationCenter.h"

namespace ptuitest {
namespace {

// Handed to the core with both places still unfilled, so the comparison is with the raw template.
constexpr const char* kTemplate = "%s is calling you from Corvane, click link to join.\r\n%s";

// Checks mostly count calls by interface, base and slot, so tests with several steps empty the
// recorder between them. Notifications that bring the meeting window forward are counted from
// SetUp on and not reset.
class StartMeetingHelperTest : public MeetingTest {
protected:
    void SetUp() override
    {
        MeetingTest::SetUp();
        signIn();
        // The callback writes to this fixture, so the token is kept as a member and given up in
        // TearDown before the base goes.
        observer_ = ns::NotificationCenter::defaultCenter().addObserverForName(
            kNoti_PTBringConfWindowFront, nullptr, [this](const ns::Notification&) { ++broughtFront_; });
    }
    void TearDown() override
    {
        observer_.reset();
        MeetingTest::TearDown();
    }

    // The core's answer 2 at this slot is what the helper takes as being in a meeting; without it
    // the tests run outside one.
    void inMeeting() { core().setAnswer(kAppAPI, 3, 0, ns::Value(int64_t{2})); }
    std::vector<std::string> descriptions(const std::string& interface, int base, int slot)
    {
        std::vector<std::string> out;
        for (const auto& call : callsTo(interface, base, slot))
            out.push_back(call.description());
        return out;
    }
    size_t count(const std::string& interface, int base, int slot) { return callsTo(interface, base, slot).size(); }
    // The fixed name Ann reappears in the logged commands. Only a room device gets device info; an
    // ordinary contact is left without.
    ns::Ref<KLBuddyAdapter> buddy(const std::string& jid, bool roomDevice = false)
    {
        auto b = ns::make<KLBuddyAdapter>();
        b->m_jID = jid;
        b->m_screenName = "Ann";
        b->isRoomDevice = roomDevice;
        if (roomDevice)
            b->roomDeviceInfo = ns::make<KLRoomCalloutDevice>();
        return b;
    }

    ns::Ref<ns::Object> observer_;
    int broughtFront_ = 0;
};

TEST_F(StartMeetingHelperTest, InstantStartsReachTheCoreWithTheTemplateAndOnlyVideoLogsCommandFour)
{
    KLStartMeetingHelper::startVideoMeeting();
    ASSERT_EQ(count(kAppAPI, 3, 16), 1u);
    EXPECT_EQ(callsTo(kAppAPI, 3, 16)[0].arguments[2].toString(), kTemplate);
    // The fifth argument carries the video choice of an instant start: 3 with video, 4 without.
    EXPECT_EQ(callsTo(kAppAPI, 3, 16)[0].arguments[4].toInt64(), 3);
    ASSERT_EQ(count(kAppAPI, 2, 6), 1u);
    EXPECT_EQ(callsTo(kAppAPI, 2, 6)[0].arguments[0].toInt64(), 4);
    EXPECT_EQ(callsTo(kAppAPI, 2, 6)[0].arguments[1].toString(), "mettingId:");
    core().recorder().clear();
    KLStartMeetingHelper::startNoVideoMeeting();
    ASSERT_EQ(count(kAppAPI, 3, 16), 1u);
    EXPECT_EQ(callsTo(kAppAPI, 3, 16)[0].arguments[4].toInt64(), 4);
    // A start without video logs no command, so the recorder was cleared to keep the video start's
    // entry out of this count.
    EXPECT_EQ(count(kAppAPI, 2, 6), 0u);
}

TEST_F(StartMeetingHelperTest, InAMeetingAnInstantStartBringsTheMeetingForwardAndStartsNothing)
{
    inMeeting();
    KLStartMeetingHelper::startVideoMeeting();
    // The notification is counted only after the run loop has had a turn.
    runFor(0);
    EXPECT_EQ(broughtFront_, 1);
    EXPECT_EQ(count(kAppAPI, 3, 16), 0u);
    ASSERT_EQ(count(kAppAPI, 2, 6), 1u);
    // Command 8 is logged here in place of the 4 of a real start, so the log tells a return from a
    // start.
    EXPECT_EQ(callsTo(kAppAPI, 2, 6)[0].arguments[0].toInt64(), 8);
    // The confirmation is skipped as well: nothing would be started for the user to confirm.
    EXPECT_EQ(KLPTUIMgr::UIMgr()->startMeetingHelper()->startMeetingConfirmWindowController(), nullptr);
}

TEST_F(StartMeetingHelperTest, ResultEightAsksForTheNewVersionWindow)
{
    KLCheckUpdateManager* updates = KLCheckUpdateManager::shareInstance();
    ASSERT_NE(updates, nullptr);
    // An update is made available first, so the window has something to show.
    updates->setNewVersionAvailable(true);
    core().setAnswer(kAppAPI, 3, 16, ns::Value(int64_t{8}));
    KLStartMeetingHelper::startNoVideoMeeting();
    EXPECT_EQ(updates->newVersionWindowShows(), 1);
    // Another result from the same call must not ask again; the count is cumulative, so it stays
    // at 1.
    core().setAnswer(kAppAPI, 3, 16, ns::Value(int64_t{3}));
    KLStartMeetingHelper::startNoVideoMeeting();
    EXPECT_EQ(updates->newVersionWindowShows(), 1);
}

TEST_F(StartMeetingHelperTest, TheVideoChoiceDefaultsToVideoAndIsAnnouncedWhenWritten)
{
    // Nothing has been written yet, so this is the default.
    EXPECT_TRUE(KLStartMeetingHelper::defaultMeetStartWithVideo());
    int posted = 0;
    auto token = ns::NotificationCenter::defaultCenter().addObserverForName(
        kIM_StartMeetWithVideoUpdate, nullptr, [&](const ns::Notification&) { ++posted; });
    KLStartMeetingHelper::setDefaultMeetStartWithVideo(false);
    EXPECT_FALSE(KLStartMeetingHelper::defaultMeetStartWithVideo());
    EXPECT_EQ(posted, 1);
    // Without an argument the start follows the stored choice, here no video, and so sends option
    // 4.
    KLStartMeetingHelper::startMeeting();
    ASSERT_EQ(count(kAppAPI, 3, 16), 1u);
    EXPECT_EQ(callsTo(kAppAPI, 3, 16)[0].arguments[4].toInt64(), 4);
}

TEST_F(StartMeetingHelperTest, AContactMeetingGoesThroughTheMessengerAndIsAnnouncedForTheCallHistory)
{
    std::vector<ns::Dict> announced;
    auto token = ns::NotificationCenter::defaultCenter().addObserverForName(
        kKLUserStartedMeetingNotification, nullptr,
        [&](const ns::Notification& n) { announced.push_back(n.userInfo()); });
    struct Case {
        bool video;
        int64_t option;
        const char* command;
    };
    // The options differ from those of an instant start: video is 1 here, not 3, while no video is
    // 4 in both.
    for (const Case& c : {Case{true, 1, "Start new Kelo friendId:ann@x friendName:Ann"},
                          Case{false, 4, "Start new screen share with friendId:ann@x friendName:Ann"}}) {
        SCOPED_TRACE(c.command);
        core().recorder().clear();
        announced.clear();
        KLStartMeetingHelper::startMeetingWithVideo(c.video, buddy("ann@x"));
        auto calls = callsTo("IKeloMessenger", 0, 183);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].arguments[1].toString(), "ann@x");
        EXPECT_EQ(calls[0].arguments[3].toInt64(), c.option);
        ASSERT_EQ(count(kAppAPI, 2, 6), 1u);
        EXPECT_EQ(callsTo(kAppAPI, 2, 6)[0].arguments[1].toString(), c.command);
        ASSERT_EQ(announced.size(), 1u);
        // The announcement carries the opposite of the video flag: a start without video is
        // announced as audio only.
        EXPECT_EQ(announced[0].at(kKLUserStartedMeetingOnlyAudioKey).toBool(), !c.video);
    }
    // An empty JID, a null contact: nothing.
    core().recorder().clear();
    // Both are refused before the messenger is reached; the count covers the two calls together.
    KLStartMeetingHelper::startMeetingWithVideo(true, buddy(""));
    KLStartMeetingHelper::startVideoMeetingWithBuddy(nullptr);
    EXPECT_EQ(count("IKeloMessenger", 0, 183), 0u);
}

TEST_F(StartMeetingHelperTest, ARoomDeviceGetsARoomSystemCallOutsideAMeetingAndIsCalledInDuringOne)
{
    // Outside a meeting a room device bypasses the messenger, which serves ordinary contacts, and
    // gets a call of its own.
    KLStartMeetingHelper::startMeetingWithVideo(false, buddy("room@x", true));
    EXPECT_EQ(count(kAppAPI, 5, 6), 1u);
    EXPECT_EQ(count("IKeloMessenger", 0, 183), 0u);
    core().recorder().clear();
    inMeeting();
    // Tells the helper that the device is not in the meeting yet, so it is called in. With true,
    // an ordinary contact in the next test is not invited again.
    core().setAnswer(kAppAPI, 3, 1, ns::Value(false));
    KLStartMeetingHelper::startMeetingWithVideo(true, buddy("room@x", true));
    EXPECT_EQ(count(kAppAPI, 5, 6), 0u);
    EXPECT_EQ(core().recorder().count("ICVPTMeetingHelper", 0, 76), 1u);
}

TEST_F(StartMeetingHelperTest, InAMeetingAContactIsInvitedUnlessAlreadyThereAndOutsideOneNotAtAll)
{
    // Outside a meeting there is nothing to invite to, and no meeting is started for it either.
    KLStartMeetingHelper::inviteMeetingWithBuddy(buddy("ann@x"));
    EXPECT_EQ(count(kAppAPI, 3, 19), 0u);
    inMeeting();
    core().setAnswer(kAppAPI, 3, 1, ns::Value(false));
    KLStartMeetingHelper::inviteMeetingWithBuddy(buddy("ann@x"));
    // The core is asked once whether the contact is already there, and the invitation depends on
    // that answer.
    ASSERT_EQ(core().recorder().callsTo(kAppAPI, 3, 1).size(), 1u);
    EXPECT_EQ(count(kAppAPI, 3, 19), 1u);
    ASSERT_FALSE(callsTo(kAppAPI, 2, 6).empty());
    // The last logged command is taken, since others may have been logged before it.
    EXPECT_EQ(callsTo(kAppAPI, 2, 6).back().arguments[1].toString(), "Invite to Kelo friendId:ann@x friendName:Ann");
    core().recorder().clear();
    // With the contact already there, the helper brings the meeting forward and logs a return
    // instead of inviting twice.
    core().setAnswer(kAppAPI, 3, 1, ns::Value(true));
    KLStartMeetingHelper::inviteMeetingWithBuddy(buddy("ann@x"));
    runFor(0);
    EXPECT_EQ(count(kAppAPI, 3, 19), 0u);
    EXPECT_EQ(broughtFront_, 1);
    ASSERT_FALSE(callsTo(kAppAPI, 2, 6).empty());
    EXPECT_EQ(callsTo(kAppAPI, 2, 6).back().arguments[1].toString(), "Return to Kelo friendId:ann@x friendName:Ann");
}

TEST_F(StartMeetingHelperTest, ListItemsStartByNumberOrJoinByNumberOrLinkName)
{
    struct Case {
        bool calendar;
        int64_t number;
        const char* vanity;
        int base;
        int slot;
    };
    // The user's own item starts by number. A calendar item joins instead: by number if it has
    // one, by link name when the number is 0.
    const Case cases[] = {{false, 81234567890, "", 2, 35}, {true, 81234567890, "", 3, 28}, {true, 0, "ann.room", 3, 29}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        core().recorder().clear();
        auto item = KLMeetingListItem::reminderItemWithNumber(c.number, "pw", c.vanity);
        // Set after the item is made, as the maker takes only number, password and link name.
        item->isFromCalendar = c.calendar;
        KLStartMeetingHelper::startMeeting(item);
        EXPECT_EQ(count(kAppAPI, c.base, c.slot), 1u);
    }
    core().recorder().clear();
    KLStartMeetingHelper::startMeeting(nullptr);
    KLStartMeetingHelper::startWithMeetingId(0);
    KLStartMeetingHelper::joinMeetingByVanityMeetingID("");
    // Counts cannot be negative, so a sum of 0 means that none of the three calls was made.
    EXPECT_EQ(count(kAppAPI, 2, 35) + count(kAppAPI, 3, 28) + count(kAppAPI, 3, 29), 0u);
}

// The chat header's meet buttons name the peer by id: the contact is looked
// up in the buddy cache and the meeting starts with it, with or without
// video; an id nobody has starts nothing.
TEST_F(StartMeetingHelperTest, AMeetingWithAPeerByIdStartsWithTheCachedContact)
{
    // Puts the contact into the core first; the id alone is passed below, and the messenger call
    // needs a contact to be found for it.
    fire("im-set", {"buddy", "ann@xmpp.corvane.example", "name=Ann"});
    core().recorder().clear();
    KLStartMeetingHelper::startVideoMeetingWithFriendJid("ann@xmpp.corvane.example");
    KLStartMeetingHelper::startNoVideoMeetingWithFriendJid("ann@xmpp.corvane.example");
    const auto calls = callsTo("IKeloMessenger", 0, 183);
    // Both starts stay in one recording, so the order tells them apart: the first has video,
    // option 1, the second has none, option 4.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].arguments[1].toString(), "ann@xmpp.corvane.example");
    EXPECT_EQ(calls[0].arguments[3].toInt64(), 1);
    EXPECT_EQ(calls[1].arguments[3].toInt64(), 4);
    core().recorder().clear();
    // An empty id finds no contact, and both variants then stop before the messenger.
    KLStartMeetingHelper::startVideoMeetingWithFriendJid("");
    KLStartMeetingHelper::startNoVideoMeetingWithFriendJid("");
    EXPECT_EQ(count("IKeloMessenger", 0, 183), 0u);
}

} // namespace
} // namespace ptuitest
