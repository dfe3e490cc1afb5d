// The meeting's notification hub: roster changes merged into one refresh,
// the notifications it hands to the managers, the distributed notice of the
// sharing helper, and both directions of the bridge between the modules.
#include "conf_ui_module/frame/EventHubFixture.h"

#include "frame/entry/ConfUICallbackNames.h"
#include "frame/entry/ConfUIEventNames.h"
#include "frame/entry/KXConfEventHandler.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/second_window/KLAuxUIMgr.h"
#include "toolbar/KXConfButtonContainer.h"
#include "toolbar/KXConfToolbarView.h"
#include "video/KLBandWidthLimitMgr.h"

#include "KCommonUI/KLBandWidthInfo.h"
#include "KCommonUI/KLSpeecher.h"
#include "ns/DistributedNotificationCenter.h"
#include "ns/PlugInLibrary.h"
#include "ns/MutableString.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/WorkspaceNotifications.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <unistd.h>

namespace confuitest {
namespace eventhub {

namespace hubtests {

// Puts a recorder on the main-window side of the bridge, while the hub under test sits on the
// meeting side. Tests drive the hub with fire() for core events, post() for notifications and
// meetingSide() for bridge calls, and then compare the ordered log in calls_.
class NotificationHubTest : public EventHubTest {
protected:
    void SetUp() override
    {
        EventHubTest::SetUp();
        // The spoken strings are static and outlive a test, so they are cleared both here and in
        // TearDown().
        KLSpeecher::resetForTesting();
        bridgeData_ = ns::make<BridgeRecorder>();
        KLUIInterfaceBridge::sharedBridge()->setKlPTData(bridgeData_);
    }
    void TearDown() override
    {
        KLSpeecher::resetForTesting();
        EventHubTest::TearDown();
    }
    // Observers have run by the time this returns, so tests can read calls_ straight after a post
    // unless the reaction itself is delayed.
    static void post(const std::string& name, ns::Dict info = {})
    {
        ns::NotificationCenter::defaultCenter().postNotification(ns::Notification(name, nullptr, std::move(info)));
    }
    // These participants are in the meeting and counted on the toolbar,
    // which is watched from then on.
    void seatParticipants(const std::vector<uint32_t>& ids)
    {
        for (uint32_t id : ids)
            conf().addUser(id);
        // The button takes the new count before the watch begins, and both logs are emptied last,
        // so seating people leaves no entries of its own.
        toolbarView()->updateParticipantButton();
        watchParticipants();
        clearCalls();
        calls_.clear();
    }
    // The core takes them off its list, as it does before telling the module.
    void leave(const std::vector<uint32_t>& ids)
    {
        // This changes the core's list and nothing else; the test still has to fire the roster
        // event that tells the module.
        for (uint32_t id : ids)
            conf().removeUser(id);
    }
    static ns::Dict param(ns::Value value) { return {{kKXConfNotifyParamKey, std::move(value)}}; }
    static ns::Dict rosterId(int64_t userId) { return {{kParamRosterChangeID, userId}, {kParamRosterChangeFlag, 0}}; }
    // Read from the bridge on each call and not cached, so a test also sees the slot become empty
    // after the hub's cleanUp().
    ns::Ref<KLUIInterfaceBridgeDataProtocol> meetingSide() const { return KLUIInterfaceBridge::sharedBridge()->klpMTData(); }

