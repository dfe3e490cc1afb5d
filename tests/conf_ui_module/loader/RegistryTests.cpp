// The registry of one meeting's user interface, built by the core's request
// for it: every manager in its fixed order, the meeting window hidden until
// the core reports the meeting ready, the ready sequence (window shown, the
// main-window module told, the display kept awake, the headset in a call),
// the menu-bar item, and the teardown in its fixed order.
#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "Audio/KLAudioMgr.h"
#include "annotation/KLAnnotationMgr.h"
#include "frame/loader/KLConfStyleActionProtocol.h"
#include "frame/loader/KLConfStyleHelper.h"
#include "frame/loader/KLMeetingDisplayStyleHelper.h"
#include "frame/loader/KLUserMeetingPreferences.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUILoader.h"
#include "alerts/KLJoinMeetingWindowController.h"
#include "alerts/KXAlertManager.h"
#include "frame/entry/KXConfEventHandler.h"
#include "qa_poll/PollingMgr.h"
#include "share/KLFitBar.h"
#include "share/KLFitBarMgr.h"
#include "video/KLPinVideoMgr.h"
#include "video/KXConfVideoMgr.h"
#include "video/KXConfVideoThumbnailViewBarController.h"

#include "KCommonUI/KLSpeecher.h"
#include "KCommonUI/KXAlert.h"
#include "ns/Application.h"
#include "ns/Button.h"
#include "ns/NotificationCenter.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Format.h"
#include "ns/PowerAssertions.h"
#include "ns/StatusBar.h"
#include "rnx/SectionedStore.h"

