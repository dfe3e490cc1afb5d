// The audio test wizard through the meeting's audio manager over the
// simulated core: the speaker walk over the machine's devices, the answers
// of every state, the record/replay cycle on the virtual clock, the device
// events of the main-window module, closing and the original-sound switch,
// the pages' frames and texts, the level meter and hostile device lists.
#include "conf_ui_module/ConfUIModuleFixture.h"
#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "Audio/KLAudioInfoWindowController.h"
#include "Audio/KLAudioMgr.h"
#include "Audio/KLAudioWizardView.h"
#include "Audio/KLAudioWizardWindowController.h"
#include "Audio/KLAudiolevelIndicator.h"
#include "toolbar/KXConfButtonContainer.h"
#include "toolbar/KXConfToolbarController.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLMultiLineTextField.h"
#include "KCommonUI/KLUIInterfaceBridge.h"
#include "KCommonUI/KLUtil.h"
#include "ns/Box.h"
#include "ns/Button.h"
#include "ns/Color.h"
#include "ns/GraphicsContext.h"
#include "ns/MenuItem.h"
#include "ns/PopUpButton.h"
#include "ns/Timer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace confuitest {
namespace {

using WizardView = KLAudioWizardView;

class AudioWizardTest : public MeetingUITest {
protected:
    void SetUp() override
    {
        MeetingUITest::SetUp();
        startMeeting();
        meetingReady();
        runFor(0.1);
        bridge_ = ns::make<BridgeRecorder>();
        KLUIInterfaceBridge::sharedBridge()->setKlPTData(bridge_);
    }
    void TearDown() override
    {
        KLUIInterfaceBridge::sharedBridge()->setKlPTData(nullptr);
        MeetingUITest::TearDown();
    }
    void fire(const std::string& name, std::vector<std::string> words)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent(name, words, error)) << error;
    }
    // Two speakers, the built-in one in use, not following the system.
    void twoSpeakers()
    {
        fire("audio-device", {"plug", "output", "spk-2", "USB Speaker", "usb"});
        fire("audio-set", {"speaker-same-as-system=0"});
    }
    KLAudioMgr* audio() const { return registry()->audioMgr(); }
    KLAudioWizardWindowController* wizard() const { return audio()->audioWizardWindowController(); }
    WizardView* view() const { return wizard() ? wizard()->audioWizardView() : nullptr; }
    void start()
    {
        audio()->startAudioWizard();
        ASSERT_NE(view(), nullptr);
    }
    void yes() { view()->yesButton()->performClick(nullptr); }
    void no() { view()->noButton()->performClick(nullptr); }
    std::string title() const { return view()->titleField()->stringValue(); }
    std::vector<std::string> menu() const { return view()->itemPopUpButton()->itemTitles(); }
    std::vector<std::string> callsNamed(int slot)
    {
        std::vector<std::string> out;
        for (const auto& call : core().recorder().callsTo("IRnxAudioAPI", 0, slot))
            out.push_back(call.description());
        return out;
    }
    std::string lastCall(int slot)
    {
        const auto all = callsNamed(slot);
        return all.empty() ? std::string() : all.back();
    }
    size_t deviceSwitches() const
    {
        return size_t(std::count_if(bridge_->events.begin(), bridge_->events.end(),
                                    [](const auto& e) { return e.type == 2 && e.subType == 16; }));
    }
    void deviceEvent(int subType, ns::Value value = {})
    {
        auto hub = KLUIInterfaceBridge::sharedBridge()->klpMTData();
        ASSERT_NE(hub, nullptr);
        hub->eventChangedWithType(2, subType, value);
    }
    bool shown(int tag) const
    {
        ns::View* item = main()->toolbarController()->buttonContainer()->viewWithTag(tag);
        return item && !item->isHidden();
    }

    ns::Ref<BridgeRecorder> bridge_;
};

