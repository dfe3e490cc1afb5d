// The core's participant events (slot 6), roster and audio lists (slot 7)
// and conference status (slot 8), fired by the simulated core: what each
// code posts or queues, what reaches the managers, in order, and what the
// core is asked.
#include "conf_ui_module/frame/EventHubFixture.h"

#include "frame/entry/CCVConfUI.h"
#include "frame/entry/ConfUICallbackNames.h"
#include "frame/entry/ConfUIEventNames.h"
#include "frame/entry/KXConfEventHandler.h"
#include "toolbar/KXConfButtonContainer.h"
#include "toolbar/KXConfToolbarView.h"

#include "KCommonUI/KXAlert.h"

#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>

namespace confuitest {
namespace eventhub {

namespace userevents {

// One recorded notification. The defaulted comparison covers name and info together, so whole
// lists of posts can be compared, which checks order, content and the absence of extra posts at
// once.
struct Posted {
    std::string name;
    ns::Value info;
    bool operator==(const Posted& other) const = default;
};

// Lets a failed comparison print the posts readably.
std::ostream& operator<<(std::ostream& out, const Posted& posted)
{
    return out << posted.name << " " << posted.info.description();
}

// Builds the info of a notification that carries a single value. The number type given here
// matters to the reader: user ids and status values are expected as uint64_t.
ns::Value param(ns::Value value)
{
    return ns::Value(ns::Dict{{kKXConfNotifyParamKey, std::move(value)}});
}

// Builds the info of a roster post: the user's id and a flag, 0 or 1 in the tests below.
ns::Value roster(int64_t userId, int64_t flag)
{
    return ns::Value(ns::Dict{{kParamRosterChangeID, userId}, {kParamRosterChangeFlag, flag}});
}

// Records what an event causes on two sides: posted_ holds the notifications in order, while
// calls_, from the base fixture, holds the calls that reached the managers. A test that fires
// several events calls clearAll() between them so that one event's results don't count for the
// next.
class UserEventTest : public EventHubTest {
protected:
    void SetUp() override
    {
        EventHubTest::SetUp();
        // The observer is registered under this object, which gives TearDown() a handle to remove
        // it by.
        token_ = ns::make<ns::Object>();
        // Every notification of the three slots' tables.
        ns::NotificationCenter::defaultCenter().addObserver(token_.get(), "", nullptr, [this](const ns::Notification& n) {
            // rfind with position 0 is a prefix test. kNotiNoHost is compared by itself in
            // addition to the two prefixes. An empty info is stored as a default Value, so that an
            // expected post can be written with {}.
            if (n.name().rfind("Noti_", 0) == 0 || n.name().rfind("kNoti_", 0) == 0 || n.name() == kNotiNoHost)
                posted_.push_back({n.name(), n.userInfo().empty() ? ns::Value() : ns::Value(n.userInfo())});
        });
    }
    void TearDown() override
    {
        // The callback captures this fixture, so it has to be gone before the fixture is. Removing
        // it ahead of the base's teardown also keeps posts made while that runs out of the record.
        ns::NotificationCenter::defaultCenter().removeObserver(token_.get());
        EventHubTest::TearDown();
    }
    void setMe(uint32_t userId)
    {
        // The user joins the simulated conference first, so that my id already belongs to a known
        // user when it is set.
        conf().addUser(userId);
        setMyUserId(userId);
    }
    // The posts of one name, in order.
    std::vector<Posted> postedNamed(const std::string& name) const
    {
        std::vector<Posted> out;
        for (const Posted& p : posted_) {
            if (p.name == name)
                out.push_back(p);
        }
        return out;
    }
    void clearAll()
    {
        // The third record, cleared by clearCalls(), is the log of what the core was asked, which
        // calls() returns.
        posted_.clear();
        calls_.clear();
        clearCalls();
    }