namespace confuitest {
namespace registry {

// Checks the registry in two ways. Step names recorded under "initUI", "onConfReady" and "cleanUp"
// are compared with the three lists below, and what remains visible afterwards is inspected:
// managers, windows, posted notifications, spoken strings, power assertions, status items. Apart
// from the menu-bar test, which makes its own registries, each test calls startMeeting first, and
// meetingReady after it where the ready state matters. Core answers have to be set before the
// action that reads them. The speech log, status bar and headset bridge are shared objects, so
// tests reset or empty what they use. List comparison is exact: a step added, dropped or moved in
// the registry needs the same change here.
const std::vector<std::string> kInitUISteps = {
    "createUserMeetingPreferences", "createLayoutMgr",     "createSharingSendingController",
    "createDisplayStyleHelper",     "createCompanionMgr",  "createBandWidthLimitMgr",
    "createSilentModeHelper",       "displayStyle initUI", "createMeetingViewMenuMgr",
    "createThumbnailVideos",        "relayoutUI",          "createAlertManager",
    "createConfStyleHelper",        "createAudioMgr",      "createRecordMgr",
    "createQAMgr",                  "createGliderMgr",     "PollingMgr init",
    "notificationCenter",           "chatMgr",             "shareMgr",
    "BOMgr",                        "closedCaptionMgr",    "pinVideoMgr",
    "shortCutsMgr",                 "dialInPadMgr",        "interpretationMgr",
    "annotationMgr",                "liveStreamMgr",       "eventMonitorMgr",
    "updateMenuBar",
};

// The last entry records only that the spoken status was scheduled. The speech itself follows
// about five seconds later and has its own test below.
const std::vector<std::string> kReadySteps = {
    "reCheckDisplayStyle",
    "loader onConfReady",
    "confStyleHelper onConfReady",
    "showUI",
    "displayStyle onConfReady",
    "mainWindow onConfReady",
    "audioMgr onConfReady",
    "chatMgr onConfReady",
    "meetingViewMenuMgr onConfReady",
    "closedCaptionMgr loadHistoryMsg",
    "notifyPTConfWindowReady",
    "disableScreenSaver",
    "notificationCenter keloMeetingIsReady",
    "setLanguageCodeForTele",
    "shortCutsMgr onConfReady",
    "createATMgr",
    "videoMgr updateActiveVideo",
    "eventMonitorMgr onConfReady",
    "recordMgr onConfReady",
    "companionMgr onConfReady",
    "bandWidthLimitMgr onConfReady",
    "feedbackMeetingStatus later",
};

// This is not the build order reversed. companionMgr is built fifth but goes near the end, while
// eventMonitorMgr is built next to last and is the first manager to go. attentionTrackMgr is
// listed although kInitUISteps has no step for it, because it exists only once the meeting is
// ready. Pending performs and observations are cancelled before any manager goes.
const std::vector<std::string> kCleanUpSteps = {
    "cancel performs and observations",
    "enableScreenSaver",
    "eventMonitorMgr",
    "fitbarMgr",
    "chatMgr",
    "layoutMgr",
    "confStyleHelper",
    "sharingSendingController",
    "thumbnailController",
    "mainUIMgr",
    "auxUIMgr",
    "userMeetingPreferences",
    "meetingViewMenuMgr",
    "displayStyleHelper",
    "alertManager",
    "audioMgr",
    "recordMgr",
    "silentModeHelper",
    "qaMgr",
    "gliderMgr",
    "notificationCenter",
    "closeAllPollWindow",
    "PollingMgr cleanUp",
    "KXBundleHelper cleanUp",
    "KLTooltipMgr closeTooltip",
    "KXConfImageMgr cleanUp",
    "shareMgr",
    "BOMgr",
    "annotationMgrArray",
    "closedCaptionMgr",
    "pinVideoMgr",
    "shortCutsMgr",
    "attentionTrackMgr",
    "liveStreamMgr",
    "dialInPadMgr",
    "companionMgr",
    "bandWidthLimitMgr",
    "interpretationMgr",
};

// What the headset helper on the bridge is told.
class HeadsetRecorder : public ns::Object, public KLExternalDeviceHelperProtocol {
public:
    // Appends each state instead of keeping the latest, so comparing with {1} also fails on a
    // repeated or extra call. The values are widened to int, which makes a failed comparison print
    // numbers and not characters.
    void setDeviceCallState(uint8_t state) override { states.push_back(state); }
    std::vector<int> states;
};

// Adds nothing to the fixture. It gives these tests their own suite name, while startMeeting,
// registry, core and the other helpers are inherited.
class RegistryTest : public MeetingUITest {};

// Compares the recorded build steps first, then the objects they leave behind, and finally repeats
// the build calls to show that they are idempotent.
TEST_F(RegistryTest, TheCoresRequestBuildsEveryManagerInOrderAndAHiddenWindow)
{
    startMeeting();
    EXPECT_EQ(steps("initUI"), kInitUISteps);
    KXConfUIMgr* r = registry();
    EXPECT_NE(r->userMeetingPreferences(), nullptr);
    EXPECT_NE(r->sharingSendingController(), nullptr);
    EXPECT_NE(r->companionMgr(), nullptr);
    EXPECT_NE(r->thumbnailController(), nullptr);
    EXPECT_NE(r->alertManager(), nullptr);
    EXPECT_NE(r->qaMgr(), nullptr);
    EXPECT_NE(r->notificationCenter(), nullptr);
    EXPECT_NE(r->pinVideoMgr(), nullptr);
    EXPECT_NE(r->interpretationMgr(), nullptr);
    EXPECT_NE(r->eventMonitorMgr(), nullptr);
    // Not part of the build: this manager is still null here and is found present after the ready
    // sequence in the next test.
    EXPECT_EQ(r->attentionTrackMgr(), nullptr);
    // The polling manager is a shared instance that exists with or without a registry, so its
    // binding is checked and not its pointer. The teardown test expects the binding to be gone.
    EXPECT_TRUE(PollingMgr::sharedInstance()->isBound());
    // One monitor: the display strategy built the main UI only, with the
    // annotation manager of the own share and of the received share, and
    // the window's share bars.
    EXPECT_EQ(r->displayStyleHelper()->styleMask(), KLMeetingDisplayStyleHelper::kStyleSingleMonitor);
    EXPECT_EQ(r->auxUIMgr(), nullptr);
    EXPECT_EQ(r->annotationMgrArray().size(), 2u);
    // Stops the test on a wrong count, because the lines below index entries 0 to 2.
    ASSERT_EQ(r->fitbarMgr()->registrations().size(), 3u);
    EXPECT_EQ(r->fitbarMgr()->registrations()[0]->type(), 2);
    EXPECT_EQ(r->fitbarMgr()->registrations()[1]->type(), 3);
    EXPECT_TRUE(r->fitbarMgr()->registrations()[2]->isSharing());
    EXPECT_EQ(r->confStyleHelper()->confStyle(), KLConfStyleHelper::kStyleNormal);
    EXPECT_FALSE(r->isConfReady());
    // The meeting window waits, hidden, for the meeting to be ready.
    EXPECT_FALSE(window()->isVisible());

    // Building again (a second request, or the main UI once more) changes
    // nothing.
    KLMainUIMgr* firstMain = main();
    r->initUI();
    r->initMainUI();
    EXPECT_EQ(main(), firstMain);
    // The log still holds just the 31 names of the first build, so the second initUI recorded no
    // step.
    EXPECT_EQ(steps("initUI").size(), kInitUISteps.size());
    // Still two: repeating initMainUI must not append another pair of annotation managers.
    EXPECT_EQ(r->annotationMgrArray().size(), 2u);
}

// The headset recorder and the notification log are installed before meetingReady, since they can
// only catch what happens after they are in place.
TEST_F(RegistryTest, MeetingReadyShowsTheWindowAndRunsTheReadySequence)
{
    startMeeting();
    auto headset = ns::make<HeadsetRecorder>();
    KLUIInterfaceBridge::sharedBridge()->setKlPExternalDeviceHelper(headset);
    // Three names are watched but only two posts are expected below. Noti_ShowWaiting is in the
    // list to prove that getting ready does not post it.
    NotificationLog posted({"Noti_ConfWindowHandleChanged", "Noti_ShowWaiting", "Noti_SDK_Conf_Ready"});

    meetingReady();

    EXPECT_EQ(steps("onConfReady"), kReadySteps);
    EXPECT_TRUE(registry()->isConfReady());
    EXPECT_TRUE(window()->isVisible());
    EXPECT_TRUE(window()->isKeyWindow());
    // The order matters as well as the count: the window handle is announced before the ready
    // notification.
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted.entries()[0].name, "Noti_ConfWindowHandleChanged");
    // Compares identity, not content: the notification must carry this very window. The cast
    // brings both pointers to the same base type.
    EXPECT_EQ(posted.entries()[0].userInfo.at("Param_ConfWindowHandleChanged").objectValue().get(),
              static_cast<ns::Object*>(window()));
    EXPECT_EQ(posted.entries()[1].name, "Noti_SDK_Conf_Ready");
    EXPECT_EQ(headset->states, std::vector<int>{1});
    // Null after initUI, so it was built during the ready sequence.
    EXPECT_NE(registry()->attentionTrackMgr(), nullptr);
    // The display is kept awake by one assertion.
    const auto held = ns::PowerAssertions::held();
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].type, "NoDisplaySleepAssertion");
    EXPECT_EQ(held[0].level, 255u);
    EXPECT_EQ(held[0].name, "Describe Activity Type");
    // The telephone prompts speak the user interface's language.
    const std::string language = KLUtil::getCurrentLaguageCode();
    // The expectation depends on the language the test runs in. With no language code the core
    // must not be called at all; otherwise it gets one call whose only argument is the code.
    const auto told = core().recorder().callsTo("IRnxConfStatus", 0, 8);
    if (language.empty()) {
        EXPECT_TRUE(told.empty());
    } else {
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].arguments, ns::Array{language});
    }
    // The bridge is shared by the whole process, so the recorder is taken off again before other
    // tests use it.
    KLUIInterfaceBridge::sharedBridge()->setKlPExternalDeviceHelper(nullptr);
}