    ns::Ref<BridgeRecorder> bridgeData_;
};

const char* const kRefreshPrefixes[] = {"side.", "quick.", "participants:", "fit.userLeftById", "fit.userJoinById"};

// Filters the log down to the merged refresh and the floating toolbar's join and leave calls.
// Order and repeats are kept, so a refresh that ran twice shows up twice.
Calls refreshesOf(const Calls& calls)
{
    Calls out;
    for (const std::string& c : calls) {
        for (const char* prefix : kRefreshPrefixes) {
            // rfind with position 0 can match at the start of the string only, which makes this a
            // prefix test.
            if (c.rfind(prefix, 0) == 0) {
                out.push_back(c);
                break;
            }
        }
    }
    return out;
}

} // namespace hubtests

using namespace hubtests;

// --- Roster changes -----------------------------------------------------------------------------------

TEST_F(NotificationHubTest, DeparturesWithinTheWindowRefreshOnceAndEveryIdReachesTheToolbarsInOrder)
{
    // The first event comes at 0 s and the second at 0.05 s. At 0.14 s, 0.09 s after the second,
    // no refresh may have run yet; by 0.19 s the single one has. Users 5 to 8 leave, so the count
    // drops from 5 straight to 1.
    seatParticipants({5, 6, 7, 8, 9});
    leave({5, 6, 7});
    // The second argument is the number of entries and the third lists them as id:flag. In these
    // tests flag 3 reports a departure, 1 and 2 an arrival and 4 a user update.
    fire(7, {"2", "3", "5:3,6:3,7:3"}, false);
    runFor(0.05);
    leave({8});
    fire(7, {"2", "1", "8:3"}, false);
    runFor(0.09);
    EXPECT_TRUE(refreshesOf(calls_).empty());
    EXPECT_EQ(participantsShown(), "5") << "the count waits for the refresh";
    runFor(0.05);
    const Calls expected = {
        "side.updateParticipantTitle", "quick.updateUI",    "participants: 1",   "fit.userLeftById(5)",
        "fit.userLeftById(6)",         "fit.userLeftById(7)", "fit.userLeftById(8)",
    };
    EXPECT_EQ(refreshesOf(calls_), expected);
    // The per-user lists hear each departure at once.
    EXPECT_EQ(callsStarting({"plist.userLeftById"}).size(), 4u);
    EXPECT_EQ(callsStarting({"remote.userLeftById"}).size(), 4u);
    EXPECT_EQ(callsStarting({"dialpad.userLeftById"}), (Calls{"dialpad.userLeftById(5)", "dialpad.userLeftById(6)",
                                                              "dialpad.userLeftById(7)", "dialpad.userLeftById(8)"}));
    // The ids must be dropped once they are handed over, or the next refresh would report the same
    // departures again.
    EXPECT_TRUE(hub_->pendingDepartures().empty());
}

// The departures come 2 ms apart for a full second, much longer than the wait after a single
// departure, and still give one refresh. Each departure therefore has to push the waiting refresh
// back, while its id is kept for the toolbar.
TEST_F(NotificationHubTest, FiveHundredUsersLeavingWithinOneSecondGiveOneListRefresh)
{
    std::vector<uint32_t> leaving;
    for (uint32_t i = 0; i < 500; ++i)
        leaving.push_back(1000 + i);
    // User 9 is seated and never leaves. With the 500 others that gives 501 at the start and 1 at
    // the end.
    seatParticipants({9});
    seatParticipants(leaving);
    EXPECT_EQ(participantsShown(), "501");
    for (uint32_t userId : leaving) {
        leave({userId});
        fire(7, {"2", "1", std::to_string(userId) + ":3"}, false);
        runFor(0.002);
    }
    runFor(0.2);
    EXPECT_EQ(callsStarting({"side."}), (Calls{"side.updateParticipantTitle"}));
    EXPECT_EQ(callsStarting({"quick."}), (Calls{"quick.updateUI"}));
    EXPECT_EQ(callsStarting({"participants:"}), (Calls{"participants: 1"}));
    const Calls left = callsStarting({"fit.userLeftById"});
    ASSERT_EQ(left.size(), 500u);
    // Entry i must name user 1000 + i, so the order of departure is checked along with the number.
    for (int i = 0; i < 500; ++i)
        EXPECT_EQ(left[size_t(i)], call("fit.userLeftById", 1000 + i));
}

// Each wait of 0.2 s lets the refresh run before the next departure. The counts step from 2 to 1,
// and each refresh names its own user, which shows that the first id was not kept for the second
// round.
TEST_F(NotificationHubTest, DeparturesFurtherApartThanTheWindowRefreshEach)
{
    seatParticipants({5, 6, 9});
    leave({5});
    fire(7, {"2", "1", "5:3"});
    runFor(0.2);
    leave({6});
    fire(7, {"2", "1", "6:3"});
    runFor(0.2);
    const Calls expected = {"side.updateParticipantTitle", "quick.updateUI", "participants: 2",
                            "fit.userLeftById(5)",         "side.updateParticipantTitle", "quick.updateUI",
                            "participants: 1",             "fit.userLeftById(6)"};
    EXPECT_EQ(refreshesOf(calls_), expected);
}

// Unlike departures, arrivals reach the floating toolbar as a single call with id 0, whoever
// joined. The participant lists still hear of 5, 6 and 7 one by one. User 9 and the three arrivals
// make the count 4.
TEST_F(NotificationHubTest, ArrivalsWithinTheWindowRefreshOnce)
{
    seatParticipants({9});
    conf().addUser(5);
    conf().addUser(6);
    fire(7, {"2", "2", "5:1,6:1"}, false);
    runFor(0.05);
    conf().addUser(7);
    fire(7, {"2", "1", "7:2"}, false);
    runFor(0.2);
    const Calls expected = {"side.updateParticipantTitle", "quick.updateUI", "participants: 4",
                            "fit.userJoinById(0)"};
    EXPECT_EQ(refreshesOf(calls_), expected);
    EXPECT_EQ(callsStarting({"plist.userJoinById", "remote.userJoinById"}),
              (Calls{"plist.userJoinById(5)", "remote.userJoinById(5)", "plist.userJoinById(6)", "remote.userJoinById(6)",
                     "plist.userJoinById(7)", "remote.userJoinById(7)"}));
}

// The event carries the id alone, so the spoken name has to come from the core's user record, and
// the user is added before the event is fired. With users 1, 2 and 5 present, this arrival is the
// third participant.
TEST_F(NotificationHubTest, AnArrivalIsAnnouncedByNameAndTheThirdParticipantRecalculatesPinning)
{
    conf().addUser(1, "Me");
    conf().addUser(2, "Bo");
    conf().addUser(5, "Ana");
    fire(7, {"2", "1", "5:1"});
    EXPECT_EQ(KLSpeecher::spokenStrings(), (std::vector<std::string>{"Ana has joined the meeting"}));
    EXPECT_EQ(callsStarting({"pin.", "record."}), (Calls{"pin.calcDoubleClickToSwitchStatus", "record.setRecordContent(0)"}));
}

// User 5 is never added, which matches the state the core is in when it reports a departure: the
// user is already off the list. User 1 alone remains, and so unpinning follows the recalculation.
TEST_F(NotificationHubTest, TheLastOtherParticipantLeavingUnpinsBothWindows)
{
    conf().addUser(1, "Me");
    fire(7, {"2", "1", "5:3"});
    EXPECT_EQ(callsStarting({"pin.", "record."}), (Calls{"pin.calcDoubleClickToSwitchStatus", "pin.unpinFoucsWnd",
                                                         "pin.unpinAuxWnd", "record.setRecordContent(0)"}));
}

TEST_F(NotificationHubTest, AViewOnlyAttendeeIgnoresArrivalsAndDepartures)
{
    seatParticipants({6, 9});
    // Made view-only after the seating, so the setup still runs as an ordinary participant and its
    // count is in place.
    core().setAnswer("IRnxConfMgrAPI", 0, 34, 1);
    leave({6});
    fire(7, {"2", "2", "5:1,6:3"});
    runFor(0.2);
    EXPECT_EQ(callsStarting({"plist.userJoin", "plist.userLeft", "remote.", "dialpad.", "quick.", "participants:",
                               "fit.user", "pin.", "record."}),
              Calls());
}

// The two updates come at 0 s and 0.3 s. At 0.7 s the log holds nothing but the reactions to each
// update; the refresh for the end of the batch arrives within the next 0.2 s.
TEST_F(NotificationHubTest, TheEndOfARosterBatchRefreshesEverythingOnceAndAUserUpdateOnlyThatUser)
{
    answers_.plistShowing = true;
    conf().addUser(1, "Me");
    setMyUserId(1);
    conf().addUser(9, "Ida");
    // The participants button counts each update's participants (with no
    // relayout); the end of the batch refreshes the host's buttons.
    watchStaleToolbar({KXConfToolbarView::kTagParticipants, KXConfToolbarView::kTagLeave}, true);
    fire(7, {"2", "1", "9:4"}, false);
    runFor(0.3);
    conf().addUser(10, "Jo");
    fire(7, {"2", "1", "9:4"}, false);
    runFor(0.4);
    // Called before the comparison so that a change to a watched view is in the log even when no
    // recorded call follows it.
    calls_.noteViews();
    Calls expected = {"ui.updateVideoWithId(9,10)", "plist.onPanelistUserUpdate(9)", "toolbar: Participants (2); stale; out of place",
                      "side.updateParticipantTitle", "ui.updateVideoWithId(9,10)", "plist.onPanelistUserUpdate(9)",
                      "toolbar: Participants (3); stale; out of place", "side.updateParticipantTitle"};
    EXPECT_EQ(calls_, expected);
    showStatusItems({KXConfButtonContainer::kCancelSpotlightTag, KXConfButtonContainer::kBroadcastBarTag,
                     KXConfButtonContainer::kCameraStandTag});
    conf().user(1)->set(37, 1);
    core().setAnswer("IRnxConfStatus", 0, 2, 1);
    core().setAnswer("IRnxConfStatus", 0, 30, 1);
    runFor(0.2);
    calls_.noteViews();
    // The log is not cleared between the two comparisons, so the new entries are appended to the
    // earlier list and the last check covers the whole sequence.
    expected.insert(expected.end(), {// The host's refresh: spotlight and practice bar (shown
                                     // stale) go.
                                     // and the list's lower-hands button, as host.
                                     "plist.updateLowAllHandButton",
                                     "toolbar: Manage Participants (3); End Meeting; spans the window",
                                     "buttons: camera stand", "plist.updateLowAllHandButton", "fit.becomeHost",
                                     // The status row's user update asks its camera stand.
                                     "buttons: none", "plist.updateAllUsersData(1)",
                                     "remotelist.updateUI", "ui.updateVideoList"});
    EXPECT_EQ(calls_, expected);
}

// --- Notifications handed to the managers ------------------------------------------------------------------

struct HubCase {
    const char* name;
    ns::Dict info;
    // Optional setup for the row; the loop skips it when it is empty.
    std::function<void()> given;
    // This is the complete log, in order, so an empty list means that the notification must cause
    // nothing at all.
    Calls calls;
};

TEST_F(NotificationHubTest, NotificationsReachTheirManagersInOrder)
{
    // Both steps are needed: the record marks user 1 as host, and setMyUserId makes user 1 me.
    auto host = [this] {
        conf().addUser(1, "Me").set(37, 1);
        setMyUserId(1);
    };
    // The hand button is a view-only attendee's, when the host allows it.
    auto attendeeMayRaiseHand = [this] {
        core().setAnswer("IRnxConfMgrAPI", 0, 34, 1);
        core().setAnswer("IRnxConfStatus", 0, 27, 1);
    };
    // The chat row posts 0x102, which is 258, and expects 2, so the upper part of the value is
    // dropped before the chat manager gets it. The user events that redraw a video tile pass 4 as
    // the second number.
    const HubCase cases[] = {
        {kNotiRaiseHand, param(5), {}, {"plist.userRaiseHandWithId(5)"}},
        {kNotiLowerHand, param(5), {}, {"plist.userLowerHandWithId(5)"}},
        {kNotiUserPictureDownloaded, param(5), {}, {"plist.onUserAvatarUpdate(5)", "ui.updateVideoWithId(5,4)"}},
        {kNotiUserAudioStatus, param(5), {}, {"ui.updateVideoWithId(5,4)"}},
        {kNotiAllowRaiseHandStatusChanged, {}, attendeeMayRaiseHand,
         {"plist.updateLowAllHandButton", "toolbar: stale; Raise Hand"}},
        {kNotiClosedCaptionChanged, param(5), [this] { setMyAudio(1, 0, true); },
         {"plist.updatePanelistItemUI(5)", "toolbar: Unmute; hidden", "cc.ccEditorDidChangedWithUserId(5)"}},
        {kNotiRecordError, param(3), {}, {"record.recordDidReceiveError(3)"}},
        {kNotiRecordPrivilegeChange, param(5), {}, {"record.recordPrivilegeChangedWithUserId(5)"}},
        {kNotiRecordPrivilegeChange, param(5), [this] { core().setAnswer("IRnxConfMgrAPI", 0, 34, 1); }, {}},
        {kNotiBOModeratroChanged, param(5), {}, {"bo.onBOModeratorChanged"}},
        {"Noti_PTBringConfWindowFront", {}, {}, {"share.resetFitLocationIfNeeded"}},
        {kNotiVerifyHostKeyStatus, param(2), {}, {"alert.hostKeyVerifiedWithResult(2)"}},
        {kNotiHostRequestTurnOnVideo, param(4), {}, {"alert.showRequestUnmuteVideoAlertWithHostId(4)"}},
        {kNotiViewOnlyTelephoneUserCountChanged, {}, {},
         {"plist.viewOnlyTelephoneUserCountChanged", "side.updateParticipantTitle"}},
        {kNotiAudioMuteAllChanged, param(1), host, {"plist.muteAllStatusChangedWithResult(1)"}},
        {kNotiAudioMuteAllChanged, param(1), {}, {}},
        {kNotiShowAudioDeviceCheckResult, {}, [this] { setMyAudio(1, 2, false); }, {"toolbar: Join Audio; hidden"}},
        {kNotiShowAudioDeviceCheckResult, {}, [this] { setMyAudio(1, 0, false); }, {"toolbar: Mute; hidden"}},
        {"Noti_KeloApplicationDidResignActive", {}, {}, {"attention.updateMyAttentionMode"}},
        {"kNoti_KeloApplicationDidBecomeActive", {}, {}, {"attention.updateMyAttentionMode"}},
        {kNotiMeetingLock, {}, [this] { core().setAnswer("IRnxConfStatus", 0, 15, 1); }, {"plist.meetingLocked"}},
        {kNotiMeetingLock, {}, {}, {"plist.meetingUnlocked"}},
        {kNotiMeetingLock, {}, [this] { hideSlot("IRnxConfMgrAPI", 76); }, {}},
        {kNotiSharedWindowLocked, {}, [this] { answers_.shareSettingType = 3; }, {"plist.shareLocked"}},
        {kNotiSharedWindowLocked, {}, {}, {"plist.shareUnlocked"}},
        {kNotiWaitingRoomDataReady, {}, [this] { answers_.silent = true; }, {"silent.updateSilentUI"}},
        {kNotiWaitingRoomDataReady, {}, {}, {}},
        {kNotiSilentModeChanged, {}, {}, {"ui.switchSilentModeUI"}},
        {kNotiSilentModeChanged, {}, [this] { core().setAnswer("IRnxConfContext", 0, 117, 1); },
         {"ui.switchSilentModeUI"}},
        {kNotiSilentModeChanged, {}, [this] { core().setAnswer("IRnxConfContext", 0, 160, 1); },
         {"share.shareDeeplinkFromWeb"}},
        {kNotiUserBWchanged, param(5), {}, {}},
        {"Noti_ShowWaiting", param(1), {}, {"info.showConnecting"}},
        {"Noti_HideNoVideoUser", {}, {}, {"ui.toggleNoVideoUsers"}},
        {"Noti_SpotlightSelf", {}, {}, {"ui.toggleSpotlightSelf"}},
        {"Noti_Share_Capture_Changed", {}, {}, {"share.shareCaptureChanged"}},
        {kNotiAnnotationWhiteboardWindowStateChanged, {}, {}, {"fit.annotationWhiteboardWindowStateChanged"}},
        {kNotiAnnotationWhiteboardAutoSave, {}, {}, {"fit.annotationWhiteboardAutoSave"}},
        {kNotiAllowAttendeeChatChanged, param(0x102), {}, {"chat.allowAttendeeChatWithStatus(2)"}},
        {kNotiCoHostChanged, param(5), {},
         {"plist.coHostChangedWithId(5)", "chat.coHostChangedWithId(5)", "ui.forceUpdateAllVideos(7)",
          "polls.onCoHostChanged(5)", "record.updateRecordUI"}},
        // Without me or the new host only the recording follows.
        {kNotiHostChanged, param(5), {}, {"record.updateRecordUI"}},
    };
    for (const HubCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from default answers, or a view-only or waiting-room answer from one row
        // would change what the next one logs.
        answers_ = Answers();
        core().clearAnswers();
        audio()->cleanUp();
        // Nothing in this loop removes users, so a user 1 marked as host can outlast its row. With
        // my id back at 0 that user no longer counts as me, and the second mute-all row can expect
        // nothing.
        setMyUserId(0);
        if (c.given)
            c.given();
        // The watch starts after the row's setup and the log is cleared last, so what follows
        // comes from the notification alone.
        watchStaleToolbar({KXConfToolbarView::kTagAudio, KXConfToolbarView::kTagHand});
        calls_.clear();
        post(c.name, c.info);
        calls_.noteViews();
        EXPECT_EQ(calls_, c.calls);
    }
}

struct TipCase {
    std::string name;
    std::function<void()> given;
    // No value means that no tip may be requested at all.
    std::optional<std::string> tip;
    // What the toolbar's Leave button says then.
    std::string leave = "Leave Meeting";
};

// The notification always names user 5. What varies is the tip, which is held back in the last
// three rows, while the managers must be told in the same order in every row.
TEST_F(NotificationHubTest, AHostChangeTellsEveryFeatureAndTipsWhoIsHost)
{
    NotificationLog tips({kNotiConfPoppingUpTipRequest});
    const TipCase cases[] = {
        {"another is host", {}, "Bo is the host now"},
        {"I am host",
         [this] {
             conf().addUser(1, "Me").set(37, 1);
             core().setAnswer("IRnxConfStatus", 0, 2, 1);
         },
         "You are the host now", "End Meeting"},
        {"a host without a name", [this] { conf().addUser(5).set(19, ""); }, "unkown user is the host now"},
        {"tip hidden by the meeting", [this] { core().setAnswer("IRnxConfStatus", 0, 42, 1); }, std::nullopt},
        {"view-only", [this] { core().setAnswer("IRnxConfMgrAPI", 0, 34, 1); }, std::nullopt},
        {"while I send a share", [this] { core().setAnswer("IRnxShareAPI", 0, 5, 2); }, std::nullopt},
    };
    for (const TipCase& c : cases) {
        SCOPED_TRACE(c.name);
        core().clearAnswers();
        // Both records are written again for each row, because earlier rows change my host mark
        // and the name of user 5.
        conf().addUser(1, "Me").set(37, 0);
        conf().addUser(5).set(19, "Bo");
        setMyUserId(1);
        if (c.given)
            c.given();
        tips.clear();
        watchStaleToolbar({KXConfToolbarView::kTagLeave});
        calls_.clear();
        post(kNotiHostChanged, param(5));
        if (c.tip) {
            ASSERT_EQ(tips.size(), 1u);
            // The whole dictionary is compared, so an extra key would fail as well as a wrong
            // message or type.
            EXPECT_EQ(ns::Value(tips.entries()[0].userInfo),
                      ns::Value(ns::Dict{{kParamConfPoppingUpTipMessage, *c.tip}, {kParamConfPoppingUpTipType, 0}}));
        } else {
            EXPECT_EQ(tips.size(), 0u);
        }
        // The toolbar's host refresh reaches the share toolbar last.
        const Calls expected = {"record.updateRecordUI",     "plist.hostChangedWithId(5)",  "toolbar: " + c.leave,
                                c.leave == "End Meeting" ? "fit.becomeHost" : "fit.loseHost",
                                "chat.hostChangedWithId(5)",
                                "alert.hostKeyVerifiedWithResult(0)", "ui.forceUpdateAllVideos(7)",
                                "polls.onHostChanged(5)",    "main.sendSharingLayoutModeToAttendee",
                                "interpretation.onHostChanged"};
        // The toolbar's host refresh leaves the hidden list's buttons (its
        // lower-hands button among them) for the list to redraw when it
        // shows: ParticipantPanelEventsTest opens it.
        EXPECT_EQ(calls_, expected);
    }
}

// The tip names the role and not the person: user 6 is called "Co" but is shown as "Co-Host". An
// id that is not in the meeting, 9, gets the co-host text too.
TEST_F(NotificationHubTest, VideoStoppedByTheHostOrACoHostIsTipped)
{
    NotificationLog tips({kNotiConfPoppingUpTipRequest});
    conf().addUser(5, "Host");
    conf().addUser(6, "Co").set(38, 1);
    for (const auto& [id, text] : std::vector<std::pair<int, std::string>>{
             {5, "Host has stopped your video"}, {6, "Co-Host has stopped your video"}, {9, "Co-Host has stopped your video"}}) {
        tips.clear();
        post(kNotiVideoMuteByHost, param(id));
        ASSERT_EQ(tips.size(), 1u);
        EXPECT_EQ(tips.entries()[0].userInfo.at(kParamConfPoppingUpTipMessage), ns::Value(text));
    }
}

TEST_F(NotificationHubTest, AHostHearsWhoWillStartVideoLater)
{
    NotificationLog tips({kNotiConfPoppingUpTipRequest});
    conf().addUser(5, "Ana");
    post(kNotiAttendeeTurnOnVideoLater, param(5));
    EXPECT_EQ(tips.size(), 0u);
    conf().addUser(1, "Me").set(38, 1);
    setMyUserId(1);
    post(kNotiAttendeeTurnOnVideoLater, param(9));
    post(kNotiAttendeeTurnOnVideoLater, param(5));
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips.entries()[0].userInfo.at(kParamConfPoppingUpTipMessage), ns::Value("Ana will start video later."));
}

TEST_F(NotificationHubTest, SystemEventsReachTheRegistryAndTheSharingToolbar)
{
    // Set by hand first, so that reading false after the wake event shows that the event cleared
    // it.
    registry_->setIsSystemSleep(true);
    ns::fireWorkspaceEvent(ns::NSWorkspaceDidWakeNotification);
    EXPECT_FALSE(registry_->isSystemSleep());
    ns::fireWorkspaceEvent(ns::NSWorkspaceActiveSpaceDidChangeNotification);
    EXPECT_EQ(calls_, (Calls{"fit.onActiveSpaceChanged"}));
}

TEST_F(NotificationHubTest, WebinarAlertsShowOnlyForTheirResults)
{
    // This answer supplies the 100 that has to appear in the panelist alert below.
    core().setAnswer("IRnxConfContext", 0, 5, 100);
    post(kNotiWebinarMaxPanelist, param(12));
    post(kNotiExpelWebinarAttendeeResult, param(0));
    post(kNotiExpelWebinarAttendeeResult);
    // None of the three posts so far may open an alert: a panelist result of 12, an expel result
    // of 0 and an expel result with no value.
    EXPECT_FALSE(registry_->alertManager()->normalAlert());
    post(kNotiWebinarMaxPanelist, param(3035));
    ASSERT_TRUE(registry_->alertManager()->normalAlert());
    EXPECT_NE(registry_->alertManager()->normalAlert()->alertContent().find("capacity of 100 panelists"),
              std::string::npos);
    // An alert is already up at this point, and its content has to change to the new error code.
    post(kNotiExpelWebinarAttendeeResult, param(7));
    EXPECT_NE(registry_->alertManager()->normalAlert()->alertContent().find("Error code:7"), std::string::npos);
}

// Two codes are posted and exactly one leave must follow, logged as the call that asks for no
// confirmation.
TEST_F(NotificationHubTest, ALeaveRequestWithItsCodeLeavesWithoutAsking)
{
    post(kNotiConfLeave, param(8));
    post(kNotiConfLeave, param(9));
    EXPECT_EQ(calls_, (Calls{"loader.leaveConfWithoutConfirm"}));
}

TEST_F(NotificationHubTest, TheSecondMonitorIsBuiltOnlyBeforeTheMeetingIsReady)
{
    // Without this check, a manager left from the setup would let the test pass although the
    // notification did nothing.
    ASSERT_FALSE(registry_->auxUIMgr());
    post("Noti_DualMonitor");
    EXPECT_TRUE(registry_->auxUIMgr());
}

// --- The sharing helper's distributed notice ---------------------------------------------------------------

TEST_F(NotificationHubTest, TheHelperInstalledNoticeActsOnlyForTheHelperWhileOurInstallationIsPending)
{
    auto& distributed = ns::DistributedNotificationCenter::defaultCenter();
    // Describes a sender that runs as the current user from the downloaded plug-ins folder. The
    // rejected sender below has the same process id and user but another path, so the path is what
    // tells them apart.
    const ns::PeerCredentials helper{4242, ::getuid(),
                                     ns::PlugInLibrary::downloadedPlugInsFolder() + "/glider.app/Contents/MacOS/glider"};
    // The sender is the right one here, but no installation is pending yet, so the notice must be
    // logged and dropped.
    distributed.postFromOtherProcess(KLNotificationCenter::kGliderInstallationFinished, std::nullopt, {}, helper);
    // The notice is delivered by the run loop and not inside the post, so without this step the
    // check for an empty log would pass before anything had arrived.
    runUntilIdle();
    EXPECT_TRUE(calls_.empty());
    EXPECT_TRUE(log().contains("installation-finished notice with no installation pending"));

    // From here on an installation is pending, which leaves the sender as the only reason to turn
    // a notice away.
    answers_.gliderDownloading = true;
    // Another program of this user, or no sender at all, is not the helper.
    distributed.postFromOtherProcess(KLNotificationCenter::kGliderInstallationFinished, std::nullopt, {},
                                     ns::PeerCredentials{4242, ::getuid(), "/usr/bin/python3"});
    distributed.postFromOtherProcess(KLNotificationCenter::kGliderInstallationFinished);
    runUntilIdle();
    EXPECT_TRUE(calls_.empty());
    EXPECT_TRUE(log().contains("notice from a process that is not the helper"));

    // This is the same notice as the first one; it acts now because both conditions hold, the
    // pending installation and the right sender.
    distributed.postFromOtherProcess(KLNotificationCenter::kGliderInstallationFinished, std::nullopt, {}, helper);
    runUntilIdle();
    EXPECT_EQ(calls_, (Calls{"glider.gliderDidInstalled"}));
}

// --- Lifecycle ------------------------------------------------------------------------------------------

TEST_F(NotificationHubTest, AfterCleanUpNothingReachesTheHubAndTheBridgeSlotIsEmpty)
{
    // Checked up front, because an empty slot after the cleanup means something only if the hub
    // was in it before.
    ASSERT_EQ(meetingSide().get(), static_cast<KLUIInterfaceBridgeDataProtocol*>(hub_.get()));
    // Leaves a delayed refresh waiting, so that cleanUp() has something to cancel.
    fire(7, {"2", "1", "5:3"}, false);
    // The support centre's picker refreshes by itself; its owner stops it.
    remoteControlList()->cleanUp();
    hub_->cleanUp();
    EXPECT_EQ(meetingSide(), nullptr);
    // A delayed call left behind here would run later on a hub that has already been cleaned up.
    EXPECT_EQ(ns::pendingPerformCount(hub_.get()), 0u);
    answers_.gliderDownloading = true;
    calls_.clear();
    post(kNotiRaiseHand, param(5));
    ns::fireWorkspaceEvent(ns::NSWorkspaceActiveSpaceDidChangeNotification);
    ns::DistributedNotificationCenter::defaultCenter().postFromOtherProcess(
        KLNotificationCenter::kGliderInstallationFinished);
    // Longer than the departure window, so the refresh queued before the cleanup would have shown
    // up by now.
    runFor(0.5);
    EXPECT_TRUE(calls_.empty());
}

// --- The bridge: events and questions from the main-window module ----------------------------------------------

struct BridgeCase {
    int type;
    int subType;
    ns::Value param;
    std::function<void()> given;
    // What must be logged by the time the bridge call returns.
    Calls calls;
    // What follows in the next 0.6 s.
    Calls later = {};
};

// The pair of type and subtype selects the reaction, and a pair that is not handled must log
// nothing. Each row is checked twice, at once and after 0.6 s, so a reaction that comes late
// without being listed fails too.
TEST_F(NotificationHubTest, BridgeEventsFromTheMainWindowModuleReachTheirManagers)
{
    auto sending = [this] { core().setAnswer("IRnxShareAPI", 0, 5, 2); };
    auto withGallery = [this] { showGallery({5}); };
    // Event 3,12 takes its user id as a number: 6 is passed on, while the text "6" is ignored.
    // Event 3,22 logs nothing at once, and its gallery layout falls within the later wait.
    const BridgeCase cases[] = {
        {1, 1, {}, {}, {"cc.updateUIWithFontSize(0)"}},
        {1, 2, {}, {}, {}},
        {3, 4, {}, sending, {"sending.resetShareKeloWindowStatus"}},
        {3, 4, {}, {}, {}},
        {3, 5, {}, {}, {}},
        {3, 10, {}, {}, {"loader.leaveConfByHardware"}},
        {3, 11, {}, {}, {"loader.leaveConfWithoutConfirm"}},
        {3, 12, ns::Value(6), {}, {"plist.userFeedbackChangedById(6)"}},
        {3, 12, ns::Value("6"), {}, {}},
        // The clock shown stale goes: the setting is off.
        {3, 18, {}, {}, {"buttons: none", "fit.updateTimeClockStatus"}},
        {3, 20, {}, {}, {"main.switchSplitViewFromMenu"}},
        // The 49-video setting changed: 0.5 s later the gallery is laid out again.
        {3, 22, {}, withGallery, {}, {"gallery: 2 cells: 5; in place"}},
        {4, 13, {}, {}, {}},
        {5, 7, {}, {}, {"shortcuts.resetShortcutRegistration"}},
        // The registry's relayout reaches the recording's content and the
        // floating share controls too.
        {5, 8, {}, {}, {"main.relayoutUIForAlwaysShowToolBar", "toolbar: spans the window", "record.setRecordContent(0)", "fit.updateUI", "ui.toggleMeetingControls"}},
        {6, 24, {}, {}, {}},
        {7, 1, {}, {}, {}},
        {0, 1, {}, {}, {}},
    };
    for (const BridgeCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "," + std::to_string(c.subType));
        answers_ = Answers();
        core().clearAnswers();
        // A gallery shown for an earlier row is put away, so only a row that asks for one can log
        // its layout.
        hideGallery();
        if (c.given)
            c.given();
        watchGallery({5}, true);
        watchStaleToolbar({}, true);
        showStatusItems({KXConfButtonContainer::kClockTag});
        calls_.clear();
        auto meeting = meetingSide();
        ASSERT_TRUE(meeting);
        meeting->eventChangedWithType(c.type, c.subType, c.param);
        calls_.noteViews();
        EXPECT_EQ(calls_, c.calls);
        // Long enough to cover the 0.5 s delay of the gallery layout.
        runFor(0.6);
        calls_.noteViews();
        // The log still holds the immediate calls, so the expected list is those followed by the
        // delayed ones.
        Calls all = c.calls;
        all.insert(all.end(), c.later.begin(), c.later.end());
        EXPECT_EQ(calls_, all);
    }
}