    ns::Ref<ns::Object> token_;
    std::vector<Posted> posted_;
};

// An event code and the notification it leads to. With queued set, the post must be absent right
// after the event and appear once the run loop has turned; otherwise it is made before the
// callback returns.
struct NoticeCase {
    int code;
    const char* name;
    bool queued;
};

} // namespace userevents

using namespace userevents;

TEST_F(UserEventTest, UserEventsThatOnlyPostCarryTheUserAtOnceOrAtTheNextTurn)
{
    const NoticeCase cases[] = {
        {1, kNotiHostChanged, false},
        {6, kNotiUserActiveVideoForDeck, true},
        {8, kNotiMyVideoStatus, true},
        {15, kNotiUserPictureDownloaded, true},
        {16, kNotiVideoQualityChanged, true},
        {17, kNotiUserVideoSizeChanged, false},
        {18, kNotiUserActiveVideoForWall, true},
        {19, kNotiUserBWchanged, true},
        {20, kNotiRecordPrivilegeChange, false},
        {23, kNotiVideoMuteByHost, false},
        {24, kNotiHostRequestTurnOnVideo, false},
        {26, kNotiClosedCaptionChanged, false},
        {37, kNotiLowerHand, false},
        {44, kNotiCoHostChanged, false},
        {52, kNotiUserActiveShare, true},
        {53, kNotiUserShareReceivingStatus, true},
        {54, kNotiSharingSendingStatusChanged, false},
        {55, kNotiUserShareSizeChanged, true},
        {56, kNotiRemoteControlPrivilege, false},
        {57, kNotiRemoteControlStart, false},
        {58, kNotiRemoteControlRequestReceived, false},
        {59, kNotiRemoteControlAbandanReceived, false},
        {64, kNotiAttendeeTurnOnVideoLater, false},
        {65, kNotiCameraControlCameraTypeChanged, false},
    };
    for (const NoticeCase& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code));
        clearAll();
        // Passing false leaves the run loop alone after the event, which is what lets the next
        // check tell immediate posts from queued ones. The id 4000000000 is above 2147483647, so
        // passing it through a signed 32-bit number would change it.
        ASSERT_EQ(fire(6, {std::to_string(c.code), "4000000000"}, false), 1);
        EXPECT_EQ(postedNamed(c.name).size(), c.queued ? 0u : 1u);
        runUntilIdle();
        // The full list is compared again for the immediate posts too, so a second, delayed copy
        // would fail.
        EXPECT_EQ(postedNamed(c.name), (std::vector<Posted>{{c.name, param(uint64_t(4000000000u))}}));
    }
}

TEST_F(UserEventTest, UnlistedAndOutOfRangeUserEventsDoNothingAndAnswerOne)
{
    for (int code : {0, 2, 5, 9, 11, 13, 30, 35, 42, 50, 60, 66, 67, 70, -1}) {
        SCOPED_TRACE("code " + std::to_string(code));
        clearAll();
        EXPECT_EQ(fire(6, {std::to_string(code), "5"}), 1);
        // Half a second outlasts the queued and the coalesced posts tested in this file, so a late
        // one would still be caught.
        runFor(0.5);
        EXPECT_TRUE(posted_.empty());
        EXPECT_TRUE(calls_.empty());
    }
}

TEST_F(UserEventTest, BurstsOfCoalescedUserEventsPostOnceWithTheLastUser)
{
    const std::pair<int, const char*> cases[] = {
        {3, kNotiUserVideoStatus},
        {7, kNotiUserActiveVideoFor2ndView},
        {10, kNotiUserActiveVideo},
        {12, kNotiUserActiveAudio},
    };
    for (const auto& [code, name] : cases) {
        SCOPED_TRACE("code " + std::to_string(code));
        clearAll();
        for (const char* user : {"5", "6", "7"}) {
            // The events for 5, 6 and 7 come at 0, 0.05 and 0.1 s, close enough for a later one to
            // replace the one waiting. The single post after the burst then carries 7.
            fire(6, {std::to_string(code), user}, false);
            runFor(0.05);
        }
        runFor(0.2);
        EXPECT_EQ(postedNamed(name), (std::vector<Posted>{{name, param(uint64_t(7))}}));
    }
}

TEST_F(UserEventTest, MyOwnVideoStatusRefreshesAtOnceAndOthersAreCoalesced)
{
    setMe(5);
    // For my own id the point is what does not happen: even after 0.3 s there is no coalesced
    // post. The same code for user 6 then produces one, which shows that the wait is long enough.
    fire(6, {"4", "5"});
    runFor(0.3);
    EXPECT_TRUE(postedNamed(kNotiUserVideoStatus).empty());
    fire(6, {"4", "6"});
    runFor(0.3);
    EXPECT_EQ(postedNamed(kNotiUserVideoStatus), (std::vector<Posted>{{kNotiUserVideoStatus, param(uint64_t(6))}}));
}

// One event and the manager calls it must cause, in order. What given sets up is not counted,
// because the record is cleared between it and the event.
struct ManagerCase {
    std::string name;
    int code;
    std::function<void()> given;
    Calls calls;
    // What else the case shows, checked after the calls.
    std::function<void()> then = {};
};

