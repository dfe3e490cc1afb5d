// The meeting's notification hub and the meeting window's views: the rows
// that reach the toolbar's parts, the tips, the second window, the strip,
// the support centre's picker and the screens' parameters.
#include "conf_ui_module/frame/EventHubFixture.h"
#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "frame/entry/ConfUICallbackNames.h"
#include "frame/entry/ConfUIEventNames.h"
#include "frame/entry/CCVConfUI.h"
#include "frame/entry/KXConfEventHandler.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KLMeetingDisplayStyleHelper.h"
#include "share/KXConfSharingMainViewController.h"
#include "toolbar/KXConfButtonContainer.h"
#include "toolbar/KXConfToolbarTipsMgr.h"
#include "toolbar/KXConfToolbarView.h"

#include "KCommonUI/KLTipWindow.h"

#include "KCommonUI/KLNotices.h"
#include "KCommonUI/KLSpeecher.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/Screen.h"
#include "ns/Window.h"

#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace confuitest {
namespace eventhub {

namespace hubviewtests {

// Most tests here compare calls_ with a full expected sequence, so an extra call, a missing one or
// a changed order fails. Setup that makes calls of its own has to be followed by calls_.clear()
// before the notice is posted.
class NotificationHubViewTest : public EventHubTest {
protected:
    void SetUp() override
    {
        // The speecher's strings are static state, outliving a fixture. They are reset at both
        // ends so that a sentence spoken in one test cannot satisfy or break another.
        EventHubTest::SetUp();
        KLSpeecher::resetForTesting();
    }
    void TearDown() override
    {
        KLSpeecher::resetForTesting();
        EventHubTest::TearDown();
    }
    // Tests read calls_ straight after this returns, so they rely on observers running within the
    // call. Work that a receiver puts off needs runFor() before it can be seen.
    static void post(const std::string& name, ns::Dict info = {}, ns::Object* object = nullptr)
    {
        ns::NotificationCenter::defaultCenter().postNotification(ns::Notification(name, object, std::move(info)));
    }
    // Wraps one value under the key that the hub's notices carry their argument in. Rows that pass
    // an empty dictionary instead test a notice without its argument.
    static ns::Dict param(ns::Value value) { return {{kKXConfNotifyParamKey, std::move(value)}}; }
    // Puts the core in the state these tests use for me sending a share. The answer stays until
    // core().clearAnswers(), so later notices in the same test are handled as sharing too.
    void sendShare() { core().setAnswer("IRnxShareAPI", 0, 5, 2); }
    // Installs a second window whose manager and two controllers record into calls_. It is built
    // over answers_ as well, so a test can change an answer such as auxShowingActiveVideo after
    // this call and the next notice sees it.
    ns::Ref<RecordingAux> addAux()
    {
        auto aux = ns::make<RecordingAux>(calls_, answers_);
        aux->setActiveVideoController(ns::make<RecordingActiveVideo>(calls_));
        aux->setMainViewController(ns::make<RecordingMainView>(calls_));
        registry_->setAuxUIMgr(aux);
        return aux;
    }
};

// One notice and the whole sequence it must cause. An empty given means no extra setup, and empty
// calls mean that the notice must leave both the recorders and the watched views untouched.
struct RowCase {
    const char* what;
    const char* name;
    ns::Dict info;
    std::function<void()> given;
    Calls calls;
};

} // namespace hubviewtests

using namespace hubviewtests;

TEST_F(NotificationHubViewTest, RowsReachTheToolbarsPartsAndTheirFeaturesInOrder)
{
    // User 5 is both in the meeting and one of mine. The rows after the first each take away one
    // condition, such as the ownership, the user's entry or the notice's argument, and expect
    // nothing to happen.
    auto ownUser5 = [this] {
        conf().addUser(5, "Me");
        setOwnUsers({5});
    };
    // The status items shown stale before the notice, after what else is given.
    auto also = [this](std::function<void()> given, std::vector<int> tags) {
        // The returned function is kept in the table and runs long after also() has returned, so
        // given and tags are captured by value. Capturing them by reference would leave them
        // dangling.
        return [this, given, tags] {
            given();
            showStatusItems(tags);
        };
    };
    // The spotlight item refreshes only for a known me.
    auto me = [this] {
        conf().addUser(1, "Me");
        setMyUserId(1);
    };
    // The second user is what brings the strip in: lead mode with me alone expects just "buttons:
    // none", while with two users the strip's float video and its users are updated as well.
    auto twoUsersWithMe = [this] {
        conf().addUser(1, "Me");
        conf().addUser(2, "Bo");
        setMyUserId(1);
    };
    // The setups are stored as functions because the loop wipes users and answers before each row.
    // State set while the table is being built would be gone by the time its row runs.
    const RowCase cases[] = {
        // My video refreshes the video button (not laid out) before the share
        // toolbar's video.
        {"my video", kNotiMyVideoStatus, param(5), ownUser5,
         {"toolbar: Start Video; stale; out of place", "fit.updateVideo"}},
        {"another's video", kNotiMyVideoStatus, param(5), [this] { conf().addUser(5, "Bo"); }, {}},
        {"no such user", kNotiMyVideoStatus, param(9), [this] { setOwnUsers({9}); }, {}},
        {"no user information", kNotiMyVideoStatus, {}, ownUser5, {}},
        {"no status object", kNotiMyVideoStatus, param(5),
         [&] {
             // Same setup as the first row with one slot hidden, so the missing status object
             // alone accounts for the silence.
             ownUser5();
             hideSlot("IRnxConfMgrAPI", 76);
         },
         {}},
        // The webinar is broadcast: its bar stays, without its button.
        {"broadcast", kNotiPracticeStatusChanged, {}, {}, {"buttons: practice bar", "fit.webinarBroadcasted"}},
        {"still practising", kNotiPracticeStatusChanged, {}, [this] { core().setAnswer("IRnxConfStatus", 0, 16, 1); }, {}},
        {"broadcast without status", kNotiPracticeStatusChanged, {}, [this] { hideSlot("IRnxConfMgrAPI", 76); },
         {"buttons: practice bar", "fit.webinarBroadcasted"}},
        {"view-only count", kNotiViewOnlyUserCountChanged, {}, {},
         {"plist.viewOnlyUserCountChanged", "side.updateParticipantTitle",
          "toolbar: stale; Participants; spans the window",
          "polls.voteUserCountChanged"}},
        // The status items refresh: a stand shown stale goes when none is connected.
        {"camera control", kNotiFECCUpdate, param(5), also([] {}, {KXConfButtonContainer::kCameraStandTag}),
         {"buttons: none"}},
        {"annotation not supported", kNotiNotSupportAnnotationUserJoined, {}, {},
         {"alert.showNotSupportAnnotationUserJoinAlert"}},
        // The toolbar hears the same notice after the hub and refreshes the
        // spotlight mark again with its tip.
        {"lead mode", kNotiLeadModeButtonStatusChange, {}, also(me, {KXConfButtonContainer::kCancelSpotlightTag}),
         {"buttons: none"}},
        {"lead mode of two", kNotiLeadModeButtonStatusChange, {},
         also(twoUsersWithMe, {KXConfButtonContainer::kCancelSpotlightTag}),
         {"buttons: none", "strip.updateFloatVideoUser", "strip.updateVideoUsers"}},
        // The meeting's speaker view follows first and tells the strip.
        {"speaker", kNotiUserActiveVideo, param(5), also(me, {KXConfButtonContainer::kCancelSpotlightTag}),
         {"strip.updateFloatVideoUser", "buttons: none"}},
        // The keypad follows the speaker too, unless I am out of silent mode.
        {"speaker seen by me", kNotiUserActiveVideo, param(5),
         also([this] {
             conf().addUser(1, "Me");
             setMyUserId(1);
         }, {KXConfButtonContainer::kKeypadTag}),
         {"strip.updateFloatVideoUser", "buttons: none"}},
        {"speaker seen by me out of silent mode", kNotiUserActiveVideo, param(5),
         also([this] {
             // With field 31 set the stale keypad item stays as it was, so no "buttons" entry is
             // recorded. The row before has the same notice without the field and loses the item.
             conf().addUser(1, "Me").set(31, 1);
             setMyUserId(1);
         }, {KXConfButtonContainer::kKeypadTag}),
         {"strip.updateFloatVideoUser"}},
        {"speaker of two", kNotiUserActiveVideo, param(2), also(twoUsersWithMe, {KXConfButtonContainer::kCancelSpotlightTag}),
         {"strip.updateFloatVideoUser", "buttons: none", "strip.updateFloatVideoUser", "strip.updateVideoUsers"}},
        {"personal link", kNotiConfConfirmVanityURLSelect, {}, {}, {"loader.showVanityURLSelectWindow"}},
        // The meeting's video lays the video button out again first.
        {"camera device", "Noti_Device_cam", {{"Param_Device_Info_Ret", 2}}, {},
         {"toolbar: Start Video; stale; spans the window", "camera.cameraChangedWithResult(2)"}},
        // The meeting's own full screen is not used here, so a browser
        // leaves the windows as they are.
        {"browser", "Noti_Open_Browser", {}, [this] { registry_->mainUIMgr()->setIsFullScreen(true); }, {}},
        {"annotation tool without its view", kNotiAnnotationToolChanged, {{"param", 3}, {"param2", uint64_t(12345)}}, {},
         {}},
        {"annotation undo without a view", kNotiAnnotationUndoRedoChanged, param(4), {}, {}},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one fixture, so what an earlier row answered has to be dropped first, or
        // it would decide the outcome of this one.
        answers_ = Answers();
        core().clearAnswers();
        // These are the ids the rows add or name. A new row that uses another id must add it here,
        // or its user stays for the rows that follow.
        for (const auto& user : std::vector<uint32_t>{1, 2, 5, 9})
            conf().removeUser(user);
        setMyUserId(0);
        showStatusItems({});
        if (c.given)
            c.given();
        // Marked stale after the row's setup, so that a refresh caused by the setup cannot use up
        // the mark. With true the entries also tell the layout, as in "out of place" or "spans the
        // window"; tests that omit it expect bare titles.
        watchStaleToolbar({KXConfToolbarView::kTagVideo, KXConfToolbarView::kTagParticipants}, true);
        calls_.clear();
        post(c.name, c.info);
        // Records view changes that no recorded call reported. The "camera control" row depends on
        // it, since a changed set of status items is all it expects.
        calls_.noteViews();
        EXPECT_EQ(calls_, c.calls);
    }
}

TEST_F(NotificationHubViewTest, AWebinarLeavingPracticeTellsThePresenter)
{
    NotificationLog tips({kNotiConfPoppingUpTipRequest});
    post(kNotiPracticeStatusChanged);
    EXPECT_EQ(tips.size(), 0u);
    sendShare();
    post(kNotiPracticeStatusChanged);
    // Fatal, because the next check indexes the first entry.
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips.entries()[0].userInfo.at(kParamConfPoppingUpTipMessage),
              ns::Value("The webinar is now broadcasting to all attendees"));
}