// Two speakers A (in use) and B, not following the system: B, then the
// system's default, then the all-tried page.
TEST_F(AudioWizardTest, SpeakerWalkPassesBothDevicesAndTheDefaultThenShowsAllTried)
{
    twoSpeakers();
    start();
    ASSERT_TRUE(audio()->isAudioWizardVisible());
    EXPECT_EQ(menu(), (std::vector<std::string>{"Same as System", "Built-in Output", "USB Speaker"}));
    EXPECT_EQ(view()->itemPopUpButton()->indexOfSelectedItem(), 1);
    EXPECT_EQ(view()->testState(), WizardView::kStateSpeaker);
    EXPECT_EQ(title(), "3 speakers found, now testing speaker 2");
    EXPECT_EQ(view()->itemField()->stringValue(), "Speaker 2:");
    EXPECT_EQ(lastCall(11), "IRnxAudioAPI slot 11 SelectSpeaker(\"BuiltInSpeakerDevice\", \"Built-in Output\", 1)");
    EXPECT_EQ(lastCall(31), "IRnxAudioAPI slot 31 PlaySpeakerTestSound(\"BuiltInSpeakerDevice\", 0)");
    EXPECT_TRUE(view()->isPlayingSound());
    const uint32_t firstRing = view()->ringHandle();

    no();
    EXPECT_EQ(lastCall(30), "IRnxAudioAPI slot 30 StopTestPlayback(" + std::to_string(firstRing) + ")");
    EXPECT_EQ(lastCall(11), "IRnxAudioAPI slot 11 SelectSpeaker(\"spk-2\", \"USB Speaker\", 1)");
    EXPECT_EQ(lastCall(31), "IRnxAudioAPI slot 31 PlaySpeakerTestSound(\"spk-2\", 0)");
    EXPECT_EQ(title(), "3 speakers found, now testing speaker 3");
    EXPECT_EQ(view()->itemPopUpButton()->accessibilityValue().toString(), "USB Speaker");

    no();
    EXPECT_EQ(lastCall(11), "IRnxAudioAPI slot 11 SelectSpeaker(\"\", \"\", 1)");
    EXPECT_EQ(view()->itemPopUpButton()->titleOfSelectedItem(), "Same as System");
    EXPECT_EQ(title(), "Testing speaker");
    EXPECT_EQ(view()->speakerDidTestArray(),
              (std::vector<std::string>{"BuiltInSpeakerDevice", "spk-2", "Same as System"}));
    EXPECT_EQ(deviceSwitches(), 3u);

    no();
    EXPECT_EQ(view()->testState(), WizardView::kStateAllSpeakersTried);
    EXPECT_EQ(title(), "You tried every speaker and heard none of them");
    EXPECT_TRUE(view()->subtitleField()->isHidden());
    EXPECT_FALSE(view()->itemPopUpButton()->isEnabled());
    EXPECT_EQ(view()->yesButton()->title(), "Test Again");
    EXPECT_FALSE(view()->isPlayingSound());
    EXPECT_EQ(view()->ringHandle(), kRnxAudioNoHandle);
}

// A device the user chose by hand and answered No to is passed over; a
// refused switch changes nothing.
TEST_F(AudioWizardTest, TriedAndRefusedDevicesAreNotPlayed)
{
    twoSpeakers();
    start();
    audio()->changeWizardSpeaker(ns::Dict{{"Param_Device_Id", "spk-2"}, {"Param_Device_Name", "USB Speaker"}});
    EXPECT_EQ(view()->currentSpeakerNumber(), 2);
    EXPECT_EQ(lastCall(31), "IRnxAudioAPI slot 31 PlaySpeakerTestSound(\"spk-2\", 0)");
    // The microphone's choice does not reach the speaker test.
    clearCalls();
    audio()->changeWizardMicrophone(ns::Dict{});
    EXPECT_TRUE(callsNamed(19).empty());
    // No: the last entry was current, so the default is next.
    no();
    EXPECT_EQ(lastCall(11), "IRnxAudioAPI slot 11 SelectSpeaker(\"\", \"\", 1)");
    // Choosing the built-in speaker in the menu, answered No: all tried.
    view()->itemPopUpButton()->selectItemAtIndex(1);
    view()->onSelectSpkDeviceChange(view()->itemPopUpButton()->selectedItem());
    EXPECT_EQ(lastCall(11), "IRnxAudioAPI slot 11 SelectSpeaker(\"BuiltInSpeakerDevice\", \"Built-in Output\", 1)");
    no();
    EXPECT_EQ(view()->testState(), WizardView::kStateAllSpeakersTried);

    // Test again: the core now refuses every speaker; nothing plays and the lists stay.
    fire("audio-set", {"select-speaker=refuse"});
    yes();
    EXPECT_EQ(view()->testState(), WizardView::kStateSpeaker);
    EXPECT_TRUE(view()->isInTesting());
    EXPECT_FALSE(view()->isPlayingSound());
    EXPECT_TRUE(view()->speakerDidTestArray().empty());
    clearCalls();
    no();
    EXPECT_TRUE(callsNamed(31).empty());
    EXPECT_TRUE(view()->speakerDidTestArray().empty());
    EXPECT_EQ(view()->testState(), WizardView::kStateSpeaker);
}

