// The media helper outside a meeting: the incoming-call ring on the virtual
// clock (replays, the 60 s limit, stops), what reaches the settings window
// and the echo-cancellation advice, through the core's device sink and the
// simulated audio interface.
#include "pt_ui_module/AppSinkFixture.h"

#include "frame/KXPTMediaHelper.h"
#include "settings/KLSettingMgr.h"

#include "KCommonUI/KLUIInterfaceBridge.h"
#include "core/IRnxDeviceUIAPI.h"
#include "ns/NotificationCenter.h"
#include "ns/Format.h"
#include "ns/Window.h"
#include "simcore/SimAudioAPI.h"

namespace ptuitest {
namespace {

// Each override only notes its arguments as text and does not call the base, so the real settings
// handling does not run while the spy is installed. A test that needs that handling has to install
// a plain KLSettingMgr instead.
class SpyAudioSettings : public KLSettingMgr {
public:
    void onVolumeChange(int32_t volume, bool isMic) override { calls.push_back(ns::str::formatv("volume %d %d", volume, int(isMic))); }
    void onMicLevelChanged(uint32_t level) override { calls.push_back(ns::str::formatv("mic %d", int(level))); }
    void onSpeakerLevelChanged(uint32_t level) override { calls.push_back(ns::str::formatv("speaker %d", int(level))); }
    void onDeviceStatusChanged(int32_t status, int32_t param, int32_t handle) override
    {
        calls.push_back(ns::str::formatv("status %d %d %d", status, param, handle));
    }
    void cleanupSelectedAudioDevice() override { calls.push_back("cleanup device"); }
    std::vector<std::string> calls;
};

class MediaHelperTest : public AppSinkTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because UIMgr() has to exist before its settings manager can
        // be replaced. The recorder is cleared last, so the tests do not see the calls made during
        // start-up.
        AppSinkTest::SetUp();
        settings_ = ns::make<SpyAudioSettings>();
        KLPTUIMgr::UIMgr()->setSettingMgr(settings_);
        core().recorder().clear();
    }
    void TearDown() override
    {
        // The shared helper would otherwise outlive the test and carry its ring state into the
        // next one. It is dropped while the UI manager and the core are still there.
        KXPTMediaHelper::setSharedMediaHelper(nullptr);
        settings_.reset();
        AppSinkTest::TearDown();
    }

    static KXPTMediaHelper* media() { return KXPTMediaHelper::sharedMediaHelper(); }
    static KXPTAudioRingHelper* ring() { return media()->ringHelper(); }
    // The audio interface's calls since the last look, as "Name(arguments)".
    std::vector<std::string> takeAudioCalls()
    {
        // Calls to other interfaces are skipped in the result, but the clear at the end removes
        // them as well. A test that also wants those has to read the recorder before calling this.
        std::vector<std::string> calls;
        for (const auto& call : core().recorder().calls()) {
            if (call.interface != simcore::SimAudioAPI::kInterface)
                continue;
            std::string text = call.name + "(";
            // Arguments are joined with ", " in their described form, in which strings keep their
            // quotes. An empty text followed by 1 therefore reads PlaySound("", 1).
            for (size_t i = 0; i < call.arguments.size(); ++i)
                text += (i ? ", " : "") + call.arguments[i].description();
            calls.push_back(text + ")");
        }
        core().recorder().clear();
        return calls;
    }
    // The core reports that the sound with that handle finished.
    void soundEnded(int32_t handle) { deviceSink()->OnDeviceStatusChanged(0, 1, handle); }

    ns::Ref<SpyAudioSettings> settings_;
};

using Calls = std::vector<std::string>;

TEST_F(MediaHelperTest, TheRingReplaysAfterEachEndUntilSixtySecondsHavePassed)
{
    media()->startRinging();
    EXPECT_EQ(takeAudioCalls(), Calls{"PlaySound(\"\", 1)"});
    EXPECT_TRUE(ring()->isRingingStarted());
    EXPECT_EQ(ring()->ringHandle(), 1u);

    // Playing: no replay without an end.
    runFor(5);
    EXPECT_TRUE(takeAudioCalls().empty());

    // Other sound statuses do not ask for a replay.
    deviceSink()->OnDeviceStatusChanged(0, 0, 1);
    deviceSink()->OnDeviceStatusChanged(0, 2, 1);
    runFor(1);
    EXPECT_TRUE(takeAudioCalls().empty());

    // The end is replayed on the next 0.2 s tick, stopping the old handle first.
    soundEnded(1);
    // The report that the sound ended only sets this flag. The replay itself waits for the next
    // tick, which is why the clock runs 0.25 s, just over one 0.2 s period, before the calls are
    // read.
    EXPECT_TRUE(ring()->needRepeatPlaying());
    runFor(0.25);
    EXPECT_EQ(takeAudioCalls(), (Calls{"StopPlaySound(1)", "PlaySound(\"\", 1)"}));
    // Each play gets a new handle, and the ring has to keep the latest one: an end report or a
    // stop for handle 1 would no longer concern the sound now playing.
    EXPECT_EQ(ring()->ringHandle(), 2u);

    // An end after 60 s since the start is not replayed; the ring is over.
    runFor(55);
    // By now 5 + 1 + 0.25 + 55 = 61.25 s have passed since the start, so this end falls beyond the
    // limit. The next tick finishes the ring instead of replaying it, and sends no StopPlaySound
    // either.
    soundEnded(2);
    runFor(0.25);
    EXPECT_TRUE(takeAudioCalls().empty());
    EXPECT_FALSE(ring()->isRingingStarted());
    EXPECT_EQ(ring()->ringHandle(), KXPTAudioRingHelper::kNoRingHandle);
    EXPECT_FALSE(ring()->ringingStartingTime().has_value());
}