TEST_F(UserEventTest, UserEventsReachTheirManagersInOrder)
{
    auto me = [this] { setMe(5); };
    auto stillTalking = [this] { EXPECT_TRUE(audio()->isUsingPushToTalk()); };
    // The hub's answer to a posted audio-type change: the speaker marks at
    // once (the gallery shows what it makes of the user as a talker); 0.1 s
    // later the audio button shows my audio (title), the toolbar is laid out
    // again and interpretation follows.
    auto withHub = [](Calls calls, const std::string& audioTitle, const std::string& gallery = "") {
        // Builds the expected list of an audio-type change: first the calls particular to the
        // case, then the hub's shared tail. A gallery line, if the case has one, falls between the
        // immediate calls and those made 0.1 s later.
        calls.insert(calls.end(), {"quick.activeSpeakerChanged", "strip.activeSpeakerChanged",
                                   "alert.updateBindAudioBeforRaiseHandAlert"});
        if (!gallery.empty())
            calls.push_back("gallery: " + gallery);
        calls.insert(calls.end(), {"toolbar: " + audioTitle + "; out of place", "plist.activeSpeakerChanged",
                                   "toolbar: " + audioTitle + "; spans the window",
                                   "interpretation.onAudioTypeChanged"});
        return calls;
    };
    // The gallery's first page is full; 5 joined last, on its second page,
    // and talks.
    auto fiveTalksOnPageTwo = [this] {
        // User 5 may have stayed from an earlier case, so it is removed and added again after the
        // others. Ids 100 to 124 are 25 users and fill the first page, which makes 5 the
        // twenty-sixth.
        conf().removeUser(5);
        std::vector<uint32_t> users;
        for (uint32_t id = 100; id < 125; ++id)
            users.push_back(id);
        users.push_back(5);
        showGallery(users);
        conf().user(5)->set(15, ns::Array{0, 0, 0, 1, 10});
        // Confirms the starting point: 25 cells and 5 not among them. The later "25 cells: 5" can
        // then only come from the event.
        EXPECT_EQ(galleryShows({5}, false), "25 cells");
    };
    const ManagerCase cases[] = {
        {"audio type of my user: left audio while holding push to talk", 21,
         [this] {
             setOwnUsers({5});
             holdPushToTalk(5);
             // My audio goes after the hold has begun, so the event finds push to talk active with
             // nothing to talk through. The hold must end without a mute being sent.
             setMyAudio(5, 2, false);
         },
         // My audio type: the quick-start panel names the connection first.
         withHub({"quick.updateUI", "fit.updateAudio", "ui.updateVideoWithId(5,4)"}, "Join Audio"),
         [this] {
             EXPECT_FALSE(audio()->isUsingPushToTalk());
             EXPECT_TRUE(myMutesSent().empty()) << "no audio left to mute";
         }},
        {"audio type while push to talk joined audio", 21,
         [this] {
             setOwnUsers({5});
             holdPushToTalk(5);
         },
         withHub({"quick.updateUI", "fit.updateAudio", "ui.updateVideoWithId(5,4)"}, "Mute"), stillTalking},
        // 5 takes a silent one's place on the gallery's first page.
        {"audio type of another user", 21,
         [&] {
             setOwnUsers({6});
             holdPushToTalk(6);
             setMyAudio(6, 2, false);
             fiveTalksOnPageTwo();
         },
         withHub({"ui.updateVideoWithId(5,4)"}, "Join Audio", "25 cells: 5"), stillTalking},
        {"moderator", 25, {}, {"bo.onBOModeratorChanged", "alert.closeRenameAlertIfNeed"}},
        {"temporary talk for me", 28, me, {"toolbar: Mute; spans the window", "alert.showAllowTemporaryTalkAlert"}},
        {"temporary talk for another", 28, {}, {}},
        {"temporary talk ended for me", 29, [this] { holdPushToTalk(5); },
         {"toolbar: Mute; spans the window", "alert.closeAllowTemporaryTalkAlert"},
         [this] {
             EXPECT_FALSE(audio()->isUsingPushToTalk());
             EXPECT_EQ(myMutesSent(), std::vector<int64_t>{1});
         }},
        {"my hand raised", 36, me, {"plist.userRaiseHandWithId(5)", "alert.closeBindAudioBeforRaiseHandAlert"}},
        {"another's hand raised", 36, {}, {"plist.userRaiseHandWithId(5)"}},
        {"hand lowered", 37, {}, {"plist.userLowerHandWithId(5)"}},
        {"reaction", 40, {}, {"plist.userFeedbackChangedById(5)"}},
        {"renamed", 41, {}, {"plist.userRenameWithId(5)", "remote.userNameChangedById(5)"}},
        {"panelist item", 46, {}, {"plist.updatePanelistItemUI(5)"}},
        {"host asks to unmute", 51, {}, {},
         [this] {
             // This event calls none of the recorded managers; its result is a real alert, so the
             // alert itself is examined.
             KXAlert* request = registry_->alertManager()->commonAlert();
             ASSERT_NE(request, nullptr);
             EXPECT_EQ(request->type(), KXAlertManager::kHostAskUnmuteAlertType);
             EXPECT_TRUE(request->isVisible());
         }},
        {"share ready, main screen", 61, [this] { core().setAnswer("IRnxConfContext", 0, 162, 1); },
         {"share.shareDefaultMonitor"}},
        {"share ready, web link", 61, [this] { core().setAnswer("IRnxConfContext", 0, 160, 1); },
         {"share.shareDeeplinkFromWeb"}},
        {"share ready, nothing to start", 61, {}, {}},
        // 5's camera stand connected: its mark shows on 5's cell (beside
        // mine and 6's, who stayed from the audio cases).
        {"camera control", 68,
         [this] {
             // The cell is checked without a mark before the event, so "(Connect Kubi)" in the
             // expected line is the event's doing.
             showGallery({5});
             conf().user(5)->set(56, 1);
             EXPECT_EQ(galleryShows({5}, false), "3 cells: 5");
             // The status row's stand, shown stale, goes in the gallery.
             showStatusItems({KXConfButtonContainer::kCameraStandTag});
         },
         {"strip.updateKubiStatusWithUserId(5)", "buttons: none", "gallery: 3 cells: 5 (Connect Kubi)"}},
        {"dial-in, pin on the main window", 69,
         [this] {
             // With both windows possible, the main one wins and there is no second pin. The last
             // case shows that canPinMain without canPin pins nothing.
             answers_.canPin = true;
             answers_.canPinMain = true;
             answers_.canPinAux = true;
         },
         {"dialpad.resetDialNameWithId(5)", "dialpad.showDialInPadWindow", "pin.pinToFocusWnd(5)"}},
        {"dial-in, pin on the second window, keypad shown", 69,
         [this] {
             // Without canPinMain the pin goes to the second window. The keypad is already up, so
             // it gets the new name but is not shown again.
             answers_.dialPadVisible = true;
             answers_.canPin = true;
             answers_.canPinAux = true;
         },
         {"dialpad.resetDialNameWithId(5)", "pin.pinToAuxWnd(5)"}},
        {"dial-in, not pinnable", 69, [this] { answers_.canPinMain = true; },
         {"dialpad.resetDialNameWithId(5)", "dialpad.showDialInPadWindow"}},
    };
    for (const ManagerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so answers, audio, gallery and my id are reset by hand
        // before each one. The conference's users are not: those added by earlier cases remain and
        // count in the gallery's cells.
        answers_ = Answers();
        core().clearAnswers();
        audio()->cleanUp();
        hideGallery();
        // With no user of my own, the event's user 5 counts as another one unless the case makes 5
        // me.
        conf().setMyUserId(0);
        // A case that joined audio leaves the level animation running.
        toolbarView()->stopAudioTimer();
        if (c.given)
            c.given();
        // The watches are set after the case's own preparation, which may rebuild the gallery or
        // change the audio state. Clearing comes last, so that nothing from the preparation gets
        // into the comparison.
        watchGallery({5});
        watchStaleToolbar({KXConfToolbarView::kTagAudio}, true);
        clearAll();
        EXPECT_EQ(fire(6, {std::to_string(c.code), "5"}), 1);
        // Has to come before the comparison, as the expected lists mix lines about views, such as
        // "toolbar: ...", with the managers' calls.
        calls_.noteViews();
        EXPECT_EQ(calls_, c.calls);
        if (c.then)
            c.then();
    }
}

