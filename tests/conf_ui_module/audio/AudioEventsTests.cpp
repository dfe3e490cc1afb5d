// My audio's changes and the device events through the simulated core: the
// answers without core objects, the type-change tip, muting by others, the
// device diagnosis, the bridge's device events with their tips, indicator
// and announcements.

#include "conf_ui_module/ConfUIModuleFixture.h"
#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "Audio/KLAudioMgr.h"
#include "alerts/KXAlertManager.h"
#include "controls/KLImageTipView.h"
#include "frame/entry/KLTimerMgr.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "toolbar/KXConfFullScreenTipWindowController.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KXConfToolbarTipsMgr.h"

#include "KCommonUI/KLSpeecher.h"
#include "KCommonUI/KLTipWindow.h"
#include "KCommonUI/KLUIInterfaceBridge.h"
#include "KCommonUI/KXAlert.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/TextField.h"
#include "simcore/SimConfObjects.h"

#include <gtest/gtest.h>

namespace confuitest {
namespace {

// Both tips are compared as literal text, while messages kept under a key are looked up through
// KXBundleHelper in the tests below.
const std::string kPhoneTip = "You are now using your phone for audio in this meeting";
const std::string kComputerTip = "You are using the computer audio";

// Events reach the audio manager here by two routes: fire() goes through the simulated core, and
// bridge() hands a device event to the interface hub directly. The results are read from the
// running tips, the alert manager, the indicator tips and the spoken strings. Some tips come only
// after a delay, so a test must let time run before it expects one or rules one out.
class AudioEventsTest : public MeetingUITest {
protected:
    // The spoken strings are kept statically and would otherwise carry over from an earlier test,
    // so they are emptied once the meeting is up.
    void SetUp() override
    {
        MeetingUITest::SetUp();
        startMeeting();
        meetingReady();
        window()->makeKeyAndOrderFront();
        KLSpeecher::resetForTesting();
        ASSERT_NE(audio(), nullptr);
    }
    KLAudioMgr* audio() const { return registry()->audioMgr(); }
    KXConfToolbarTipsMgr* tips() const { return main()->toolbarController()->tipsMgr(); }
    // The words are the event's arguments; for a join the first is the participant, where "1" is
    // me. A failed assertion returns from this helper only, and the test itself continues.
    void fire(const char* name, std::vector<std::string> words)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent(name, words, error)) << error;
    }
    // The core tells what it changed on the next pass.
    void settle() { runFor(0.01); }
    // Only the first and third entries vary, the audio type and the mute mark. The whole record is
    // replaced, so nothing from an earlier one is kept.
    void setMyRecord(int type, bool muted) { conf().user(kMe)->set(15, ns::Array{type, 0, muted ? 1 : 0, 0}); }
    // Returns the texts of the tips still running, in their order, and an empty list when there
    // are none. An old tip would therefore show up in the next comparison, which is why the tests
    // close tips between cases.
    std::vector<std::string> tipTexts() const
    {
        std::vector<std::string> out;
        for (const auto& tip : tips()->runningTips())
            out.push_back(tip->textField()->stringValue());
        return out;
    }
    void closeTips() { tips()->closeAllAutoCloseTip(); }
    // The event type is fixed at 2 and the tests choose only the subtype. The parameter is passed
    // on as given, so values of the wrong kind can be sent too.
    void bridge(int subType, const ns::Value& param)
    {
        auto hub = KLUIInterfaceBridge::sharedBridge()->klpMTData();
        ASSERT_NE(hub, nullptr);
        hub->eventChangedWithType(2, subType, param);
    }
    // Builds a well-formed parameter. The tests that want a missing message or a type of the wrong
    // kind write their dictionaries out by hand.
    static ns::Value tipEvent(const std::string& message, int type)
    {
        return ns::Dict{{"Param_ConfPoppingUpTipMessage", message}, {"Param_ConfPoppingUpTipType", type}};
    }
};