TEST_F(NotificationHubViewTest, AClickedTipWindowClosesOnTheSharingToolbarAndTheToolbar)
{
    ns::Window* parent = registry_->mainUIMgr()->confWindow();
    tips_->showCopyInvitationURLTip(ns::Rect(100, 100, 60, 50), parent, true);
    // Holds a reference of its own: closing makes the tips manager give up its window, and the
    // visibility of that same window is still read at the end.
    ns::Ref<ns::Window> tip = ns::protect(tips_->copyInvitationURLTipWindow());
    ASSERT_TRUE(tip);
    calls_.clear();
    // The window to close travels as the notice's object, not in its dictionary.
    post(kKeloShouldCloseTipWindowNotification, {}, tip.get());
    EXPECT_EQ(calls_, (Calls{"fit.tipWindowShouldCloseWithWindow(window)"}));
    EXPECT_EQ(tips_->copyInvitationURLTipWindow(), nullptr) << "the toolbar's tip closed";
    EXPECT_FALSE(tip->isVisible());
}

TEST_F(NotificationHubViewTest, ACameraDeviceChangeReachesTheMeetingsVideoFirst)
{
    watchStaleToolbar({KXConfToolbarView::kTagVideo}, true);
    post("Noti_Device_cam", {{"Param_Device_Info_Ret", 1}});
    EXPECT_EQ(calls_, (Calls{"toolbar: Start Video; spans the window", "camera.cameraChangedWithResult(1)"}));
    bool reselected = false;
    // The core's calls are kept apart from calls_, so this shows that the camera was selected
    // again but not where that falls among the calls compared above.
    for (const auto& c : calls())
        reselected = reselected || c.name == "ReselectCamera";
    EXPECT_TRUE(reselected);
}