TEST_F(UserEventTest, ShareReadyIsQueuedEvenWithoutTheCoreContext)
{
    // Without this slot the handler can't learn which kind of share to start, so no share call is
    // made. The notification must not depend on that and still carries the user.
    hideSlot("IRnxConfMgrAPI", 101);
    fire(6, {"61", "4000000000"});
    EXPECT_EQ(postedNamed(kNotiShareReady), (std::vector<Posted>{{kNotiShareReady, param(uint64_t(4000000000u))}}));
    EXPECT_TRUE(calls_.empty());
}

TEST_F(UserEventTest, AudioTypeAndCameraControlBurstsAreCoalescedAfterTheirCalls)
{
    // The two codes are coalesced separately: the later burst for 8 and 9 does not displace the
    // waiting post for 6, and both posts arrive within the same 0.3 s.
    for (const char* user : {"5", "6"})
        fire(6, {"21", user}, false);
    for (const char* user : {"8", "9"})
        fire(6, {"68", user}, false);
    runFor(0.3);
    EXPECT_EQ(postedNamed(kNotiUserAudioTypeChanged),
              (std::vector<Posted>{{kNotiUserAudioTypeChanged, param(uint64_t(6))}}));
    EXPECT_EQ(postedNamed(kNotiFECCUpdate), (std::vector<Posted>{{kNotiFECCUpdate, param(uint64_t(9))}}));
}

TEST_F(UserEventTest, InTheWaitingRoomUserEventsAreIgnored)
{
    core().setAnswer("IRnxConfContext", 0, 117, 1);
    for (int code : {1, 21, 36, 41, 69}) {
        // Answer 0 sets an ignored event apart from an unlisted code, which also does nothing but
        // answers 1.
        EXPECT_EQ(fire(6, {std::to_string(code), "5"}), 0);
    }
    runFor(0.5);
    EXPECT_TRUE(posted_.empty());
    EXPECT_TRUE(calls_.empty());
}

// --- Slot 7 ---------------------------------------------------------------------------------------------

TEST_F(UserEventTest, RosterChangesPostPerUserThenOneBatchEnd)
{
    setOwnUsers({6});
    // Six entries of user and change. 5:1 is a join with flag 0, 7:3 a leave, 8:2 a join with flag
    // 1 and 9:4 an update. 6:1 is my own join and posts nothing, and neither does the unknown
    // change in 10:9. The batch ends with an update that carries no info.
    EXPECT_EQ(fire(7, {"2", "6", "5:1,6:1,7:3,8:2,9:4,10:9"}), 0);
    const std::vector<Posted> expected = {
        {kNotiUserJoin, roster(5, 0)},    {kNotiUserLeft, roster(7, 0)}, {kNotiUserJoin, roster(8, 1)},
        {kNotiUserUpdated, roster(9, 0)}, {kNotiUserUpdated, {}},
    };
    EXPECT_EQ(posted_, expected);
    // Without the view-only answer, a batch leaves the video layout alone.
    EXPECT_TRUE(std::find(calls_.begin(), calls_.end(), "main.updateAttendeeVideoLayoutMode(1)") == calls_.end());
}