// Nothing here calls the registry directly. One notification goes in, an observer that is in place
// after startMeeting reacts, and the tip request comes out as a second notification with the text
// in its user info.
TEST_F(RegistryTest, SpeakingWhileMutedAsksForAReminderTip)
{
    startMeeting();
    NotificationLog tips({"Noti_ConfPoppingUpTipRequest"});
    ns::NotificationCenter::defaultCenter().postNotificationName("Noti_Conf_Unmute_Audio");
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips.entries()[0].userInfo.at("Param_ConfPoppingUpTipMessage").toString(),
              KXBundleHelper::localizedString("LN_Mute_Self_Remind_Tip_542"));
}

// Runs without meetingReady, whose sequence would already have taken the assertion. An id of 0
// stands for none held.
TEST_F(RegistryTest, TheDisplaySleepAssertionIsHeldOnceAndReleasedOnce)
{
    startMeeting();
    KXConfUIMgr* r = registry();
    r->disableScreenSaver();
    const uint32_t first = r->screenSaverAssertionID();
    EXPECT_NE(first, 0u);
    // Taken again (the main-window module asks too): the held one stays and
    // nothing leaks.
    r->disableScreenSaver();
    // An unchanged id shows that the second call took no new assertion. Had it overwritten the id,
    // the first assertion could no longer be released.
    EXPECT_EQ(r->screenSaverAssertionID(), first);
    EXPECT_EQ(ns::PowerAssertions::held().size(), 1u);
    r->enableScreenSaver();
    EXPECT_EQ(r->screenSaverAssertionID(), 0u);
    EXPECT_TRUE(ns::PowerAssertions::held().empty());
    // A release with nothing held must leave the registry usable: the take that follows still
    // yields exactly one assertion.
    r->enableScreenSaver();
    r->disableScreenSaver();
    EXPECT_EQ(ns::PowerAssertions::held().size(), 1u);
}