// Events 3,16 and 3,17 each write a line to the core's monitor log, but only the first changes the
// sleep flag. The flag stays set after 3,17 until the workspace's own wake notification arrives.
TEST_F(NotificationHubTest, SleepIsWrittenToTheMonitorLogAndOnlyTheWorkspaceWakeClearsIt)
{
    clearCalls();
    meetingSide()->eventChangedWithType(3, 16, {});
    EXPECT_TRUE(registry_->isSystemSleep());
    meetingSide()->eventChangedWithType(3, 17, {});
    EXPECT_TRUE(registry_->isSystemSleep());
    std::vector<std::string> lines;
    for (const auto& c : calls()) {
        // Other core calls may be recorded as well, so only the monitor log's are kept, with their
        // arguments turned into text for the search below.
        if (c.name == "WriteMonitorLog")
            lines.push_back(ns::Value(c.arguments).description());
    }
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("system will sleep"), std::string::npos);
    EXPECT_NE(lines[1].find("system did wake"), std::string::npos);
    ns::fireWorkspaceEvent(ns::NSWorkspaceDidWakeNotification);
    EXPECT_FALSE(registry_->isSystemSleep());
}

// An id of 0 means that no assertion is held. Event 4,14 must produce another value and 4,15 must
// bring it back to 0.
TEST_F(NotificationHubTest, ScreenSaverRequestsTakeAndReleaseTheDisplayAssertion)
{
    meetingSide()->eventChangedWithType(4, 14, {});
    EXPECT_NE(registry_->screenSaverAssertionID(), 0u);
    meetingSide()->eventChangedWithType(4, 15, {});
    EXPECT_EQ(registry_->screenSaverAssertionID(), 0u);
}