TEST_F(UserEventTest, ARosterBatchOfAViewOnlyAttendeeFollowsTheHostsVideoLayout)
{
    core().setAnswer("IRnxConfMgrAPI", 0, 34, 1);
    fire(7, {"2", "1", "5:4"}, false);
    // Stops the test on an empty list, since back() must not be called on one.
    ASSERT_FALSE(calls_.empty());
    EXPECT_EQ(calls_.back(), "main.updateAttendeeVideoLayoutMode(1)");
}

TEST_F(UserEventTest, WithoutTheStatusObjectEveryJoinCountsAsAnother)
{
    // With the slot hidden, the handler can't ask whether a joining user is me. The join must not
    // be lost for that: it is posted with flag 0, like any other user's.
    hideSlot("IRnxConfMgrAPI", 76);
    fire(7, {"2", "1", "6:1"});
    EXPECT_EQ(postedNamed(kNotiUserJoin), (std::vector<Posted>{{kNotiUserJoin, roster(6, 0)}}));
}

TEST_F(UserEventTest, AudioStatesQueueMyMuteBeforeEveryUsersStatus)
{
    setOwnUsers({6});
    fire(7, {"9", "2", "5:0,6:1"}, false);
    EXPECT_TRUE(posted_.empty());
    runUntilIdle();
    const std::vector<Posted> expected = {
        {kNotiUserMyAudioMutedByOther, param(1)},
        {kNotiUserAudioStatus, param(5)},
        {kNotiUserAudioStatus, param(6)},
    };
    EXPECT_EQ(posted_, expected);
    // The hub hands each status to the audio manager and the user's video.
    const Calls hub = {"ui.updateVideoWithId(5,4)", "ui.updateVideoWithId(6,4)"};
    EXPECT_EQ(calls_, hub);
}

TEST_F(UserEventTest, EmptyMissingAndUnknownListsDoNothing)
{
    // Lists that must have no effect: two without elements, two whose count is 0 or -1 although a
    // user is given, and one of an unknown kind. Not even the post that ends a roster batch may
    // appear.
    const std::vector<std::string> lists[] = {
        {"2", "1", "null"}, {"2", "1", "-"}, {"2", "0", "5:1"}, {"2", "-1", "5:1"}, {"3", "1", "5:1"},
    };
    for (const auto& words : lists) {
        SCOPED_TRACE(words[0] + " " + words[1] + " " + words[2]);
        EXPECT_EQ(fire(7, words), 0);
        EXPECT_TRUE(posted_.empty());
    }
}

TEST_F(UserEventTest, TheSimulatedCoreNeverCountsMoreElementsThanItHands)
{
    int64_t result = 0;
    std::string error;
    // The hub relies on the count it is given, so a count of 3 with one element is refused before
    // anything is fired. The same goes for an element without its change, "5" instead of "5:1".
    EXPECT_FALSE(simcore::fireConfUISlot(core(), 7, {"2", "3", "5:1"}, result, error));
    EXPECT_FALSE(simcore::fireConfUISlot(core(), 7, {"2", "1", "5"}, result, error));
    EXPECT_TRUE(posted_.empty());
}

// --- Slot 8 ---------------------------------------------------------------------------------------------

TEST_F(UserEventTest, StatusCodesThatOnlyPostCarryTheValue)
{
    const NoticeCase cases[] = {
        {2, kNotiConfFail, false},
        {3, kNotiMeetingLock, false},
        {5, kNotiAudioReady, true},
        {6, kNotiVideoReady, true},
        {7, kNotiAutoStartVideo, false},
        {9, kNotiConfOne2One, true},
        {12, kNotiSuggestUsingTelephone, false},
        {18, kNotiVideoOnOffInSharingOnly, true},
        {20, kNotiAudioSharingStatusChange, false},
        {21, kNotiLeadModeStatusChange, false},
        {22, kNotiLeadModeButtonStatusChange, false},
        {24, kNotiSharedWindowLocked, false},
        {25, kNotiNotSupportAnnotationUserJoined, false},
        {26, kNotiWebinarShowAttendeeCountChanged, false},
        {27, kNotiActAnnotateAttendeeLockStatus, false},
        {28, kNotiPracticeStatusChanged, false},
        {29, kNotiAllowAttendeeChatChanged, false},
        {32, kNotiAllowRaiseHandStatusChanged, false},
        {37, kNotiShowAudioDeviceCheckResult, false},
        {38, kNotiAudioMuteAllChanged, false},
        {40, kNotiSilentModeChanged, false},
        {41, kNotiRecordAutoStart, false},
        {46, kNotiRecordCMRTimeout, false},
        {47, kNotiStatisticWarning, false},
        {69, kNotiNoHost, false},
        {70, kNotiEndOtherMeeting, false},
        {71, kNotiRecordError, true},
        {80, kNotiRecordStatusChange, false},
        {98, kNotiViewOnlyUserCountChanged, false},
        {106, kNotiCalloutStatusChanged, false},
        {107, kNotiPairCodeStatusChanged, false},
        {108, kNotiVerifyHostKeyStatus, false},
        {109, kNotiViewOnlyTelephoneUserCountChanged, false},
        {111, kNotiWebinarMaxPanelist, false},
        {116, kNotiExpelWebinarAttendeeResult, false},
        {137, kNotiWaitingRoomDataReady, false},
    };
    for (const NoticeCase& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code));
        clearAll();
        ASSERT_EQ(fire(8, {std::to_string(c.code), "3"}, false), 1);
        EXPECT_EQ(postedNamed(c.name).size(), c.queued ? 0u : 1u);
        // A fixed 0.2 s instead of one idle turn, after which immediate and queued codes alike
        // must show exactly one post with the value 3.
        runFor(0.2);
        EXPECT_EQ(postedNamed(c.name), (std::vector<Posted>{{c.name, param(uint64_t(3))}}));
    }
}