// --- Merged refreshes -----------------------------------------------------------------------------------

TEST_F(NotificationHubViewTest, VideoStatusBurstsRefreshOnceHalfASecondAfterTheLast)
{
    answers_.plistShowing = true;
    // The gallery shows me and 5; 6 joined the core's list since.
    showGallery({5});
    conf().addUser(6, "Joined");
    // Confirms the starting point: the gallery still has two cells and does not know 6. The "3
    // cells: 5, 6" expected later can then come from nothing but the merged refresh.
    ASSERT_EQ(galleryShows({5, 6}, false), "2 cells: 5");
    // The toolbar's user refresh shows in its host buttons and reaches the
    // share toolbar; the gallery's rebuild shows 6 on a grid of more cells,
    // which the recording follows.
    watchGallery({5, 6});
    watchStaleToolbar({KXConfToolbarView::kTagLeave});
    showStatusItems({KXConfButtonContainer::kCameraStandTag});
    calls_.clear();
    // The notices go out at 0, 0.2 and 0.4 seconds and the loop ends at 0.6. Each one restarts the
    // half second, so the refresh is due at 0.9; counted from the first notice it would have come
    // at 0.5 and failed the check below.
    for (int i = 0; i < 3; ++i) {
        post(kNotiUserVideoStatus, param(5));
        runFor(0.2);
    }
    calls_.noteViews();
    EXPECT_TRUE(calls_.empty());
    // Now at 0.85 seconds, just short of the refresh at 0.9.
    runFor(0.25);
    calls_.noteViews();
    EXPECT_TRUE(calls_.empty());
    // Now at 0.95 seconds. Three notices must have produced a single set of refreshes, in this
    // order.
    runFor(0.1);
    calls_.noteViews();
    EXPECT_EQ(calls_, (Calls{"info.userVideoStatusChanged", "toolbar: Leave Meeting", "plist.updateLowAllHandButton",
                             "fit.loseHost",
                             "buttons: none", "plist.updateAllUsersData(1)", "gallery: 3 cells: 5, 6",
                             "record.setRecordContent(0)"}));
}