TEST_F(NotificationHubTest, AQuestionPassedAsAnEventGetsItsAnswerWritten)
{
    // The event call hands back no result, so the caller passes a mutable string and the hub
    // overwrites it. The placeholder "?" shows that "NO" was really written.
    auto answer = ns::make<ns::MutableString>("?");
    meetingSide()->eventChangedWithType(5, 9, ns::Value(answer));
    EXPECT_EQ(answer->string(), "NO");
    core().setAnswer("IRnxConfContext", 0, 167, 1);
    meetingSide()->eventChangedWithType(5, 9, ns::Value(answer));
    EXPECT_EQ(answer->string(), "YES");
    // A plain string cannot carry the answer back; the call has to return without trying to write
    // to it.
    meetingSide()->eventChangedWithType(5, 9, ns::Value("not mutable"));
}

TEST_F(NotificationHubTest, QuestionsFromTheMainWindowModuleAreAnswered)
{
    auto meeting = meetingSide();
    ASSERT_TRUE(meeting);
    // An audio manager without its device installer counts the audio
    // service as just restarted; with it, only after a restart.
    EXPECT_EQ(meeting->getEventValueForType(2, 33), ns::Value(true));
    // With init() the answer turns to false; the cleanUp() below takes the audio manager down
    // again before the other questions are asked.
    registry_->audioMgr()->init();
    EXPECT_EQ(meeting->getEventValueForType(2, 33), ns::Value(false));
    registry_->audioMgr()->cleanUp();

    // Without a second-window manager the full-screen question answers false and not nil, so the
    // asker always gets a boolean here.
    EXPECT_EQ(meeting->getEventValueForType(3, 21), ns::Value(false));
    auto aux = ns::make<KLAuxUIMgr>();
    aux->setIsFullScreen(true);
    registry_->setAuxUIMgr(aux);
    EXPECT_EQ(meeting->getEventValueForType(3, 21), ns::Value(true));

    EXPECT_TRUE(meeting->getEventValueForType(3, 38).isNil());
    registry_->setBandWidthLimitMgr(ns::make<KLBandWidthLimitMgr>());
    // objectAs gives null for an object of another class, so this checks the type of the answer
    // and not just its presence.
    EXPECT_TRUE(meeting->getEventValueForType(3, 38).objectAs<KLBandWidthInfo>());

    // A pair that is no known question answers nil, which the asker can tell apart from false.
    EXPECT_TRUE(meeting->getEventValueForType(7, 13).isNil());
    EXPECT_TRUE(meeting->getEventValueForType(3, 3).isNil());
}