TEST_F(UserEventTest, ConferenceQualityIsQueuedWithItsKindAndScore)
{
    // Three codes share one notification, and the code itself is handed on as the kind, so an
    // observer can tell them apart. The event's value, 87, becomes the score.
    for (int code : {11, 14, 15}) {
        clearAll();
        fire(8, {std::to_string(code), "87"});
        const ns::Value info(ns::Dict{{kParamConfQualityType, code}, {kParamConfQualityScore, 87}});
        EXPECT_EQ(postedNamed(kNotiConfQuality), (std::vector<Posted>{{kNotiConfQuality, info}}));
    }
}

// Like ManagerCase, but the second number is a status value and not a user, and there is no check
// after the calls.
struct StatusCase {
    std::string name;
    int code;
    int value;
    std::function<void()> given;
    Calls calls;
};

TEST_F(UserEventTest, StatusCodesReachTheirManagersInOrder)
{
    // The layout codes 132 to 134 act only with this answer: the case "layouts off the router"
    // fires 134 without it and expects no call.
    auto mmr = [this] { core().setAnswer("IRnxConfMgrAPI", 0, 35, 1); };
    const StatusCase cases[] = {
        {"leave started", 0, 1, {}, {"loader.onConfLeaveStarted"}},
        {"Q&A settings 31", 31, 0, {}, {"qa.reloadQAUI"}},
        {"Q&A settings 33", 33, 0, {}, {"qa.reloadQAUI"}},
        {"Q&A settings 35", 35, 0, {}, {"qa.reloadQAUI"}},
        {"Q&A questions", 34, 0, {}, {"qa.reloadQAUI", "qa.resortAllQuestion"}},
        {"join audio from a test meeting", 36, 0,
         [this] {
             // Both answers are set, yet no tip may appear and no recorded manager is called. The
             // case without either answer is the one that shows the audio tip.
             core().setAnswer("IRnxConfContext", 0, 67, 1);
             core().setAnswer("IRnxConfContext", 0, 246, 1);
         },
         {}},
        {"join audio dialog shown by itself", 36, 0,
         [this] { core().setAnswer("IRnxConfContext", 0, 246, 1); }, {}},
        // The toolbar comes up to show the tip: the videos make room.
        {"join audio tip", 36, 0, {}, {"ui.forceUpdateAllVideos(7)", "audio tip: shown"}},
        {"live stream", 48, 7, {}, {"live.liveStreamStatusChanged(7)"}},
        {"live stream timed out", 50, 7, {}, {"live.liveStreamStartTimeOut(7)"}},
        {"recording reminder", 81, 0, {}, {"record.showRemindMeetingIsRecordingAlert"}},
        // My raised hand shows on my cell until the core's clearing reaches
        // the gallery.
        {"reactions cleared", 104, 0,
         [this] {
             conf().addUser(5).set(55, 1);
             setMyUserId(5);
             showGallery({6});
             // Checked before the core's value is cleared, so that the mark is known to be on the
             // cell and the event is what takes it off.
             EXPECT_EQ(galleryShows({5}, false), "2 cells: 5 (Lower Hand)");
             conf().user(5)->set(55, 0);
         },
         {"plist.userFeedbackDidCleanedUp", "gallery: 2 cells: 5", "strip.lowerAllUsersHand"}},
        {"host video layout", 132, 0, mmr, {"main.updateAttendeeVideoLayoutMode(1)"}},
        {"host sharing layout", 133, 0, mmr, {"main.updateAttendeeSharingViewLayoutMode"}},
        {"both layouts", 134, 0, mmr,
         {"main.updateAttendeeVideoLayoutMode(1)", "main.updateAttendeeSharingViewLayoutMode"}},
        {"layouts off the router", 134, 0, {}, {}},
        {"rename allowed", 140, 0,
         [this] {
             // The event's value is 0 while my id is 9, which shows that the panelist item
             // refreshed is mine and not one named by the value.
             conf().addUser(9);
             setMyUserId(9);
         },
         {"alert.closeRenameAlertIfNeed", "plist.updatePanelistItemUI(9)"}},
        {"admit all enabled", 142, 0, {}, {"plist.setAdmitAllEnable(1)"}},
        {"admit all disabled", 142, 2, {}, {"plist.setAdmitAllEnable(0)"}},
        {"live transcript", 146, 0, {}, {"cc.onCCLiveTranscriptStatusChanged"}},
        {"audio button", 149, 0, [this] { setMyAudio(5, 0, true); }, {"toolbar: Unmute; out of place"}},
        {"companion mode", 154, 0, {}, {"companion.onCompanionModeChanged"}},
        {"topic", 158, 0, {}, {"ui.resetTopic"}},
        {"unlisted", 10, 0, {}, {}},
        {"beyond the table", 159, 0, {}, {}},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Unlike the loop for user events, this one resets neither my id nor the audio state. A
        // case that depends on them has to set them itself and can't rely on a fresh start.
        answers_ = Answers();
        core().clearAnswers();
        hideGallery();
        if (c.given)
            c.given();
        watchGallery({5});
        watchStaleToolbar({KXConfToolbarView::kTagAudio}, true);
        clearAll();
        // A tip left by an earlier case would read as shown in this one, so it is taken down
        // before the watch on it begins.
        if (tips_->audioTipWindow())
            tips_->hideAudioTip();
        watchAudioTip();
        EXPECT_EQ(fire(8, {std::to_string(c.code), std::to_string(c.value)}), 1);
        calls_.noteViews();
        EXPECT_EQ(calls_, c.calls);
    }
}