TEST_F(AudioWizardTest, AnswersMoveThroughTheStates)
{
    struct Case {
        const char* name;
        bool telephony;
        bool joined;
        std::vector<bool> answers;  // true Yes, false No
        int64_t state;              // -1: the wizard closed
        int tab;                    // the join-audio window's tab, 0 not shown
    };
    const Case cases[] = {
        {"speaker yes", false, false, {true}, WizardView::kStateMic, 0},
        {"both yes", false, false, {true, true}, WizardView::kStateFinished, 0},
        {"summary joins computer audio", false, false, {true, true, true}, -1, 124},
        {"summary finishes when joined", false, true, {true, true, true}, -1, 0},
        {"all speakers tried", false, false, {false, false}, WizardView::kStateAllSpeakersTried, 0},
        {"test again", false, false, {false, false, true}, WizardView::kStateSpeaker, 0},
        {"all mics tried", false, false, {true, false, false}, WizardView::kStateAllMicsTried, 0},
        {"mics again", false, false, {true, false, false, true}, WizardView::kStateMic, 0},
        {"by phone", true, false, {false, false, false}, -1, 123},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core().setAnswer("IRnxConfContext", 0, 62, c.telephony ? 0 : 1);
        core().setAnswer("IRnxConfContext", 0, 3, c.telephony ? "+1 555 0100" : "");
        fire("audio-join", {"1", c.joined ? "computer" : "none"});
        runFor(0.1);
        audio()->closeAudioInfoWindow();
        start();
        for (bool answer : c.answers) {
            ASSERT_TRUE(audio()->isAudioWizardVisible());
            answer ? yes() : no();
        }
        if (c.state < 0) {
            EXPECT_FALSE(audio()->isAudioWizardVisible());
            EXPECT_FALSE(view()->isInTesting());
        } else {
            EXPECT_TRUE(audio()->isAudioWizardVisible());
            EXPECT_EQ(view()->testState(), c.state);
        }
        EXPECT_EQ(audio()->isAudioInfoWindowVisible(), c.tab != 0);
        if (c.tab) {
            EXPECT_EQ(audio()->audioInfoWindowController()->getSelectedTab(), c.tab);
        }
        audio()->closeAudioWizard();
    }
}