TEST_F(NotificationHubViewTest, ActiveAudioReachesTheSpeakerMarksAtOnceAndTheToolbarOnceAfterABurst)
{
    // What every active-audio notice causes at once, without waiting for the merged refresh. It is
    // expected twice below, once for each talker.
    const Calls marks = {"quick.activeSpeakerChanged", "strip.activeSpeakerChanged",
                         "alert.updateBindAudioBeforRaiseHandAlert"};
    // I talk on computer audio: the audio button shows it and its level.
    setMyAudio(1, 0, false);
    // The gallery's first page is full; 5 and 6 joined last, on its second
    // page, and talk: each takes a silent one's place on the first page.
    std::vector<uint32_t> users;
    // Ids 100 to 124 are 25 users, as many as a page has cells. With 5 and 6 added after them,
    // neither is on the first page at the start.
    for (uint32_t id = 100; id < 125; ++id)
        users.push_back(id);
    users.insert(users.end(), {5, 6});
    showGallery(users);
    for (uint32_t talker : {5u, 6u})
        conf().user(talker)->set(15, ns::Array{0, 0, 0, 1, 10});
    // Marking the two as talking has moved nobody yet; it takes the notice to bring them to the
    // first page.
    ASSERT_EQ(galleryShows({5, 6}, false), "25 cells");
    watchGallery({5, 6});
    watchStaleToolbar({KXConfToolbarView::kTagAudio});
    calls_.clear();
    post(kNotiUserActiveAudio, param(5));
    runFor(0.05);
    post(kNotiUserActiveAudio, param(6));
    calls_.noteViews();
    Calls expected = marks;
    expected.push_back("gallery: 25 cells: 5");
    expected.insert(expected.end(), marks.begin(), marks.end());
    expected.push_back("gallery: 25 cells: 5, 6");
    EXPECT_EQ(calls_, expected);
    // The notices came at 0 and 0.05 seconds, so the toolbar's refresh is due at 0.15, a tenth
    // after the last. This stops at 0.14, where nothing may have been added; the next step reaches
    // 0.16.
    runFor(0.09);
    calls_.noteViews();
    EXPECT_EQ(calls_.size(), expected.size());
    EXPECT_FALSE(toolbarView()->isAudioTimerRunning());
    runFor(0.02);
    expected.insert(expected.end(), {"toolbar: Mute", "plist.activeSpeakerChanged"});
    EXPECT_EQ(calls_, expected);
    EXPECT_TRUE(toolbarView()->isAudioTimerRunning()) << "the microphone level follows my voice";

    calls_.clear();
    sendShare();
    post(kNotiUserActiveAudio, param(5));
    // front() on an empty list is undefined, so an empty one has to end the test here.
    ASSERT_FALSE(calls_.empty());
    EXPECT_EQ(calls_.front(), "fit.updateAudio");
}