TEST_F(UserEventTest, JoinAudioDialogShownByItselfIsQueuedWithoutAValue)
{
    core().setAnswer("IRnxConfContext", 0, 246, 1);
    fire(8, {"36", "5"});
    // The event's value 5 is dropped: the expected post has no info at all, unlike the posts that
    // carry their value.
    EXPECT_EQ(postedNamed(kNotiAutoShowAudioSelection), (std::vector<Posted>{{kNotiAutoShowAudioSelection, {}}}));
}

TEST_F(UserEventTest, LeaveStartedSendsTheFeedbackOnlyForResultsTwoAndFour)
{
    for (int value : {0, 1, 2, 3, 4, 5}) {
        SCOPED_TRACE(value);
        clearAll();
        fire(8, {"0", std::to_string(value)});
        size_t feedback = 0;
        // The feedback is recognised by the core call it makes. The condition adds 1 for a
        // matching call and 0 for others, so a repeated request would give 2 and fail.
        for (const auto& c : calls())
            feedback += c.interface == "IRnxConfMgrAPI" && c.slot == 124;
        EXPECT_EQ(feedback, value == 2 || value == 4 ? 1u : 0u);
    }
}

TEST_F(UserEventTest, MeetingReadyInTheWaitingRoomAlsoReportsSilentMode)
{
    core().setAnswer("IRnxConfContext", 0, 117, 1);
    EXPECT_EQ(fire(8, {"8", "1"}), 1);
    // In that order: the hub's own post answers the first one.
    ASSERT_EQ(postedNamed(kNotiConfReady).size(), 1u);
    // The two posts are checked by name because the meeting-ready post sets off more work, and
    // other posts may be recorded with them.
    EXPECT_EQ(postedNamed(kNotiConfReady)[0].info, param(uint64_t(1)));
    EXPECT_EQ(postedNamed(kNotiSilentModeChanged), (std::vector<Posted>{{kNotiSilentModeChanged, param(uint64_t(1))}}));
    auto at = [this](const char* name) {
        return std::find_if(posted_.begin(), posted_.end(), [name](const Posted& p) { return p.name == name; });
    };
    // A name that was not found gives end(), which lies behind every post and would satisfy this
    // comparison. The checks above, that both posts exist, are therefore needed.
    EXPECT_LT(at(kNotiConfReady), at(kNotiSilentModeChanged));
}

TEST_F(UserEventTest, InTheWaitingRoomOnlyThePassCodesOfTheStatusRun)
{
    core().setAnswer("IRnxConfContext", 0, 117, 1);
    // These codes answer 0 and leave no trace. 157 stands right next to 158, which does pass, so
    // the rule goes by single codes and not by a range from there on.
    for (int code : {3, 31, 104, 142, 157}) {
        SCOPED_TRACE(code);
        clearAll();
        EXPECT_EQ(fire(8, {std::to_string(code), "0"}), 0);
        EXPECT_TRUE(posted_.empty());
        EXPECT_TRUE(calls_.empty());
    }
    for (int code : {105, 158}) {
        SCOPED_TRACE(code);
        clearAll();
        EXPECT_EQ(fire(8, {std::to_string(code), "0"}), 1);
    }
    // The record is cleared at the start of each pass, so this is what the last code, 158, did.
    EXPECT_EQ(calls_, (Calls{"ui.resetTopic"}));
}