TEST_F(NotificationHubTest, TheHeadsetsMicrophoneButtonMutesAndUnmutesMeThroughTheCore)
{
    struct Case {
        const char* name;
        const char* device;
        int mute;
        // The mute values expected at the core, in order; an empty list means that nothing may be
        // sent.
        std::vector<int64_t> sent;
    };
    const Case cases[] = {
        {"microphone muted", "Microphone", 1, {1}},
        {"microphone unmuted", "Microphone", 0, {0}},
        {"the speaker is not mine to mute", "Speaker", 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // My audio starts in the opposite state, unmuted before a mute and muted before an unmute,
        // so each request is a real change and cannot be passed over as already done.
        setMyAudio(1, 0, c.mute == 0);
        // Cleared after the audio setup, so that only mutes caused by the headset are read back.
        core().recorder().clear();
        post("Noti_Logitech_Mic_Status_Changed", {{"param", c.device}, {"param2", c.mute}});
        EXPECT_EQ(myMutesSent(), c.sent);
    }
}

// The same notification is posted twice. While the core does not report the waiting room it must
// leave push-to-talk running and send nothing; once it does, push-to-talk ends and one mute with
// the value 1 goes out.
TEST_F(NotificationHubTest, TheWaitingRoomEndsMyPushToTalk)
{
    holdPushToTalk(1);
    post(kNotiSilentModeChanged);
    EXPECT_TRUE(audio()->isUsingPushToTalk()) << "not in the waiting room";
    EXPECT_TRUE(myMutesSent().empty());
    core().setAnswer("IRnxConfContext", 0, 117, 1);
    post(kNotiSilentModeChanged);
    EXPECT_FALSE(audio()->isUsingPushToTalk());
    EXPECT_EQ(myMutesSent(), std::vector<int64_t>{1});
}

TEST_F(NotificationHubTest, UserEventReactionsTravelThroughTheBridge)
{
    // User 6's event has to end in the same manager call as bridge event 3,12 with the value 6 in
    // the table above.
    fire(6, {"40", "6"});
    EXPECT_EQ(calls_, (Calls{"plist.userFeedbackChangedById(6)"}));
}

// --- The bridge: what this module tells the main-window module -------------------------------------------------

struct RecordingHeadset : ns::Object, KLExternalDeviceHelperProtocol {
    // Keeps every state in order, so a repeated or additional call would make the comparison fail.
    void setDeviceCallState(uint8_t state) override { states.push_back(state); }
    std::vector<int> states;
};

TEST_F(NotificationHubTest, LeavingStartedClosesTheVideoSettingsAndEndsTheHeadsetCall)
{
    auto headset = ns::make<RecordingHeadset>();
    // The headset is reached through its own slot on the bridge, apart from the recorder that
    // receives the events.
    KLUIInterfaceBridge::sharedBridge()->setKlPExternalDeviceHelper(headset);
    auto* loader = KXConfUILoader::sharedInstance();
    ASSERT_TRUE(loader);
    // The qualified name switches off virtual dispatch, so the loader's own implementation runs
    // even if the shared instance is of a class that overrides this method.
    loader->KXConfUILoader::onConfLeaveStarted();
    // Exactly one event may reach the main-window side. The ASSERT also guards the two reads of
    // its first entry below.
    ASSERT_EQ(bridgeData_->events.size(), 1u);
    EXPECT_EQ(bridgeData_->events[0].type, 2);
    EXPECT_EQ(bridgeData_->events[0].subType, 2);
    EXPECT_EQ(headset->states, (std::vector<int>{2}));
}

} // namespace eventhub
} // namespace confuitest
