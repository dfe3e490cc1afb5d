// The cloud phone's sounds through the media helper and the simulated
// meeting audio: dial-pad and hang-up tones (the volume gate, one tone of
// a kind at a time, the file names) and the calling ring that replays on
// its own end, as the core's device sink reports it.
#include "pt_ui_module/AppSinkFixture.h"

#include "frame/KXLoader.h"
#include "frame/KXPTMediaHelper.h"
#include "phone/KLSIPCallHelper.h"
#include "phone/KXPTSIPRingHelper.h"

#include "core/IRnxDeviceUIAPI.h"
#include "ns/Bundle.h"
#include "simcore/SimAudioAPI.h"

namespace ptuitest {
namespace {

using Calls = std::vector<std::string>;

class SIPRingHelperTest : public AppSinkTest {
protected:
    void SetUp() override
    {
        AppSinkTest::SetUp();
        core().recorder().clear();
    }
    void TearDown() override
    {
        KXPTMediaHelper::setSharedMediaHelper(nullptr);
        AppSinkTest::TearDown();
    }

    static KXPTSIPRingHelper* tones() { return KXPTMediaHelper::sharedMediaHelper()->sipRingHelper(); }
    void setVolume(double volume) { core().setAnswer(simcore::SimAudioAPI::kInterface, 0, 16, ns::Value(volume)); }
    // The sound calls since the last look: the file's name stands for its path.
    Calls takeSoundCalls()
    {
        Calls calls;
        for (const auto& call : core().recorder().calls()) {
            if (call.interface != simcore::SimAudioAPI::kInterface || call.name == "GetSpeakerVolume")
                continue;
            std::string text = call.name;
            if (call.name == "PlaySoundFile" && !call.arguments.empty()) {
                const std::string path = call.arguments[0].toString();
                text += " " + path.substr(path.rfind('/') + 1);
            } else {
                for (const auto& argument : call.arguments)
                    text += " " + argument.description();
            }
            calls.push_back(text);
        }
        core().recorder().clear();
        return calls;
    }
};

TEST_F(SIPRingHelperTest, DialPadAndHangUpTonesPlayOneAtATimeAndOnlyWhenAudible)
{
    tones()->playOnceDialPadRingingWithNumber("1");
    tones()->playOnceDialPadRingingWithNumber("*");
    tones()->playOnceDialPadRingingWithNumber("#");
    EXPECT_EQ(takeSoundCalls(), (Calls{"PlaySoundFile dtmf_1", "StopPlaySound 1", "PlaySoundFile dtmf_star",
                                       "StopPlaySound 2", "PlaySoundFile dtmf_#"}));
    EXPECT_EQ(tones()->dtmfHandle(), 3u);
    EXPECT_EQ(KXPTSIPRingHelper::dialPadSoundPath("5"),
              ns::Bundle::mainBundle()->privateFrameworksPath() + "/kSIPCallUI.bundle/dtmf_5");
    EXPECT_EQ(KXPTSIPRingHelper::hangUpSoundPath(), ns::Bundle::mainBundle()->resourcePath() + "/Hangup");

    // A silent speaker (0.1 or below) or a failed read: the playing tone
    // still stops, nothing new plays.
    setVolume(0.1);
    tones()->playOnceDialPadRingingWithNumber("2");
    EXPECT_EQ(takeSoundCalls(), Calls{"StopPlaySound 3"});
    EXPECT_EQ(tones()->dtmfHandle(), KXPTSIPRingHelper::kNoHandle);
    setVolume(-1);
    tones()->playOnceHangUpRinging();
    EXPECT_TRUE(takeSoundCalls().empty());

    // Hanging up the phone calls plays the hang-up tone, which has its own
    // handle beside the dial pad's.
    setVolume(0.5);
    tones()->playOnceDialPadRingingWithNumber("9");
    KLSIPCallHelper* sip = KXLoader::sharedInstance()->sipCallHelper();
    sip->setInSIPCall(true);
    sip->hangUpAllCalls();
    EXPECT_FALSE(sip->isInSIPCall());
    EXPECT_EQ(takeSoundCalls(), (Calls{"PlaySoundFile dtmf_9", "PlaySoundFile Hangup"}));
    EXPECT_NE(tones()->hangupRingHandle(), tones()->dtmfHandle());
}

TEST_F(SIPRingHelperTest, TheCallingRingReplaysOnItsOwnEndUntilStopped)
{
    // A ring the core does not start (answer other than 1) is not looped.
    tones()->startCallingRing();
    EXPECT_FALSE(tones()->isCallRingPlaying());
    const uint32_t failed = tones()->callRingHandle();
    deviceSink()->OnDeviceStatusChanged(0, 1, int32_t(failed));
    EXPECT_EQ(takeSoundCalls(), Calls{"PlaySound \"\" 8"});

    core().setAnswer(simcore::SimAudioAPI::kInterface, 0, 52, ns::Value(1));
    tones()->startCallingRing();
    EXPECT_TRUE(tones()->isCallRingPlaying());
    const uint32_t first = tones()->callRingHandle();
    EXPECT_EQ(takeSoundCalls(), (Calls{"StopPlaySound " + std::to_string(failed), "PlaySound \"\" 8"}));

    // Another sound's end, or a status other than "finished": no replay.
    deviceSink()->OnDeviceStatusChanged(0, 1, int32_t(first + 100));
    deviceSink()->OnDeviceStatusChanged(0, 2, int32_t(first));
    EXPECT_TRUE(takeSoundCalls().empty());
    // Its own end: played again at once.
    deviceSink()->OnDeviceStatusChanged(0, 1, int32_t(first));
    EXPECT_EQ(takeSoundCalls(), (Calls{"StopPlaySound " + std::to_string(first), "PlaySound \"\" 8"}));
    EXPECT_NE(tones()->callRingHandle(), first);

    tones()->stopCallingRing();
    EXPECT_FALSE(tones()->isCallRingPlaying());
    EXPECT_EQ(tones()->callRingHandle(), KXPTSIPRingHelper::kNoHandle);
    EXPECT_EQ(takeSoundCalls().size(), 1u);
    deviceSink()->OnDeviceStatusChanged(0, 1, int32_t(first + 1));
    EXPECT_TRUE(takeSoundCalls().empty());

    // The media helper's clean-up ends the phone's sounds with it.
    tones()->startCallingRing();
    KXPTMediaHelper::sharedMediaHelper()->cleanUp();
    EXPECT_EQ(KXPTMediaHelper::sharedMediaHelper()->sipRingHelper(), nullptr);
}

} // namespace
} // namespace ptuitest