TEST_F(UserEventTest, AMeetingJoinedFromTheTestPageStartsTheAudioTestOutsideTheWaitingRoom)
{
    auto bridge = ns::make<BridgeRecorder>();
    // The recorder takes the place of the other side of the bridge and keeps the events sent to
    // it, by which the wizard's start can be seen.
    KLUIInterfaceBridge::sharedBridge()->setKlPTData(bridge);
    core().setAnswer("IRnxConfContext", 0, 67, 1);
    fire(8, {"36", "0"});
    // The wizard's switch to the speaker under test (16), then its start (17).
    ASSERT_EQ(bridge->events.size(), 2u);
    EXPECT_EQ(bridge->events[0].subType, 16);
    EXPECT_EQ(bridge->events[1].type, 2);
    EXPECT_EQ(bridge->events[1].subType, 17);
    ASSERT_NE(audio()->audioWizardWindowController(), nullptr);
    EXPECT_TRUE(audio()->isAudioWizardVisible());
    // The audio manager's own rule: nothing in the waiting room.
    bridge->events.clear();
    // Started directly and outside the waiting room, the wizard sends its two events again. That
    // makes the silence below the effect of the waiting room and not of a wizard that is already
    // open.
    audio()->startAudioWizard();
    EXPECT_EQ(bridge->events.size(), 2u);
    bridge->events.clear();
    core().setAnswer("IRnxConfContext", 0, 117, 1);
    audio()->startAudioWizard();
    EXPECT_TRUE(bridge->events.empty());
    // The bridge is shared, so the recorder is taken out again and does not stay behind for later
    // tests.
    KLUIInterfaceBridge::sharedBridge()->setKlPTData(nullptr);
}

// The meeting ends for this client: the left flag is set at once, later
// callbacks are ignored, and 0.1 s later the UI is torn down with the
// leave-reason bit of the core's reason.
TEST_F(UserEventTest, LeftMeetingTurnsTheReasonIntoItsBitAndTearsTheUIDownLater)
{
    // The bits don't follow from shifting by the reason: 1 gives 8 and 2 gives 4, and likewise 5
    // gives 128 and 6 gives 64. Reasons outside 1 to 7, here 0 and 8, give no bit.
    const std::map<int, int> bits = {{1, 8}, {2, 4}, {3, 16}, {4, 32}, {5, 128}, {6, 64}, {7, 256}, {0, 0}, {8, 0}};
    for (const auto& [reason, bit] : bits) {
        SCOPED_TRACE(reason);
        // The pass before has set the left flag. Without this reset the next leave event would
        // itself be ignored.
        module()->SetConfLeft(0);
        // Each pass needs a new loader, because the teardown clears the shared instance. The local
        // reference keeps the object alive so that its leave reason can still be read afterwards.
        auto loader = ns::make<RecordingLoader>(calls_);
        KXConfUILoader::setSharedInstanceForTesting(loader);
        auto bridge = ns::make<BridgeRecorder>();
        KLUIInterfaceBridge::sharedBridge()->setKlPTData(bridge);
        clearAll();
        EXPECT_EQ(fire(8, {"1", std::to_string(reason)}, false), 1);
        EXPECT_EQ(module()->IsConfLeft(), 1);
        // Once the meeting is left, the two slots answer differently: user events give 1 and
        // status events 0. Neither acts, which the missing kNotiHostChanged confirms below for the
        // user event.
        EXPECT_EQ(fire(6, {"1", "5"}, false), 1);
        EXPECT_EQ(fire(8, {"3", "0"}, false), 0);
        // At 0.05 s the loader must still be in place; the further 0.1 s then passes the
        // teardown's delay of 0.1 s.
        runFor(0.05);
        EXPECT_EQ(KXConfUILoader::sharedInstance(), loader.get());
        runFor(0.1);
        EXPECT_EQ(loader->meetingLeaveReason(), bit);
        EXPECT_EQ(KXConfUILoader::sharedInstance(), nullptr);
        EXPECT_EQ(postedNamed(kNotiHostChanged).size(), 0u);
        EXPECT_EQ(postedNamed("Noti_ConferenceEndedEvent").size(), 1u);
        // back() needs at least one event. The last one is examined because the teardown may have
        // sent others before it.
        ASSERT_FALSE(bridge->events.empty());
        EXPECT_EQ(bridge->events.back().type, 5);
        EXPECT_EQ(bridge->events.back().subType, 21);
    }
}

TEST_F(UserEventTest, UnloadingTheModuleCancelsAPendingTeardown)
{
    // The loop is not run, so the teardown is still waiting when the module is unloaded.
    EXPECT_EQ(fire(8, {"1", "1"}, false), 1);
    EXPECT_EQ(ns::pendingPerformCount(KLConfLifeTimeMgr::sharedLifeTimeMgr()), 1u);
    hub_->cleanUp();
    hub_ = nullptr;
    terminate();
    // A teardown left pending would later run against a module that is already gone, so unloading
    // must cancel it.
    EXPECT_EQ(ns::pendingPerformCount(KLConfLifeTimeMgr::sharedLifeTimeMgr()), 0u);
}

} // namespace eventhub
} // namespace confuitest