TEST_F(NotificationHubViewTest, AnAudioTypeChangeAlsoUpdatesTheAudioButtonAndInterpretation)
{
    setMyAudio(1, 1, true);
    // Two notices in a row, yet each entry expected below appears once for both.
    post(kNotiUserAudioTypeChanged, param(5));
    post(kNotiUserAudioTypeChanged, param(6));
    // The speaker refresh shows my audio at once; the audio refresh lays
    // the toolbar out again and then says it to assistive technology.
    watchStaleToolbar({KXConfToolbarView::kTagAudio}, true);
    // Drops what the notices caused at once. The delayed refreshes are still pending, and the
    // toolbar was marked stale after the posts, so what follows is their work alone.
    calls_.clear();
    runFor(0.11);
    EXPECT_EQ(calls_, (Calls{"toolbar: Unmute; out of place", "plist.activeSpeakerChanged",
                             "toolbar: Unmute; spans the window", "interpretation.onAudioTypeChanged"}));
    // The spoken label is brought up to date later than the visible title, which is why more time
    // has to pass before it is read.
    runFor(1.0);
    EXPECT_EQ(toolbarButton(KXConfToolbarView::kTagAudio)->accessibilityLabel(), "Unmute My Audio");
}

// --- The meeting becomes ready ------------------------------------------------------------------------------

struct ReadyCase {
    const char* what;
    std::function<void()> given;
    // Holds just the entries starting with "info.", "buttons" or "cc."; a meeting becoming ready
    // also reaches other parts, which this test leaves aside.
    Calls calls;
};