// The summary names both devices; with audio joined its button reads
// Finish at the width fitted to the join title.
TEST_F(AudioWizardTest, SummaryPageNamesTheDevicesAndFitsItsButton)
{
    twoSpeakers();
    fire("audio-join", {"1", "computer"});
    runFor(0.1);
    start();
    no();
    yes();
    EXPECT_EQ(view()->selectedSpkName(), "USB Speaker");
    EXPECT_EQ(title(), "Testing microphone");
    EXPECT_EQ(view()->subtitleField()->stringValue(), "Speak and pause, do you hear a replay?");
    EXPECT_EQ(view()->levelField()->stringValue(), "Input level:");
    yes();
    EXPECT_EQ(view()->selectedMicName(), "Same as System");
    EXPECT_EQ(title(), "Your speaker and microphone work");
    EXPECT_EQ(view()->titleField()->frame(), ns::Rect(10, 220, 441, 50));
    for (ns::View* hidden : std::initializer_list<ns::View*>{view()->subtitleField(), view()->noButton(),
                                                             view()->itemPopUpButton(), view()->levelIndicator(),
                                                             view()->line()})
        EXPECT_TRUE(hidden->isHidden());
    std::vector<std::pair<ns::Rect, std::string>> labels;
    for (const auto& sub : view()->subviews()) {
        auto* label = dynamic_cast<KLMultiLineTextField*>(sub.get());
        if (label && label->frame().origin.x == 150)
            labels.emplace_back(label->frame(), label->stringValue());
    }
    EXPECT_EQ(labels, (std::vector<std::pair<ns::Rect, std::string>>{{ns::Rect(150, 170, 301, 40), "USB Speaker"},
                                                                      {ns::Rect(150, 130, 301, 40), "Same as System"}}));
    EXPECT_EQ(view()->itemField()->stringValue(), "Speaker:");
    EXPECT_EQ(view()->levelField()->stringValue(), "Microphone:");
    // The width fitted to the join title, kept for "Finish".
    auto probe = ns::make<KLButton>();
    probe->setFont(view()->yesButton()->font());
    probe->setTitle("Join with Computer Audio");
    probe->setTitleMargins(8, 8, 8, 8);
    probe->widthToFit();
    const double width = probe->frame().size.width;
    EXPECT_EQ(view()->yesButton()->title(), "Finish");
    EXPECT_EQ(view()->yesButton()->frame(), ns::Rect(std::floor((461 - width) / 2), 70, width, 28));
    EXPECT_EQ(view()->yesButton()->accessibilityValue().toString(), "Finish");
}

TEST_F(AudioWizardTest, ControlsSitWhereTheLayoutPutsThem)
{
    start();
    EXPECT_EQ(view()->frame(), ns::Rect(0, 0, 461, 290));
    EXPECT_EQ(view()->titleField()->frame(), ns::Rect(13, 250, 435, 40));
    EXPECT_EQ(view()->subtitleField()->frame(), ns::Rect(13, 200, 435, 50));
    EXPECT_EQ(view()->yesButton()->frame(), ns::Rect(112, 162, 108, 28));
    EXPECT_EQ(view()->noButton()->frame(), ns::Rect(240, 162, 108, 28));
    EXPECT_EQ(view()->noButton()->title(), "No");
    EXPECT_EQ(view()->line()->frame(), ns::Rect(5, 122, 451, 2));
    EXPECT_EQ(view()->itemPopUpButton()->frame(), ns::Rect(152, 72, 260, 20));
    EXPECT_EQ(view()->levelIndicator()->frame(), ns::Rect(152, 32, 260, 20));
    EXPECT_EQ(view()->levelField()->stringValue(), "Output level:");
    EXPECT_EQ(view()->subtitleField()->accessibilityValue().toString(), "Do you hear a ringtone?");
    EXPECT_EQ(view()->titleField()->accessibilityValue().toString(), "Testing speaker");

    // The all-tried page: with the phone offered both buttons are fitted and centred.
    core().setAnswer("IRnxConfContext", 0, 3, "+1 555 0100");
    no();
    no();
    ASSERT_EQ(view()->testState(), WizardView::kStateAllSpeakersTried);
    const ns::Rect yesFrame = view()->yesButton()->frame();
    const ns::Rect noFrame = view()->noButton()->frame();
    EXPECT_EQ(view()->noButton()->title(), "Join Audio by Phone");
    const double a = yesFrame.size.width - 25;
    const double b = noFrame.size.width - 25;
    EXPECT_EQ(yesFrame.origin.x, std::floor((461 - (a + b + 50) - 20) / 2));
    EXPECT_EQ(noFrame.origin.x, yesFrame.origin.x + yesFrame.size.width + 20);
    EXPECT_EQ(yesFrame.size.height, 28);
    EXPECT_EQ(view()->titleField()->frame().origin, ns::Point(13, 220));
}