// Makes a fresh registry for each case instead of using startMeeting, because the stored setting
// has to be in place before initUI decides about the item.
TEST_F(RegistryTest, MenuBarItemFollowsItsSetting)
{
    struct Case {
        const char* name;
        int stored;  // -1: never written
        bool shown;
    };
    const Case cases[] = {{"unset", -1, true}, {"on", 1, true}, {"off", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A stored value of -1 removes the key, so the "unset" case tests the default even if a
        // value was left in the settings earlier. 1 and 0 are written as they are.
        if (c.stored >= 0)
            Rnx::CAppContextImp::GetImp()->SetBool(KXConfUIMgr::kShowIconInMenuBarKey, c.stored,
                                                   kKXConfSettingSection);
        else
            Rnx::CAppContextImp::GetImp()->RemoveKey(KXConfUIMgr::kShowIconInMenuBarKey, kKXConfSettingSection);
        KXConfUIMgr::initUIMgr();
        registry()->initUI();
        // A setting that was never written counts as on: the "unset" case expects one item, just
        // like "on".
        EXPECT_EQ(ns::StatusBar::systemStatusBar().statusItems().size(), c.shown ? 1u : 0u);
        // The setting turned off while the meeting runs removes it.
        Rnx::CAppContextImp::GetImp()->SetBool(KXConfUIMgr::kShowIconInMenuBarKey, 0, kKXConfSettingSection);
        // Turning the setting off takes effect only through this call here. In the "off" case
        // there is no item to begin with, which checks that updating with nothing to remove leaves
        // the bar empty.
        registry()->updateMenuBar();
        EXPECT_TRUE(ns::StatusBar::systemStatusBar().statusItems().empty());
        // cleanUp needs the registry, so it comes before uninitUIMgr. The next case then starts
        // with a new one.
        registry()->cleanUp();
        KXConfUIMgr::uninitUIMgr();
    }
}

TEST_F(RegistryTest, DestroyingTheUITearsDownInOrderAndLetsTheDisplaySleep)
{
    startMeeting();
    meetingReady();
    KXConfMainWindow* meetingWindow = window();
    // Keeps the window alive past destroyUI, because its visibility and delegate are read
    // afterwards, when the registry no longer holds it.
    auto protectWindow = ns::protect(meetingWindow);
    // This check and the next are preconditions: without an assertion and an item present now,
    // finding none after the teardown would prove nothing.
    ASSERT_FALSE(ns::PowerAssertions::held().empty());
    ASSERT_EQ(ns::StatusBar::systemStatusBar().statusItems().size(), 1u);

    // Goes through the loader and not cleanUp alone, so that the shared registry and main-window
    // pointers are also seen to become null.
    KXConfUILoader::sharedInstance()->destroyUI();

    EXPECT_EQ(steps("cleanUp"), kCleanUpSteps);
    EXPECT_EQ(KXConfUIMgr::sharedUIMgr(), nullptr);
    EXPECT_EQ(KXConfUIMgr::sharedMainWindow(), nullptr);
    EXPECT_FALSE(meetingWindow->isVisible());
    EXPECT_EQ(meetingWindow->delegate(), nullptr);
    EXPECT_TRUE(ns::PowerAssertions::held().empty());
    EXPECT_TRUE(ns::StatusBar::systemStatusBar().statusItems().empty());
    EXPECT_FALSE(PollingMgr::sharedInstance()->isBound());
}

TEST_F(RegistryTest, AShareOnlyMeetingNeverShowsTheWindow)
{
    startMeeting();
    // A direct share from this client to a room.
    core().setAnswer("IRnxConfContext", 0, 160, 1);
    // The core's answer is already set when the ready report arrives, and the style is then
    // share-only. With the default answers the first test finds kStyleNormal.
    meetingReady();
    EXPECT_EQ(registry()->confStyleHelper()->confStyle(), KLConfStyleHelper::kStyleShareOnly);
    EXPECT_FALSE(registry()->isAble2ShowMeetingWindow());
    EXPECT_FALSE(registry()->isAble2ShowVideosInMeeting());
    // The ready sequence did not show the window, and an explicit request must be refused as well.
    registry()->showUI(true);
    EXPECT_FALSE(window()->isVisible());
}

// Counted from the first ready, the second comes at 4 s and moves the speech to 9 s. At 8 s
// nothing has been spoken, at 9.5 s there is one string, and at 19.5 s still one. Without the
// postponement a string would already be there at 8 s.
TEST_F(RegistryTest, TheMeetingStatusIsSpokenOnce5SecondsAfterTheLastReady)
{
    startMeeting();
    KLSpeecher::resetForTesting();
    meetingReady();
    runFor(4.0);
    // A second ready within the 5 s postpones it.
    meetingReady();
    runFor(4.0);
    EXPECT_TRUE(KLSpeecher::spokenStrings().empty());
    runFor(1.5);
    EXPECT_EQ(KLSpeecher::spokenStrings().size(), 1u);
    runFor(10);
    EXPECT_EQ(KLSpeecher::spokenStrings().size(), 1u);
    KLSpeecher::resetForTesting();
}

// Calls feedbackMeetingStatus directly, without the 5 s delay. Each row sets my user's audio and
// video and the core's answers, then expects a single string made of the host piece, the audio and
// video piece and the recording piece, in that order.
TEST_F(RegistryTest, SpokenStatusPieces)
{
    struct Case {
        const char* name;
        int audioType;
        int muted;
        bool video;
        int cameras;
        bool viewOnly;
        bool recording;
        const char* audioVideo;  // "" for none
        const char* recorded;
    };
    // The rows show which input wins. Audio type 2 reads as unconnected even though muted is 1,
    // video that is on reads as stopped with 0 cameras, and a view-only attendee gets no audio and
    // video piece at all but still hears about the recording.
    const Case cases[] = {
        {"unmuted, video off", 0, 0, false, 1, false, false, "LN_Accessibility_Unmuted_Stopped_55154", ""},
        {"muted, video on", 0, 1, true, 1, false, false, "LN_Accessibility_Muted_Started_55154", ""},
        {"video on without a camera", 0, 1, true, 0, false, false, "LN_Accessibility_Muted_Stopped_55154", ""},
        {"no audio, recorded", 2, 1, false, 1, false, true, "LN_Accessibility_Unconnected_Stopped_55154",
         "LN_Accessibility_Meeting_Being_Recored_55154"},
        {"view-only attendee", 0, 0, true, 1, true, true, "", "LN_Accessibility_Meeting_Being_Recored_55154"},
    };
    // The meeting window's own video manager answers.
    startMeeting();
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KLSpeecher::resetForTesting();
        // The audio type goes first and the muted flag third; in the next line the video flag goes
        // second. The "no audio, recorded" row thus sets {2, 0, 1, 0} and {1, 0}.
        conf().user(kMe)->set(15, ns::Array{c.audioType, 0, c.muted, 0});
        conf().user(kMe)->set(16, ns::Array{1, c.video ? 1 : 0});
        core().setAnswer("IRnxVideoAPI", 1, 34, c.cameras);
        core().setAnswer("IRnxConfMgrAPI", 0, 34, c.viewOnly ? 1 : 0);
        core().setAnswer("IRnxRecordAPI", 0, 5, c.recording ? 1 : 0);
        registry()->feedbackMeetingStatus();
        const std::string host =
            ns::str::formatv(KXBundleHelper::localizedString("LN_Accessibility_Status_Host_Meeting_55154"),
                        helper->getMeetingHostName(), int64_t(helper->getUserCount()));
        // Looks at the first character, so an empty key adds nothing and is never passed to the
        // lookup.
        const std::string audioVideo = *c.audioVideo ? KXBundleHelper::localizedString(c.audioVideo) : "";
        const std::string recorded = *c.recorded ? KXBundleHelper::localizedString(c.recorded) : "";
        // One string, not one per piece: the pieces have to be joined before they are spoken.
        ASSERT_EQ(KLSpeecher::spokenStrings().size(), 1u);
        EXPECT_EQ(KLSpeecher::spokenStrings()[0], host + audioVideo + recorded);
    }
    // Without my user nothing is spoken.
    KLSpeecher::resetForTesting();
    conf().setMyUserId(99);
    registry()->feedbackMeetingStatus();
    EXPECT_TRUE(KLSpeecher::spokenStrings().empty());
}