TEST_F(NotificationHubViewTest, TheReadyMeetingTellsTheInfoLineTheBroadcastButtonAndACaptionTypist)
{
    // The practice bar shown stale goes: the meeting is not in practice.
    const Calls always = {"info.onConfReady", "buttons: none"};
    // A typist is me with field 42 set. It changes a user that must already exist, which is why
    // the loop adds user 1 before running a row's setup.
    auto typist = [this] {
        setMyUserId(1);
        conf().user(1)->set(42, 1);
    };
    const ReadyCase cases[] = {
        {"no user of mine", {}, always},
        {"not a typist", [this] { setMyUserId(1); }, always},
        {"a typist", typist,
         {"info.onConfReady", "buttons: none", "cc.ccEditorDidChangedWithUserId(1)"}},
        {"a typist who hosts the main meeting",
         [&] {
             typist();
             core().setAnswer("IRnxConfStatus", 0, 5, 1);
         },
         always},
        {"a typist out of silent mode",
         [&] {
             typist();
             conf().user(1)->set(31, 1);
         },
         always},
    };
    // Created before the loop so that it counts over all rows: every ready notice has to be
    // followed by exactly one of these, whatever the row's setup.
    NotificationLog ready({"Noti_SDK_Conf_Ready"});
    for (const ReadyCase& c : cases) {
        SCOPED_TRACE(c.what);
        core().clearAnswers();
        // Removing and adding the user again gives a fresh one, so fields 42 and 31 set by an
        // earlier row do not carry over.
        conf().removeUser(1);
        conf().addUser(1, "Me");
        setMyUserId(0);
        if (c.given)
            c.given();
        // The stale bar is what makes "buttons: none" appear. With no item shown beforehand, its
        // removal could not be noticed.
        showStatusItems({KXConfButtonContainer::kBroadcastBarTag});
        calls_.clear();
        post(kNotiConfReady);
        calls_.noteViews();
        EXPECT_EQ(callsStarting({"info.", "buttons", "cc."}), c.calls);
    }
    EXPECT_EQ(ready.size(), std::size(cases));
}

struct BOTipCase {
    int joinKind;
    int newRoom;
    // Empty when no tip may be shown.
    std::optional<std::string> tip;
};

TEST_F(NotificationHubViewTest, ASecondAfterTheMeetingIsReadyTheBreakoutTipSaysWhereIAm)
{
    const BOTipCase cases[] = {
        {11, 0, "You are now in the main session"},
        {10, 1, "You've been assigned to a new breakout room."},
        {10, 0, "You are now in a Breakout Room"},
        {4, 1, std::nullopt},
    };
    for (const BOTipCase& c : cases) {
        // Folds both inputs into one number for the trace: kind 10 with a new room gives 101, and
        // kind 4 with a new room gives 41.
        SCOPED_TRACE(c.joinKind * 10 + c.newRoom);
        core().clearAnswers();
        core().setAnswer("IRnxConfContext", 0, 11, c.joinKind);
        core().setAnswer("IRnxConfContext", 0, 201, c.newRoom);
        resetTips();
        post(kNotiConfReady);
        // The two runs end at 0.99 and 1.01 seconds, on either side of the one-second delay.
        runFor(0.99);
        EXPECT_TRUE(shownTips().empty());
        runFor(0.02);
        if (!c.tip) {
            EXPECT_TRUE(shownTips().empty());
            continue;
        }
        const auto shown = shownTips();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].kind, "showWithTip");
        EXPECT_EQ(shown[0].text, *c.tip);
        EXPECT_EQ(shown[0].fontName, "Lucida Grande");
        EXPECT_EQ(shown[0].fontSize, 22);
    }
    // Without the meeting's context there is nothing to say.
    resetTips();
    // Kind 11 gives a tip in the first row, so the silence here comes from the hidden context. The
    // kind 4 left by the last row would have been silent anyway and proved nothing.
    core().setAnswer("IRnxConfContext", 0, 11, 11);
    hideSlot("IRnxConfMgrAPI", 101);
    post(kNotiConfReady);
    runFor(1.1);
    EXPECT_TRUE(shownTips().empty());
}

// --- Statistics warnings ----------------------------------------------------------------------------------

struct WarningCase {
    const char* what;
    int warning;
    std::function<void()> given;
    // The way the tip is shown, or empty for none. The text is not stored, as it follows from the
    // warning's number.
    std::optional<std::string> kind;
};