TEST_F(AudioEventsTest, MissingCoreObjectsGiveTheirAnswers)
{
    fire("audio-join", {"1", "phone"});
    core().setAnswer("IRnxConfStatus", 0, 60, "+1 555 0100");
    EXPECT_TRUE(audio()->isJoinAudioByCallOut());
    core().setAnswer("IRnxConfStatus", 0, 60, "");
    EXPECT_TRUE(audio()->isJoinAudioByCallIn());
    // Without the status a telephone participant counts as called out.
    core().setAnswer("IRnxConfMgrAPI", 0, 76, false);
    // The number is still empty, which a moment ago meant a call in. With the status object gone
    // it can no longer be read, and the answer flips to called out.
    EXPECT_FALSE(audio()->isDialIn());
    EXPECT_TRUE(audio()->isJoinAudioByCallOut());

    // Values that differ from the fallbacks are set and checked first. The false and 6 expected
    // after slot 77 fails can then come only from the missing object, and not from settings that
    // were never made.
    fire("audio-set", {"mute-all=1", "local-recording=2", "cloud-recording=3"});
    EXPECT_TRUE(audio()->isHostMuteAll());
    EXPECT_TRUE(audio()->hasSpeaker());
    EXPECT_EQ(audio()->getAudioStatusForLocalRecording(), 2);
    EXPECT_EQ(audio()->getAudioStatusForCloudRecording(), 3);
    core().setAnswer("IRnxConfMgrAPI", 0, 77, false);
    EXPECT_FALSE(audio()->isJoinAudio());
    EXPECT_FALSE(audio()->isHostMuteAll());
    EXPECT_FALSE(audio()->hasSpeaker());
    EXPECT_FALSE(audio()->isAudioGoodForRecording());
    EXPECT_EQ(audio()->getAudioStatusForLocalRecording(), 6);
    EXPECT_EQ(audio()->getAudioStatusForCloudRecording(), 6);
}

TEST_F(AudioEventsTest, MuteAndJoinChangeTheModelAndTheCoreTellsTheModule)
{
    // The log has to exist before the first change, as it holds only what is posted during its
    // life.
    NotificationLog statuses({"Noti_User_AudioStatus"});
    audio()->onJoinVoip();
    EXPECT_TRUE(audio()->isJoinAudioByVoip());
    settle();
    EXPECT_TRUE(tipTexts().empty()) << "the tip waits a second";
    // With the short pass before it this makes 1.01 seconds, just past the tip's delay of one
    // second.
    runFor(1.0);
    EXPECT_EQ(tipTexts(), std::vector<std::string>{kComputerTip});
    audio()->onMuteAudio();
    // True before the core's event has been delivered, so callers see the new state at once; the
    // notification and the speech follow on the next pass.
    EXPECT_TRUE(audio()->isSelfMuted());
    settle();
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses.entries()[0].userInfo.at("param").toInt64(), int64_t(kMe));
    ASSERT_FALSE(KLSpeecher::spokenStrings().empty());
    // Only the last string is compared, so anything spoken earlier does not matter here.
    EXPECT_EQ(KLSpeecher::spokenStrings().back(), KXBundleHelper::localizedString("LN_Audio_Muted_Accessibility"));
    audio()->onLeaveVoip();
    EXPECT_FALSE(audio()->isJoinAudio());
}

TEST_F(AudioEventsTest, TypeChangesWithinASecondGiveOneTipAboutTheLastState)
{
    // The changes come at 0, 0.4 and 0.8 seconds, and the loop ends at 1.2. Each change restarts
    // the delay, so the only tip is due at 1.8: none at 1.7, one at 1.9. Without the restart the
    // first would already be up at 1.0. The last change is to the phone, hence the phone text.
    for (int i = 0; i < 3; ++i) {
        fire("audio-join", {"1", i == 1 ? "computer" : "phone"});
        runFor(0.4);
    }
    runFor(0.5);
    EXPECT_TRUE(tipTexts().empty());
    runFor(0.2);
    EXPECT_EQ(tipTexts(), std::vector<std::string>{kPhoneTip});
    closeTips();

    // The tip reads the state when it fires, and says nothing after leaving.
    fire("audio-join", {"1", "computer"});
    // Leaving within the same second makes the pending tip find no audio when it fires.
    fire("audio-join", {"1", "none"});
    // The wait must be longer than the delay of one second, or the missing tip would prove
    // nothing.
    runFor(1.1);
    EXPECT_TRUE(tipTexts().empty());

    // Suppressed changes give none.
    core().setAnswer("IRnxConfStatus", 0, 61, 1);
    fire("audio-join", {"1", "phone"});
    runFor(1.1);
    EXPECT_TRUE(tipTexts().empty());
    // Lifts the suppression again, as the gallery check below needs its change to be announced.
    core().setAnswer("IRnxConfStatus", 0, 61, 0);

    // In gallery view the meeting's popping-up tip carries it.
    NotificationLog popping({kNotiConfPoppingUpTipRequest});
    // Switched before the join, so that the view mode is already in place when the delayed tip
    // fires. The text then travels in a notification and the toolbar's own tips stay empty.
    main()->setIsWallViewMode(true);
    fire("audio-join", {"1", "computer"});
    runFor(1.1);
    EXPECT_TRUE(tipTexts().empty());
    ASSERT_EQ(popping.size(), 1u);
    EXPECT_EQ(popping.entries()[0].userInfo.at(kParamConfPoppingUpTipMessage).toString(), kComputerTip);

    // Another participant's change is no tip of mine.
    main()->setIsWallViewMode(false);
    fire("audio-join", {"7", "phone"});
    runFor(1.1);
    EXPECT_TRUE(tipTexts().empty());
}