// Varies the core's on-air flag, channel list and webinar flag, and checks only the start and the
// end of the spoken string.
TEST_F(RegistryTest, SpokenStatusNamesTheLiveChannels)
{
    // A channel is given as key, name, link, connecting flag and live flag. The connecting row
    // below has 1, 0 in the last two places where these have 0, 1.
    const ns::Array youTube{"yt", "YouTube", "https://example.com/yt", 0, 1};
    const ns::Array facebook{"fb", "Facebook", "", 0, 1};
    // Built element by element: a braced list of one array would copy it.
    ns::Array oneChannel;
    oneChannel.push_back(ns::Value(youTube));
    struct Case {
        const char* name;
        bool onAir;
        bool webinar;
        ns::Value channels;  // nil: the core's list fails
        std::string piece;   // "" for none
    };
    // The first row supplies a channel while off air, so a filled list alone must not produce the
    // sentence. With two channels the names keep the list's order, Facebook before YouTube, joined
    // by a comma.
    const Case cases[] = {
        {"not on air", false, false, oneChannel, ""},
        {"one channel", true, false, oneChannel, "This meeting is live on YouTube. "},
        {"two channels in the core's order", true, false, ns::Array{facebook, youTube},
         "This meeting is live on Facebook, YouTube. "},
        {"a webinar", true, true, oneChannel, "This webinar is live on YouTube. "},
        // Channels that are only connecting, or have no key or name, are not named.
        {"connecting and unnamed channels", true, false,
         ns::Array{ns::Array{"c", "Connecting", "", 1, 0}, ns::Array{"", "Keyless", "", 0, 1},
                   ns::Array{"n", "", "", 0, 1}, youTube},
         "This meeting is live on , YouTube. "},
        {"the list fails", true, false, ns::Value(), "This meeting is live on . "},
    };
    startMeeting();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KLSpeecher::resetForTesting();
        core().setAnswer("IRnxConfStatus", 0, 24, c.onAir ? 1 : 0);
        core().setAnswer("IRnxConfStatus", 0, 47, c.channels);
        core().setAnswer("IRnxConfContext", 0, 63, c.webinar ? 1 : 0);
        // Recording is off so that no recording piece follows. The live sentence is then the end
        // of the string, which the suffix comparison below relies on.
        core().setAnswer("IRnxRecordAPI", 0, 5, 0);
        registry()->feedbackMeetingStatus();
        ASSERT_EQ(KLSpeecher::spokenStrings().size(), 1u);
        const std::string& spoken = KLSpeecher::spokenStrings()[0];
        const std::string host = c.webinar ? "Webinar host is" : "Meeting host is";
        // rfind from position 0 can only match at the start, so this is a "starts with" check. A
        // webinar changes this opening as well as the live sentence.
        EXPECT_EQ(spoken.rfind(host, 0), 0u) << spoken;
        if (c.piece.empty()) {
            EXPECT_EQ(spoken.find(" live on "), std::string::npos) << spoken;
            continue;
        }
        // Guards the subtraction below: with a shorter string the unsigned result would wrap round
        // and substr would throw.
        ASSERT_GE(spoken.size(), c.piece.size());
        EXPECT_EQ(spoken.substr(spoken.size() - c.piece.size()), c.piece);
    }
    KLSpeecher::resetForTesting();
}