TEST_F(NotificationHubViewTest, StatisticsWarningsTipOnTheMainScreenWhenTheyMatter)
{
    const std::string lowResources = "Low system resources may affect your audio quality. Try closing some "
                                     "applications to improve performance.";
    // The audio answer is the half that matters: the row which adds the user without it expects no
    // tip.
    auto joinedAlone = [this] {
        core().setAnswer("IRnxAudioAPI", 0, 8, 0);
        conf().addUser(1, "Me");
    };
    const WarningCase cases[] = {
        {"unstable network", 1, {}, "showWithTip"},
        {"low resources, alone with audio", 2, joinedAlone, "showManualCloseTip"},
        {"low resources, nobody listed", 2, [this] { core().setAnswer("IRnxAudioAPI", 0, 8, 0); }, "showManualCloseTip"},
        {"low resources without audio", 2, [this] { conf().addUser(1, "Me"); }, std::nullopt},
        {"low resources with company",
         2,
         [&] {
             joinedAlone();
             conf().addUser(2, "Bo");
         },
         std::nullopt},
        {"low resources as a view-only attendee",
         2,
         [&] {
             joinedAlone();
             core().setAnswer("IRnxConfMgrAPI", 0, 34, 1);
         },
         std::nullopt},
        {"another warning", 3, {}, std::nullopt},
    };
    for (const WarningCase& c : cases) {
        SCOPED_TRACE(c.what);
        answers_ = Answers();
        core().clearAnswers();
        conf().removeUser(1);
        conf().removeUser(2);
        if (c.given)
            c.given();
        resetTips();
        post(kNotiStatisticWarning, param(c.warning));
        // Read without letting time pass, since these tips appear at once, unlike the breakout
        // tip.
        const auto shown = shownTips();
        if (!c.kind) {
            EXPECT_TRUE(shown.empty());
            continue;
        }
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].kind, *c.kind);
        EXPECT_EQ(shown[0].text, c.warning == 1 ? "Your internet connection is unstable" : lowResources);
        EXPECT_EQ(shown[0].fontName, "Lucida Grande");
        EXPECT_EQ(shown[0].fontSize, 18);
        EXPECT_EQ(shown[0].screen, ns::Screen::mainScreen().get());
    }
}

// --- The second window ----------------------------------------------------------------------------------

TEST_F(NotificationHubViewTest, TheSecondWindowsSpeakerFollowsAndSwitchesToItWhileIShare)
{
    // With no second window there is nothing to tell, and the notice must be harmless.
    post(kNotiUserActiveVideoFor2ndView, param(5));
    EXPECT_TRUE(calls_.empty());

    addAux();
    post(kNotiUserActiveVideoFor2ndView, param(5));
    EXPECT_EQ(calls_, (Calls{"active.activeVideoChangedFor2ndScreenByUserId(5)", "mainview.updateH323Keypad"}));

    calls_.clear();
    sendShare();
    post(kNotiUserActiveVideoFor2ndView, param(6));
    EXPECT_EQ(calls_, (Calls{"aux.updateVideos2ActiveVideoInSendingSharing",
                             "active.activeVideoChangedFor2ndScreenByUserId(6)", "mainview.updateH323Keypad"}));

    calls_.clear();
    answers_.auxShowingActiveVideo = true;
    post(kNotiUserActiveVideoFor2ndView, param(7));
    EXPECT_EQ(calls_, (Calls{"active.activeVideoChangedFor2ndScreenByUserId(7)", "mainview.updateH323Keypad"}));
}

TEST_F(NotificationHubViewTest, TheSecondWindowIgnoresSpeakersWhileItShowsAReceivedShare)
{
    auto aux = addAux();
    auto sharing = ns::make<KXConfSharingMainViewController>();
    sharing->initWithParentView(nullptr);
    // Receiving user 8's share is the one difference from the previous test, where the same notice
    // reaches both controllers.
    sharing->startSharingViewWithUserId(8);
    aux->setViewSharingController(sharing);
    post(kNotiUserActiveVideoFor2ndView, param(5));
    EXPECT_TRUE(calls_.empty());
}

// --- Arrivals and departures ------------------------------------------------------------------------------

TEST_F(NotificationHubViewTest, TheSupportCentrePickerRefreshesOnceAfterABurstOfArrivalsAndDepartures)
{
    // The events come at 0 and 0.15 seconds, and the first check is at 0.3. Nothing by then shows
    // that the second event restarted the wait; the single refresh has to arrive by 0.4.
    fire(7, {"2", "1", "5:1"}, false);
    runFor(0.15);
    fire(7, {"2", "1", "6:3"}, false);
    runFor(0.15);
    EXPECT_TRUE(callsStarting({"remotelist."}).empty());
    runFor(0.1);
    EXPECT_EQ(callsStarting({"remotelist."}), (Calls{"remotelist.updateUI"}));
}