TEST_F(AudioWizardTest, WithoutThePhoneTheOnlyButtonIsCentred)
{
    for (bool telephony : {false, true}) {
        SCOPED_TRACE(telephony);
        // With telephone audio but neither dial-in nor call me, the phone button goes too.
        core().setAnswer("IRnxConfContext", 0, 62, telephony ? 0 : 1);
        start();
        no();
        no();
        ASSERT_EQ(view()->testState(), WizardView::kStateAllSpeakersTried);
        EXPECT_TRUE(view()->noButton()->isHidden());
        const ns::Rect f = view()->yesButton()->frame();
        // Without telephone audio the fitted button (width a + 25) sits at floor((W - a - 20) / 2).
        const double x = telephony ? std::floor((461 - f.size.width) / 2)
                                   : std::floor((461 - (f.size.width - 25) - 20) / 2);
        EXPECT_EQ(f.origin.x, x);
        audio()->closeAudioWizard();
    }
}

// Speech is recorded for at most six ticks from the first voice activity,
// or up to a pause; the replay's timer stops one tick after the replay
// outlasts the recording, and the end of the replay records again.
TEST_F(AudioWizardTest, RecordAndReplayFollowTheVirtualClock)
{
    start();
    yes();
    ASSERT_EQ(view()->testState(), WizardView::kStateMic);
    EXPECT_EQ(lastCall(25), "IRnxAudioAPI slot 25 StartMicTestRecording(\"BuiltInMicrophoneDevice\", 0)");
    EXPECT_EQ(lastCall(20), "IRnxAudioAPI slot 20 SetMicTestFlag(0)");
    EXPECT_EQ(view()->testMicStatus(), WizardView::kMicRecording);
    EXPECT_EQ(view()->micRecordTimer(), nullptr);

    // The user keeps talking: the replay starts at the sixth tick.
    deviceEvent(KLAudioMgr::kWizardEventMicVoice, 1);
    deviceEvent(KLAudioMgr::kWizardEventMicLevel, 7);
    EXPECT_EQ(view()->levelIndicator()->doubleValue(), 7);
    ASSERT_NE(view()->micRecordTimer(), nullptr);
    clearCalls();
    runFor(5.5);
    EXPECT_EQ(view()->testMicStatus(), WizardView::kMicRecording);
    EXPECT_TRUE(callsNamed(29).empty());
    runFor(0.6);
    EXPECT_EQ(view()->testMicStatus(), WizardView::kMicReplaying);
    EXPECT_EQ(view()->testMicTime(), 6);
    EXPECT_EQ(callsNamed(26).size(), 1u);
    EXPECT_EQ(lastCall(20), "IRnxAudioAPI slot 20 SetMicTestFlag(1)");
    EXPECT_EQ(callsNamed(29).size(), 1u);
    const uint32_t replay = view()->ringHandle();
    EXPECT_NE(replay, kRnxAudioNoHandle);
    // No level while the recording plays back.
    deviceEvent(KLAudioMgr::kWizardEventMicLevel, 7);
    EXPECT_EQ(view()->levelIndicator()->doubleValue(), 0);
    runFor(5.0);
    EXPECT_NE(view()->micRecordTimer(), nullptr);
    runFor(1.0);
    EXPECT_EQ(view()->playTime(), 7);
    EXPECT_EQ(view()->micRecordTimer(), nullptr);

    // The replay's end records again; a pause then replays at once.
    clearCalls();
    deviceEvent(KLAudioMgr::kWizardEventTestFileEnded);
    EXPECT_EQ(lastCall(30), "IRnxAudioAPI slot 30 StopTestPlayback(" + std::to_string(replay) + ")");
    EXPECT_EQ(callsNamed(25).size(), 1u);
    EXPECT_EQ(view()->testMicStatus(), WizardView::kMicRecording);
    deviceEvent(KLAudioMgr::kWizardEventMicVoice, 1);
    runFor(2.5);
    deviceEvent(KLAudioMgr::kWizardEventMicVoice);  // a missing value counts as silence
    EXPECT_EQ(view()->testMicStatus(), WizardView::kMicReplaying);
    EXPECT_EQ(view()->testMicTime(), 2);
    runFor(2.5);
    EXPECT_NE(view()->micRecordTimer(), nullptr);
    runFor(1.0);
    EXPECT_EQ(view()->micRecordTimer(), nullptr);

    // A replay the core does not start leaves the cycle idle without a timer.
    core().setAnswer("IRnxAudioAPI", 0, 29, 0);
    deviceEvent(KLAudioMgr::kWizardEventTestFileEnded);
    deviceEvent(KLAudioMgr::kWizardEventMicVoice, 1);
    deviceEvent(KLAudioMgr::kWizardEventMicVoice, 0);
    EXPECT_EQ(view()->testMicStatus(), WizardView::kMicIdle);
    EXPECT_EQ(view()->micRecordTimer(), nullptr);
}