// Posts the same notification twice and answers the alert once with each button. Both answers go
// to the core through the same call and differ only in the first argument: 70 for ending the other
// meeting, 0 for leaving this one.
TEST_F(RegistryTest, AnotherMeetingOfMineInProgress)
{
    startMeeting();
    // Brings up the join window, which the assertion below confirms, so that its disappearance
    // after the notification means something.
    confUI({"9", "6"});
    KLJoinMeetingWindowController* join = KXConfUILoader::sharedInstance()->joinMeetingController();
    ASSERT_TRUE(join->window()->isVisible());
    auto post = [] { ns::NotificationCenter::defaultCenter().postNotificationName("Noti_EndOtherMeeting"); };
    // Reads the recorder anew on each use, so the calls are cleared before each click to count
    // only what that click causes.
    auto commands = [this] { return core().recorder().callsTo("IRnxConfMgrAPI", 0, 17); };

    post();
    EXPECT_FALSE(join->window()->isVisible());
    KXAlert* alert = registry()->alertManager()->closeOtherMeetingAlert();
    ASSERT_NE(alert, nullptr);
    ASSERT_TRUE(alert->isVisible());
    EXPECT_EQ(alert->alertContent(),
              "You have a meeting that is currently in-progress. Please end it to start a new meeting.");
    // "End Other Meeting": the core ends the other meeting; this one stays.
    clearCalls();
    ASSERT_NE(alert->buttonWithTag(KXAlert::kFirstButtonTag), nullptr);
    alert->buttonWithTag(KXAlert::kFirstButtonTag)->performClick();
    runFor(0.1);
    ASSERT_EQ(commands().size(), 1u);
    EXPECT_EQ(commands()[0].arguments, (ns::Array{70, 0}));

    // "Cancel": this meeting is left without asking.
    post();
    // The pointer from the first round is used again: the second notification must show the same
    // alert object, not a new one.
    ASSERT_TRUE(alert->isVisible());
    clearCalls();
    ASSERT_NE(alert->buttonWithTag(KXAlert::kSecondButtonTag), nullptr);
    alert->buttonWithTag(KXAlert::kSecondButtonTag)->performClick();
    // Nothing is sent during the click itself. The leave command goes out only once the run loop
    // has turned, which the next line allows for.
    EXPECT_TRUE(commands().empty());
    runFor(0.1);
    ASSERT_EQ(commands().size(), 1u);
    EXPECT_EQ(commands()[0].arguments, (ns::Array{0, 0}));
}