TEST_F(MediaHelperTest, StartingAgainStopsTheFirstSoundAndRestartsTheSixtySeconds)
{
    media()->startRinging();
    runFor(50);
    media()->startRinging();
    EXPECT_EQ(takeAudioCalls(), (Calls{"PlaySound(\"\", 1)", "StopPlaySound(1)", "PlaySound(\"\", 1)"}));
    // This makes 80 s since the first start but only 30 s since the second. The replay below can
    // happen only if the limit is counted from the second start.
    runFor(30);
    // The second start received handle 2, so the end is reported for that one.
    soundEnded(2);
    runFor(0.25);
    EXPECT_EQ(takeAudioCalls(), (Calls{"StopPlaySound(2)", "PlaySound(\"\", 1)"}));
}

TEST_F(MediaHelperTest, StoppingCleansTheSettingsDeviceOnlyWhileTheSettingsWindowIsHidden)
{
    struct Case {
        const char* name;
        bool withoutClean;
        bool settingsShown;
        bool cleaned;
    };
    const Case cases[] = {
        {"stop, settings hidden", false, false, true},
        {"stop, settings shown", false, true, false},
        {"stop without clean", true, false, false},
    };
    // The cases share one helper and one settings spy, so each pass sets the window's state itself
    // and clears what the previous pass left behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.settingsShown)
            settings_->showWindow(nullptr);
        else
            settings_->close();
        media()->startRinging();
        // Takes away the PlaySound from the start, leaving the stop as the one call read
        // afterwards.
        takeAudioCalls();
        settings_->calls.clear();
        if (c.withoutClean)
            media()->stopRingWithoutClean();
        else
            media()->stopRinging();
        const Calls audio = takeAudioCalls();
        ASSERT_EQ(audio.size(), 1u);
        // Only the beginning is compared, because the handle grows from case to case as each pass
        // plays a new sound.
        EXPECT_EQ(audio.front().rfind("StopPlaySound(", 0), 0u);
        // In the third case the settings window is hidden, just as in the first, yet no cleanup is
        // expected, so the difference comes from the method called and not from the window.
        EXPECT_EQ(settings_->calls, c.cleaned ? Calls{"cleanup device"} : Calls{});
        EXPECT_FALSE(ring()->isRingingStarted());
        // A stopped ring is not replayed when its end arrives late.
        soundEnded(int32_t(ring()->ringHandle()));
        runFor(0.25);
        EXPECT_TRUE(takeAudioCalls().empty());
    }
    // Nothing playing: a stop tells neither the core nor the settings.
    settings_->close();
    settings_->calls.clear();
    media()->stopRinging();
    EXPECT_TRUE(takeAudioCalls().empty());
    EXPECT_TRUE(settings_->calls.empty());
}

TEST_F(MediaHelperTest, WithoutTheCoreAudioNothingRings)
{
    // Set before startRinging, which has to give up early: it neither marks the ring as started
    // nor sends anything to the audio interface.
    core().setAnswer("IRnxConfMgrAPI", 0, 77, ns::Value(false));
    media()->startRinging();
    EXPECT_FALSE(ring()->isRingingStarted());
    EXPECT_TRUE(takeAudioCalls().empty());
}

TEST_F(MediaHelperTest, DeviceCallbacksReachTheSettingsWindowWhateverTheBridgeTakes)
{
    // Status 4 with 2 sends nothing to the meeting module, yet reaches the settings.
    deviceSink()->OnDeviceStatusChanged(4, 2, 7);
    // The last argument tells the two levels apart: 1 is noted as the microphone and 0 as the
    // speaker. The volume below is passed to the helper directly instead of through the device
    // sink.
    deviceSink()->OnAudioLevelChanged(30, 0, 1);
    deviceSink()->OnAudioLevelChanged(12, 0, 0);
    media()->onVolumeChange(80, true);
    EXPECT_EQ(settings_->calls, (Calls{"status 4 2 7", "mic 30", "speaker 12", "volume 80 1"}));
}