// The end of the ringtone repeats it; levels reach the meter only in their
// own test; events of a hidden wizard go nowhere.
TEST_F(AudioWizardTest, DeviceEventsReachTheTestTheyAreFor)
{
    start();
    const uint32_t ring = view()->ringHandle();
    clearCalls();
    deviceEvent(KLAudioMgr::kWizardEventTestFileEnded, 0);
    EXPECT_EQ(callsNamed(30), (std::vector<std::string>{"IRnxAudioAPI slot 30 StopTestPlayback(" +
                                                         std::to_string(ring) + ")"}));
    EXPECT_EQ(callsNamed(31).size(), 1u);
    EXPECT_TRUE(view()->isPlayingSound());
    deviceEvent(KLAudioMgr::kWizardEventSpeakerLevel, 4);
    EXPECT_EQ(view()->levelIndicator()->doubleValue(), 4);
    deviceEvent(KLAudioMgr::kWizardEventMicLevel, 9);
    deviceEvent(KLAudioMgr::kWizardEventMicVoice, 1);
    EXPECT_EQ(view()->levelIndicator()->doubleValue(), 4);
    EXPECT_EQ(view()->hasVoice(), 0);
    // The speaker went away: the test restarts on the default.
    clearCalls();
    deviceEvent(28, 1);
    EXPECT_EQ(callsNamed(11).size(), 1u);
    EXPECT_EQ(callsNamed(31).size(), 1u);
    // Closed by the main-window module's request: nothing reaches it any more.
    deviceEvent(32);
    EXPECT_FALSE(audio()->isAudioWizardVisible());
    clearCalls();
    deviceEvent(KLAudioMgr::kWizardEventTestFileEnded);
    deviceEvent(28, 1);
    EXPECT_TRUE(callsNamed(31).empty());
    EXPECT_TRUE(callsNamed(11).empty());
}

TEST_F(AudioWizardTest, ClosingStopsEveryTestAndGivesTheOriginalSoundSwitchBack)
{
    core().setAnswer("IRnxConfContext", 0, 64, 1);
    fire("audio-join", {"1", "computer"});
    runFor(0.1);
    for (bool changeable : {true, false}) {
        SCOPED_TRACE(changeable);
        fire("audio-set", {std::string("original-sound-changeable=") + (changeable ? "1" : "0")});
        main()->toolbarController()->buttonContainer()->updateOriginalSoundButton(true);
        EXPECT_EQ(shown(KXConfButtonContainer::kOriginalSoundTag), changeable);
        clearCalls();
        start();
        EXPECT_FALSE(shown(KXConfButtonContainer::kOriginalSoundTag));
        EXPECT_EQ(callsNamed(94).size(), changeable ? 1u : 0u);
        KLAudioWizardWindow* window = wizard()->window();
        EXPECT_TRUE(window->isKeyWindow());
        EXPECT_EQ(window->level(), KLUtil::getFloatingWindowLevel());
        EXPECT_EQ(window->collectionBehavior(), 258u);
        EXPECT_EQ(window->firstResponder(), view());
        // Into a replay, then Escape: it goes through the drawn close button.
        yes();
        deviceEvent(KLAudioMgr::kWizardEventMicVoice, 1);
        deviceEvent(KLAudioMgr::kWizardEventMicVoice, 0);
        ASSERT_EQ(view()->testMicStatus(), WizardView::kMicReplaying);
        const uint32_t replay = view()->ringHandle();
        clearCalls();
        window->doCommandBySelector("cancelOperation:");
        EXPECT_FALSE(window->isVisible());
        EXPECT_FALSE(view()->isInTesting());
        EXPECT_EQ(view()->ringHandle(), kRnxAudioNoHandle);
        EXPECT_EQ(view()->micRecordTimer(), nullptr);
        EXPECT_EQ(lastCall(30), "IRnxAudioAPI slot 30 StopTestPlayback(" + std::to_string(replay) + ")");
        EXPECT_EQ(callsNamed(94), changeable ? std::vector<std::string>{"IRnxAudioAPI slot 94 "
                                                                        "SetOriginalSoundChangeable(0, 1)"}
                                             : std::vector<std::string>{});
        EXPECT_EQ(shown(KXConfButtonContainer::kOriginalSoundTag), changeable);
    }
    // Every start makes a new view; the close button closes it too.
    start();
    // Held, so that the new view cannot take the old one's address.
    const auto first = ns::protect(view());
    start();
    EXPECT_NE(view(), first.get());
    wizard()->window()->standardWindowButtonOfKind(KLWidgetsWindow::kCloseButton)->performClick(nullptr);
    EXPECT_FALSE(audio()->isAudioWizardVisible());
}