TEST_F(AudioEventsTest, MutedByOthersTellsWhoAndEndsPushToTalkOnlyForMutes)
{
    struct Case {
        int action;
        const char* tip;
        bool muted;
        bool endsPushToTalk;
    };
    // Actions 5 and 6 mute me and end push-to-talk, while 7 and 8 unmute me and leave it running.
    // Action 9 has no tip, and its mute state is not compared.
    const Case cases[] = {
        {5, "You are muted by host", true, true},
        {6, "The host has muted all participants", true, true},
        {7, "You are unmuted by host", false, false},
        {8, "The host has unmuted all participants", false, false},
        {9, nullptr, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        closeTips();
        // Each row starts from the same point, joined and muted, whatever the action before it did
        // to my record.
        setMyRecord(0, true);
        audio()->onStartPushToTalk();
        // Without this check a row that expects push-to-talk to end would also pass if it had
        // never started.
        ASSERT_TRUE(audio()->isUsingPushToTalk());
        fire("audio-muted-by", {std::to_string(c.action)});
        settle();
        EXPECT_EQ(tipTexts(), c.tip ? std::vector<std::string>{c.tip} : std::vector<std::string>{});
        EXPECT_EQ(audio()->isUsingPushToTalk(), !c.endsPushToTalk);
        if (c.tip) {
            EXPECT_EQ(audio()->isSelfMuted(), c.muted);
        }
        // Actions 7, 8 and 9 leave push-to-talk running, so it is cancelled before the next row
        // starts it again.
        audio()->onCancelPushToTalk();
    }
    // Not joined: nothing at all.
    closeTips();
    fire("audio-join", {"1", "none"});
    fire("audio-muted-by", {"5"});
    settle();
    runFor(1.1);
    EXPECT_TRUE(tipTexts().empty());
}

TEST_F(AudioEventsTest, TheDiagnosisCoversEveryPairOfStatuses)
{
    const std::string micGone = "Failed to detect your microphone. Please make sure your microphone is properly connected.";
    const std::string spkGone = "Failed to detect your speaker. Please make sure your speaker is properly connected.";
    const std::string bothGone =
        "Failed to detect your microphone and speaker. Please make sure your devices are properly connected.";
    const std::string micNew = "Your microphone has changed to Desk Mic and will now be used.";
    const std::string spkNew = "Your speaker has changed to Monitor and will now be used.";
    const std::string micDead = KXBundleHelper::localizedString("LN_Tip_Mic_Not_Work_82046");
    const std::string micMute = KXBundleHelper::localizedString("LN_Tip_Mic_No_Sound_82046");
    const std::string spkDead = KXBundleHelper::localizedString("LN_Tip_Spk_Not_Work_82046");
    const std::string bothDead = KXBundleHelper::localizedString("LN_Tip_Mic_Spk_Not_Work_82046");
    // Holds pointers to the strings above, which must outlive the table. A null first text means
    // that nothing is to be reported; a second text follows the first on a new line. The type is 1
    // when the report consists only of switched devices and 0 as soon as one of them has a
    // problem.
    struct Expect {
        const std::string* first;
        const std::string* second;
        int type;
    };
    const Expect none{nullptr, nullptr, -1};
    // Rows: speaker 0 to 5; columns: microphone 0 to 5. A missing or
    // switched speaker with a failing microphone reports both.
    const Expect table[6][6] = {
        {none, {&micGone, nullptr, 0}, {&micGone, nullptr, 0}, {&micNew, nullptr, 1}, {&micDead, nullptr, 0},
         {&micMute, nullptr, 0}},
        {{&spkGone, nullptr, 0}, {&bothGone, nullptr, 0}, {&bothGone, nullptr, 0}, {&spkGone, &micNew, 0},
         {&spkGone, &micDead, 0}, {&spkGone, &micMute, 0}},
        {{&spkGone, nullptr, 0}, {&bothGone, nullptr, 0}, {&bothGone, nullptr, 0}, {&spkGone, &micNew, 0},
         {&spkGone, &micDead, 0}, {&spkGone, &micMute, 0}},
        {{&spkNew, nullptr, 1}, {&micGone, &spkNew, 0}, {&micGone, &spkNew, 0}, {&micNew, &spkNew, 1},
         {&spkNew, &micDead, 0}, {&spkNew, &micMute, 0}},
        {{&spkDead, nullptr, 0}, none, none, none, {&bothDead, nullptr, 0}, {&bothDead, nullptr, 0}},
        {none, none, none, none, none, none},
    };
    for (int speaker = 0; speaker < 6; ++speaker) {
        for (int mic = 0; mic < 6; ++mic) {
            SCOPED_TRACE(testing::Message() << "speaker " << speaker << ", microphone " << mic);
            const Expect& e = table[speaker][mic];
            // A marker value, so that the test can tell an output left alone from one that was
            // emptied when there is nothing to report.
            std::string message = "untouched";
            int type = -1;
            // A static call that takes both states and names as arguments, so all 36 pairs can be
            // tried without touching the core. Outputs the caller does not want may be null, as
            // the template is here.
            const bool found = KLAudioMgr::diagnoseAudioDevices(speaker, "Monitor", mic, "Desk Mic", &message,
                                                                nullptr, &type);
            ASSERT_EQ(found, e.first != nullptr);
            if (!found) {
                EXPECT_EQ(message, "untouched");
                continue;
            }
            // The order of the two texts is part of the result. Speaker 1 with microphone 4 gives
            // the missing speaker, a line break and the dead microphone; speaker 3 with microphone
            // 1 names the microphone first.
            EXPECT_EQ(message, *e.first + (e.second ? "\n" + *e.second : std::string()));
            EXPECT_EQ(type, e.type);
        }
    }
    // The template keeps the marks; keyed texts give none.
    std::string tip;
    // Status 3 on both sides gives two switch messages, so the template holds two marks, the
    // microphone's first. The device names passed in must not appear in it.
    KLAudioMgr::diagnoseAudioDevices(3, "Monitor", 3, "Desk Mic", nullptr, &tip, nullptr);
    EXPECT_EQ(tip, "Your microphone has changed to %@ and will now be used.\nYour speaker has changed to %@ and "
                   "will now be used.");
    // Emptied first, or the template from the call above would still be there and hide the result
    // of this one.
    tip.clear();
    KLAudioMgr::diagnoseAudioDevices(4, "", 0, "", nullptr, &tip, nullptr);
    EXPECT_TRUE(tip.empty());
    // Out-of-range codes say nothing.
    EXPECT_FALSE(KLAudioMgr::diagnoseAudioDevices(-1, "", 4, "", nullptr, nullptr, nullptr));
    // The valid codes end at 5, so 6 is the first one past them. The null outputs also show that a
    // refused pair does not need them.
    EXPECT_FALSE(KLAudioMgr::diagnoseAudioDevices(0, "", 6, "", nullptr, nullptr, nullptr));
}

TEST_F(AudioEventsTest, TheDiagnosisShowsAnAlertForProblemsAndATipForSwitches)
{
    fire("audio-join", {"1", "computer"});
    KXAlertManager* alerts = registry()->alertManager();
    // Two switched devices make a report of type 1, which goes to a tip and leaves the alert
    // manager without an alert.
    fire("audio-set", {"speaker-status=3:Monitor", "mic-status=3:Desk_Mic"});
    audio()->checkAudioDeviceState();
    EXPECT_EQ(alerts->normalAlert(), nullptr);
    EXPECT_EQ(tipTexts(), std::vector<std::string>{"Your microphone has changed to Desk_Mic and will now be used.\n"
                                                   "Your speaker has changed to Monitor and will now be used."});
    // A missing speaker with a dead microphone makes type 0, and the same call now raises an alert
    // with both texts.
    fire("audio-set", {"speaker-status=2", "mic-status=4"});
    audio()->checkAudioDeviceState();
    ASSERT_NE(alerts->normalAlert(), nullptr);
    EXPECT_EQ(alerts->normalAlert()->alertContent(),
              "Failed to detect your speaker. Please make sure your speaker is properly connected.\n" +
                  KXBundleHelper::localizedString("LN_Tip_Mic_Not_Work_82046"));
}

TEST_F(AudioEventsTest, DeviceTipsFollowTheirType)
{
    fire("audio-join", {"1", "computer"});
    KXAlertManager* alerts = registry()->alertManager();
    struct Case {
        int type;
        bool pushToTalkUsed;
        bool tip, alert;
    };
    // Types 0 and 2 go to an alert, 1, 7 and 9 to a tip, and 3 to neither. Type 9 appears twice
    // because having used push-to-talk silences it. That row must stay last, since the mark of
    // having used it is not taken back.
    const Case cases[] = {
        {3, false, false, false}, {0, false, false, true}, {2, false, false, true}, {1, false, true, false},
        {7, false, true, false},  {9, false, true, false}, {9, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << (c.pushToTalkUsed ? " after push-to-talk" : ""));
        closeTips();
        // An alert left over from the row before would make the next check pass by itself, so it
        // is cleaned up first, held in a local for the length of that call.
        if (auto held = ns::protect(alerts->normalAlert()))
            held->cleanUp();
        if (c.pushToTalkUsed) {
            fire("audio-mute", {"1", "on"});
            audio()->onStartPushToTalk();
            audio()->onCancelPushToTalk();
            // Checked after the cancel: the mark records that push-to-talk was used at some time,
            // not that it is in use now.
            ASSERT_TRUE(audio()->hasUsedTempTalkFeature());
        }
        bridge(2, tipEvent("Device message", c.type));
        EXPECT_EQ(tipTexts(), c.tip ? std::vector<std::string>{"Device message"} : std::vector<std::string>{});
        // An alert object may remain after its clean-up, so being visible is what counts, not
        // merely being there.
        EXPECT_EQ(alerts->normalAlert() != nullptr && alerts->normalAlert()->isVisible(), c.alert);
    }
    // Not on computer audio, a parameter of the wrong kind or no message:
    // nothing shows.
    closeTips();
    bridge(2, ns::Value("not a dictionary"));
    bridge(2, ns::Dict{{"Param_ConfPoppingUpTipType", 1}});
    // The type is the string "1" here and not a number. The number 1 gave a tip above, so only the
    // kind of the value can keep this one away.
    bridge(2, ns::Dict{{"Param_ConfPoppingUpTipMessage", "Typeless"}, {"Param_ConfPoppingUpTipType", "1"}});
    fire("audio-join", {"1", "phone"});
    closeTips();
    // The same well-formed event showed a tip on computer audio; being on the phone is the only
    // difference.
    bridge(2, tipEvent("Device message", 1));
    EXPECT_TRUE(tipTexts().empty());
    // Howling is told even so; other microphone states and speaker state 2
    // are not.
    bridge(27, ns::Value(4));
    bridge(28, ns::Value(2));
    EXPECT_TRUE(tipTexts().empty());
    bridge(27, ns::Value(102));
    EXPECT_EQ(tipTexts(), std::vector<std::string>{KXBundleHelper::localizedString("LN_Audio_Howling_82046")});
}

TEST_F(AudioEventsTest, AFailingMicrophoneRaisesTheIndicatorAndIsSpoken)
{
    fire("audio-join", {"1", "computer"});
    const std::string failure = KXBundleHelper::localizedString("LN_Tip_Mic_Not_Work_82046");
    fire("audio-set", {"mic-status=4"});
    // The status is set before the event is sent, because the text that is spoken and shown goes
    // by the microphone's status and not by the event's own value.
    bridge(34, ns::Value(1));
    // The whole list is compared, so nothing else may have been spoken since the start, not even
    // for joining.
    EXPECT_EQ(KLSpeecher::spokenStrings(), std::vector<std::string>{failure});
    ASSERT_TRUE(audio()->audioErrorTipDidShown());
    KLTipWindow* tip = tips()->getIndicatorTipWithTag(KXConfToolbarTipsMgr::kIndicatorTipAudioError);
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->isVisible());
    // The cast gives null if the tip holds some other kind of view, so it is asserted before the
    // text is read.
    auto* view = dynamic_cast<KLImageTipView*>(tip->tipContentView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->tipString(), failure);

    // The speaker's recovery is spoken only while the indicator is up; the
    // speaker's repeats say nothing; a device type that is not a number
    // counts as missing.
    KLSpeecher::resetForTesting();
    bridge(36, ns::Value(0));
    bridge(35, ns::Value("1"));
    EXPECT_TRUE(KLSpeecher::spokenStrings().empty());
    // The status has to be good before the event arrives. The indicator is still up at this point,
    // so the recovery is both spoken and followed by the indicator's removal.
    fire("audio-set", {"mic-status=0"});
    bridge(37, ns::Value(1));
    EXPECT_EQ(KLSpeecher::spokenStrings(),
              std::vector<std::string>{KXBundleHelper::localizedString("LN_Tip_Mic_work_82046")});
    EXPECT_FALSE(audio()->audioErrorTipDidShown());
    EXPECT_EQ(tips()->getIndicatorTipWithTag(KXConfToolbarTipsMgr::kIndicatorTipAudioError), nullptr);

    // A view-only attendee who may not talk never sees it.
    fire("audio-set", {"mic-status=5"});
    core().setAnswer("IRnxConfMgrAPI", 0, 34, 1);
    conf().user(kMe)->set(61, 0);
    audio()->updateAudioErrorTipState();
    EXPECT_FALSE(audio()->audioErrorTipDidShown());
    conf().user(kMe)->set(61, 1);
    audio()->updateAudioErrorTipState();
    EXPECT_TRUE(audio()->audioErrorTipDidShown());
}