// The meeting module's side of the bridge, noting the device commands.
class MediaHelperMeetingSide : public ns::Object, public KLUIInterfaceBridgeDataProtocol {
public:
    void eventChangedWithType(int, int, const ns::Value&) override {}
    ns::Value getEventValueForType(int, int) override { return {}; }
    void deviceStatusChangedWithCmd(int command, int param, int handle) override
    {
        commands.push_back(ns::str::formatv("%d %d %d", command, param, handle));
    }
    std::vector<std::string> commands;
};

TEST_F(MediaHelperTest, StoppedAudioCallbacksDuringACallAndAnEchoReachTheMeetingModule)
{
    // Replaces the spy from SetUp, whose overrides swallow the device status, so that the real
    // manager's handling runs and can post the notification.
    KLPTUIMgr::UIMgr()->setSettingMgr(ns::make<KLSettingMgr>());
    auto meeting = ns::make<MediaHelperMeetingSide>();
    KLUIInterfaceBridge::sharedBridge()->setKlpMTData(meeting);
    int posted = 0;
    // A bare object that serves only as the observer's identity. The registered block captures the
    // local counter by reference, so it is removed under this token before the test ends.
    auto token = ns::make<ns::Object>();
    ns::NotificationCenter::defaultCenter().addObserver(token.get(), KLSettingMgr::kNotiAudioErrorNoCallback, nullptr,
                                                        [&posted](const ns::Notification& n) {
                                                            EXPECT_EQ(n.object(), nullptr);
                                                            EXPECT_TRUE(n.userInfo().empty());
                                                            ++posted;
                                                        });
    // Outside a call the stopped callbacks are nobody's concern.
    core().setAnswer("ICVPTAppAPI", 3, 0, 0);
    // The same callback is sent twice with identical arguments. Only the core's call status
    // changes in between, from 0 to 2, so that alone accounts for the single post.
    deviceSink()->OnDeviceStatusChanged(4, 0, 3);
    EXPECT_EQ(posted, 0);
    core().setAnswer("ICVPTAppAPI", 3, 0, 2);
    deviceSink()->OnDeviceStatusChanged(4, 0, 3);
    EXPECT_EQ(posted, 1);
    // An echo on the microphone; other microphone states are not one.
    deviceSink()->OnDeviceStatusChanged(1, 10, 42);
    deviceSink()->OnDeviceStatusChanged(1, 9, 43);
    deviceSink()->OnDeviceStatusChanged(2, 10, 44);
    // Of the three reports only status 1 with 10 passes. The second differs in its parameter and
    // the third in its status, so both values have to match, and the handle 42 is handed on
    // unchanged.
    EXPECT_EQ(meeting->commands, (Calls{"1 10 42"}));
    ns::NotificationCenter::defaultCenter().removeObserver(token.get());
    // The bridge is shared by the whole process and would otherwise keep this test's meeting side
    // for the tests that follow.
    KLUIInterfaceBridge::sharedBridge()->setKlpMTData(nullptr);
}

TEST_F(MediaHelperTest, ADeviceChangeSetsEchoCancellationUnlessBothAreOneConferenceDevice)
{
    struct Case {
        const char* mic;
        const char* speaker;
        // The value expected in SetAECOption: 0 when both names belong to the same conference
        // device, 1 in the other cases.
        int option;
    };
    // The model number counts: 40 with 40 gives 0, while 40 with 60 gives 1. Names without a
    // number still match each other. The built-in pair shares its first word and yet gets 1, so a
    // common beginning is not enough by itself, and two empty names do not count as a match.
    const Case cases[] = {
        {"Built-in Microphone", "Built-in Output", 1},
        {"Speakerphone 40 Microphone", "Speakerphone 40 Output", 0},
        {"Speakerphone 40 Microphone", "Speakerphone 60 Output", 1},
        {"Speakerphone Microphone", "Speakerphone Output", 0},
        {"Speakerphone 40 Microphone", "Built-in Output", 1},
        {"", "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mic) + " / " + c.speaker);
        core().setAnswer(simcore::SimAudioAPI::kInterface, 0, 86, ns::Value(c.mic));
        core().setAnswer(simcore::SimAudioAPI::kInterface, 0, 87, ns::Value(c.speaker));
        takeAudioCalls();
        deviceSink()->OnDeviceStatusChanged(12, 0, 0);
        // The full list is compared, so a change must read both names afresh, microphone first,
        // and set the option exactly once, even when its value is the same as in the previous
        // case.
        EXPECT_EQ(takeAudioCalls(),
                  (Calls{"GetCurrentMicName()", "GetCurrentSpeakerName()", ns::str::formatv("SetAECOption(%d)", c.option)}));
    }
}

} // namespace
} // namespace ptuitest