TEST_F(AudioWizardTest, MeterLightsOneAndAHalfSegmentsPerStep)
{
    start();
    KLAudiolevelIndicator* meter = view()->levelIndicator();
    EXPECT_EQ(meter->segmentWidth(), 8);
    const std::pair<uint32_t, size_t> cases[] = {{0, 0}, {1, 1}, {2, 3}, {10, 15}};
    for (const auto& [level, lit] : cases) {
        SCOPED_TRACE(level);
        view()->resetVolumLevel(level);
        auto context = ns::GraphicsContext::create(meter->bounds().size, true);
        {
            ns::GraphicsContext::Scope scope(context);
            meter->drawRect(meter->bounds());
        }
        const auto fills = context->payloadsOf<ns::DrawOp::FillPath>();
        ASSERT_EQ(fills.size(), 15u);
        size_t on = 0;
        for (size_t i = 0; i < fills.size(); ++i) {
            EXPECT_EQ(fills[i].path->bounds(), ns::Rect(double(i) * 16, 0, 8, 20));
            on += fills[i].color->alphaComponent() == 1.0 ? 1 : 0;
        }
        EXPECT_EQ(on, lit);
    }
}

// Device records with empty or repeated names and identifiers: No still
// reaches the all-tried page within the entry count + 1 answers, and the
// records without a name or an identifier are never chosen.
TEST_F(AudioWizardTest, HostileDeviceListsStillEndOnTheAllTriedPage)
{
    auto record = [](const char* id, const char* name, bool selected) {
        return ns::Value(ns::Dict{{"id", id}, {"name", name}, {"selected", selected}});
    };
    struct Case {
        const char* name;
        ns::Array list;
    };
    const Case cases[] = {
        {"repeated id", {record("a", "A", true), record("a", "A again", false), record("b", "B", false)}},
        {"repeated name", {record("a", "A", true), record("b", "A", false)}},
        {"empty name and id", {record("", "No id", false), record("x", "", false), record("a", "A", true)}},
        {"null entry", {ns::Value(), record("a", "A", true), record("c", "C", false)}},
        {"empty", {}},
    };
    fire("audio-set", {"speaker-same-as-system=0"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core().setAnswer("IRnxAudioAPI", 0, 28, ns::Value(c.list));
        start();
        clearCalls();
        size_t answers = 0;
        while (view()->testState() == WizardView::kStateSpeaker && answers <= c.list.size() + 1) {
            no();
            ++answers;
        }
        EXPECT_EQ(view()->testState(), WizardView::kStateAllSpeakersTried);
        for (const std::string& call : callsNamed(11)) {
            EXPECT_EQ(call.find("\"\", \"No id\""), std::string::npos);
            EXPECT_EQ(call.find("\"x\""), std::string::npos);
        }
        audio()->closeAudioWizard();
    }
}

} // namespace
} // namespace confuitest