TEST_F(AudioEventsTest, SeveralDevicesToChooseFromPointAtTheAudioMenu)
{
    // Plugged in before joining, so that there is a choice of devices at the moment computer audio
    // starts.
    fire("audio-device", {"plug", "input", "usb-mic", "USB_Mic"});
    fire("audio-join", {"1", "computer"});
    KLTipWindow* tip = tips()->getIndicatorTipWithTag(KXConfToolbarTipsMgr::kIndicatorTipSelectAudioDevice);
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->isVisible());
    // On the phone there is nothing to choose: it goes.
    fire("audio-join", {"1", "phone"});
    // Null means that the tip was removed and not just hidden, and no time has to pass between the
    // change of audio and its going.
    EXPECT_EQ(tips()->getIndicatorTipWithTag(KXConfToolbarTipsMgr::kIndicatorTipSelectAudioDevice), nullptr);
}

TEST_F(AudioEventsTest, SuggestionsAndLowVolumeAreTold)
{
    KXAlertManager* alerts = registry()->alertManager();
    struct Case {
        ns::Value param;
        const char* text;
    };
    // The numbers 0 and 1 choose between the two suggestions. The same 0 sent as a string is
    // refused and raises nothing.
    const Case cases[] = {
        {ns::Value(0), "You may have problem hearing the audio from other participants.\nConsider switching to phone."},
        {ns::Value(1), "LN_Participants_Not_Hear_You_37969"},
        {ns::Value("0"), nullptr},
    };
    for (const Case& c : cases) {
        if (auto held = ns::protect(alerts->normalAlert()))
            held->cleanUp();
        // Makes sure that the alert seen after the notification was raised by it and not by an
        // earlier row.
        ASSERT_TRUE(!alerts->normalAlert() || !alerts->normalAlert()->isVisible());
        ns::NotificationCenter::defaultCenter().postNotification(
            ns::Notification("Noti_Suggest_Using_Telephone", nullptr, ns::Dict{{"param", c.param}}));
        if (!c.text) {
            EXPECT_TRUE(!alerts->normalAlert() || !alerts->normalAlert()->isVisible());
            continue;
        }
        ASSERT_NE(alerts->normalAlert(), nullptr);
        EXPECT_EQ(alerts->normalAlert()->alertContent(), KXBundleHelper::localizedString(c.text));
    }
    closeTips();
    // This one arrives as a meeting interface event instead of a notification, and ends in a tip
    // and not in an alert.
    confUI({"70"});
    EXPECT_EQ(tipTexts(), std::vector<std::string>{"Unmute your speaker or increase volume to hear other participants"});
}

} // namespace
} // namespace confuitest