// Feeds the notices in through the event handler one after another without closing any, so the
// count after the loop shows whether earlier alerts stay on screen.
TEST_F(RegistryTest, NoHostAndPairingCodeNotices)
{
    struct Case {
        const char* name;
        int64_t param;
        std::string text;
    };
    // The parameter is used in two ways. It is written into the text for the missing host (5 gives
    // "5 minutes") and for an unlisted pairing status (42 gives "Error:42"), while 0, 3001 and
    // 3021 each select a fixed text.
    const Case cases[] = {
        {"Param_NoHost", 5, "This meeting will end in 5 minutes because the host has not joined"},
        {"Noti_PairCode_Status_changed", 0, "Device connected."},
        {"Noti_PairCode_Status_changed", 3001, "This meeting is not existed or has expired."},
        {"Noti_PairCode_Status_changed", 3021, "Invalid pairing code"},
        {"Noti_PairCode_Status_changed", 42, "Pair code failed. Error:42"},
    };
    startMeeting();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.param);
        KXConfEventHandler::notify(c.name, ns::Value(c.param));
        // Fetched again for each case, so no pointer from an earlier notice is relied on.
        KXAlert* alert = registry()->alertManager()->normalAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_TRUE(alert->isVisible());
        EXPECT_EQ(alert->alertContent(), c.text);
        EXPECT_EQ(alert->buttonCount(), 1u);
    }
    // One plain alert at a time.
    size_t shown = 0;
    for (const auto& w : ns::Application::shared().orderedWindows())
        shown += w->isVisible() && w->className() == "KXAlert";
    // Five notices were raised and one alert is visible; the loop above adds 1 for each visible
    // window of class KXAlert.
    EXPECT_EQ(shown, 1u);
    // The registry's teardown closes it.
    auto alert = ns::protect(registry()->alertManager()->normalAlert());
    // The protected reference taken above keeps the alert alive, so its visibility can still be
    // read once the alert manager is gone.
    KXConfUILoader::sharedInstance()->destroyUI();
    EXPECT_FALSE(alert->isVisible());
}

} // namespace registry
} // namespace confuitest