TEST_F(NotificationHubViewTest, ADepartureIsAnnouncedByTheDepartedName)
{
    conf().addUser(5, "Ana");
    // The user has already left the core's list when the event arrives, so the name must have been
    // kept from before. User 9 was never listed and is passed over in silence.
    conf().removeUser(5);
    fire(7, {"2", "1", "5:3"});
    fire(7, {"2", "1", "9:3"});
    EXPECT_EQ(KLSpeecher::spokenStrings(), (std::vector<std::string>{"Ana has left the meeting"}));
}

// --- The screens --------------------------------------------------------------------------------------------

TEST_F(NotificationHubViewTest, ScreenChangesReachTheWindowsOnlyWhileTheReadyMeetingIsShown)
{
    auto screensChanged = [] { post(ns::ApplicationDidChangeScreenParametersNotification); };
    screensChanged();
    // Telling the hub alone is not enough: the windows still hear nothing. It is then told the
    // meeting leaves, and readiness goes through the registry, after which the changes get
    // through.
    hub_->keloMeetingIsReady();
    screensChanged();
    EXPECT_TRUE(calls_.empty());
    hub_->keloMeetingWillLeave();
    registry_->onConfReady();
    // Becoming ready makes calls of its own, which must not be counted as answers to the screen
    // change.
    calls_.clear();
    screensChanged();
    EXPECT_EQ(callsStarting({"fit.", "sending.", "select."}),
              (Calls{"fit.screenResolutionDidChanged", "sending.screenResolutionDidChanged",
                     "select.screenResolutionDidChanged"}));
    calls_.clear();
    // Leaving has to stop the forwarding again, so the same notice that reached three receivers
    // now reaches none of them.
    hub_->keloMeetingWillLeave();
    screensChanged();
    EXPECT_TRUE(callsStarting({"fit.", "sending.", "select."}).empty());
}


// --- A built meeting on two monitors --------------------------------------------------------------------

class DualMonitorHubTest : public MeetingUITest {
protected:
    // Works on a started meeting with its real second-window manager, and replaces just the two
    // controllers with recorders. The manager does not exist until initAuxUI() has run, and the
    // fatal check keeps the test body from running without it.
    void SetUp() override
    {
        MeetingUITest::SetUp();
        startMeeting();
        registry()->initAuxUI();
        auto* aux = registry()->auxUIMgr();
        ASSERT_NE(aux, nullptr);
        aux->setActiveVideoController(ns::make<RecordingActiveVideo>(calls_));
        aux->setMainViewController(ns::make<RecordingMainView>(calls_));
    }
    void setDualMode(bool dual)
    {
        registry()->displayStyleHelper()->setStyleMask(dual ? KLMeetingDisplayStyleHelper::kStyleDualMonitor
                                                            : KLMeetingDisplayStyleHelper::kStyleSingleMonitor);
    }
    static void post(const std::string& name, ns::Dict info = {})
    {
        ns::NotificationCenter::defaultCenter().postNotification(ns::Notification(name, nullptr, std::move(info)));
    }

    Calls calls_;
};

TEST_F(DualMonitorHubTest, OnTwoMonitorsTheSecondWindowFollowsTheSpeakerAndTheRemoteCamera)
{
    // The same two notices are posted before and after the switch to two monitors, so the mode
    // alone explains the difference. The first pass leaves calls_ empty, which is why it needs no
    // clearing in between.
    post(kNotiUserActiveVideo, {{kKXConfNotifyParamKey, 2}});
    post(kNotiCameraControlCameraTypeChanged);
    EXPECT_TRUE(calls_.empty());
    setDualMode(true);
    post(kNotiUserActiveVideo, {{kKXConfNotifyParamKey, 2}});
    post(kNotiCameraControlCameraTypeChanged);
    EXPECT_EQ(calls_, (Calls{"mainview.updateH323Keypad", "active.updateRemoteCameraController"}));
}

} // namespace eventhub
} // namespace confuitest
