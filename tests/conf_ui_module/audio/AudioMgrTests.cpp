// The meeting's audio manager over the simulated core: what it answers about
// my audio and the devices, what it sends the core, and what it answers when
// the core's objects are missing.

#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "Audio/KLAudioMgr.h"
#include "alerts/KXAlertManager.h"
#include "frame/entry/KLTimerMgr.h"
#include "participants/KXMuteAllWindowController.h"

#include "KCommonUI/KLSpeecher.h"
#include "KCommonUI/KXAlert.h"
#include "KCommonUI/KXBundleHelper.h"
#include "av/CaptureDevice.h"
#include "ns/Button.h"
#include "ns/Cell.h"
#include "ns/ProcessInfo.h"
#include "ns/TextField.h"
#include "ns/Window.h"
#include "simcore/SimConfObjects.h"

#include <gtest/gtest.h>

namespace confuitest {
namespace {

// Calls the audio manager directly and checks its answers and the exact calls it sends to the
// simulated core. Two separate sources describe my audio: setAudioType() feeds the join questions,
// while setMyRecord() feeds the mute state and the audio toggle, so tests that need both, such as
// push-to-talk, must set both. hide() makes the core withhold one of its objects, which is how the
// fallback answers are reached. Sent commands are compared as recorded text, including method name
// and arguments, so the recorder is cleared before a step whose calls are counted exactly.
class AudioMgrTest : public MeetingUITest {
protected:
    void SetUp() override
    {
        MeetingUITest::SetUp();
        startMeeting();
        ASSERT_NE(audio(), nullptr);
    }
    KLAudioMgr* audio() const { return registry()->audioMgr(); }
    void setAudioType(int type) { core().setAnswer("IRnxAudioAPI", 0, 8, type); }
    // My own record: audio type and muted flag.
    void setMyRecord(int type, bool muted) { conf().user(kMe)->set(15, ns::Array{type, 0, muted ? 1 : 0, 0}); }
    // Answering false for the slot that hands out an object leaves the manager without it. In
    // these tests 77 is the audio interface and 101 the conference context.
    void hide(int slot) { core().setAnswer("IRnxConfMgrAPI", 0, slot, false); }
    // Returns each recorded call as text, such as "IRnxAudioAPI slot 37 MuteMyAudio(0)", in the
    // order it was made, so a comparison checks count, order and arguments together.
    std::vector<std::string> callsTo(const char* interface, int slot)
    {
        std::vector<std::string> out;
        for (const auto& call : core().recorder().callsTo(interface, 0, slot))
            out.push_back(call.description());
        return out;
    }
    // A null id or name leaves the key out of the entry altogether. That is how the damaged
    // entries in the device tests are built.
    static ns::Value device(const char* id, const char* name, bool selected)
    {
        ns::Value entry(ns::Dict{});
        if (id)
            entry.set("id", id);
        if (name)
            entry.set("name", name);
        entry.set("selected", selected);
        return entry;
    }
};

TEST_F(AudioMgrTest, TheAudioTypeAnswersTheJoinQuestions)
{
    // Type 2 alone means not joined. Type 5 counts as joined although it is neither computer audio
    // nor telephone, so the last two answers may both be false for someone who has audio.
    struct Case {
        int type;
        bool joined, voip, telephone;
    };
    const Case cases[] = {{0, true, true, false}, {1, true, false, true}, {2, false, false, false},
                          {5, true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        setAudioType(c.type);
        EXPECT_EQ(audio()->isJoinAudio(), c.joined);
        EXPECT_EQ(audio()->isJoinAudioByVoip(), c.voip);
        EXPECT_EQ(audio()->isJoinAudioByTelephone(), c.telephone);
    }
    // The core's default: not joined.
    core().clearAnswers();
    EXPECT_FALSE(audio()->isJoinAudio());
    // Without the audio interface: nothing joined, even with type 0 set.
    setAudioType(0);
    hide(77);
    // Type 0 would count as joined on computer audio, so a false answer here can only come from
    // the missing interface.
    EXPECT_FALSE(audio()->isJoinAudio());
    EXPECT_FALSE(audio()->isJoinAudioByVoip());
    EXPECT_FALSE(audio()->isJoinAudioByTelephone());
    EXPECT_EQ(audio()->getMicLevel(), 0);
}

TEST_F(AudioMgrTest, MeetingOffersAndMyMuteComeFromContextItemAndRecord)
{
    // Slots 61 and 62 answer in the negative: 1 means not supported. So the first makes
    // isSupportVoip() false and the second, at 0, makes isSupportTelephony() true.
    core().setAnswer("IRnxConfContext", 0, 61, 1);
    core().setAnswer("IRnxConfContext", 0, 62, 0);
    core().setAnswer("ICVMeetingItem", 0, 90, 1);
    core().setAnswer("IRnxAudioAPI", 0, 10, 7);
    // The third element of record 15 is the muted flag, which is what isSelfMuted() reads.
    setMyRecord(0, true);
    EXPECT_FALSE(audio()->isSupportVoip());
    EXPECT_TRUE(audio()->isSupportTelephony());
    EXPECT_TRUE(audio()->isJoin3rdPartyTele());
    EXPECT_TRUE(audio()->isSupport3rdParty());
    EXPECT_TRUE(audio()->isSelfMuted());
    EXPECT_EQ(audio()->getMicLevel(), 7);
    // Only the low byte of the muted flag counts.
    conf().user(kMe)->set(15, ns::Array{0, 0, 0x100, 0});
    EXPECT_FALSE(audio()->isSelfMuted());
    // The recorded name shows why the answer is inverted, and the single entry shows that the
    // question reached the core once.
    EXPECT_EQ(callsTo("IRnxConfContext", 61), std::vector<std::string>{"IRnxConfContext slot 61 IsVoipNotSupported(0)"});
    // Missing context, item and my user answer NO.
    hide(101);
    // User id 0 matches no participant, so my own record cannot be found and isSelfMuted() has
    // nothing to read. The meeting item goes away together with the context hidden just above,
    // since the context hands it out.
    conf().setMyUserId(0);
    EXPECT_FALSE(audio()->isSupportVoip());
    EXPECT_FALSE(audio()->isSupportTelephony());
    EXPECT_FALSE(audio()->isJoin3rdPartyTele());
    EXPECT_FALSE(audio()->isSupport3rdParty());
    EXPECT_FALSE(audio()->isSelfMuted());
}

TEST_F(AudioMgrTest, DialInAndCallMeNeedTelephonyAndANumberOrACallOutType)
{
    // The offers are independent of each other once telephony is on: either number is enough for
    // dial-in, and any call-out type in these rows other than 0 is enough for call me.
    struct Case {
        int telephonyOff;
        const char* callIn;
        const char* tollFree;
        int calloutType;
        bool dialIn, callMe;
        int type;
    };
    const Case cases[] = {
        {0, "+1 555 0100", "", 0, true, false, 0},
        // The toll-free number alone is enough.
        {0, "", "800 555 0100", 2, true, true, 2},
        {0, "", "", 1, false, true, 1},
        // Without telephony neither is offered, whatever the meeting has.
        {1, "+1 555 0100", "800 555 0100", 2, false, false, 0},
    };
    for (const Case& c : cases) {
        // Packs both numbers into one label: the last row gives 2 + 10 * 1 = 12, and the rows
        // before it give 0, 2 and 1.
        SCOPED_TRACE(c.calloutType + 10 * c.telephonyOff);
        core().setAnswer("IRnxConfContext", 0, 62, c.telephonyOff);
        core().setAnswer("IRnxConfContext", 0, 3, c.callIn);
        core().setAnswer("IRnxConfContext", 0, 4, c.tollFree);
        core().setAnswer("ICVMeetingItem", 0, 260, c.calloutType);
        EXPECT_EQ(audio()->isSupportDialIn(), c.dialIn);
        EXPECT_EQ(audio()->isSupportCallMe(), c.callMe);
        // The call-out type is masked as well, not just the yes-or-no answer: in the last row the
        // meeting item says 2, but without telephony the manager answers 0.
        EXPECT_EQ(audio()->getCalloutType(), c.type);
    }
    // Without the meeting item: no call me, though dial-in still stands.
    core().setAnswer("IRnxConfContext", 0, 62, 0);
    // This slot of the context hands out the meeting item. The numbers and the call-out type of
    // the last row are still set, so dial-in stands on the context's numbers while call me fails
    // for want of the item.
    core().setAnswer("IRnxConfContext", 0, 44, false);
    EXPECT_FALSE(audio()->isSupportCallMe());
    EXPECT_EQ(audio()->getCalloutType(), 0);
    EXPECT_TRUE(audio()->isSupportDialIn());
    // Without the context: nothing is offered.
    hide(101);
    EXPECT_FALSE(audio()->isSupportDialIn());
    EXPECT_FALSE(audio()->isSupportCallMe());
    EXPECT_EQ(audio()->getCalloutType(), 0);
}

TEST_F(AudioMgrTest, PhonePasswordAndTelephoneParticipants)
{
    // The core's default: the flag follows the password's text.
    EXPECT_FALSE(audio()->hasPSTNPassword());
    // A missing password is reported as no value at all, so callers can tell it from a password
    // text.
    EXPECT_EQ(audio()->getPSTNPassword(), std::nullopt);
    core().setAnswer("IRnxConfContext", 0, 10, "804213");
    EXPECT_TRUE(audio()->hasPSTNPassword());
    EXPECT_EQ(audio()->getPSTNPassword(), std::optional<std::string>("804213"));
    // Each is the core's own answer.
    core().setAnswer("IRnxConfContext", 0, 255, 0);
    EXPECT_FALSE(audio()->hasPSTNPassword());
    // The flag and the text come from separate questions. With the flag forced to 0 the password
    // is still returned, so one must not be derived from the other.
    EXPECT_EQ(audio()->getPSTNPassword(), std::optional<std::string>("804213"));

    EXPECT_FALSE(audio()->hasTelephonyUserInMeeting());
    // One participant whose audio type is 1 is enough.
    conf().user(kAnn)->set(15, ns::Array{1, 0, 0, 0});
    EXPECT_TRUE(audio()->hasTelephonyUserInMeeting());

    hide(101);
    EXPECT_FALSE(audio()->hasPSTNPassword());
    EXPECT_EQ(audio()->getPSTNPassword(), std::nullopt);
    // Without the meeting core there is no participant list to ask.
    core().setAnswer("IRnxConfMgrAPI", 0, 99, false);
    // Ann is still a telephone participant here, so the answer changes only because the list
    // cannot be reached.
    EXPECT_FALSE(audio()->hasTelephonyUserInMeeting());
}

TEST_F(AudioMgrTest, DeviceListsSkipEntriesWithAMissingField)
{
    // Five entries go in: one lacks the id, one is a plain number instead of a dictionary and one
    // lacks the name. That leaves m1 and m4, in their original order.
    core().setAnswer("IRnxAudioAPI", 0, 27,
                     ns::Array{device("m1", "Desk Mic", false), device(nullptr, "No Id", true), ns::Value(3),
                               device("m3", nullptr, true), device("m4", "Headset", true)});
    const std::vector<KLAudioDevice> mics = audio()->getMicList();
    ASSERT_EQ(mics.size(), 2u);
    EXPECT_EQ(mics[0].deviceId, "m1");
    EXPECT_EQ(mics[0].name, "Desk Mic");
    EXPECT_FALSE(mics[0].selected);
    EXPECT_EQ(mics[1].deviceId, "m4");
    EXPECT_TRUE(mics[1].selected);
    // The current device stops at the first damaged entry before a selected one.
    std::string name = "unset";
    std::string id = "unset";
    // Searching for the current device is stricter than listing. The walk passes m1, which is not
    // selected, then meets the entry without an id and gives up before it reaches m4. On failure
    // both output strings keep what they held.
    EXPECT_FALSE(audio()->getCurrentMicrophoneName(&name, &id));
    EXPECT_EQ(name, "unset");
    // The same two good entries without the damaged ones between them: now the walk gets as far as
    // the selected m4.
    core().setAnswer("IRnxAudioAPI", 0, 27, ns::Array{device("m1", "Desk Mic", false), device("m4", "Headset", true)});
    EXPECT_TRUE(audio()->getCurrentMicrophoneName(&name, &id));
    EXPECT_EQ(name, "Headset");
    EXPECT_EQ(id, "m4");
    // The core's default speaker list: the built-in output, selected.
    const std::vector<KLAudioDevice> speakers = audio()->getSpeakerList();
    ASSERT_EQ(speakers.size(), 1u);
    EXPECT_EQ(speakers[0].name, "Built-in Output");
    EXPECT_TRUE(audio()->getCurrentSpeakerName(&name, &id));
    EXPECT_EQ(name, "Built-in Output");
    core().setAnswer("IRnxAudioAPI", 0, 28, ns::Array{});
    EXPECT_TRUE(audio()->getSpeakerList().empty());
    EXPECT_FALSE(audio()->getCurrentSpeakerName(&name, &id));
    // Only the microphone's answer is changed, and the speaker's stays true, so the two do not
    // share a source.
    core().setAnswer("IRnxAudioAPI", 0, 38, 0);
    EXPECT_FALSE(audio()->isMicSameAsSystem());
    EXPECT_TRUE(audio()->isSpeakerSameAsSystem());
    hide(77);
    EXPECT_TRUE(audio()->getMicList().empty());
    // This was true two checks earlier with the interface present; without it the manager answers
    // false rather than the core's default.
    EXPECT_FALSE(audio()->isSpeakerSameAsSystem());
    EXPECT_EQ(audio()->getCurrentMicName(), "");
}

TEST_F(AudioMgrTest, DeviceStatusAndTheToolbarDiagnosis)
{
    const std::string micNoSound = KXBundleHelper::localizedString("LN_Tip_Mic_No_Sound_82046");
    const std::string micBroken = KXBundleHelper::localizedString("LN_Tip_Mic_Not_Work_82046");
    const std::string speakerBroken = KXBundleHelper::localizedString("LN_Tip_Spk_Not_Work_82046");
    const std::string bothBroken = KXBundleHelper::localizedString("LN_Tip_Mic_Spk_Not_Work_82046");
    // The texts are held by pointer so that null can stand for a row without an error.
    struct Case {
        int speaker, mic;
        bool error;
        const std::string* text;
    };
    // Status 4 is an error for either device, while 5 is one for the microphone only. Speaker 4
    // with microphone 5 therefore gives the text for both devices, but speaker 5 with microphone 0
    // gives no error at all.
    const Case cases[] = {
        {0, 0, false, nullptr},      {1, 2, false, nullptr},     {3, 3, false, nullptr},
        {0, 4, true, &micBroken},    {0, 5, true, &micNoSound},  {4, 0, true, &speakerBroken},
        {4, 4, true, &bothBroken},   {4, 5, true, &bothBroken},  {5, 0, false, nullptr},
    };
    // The diagnosis works on computer audio only, so the type has to be 0 before the table runs.
    setAudioType(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.speaker) + "/" + std::to_string(c.mic));
        core().setAnswer("IRnxAudioAPI", 0, 88, c.speaker);
        core().setAnswer("IRnxAudioAPI", 0, 89, c.mic);
        std::string text;
        EXPECT_EQ(audio()->checkAudioDeviceError(&text), c.error);
        EXPECT_EQ(text, c.text ? *c.text : "");
        // The text is optional: with a null pointer the result must be the same.
        EXPECT_EQ(audio()->checkAudioDeviceError(nullptr), c.error);
    }
    // Only on computer audio.
    setAudioType(1);
    EXPECT_FALSE(audio()->checkAudioDeviceError(nullptr));
    // The status and the name the core gave, else the current device's name.
    core().setAnswer("IRnxAudioAPI", 0, 89, ns::Array{3, "USB Mic"});
    std::string name;
    EXPECT_EQ(audio()->getCurrentMicStatus(&name), 3);
    EXPECT_EQ(name, "USB Mic");
    core().setAnswer("IRnxAudioAPI", 0, 88, 1);
    EXPECT_EQ(audio()->getCurrentSpeakerStatus(&name), 1);
    EXPECT_EQ(name, "Built-in Output");
    hide(77);
    // A known text is put in first so that the check can tell an untouched string from one that
    // was overwritten. Without the interface the status is 0 and the string stays as it was.
    name = "kept";
    EXPECT_EQ(audio()->getCurrentMicStatus(&name), 0);
    EXPECT_EQ(name, "kept");
}

TEST_F(AudioMgrTest, OriginalSoundAndMicrophonePermission)
{
    // The control needs all its conditions at once: both core answers set below, joined audio, and
    // not being a view-only attendee. The steps add them one by one and then break the last.
    EXPECT_FALSE(audio()->shouldShowOriginalSoundControl());
    core().setAnswer("IRnxConfContext", 0, 64, 1);
    core().setAnswer("IRnxAudioAPI", 0, 95, 1);
    EXPECT_FALSE(audio()->shouldShowOriginalSoundControl());  // not joined
    setAudioType(0);
    EXPECT_TRUE(audio()->shouldShowOriginalSoundControl());
    core().setAnswer("IRnxConfMgrAPI", 0, 34, 1);  // view-only
    EXPECT_FALSE(audio()->shouldShowOriginalSoundControl());
    // The core names a single device, and the manager compares ids, so m4 matches and m1 does not.
    core().setAnswer("IRnxAudioAPI", 0, 96, "m4");
    EXPECT_TRUE(audio()->doesMicAlwaysUseOriginalSoundWithDeviceId("m4"));
    EXPECT_FALSE(audio()->doesMicAlwaysUseOriginalSoundWithDeviceId("m1"));
    core().setAnswer("IRnxAudioAPI", 0, 96, "");
    EXPECT_FALSE(audio()->doesMicAlwaysUseOriginalSoundWithDeviceId(""));

    // The permission and the system version are shared by the whole process, so both are saved
    // here and put back at the end; otherwise later tests would run with the last values from the
    // loop. The checks between are non-fatal, so the restoring lines are reached even when one
    // fails.
    const auto before = av::CaptureDevice::authorizationStatusForMediaType(av::AVMediaTypeAudio);
    // The system asks about the microphone from 10.14 on.
    const ns::OperatingSystemVersion system = ns::ProcessInfo::processInfo().operatingSystemVersion();
    // Fixes the version at the first one where the permission counts, so the result does not
    // depend on the version set before.
    ns::ProcessInfo::processInfo().setOperatingSystemVersion({10, 14, 0});
    const struct {
        av::AuthorizationStatus status;
        bool authorized;
    } permissions[] = {{av::AuthorizationStatus::NotDetermined, true},
                       {av::AuthorizationStatus::Authorized, true},
                       {av::AuthorizationStatus::Denied, false},
                       {av::AuthorizationStatus::Restricted, false}};
    for (const auto& p : permissions) {
        av::CaptureDevice::setAuthorizationStatus(av::AVMediaTypeAudio, p.status);
        EXPECT_EQ(audio()->isMicrophoneAuthorized(), p.authorized) << int(p.status);
    }
    av::CaptureDevice::setAuthorizationStatus(av::AVMediaTypeAudio, before);
    ns::ProcessInfo::processInfo().setOperatingSystemVersion(system);
}

TEST_F(AudioMgrTest, JoiningMutingAndMutingOthersReachTheCore)
{
    core().recorder().clear();
    audio()->onJoinVoip();
    audio()->onLeaveVoip();
    // Joining and leaving use the same method, and the argument tells them apart: 1 joins, 0
    // leaves.
    EXPECT_EQ(callsTo("IRnxAudioAPI", 9), (std::vector<std::string>{"IRnxAudioAPI slot 9 JoinComputerAudio(1)",
                                                                     "IRnxAudioAPI slot 9 JoinComputerAudio(0)"}));
    // The toggle: not joined asks nothing of the core; muted unmutes; else mutes.
    KLSpeecher::resetForTesting();
    // The toggle looks at my record, not at the audio type answered in slot 8, so the record alone
    // steers the three cases.
    setMyRecord(2, false);
    audio()->onAudio();
    EXPECT_TRUE(callsTo("IRnxAudioAPI", 37).empty());
    setMyRecord(0, true);
    audio()->onAudio();
    setMyRecord(0, false);
    audio()->onAudio();
    EXPECT_EQ(callsTo("IRnxAudioAPI", 37), (std::vector<std::string>{"IRnxAudioAPI slot 37 MuteMyAudio(0)",
                                                                      "IRnxAudioAPI slot 37 MuteMyAudio(1)"}));
    // Both changes are also spoken for accessibility, in the order they were made. The speech log
    // was reset before the toggle, so the calls above add nothing to it.
    EXPECT_EQ(KLSpeecher::spokenStrings(),
              (std::vector<std::string>{KXBundleHelper::localizedString("LN_Audio_Unmuted_Accessibility"),
                                        KXBundleHelper::localizedString("LN_Audio_Muted_Accessibility")}));
    // The core refuses my unmute: nothing is sent.
    core().setAnswer("IRnxConfMgrAPI", 0, 70, 0);
    audio()->onUnmuteAudio();
    // The count stays at the two calls from the toggle, which shows that the refused unmute added
    // none.
    EXPECT_EQ(callsTo("IRnxAudioAPI", 37).size(), 2u);

    // Others: Ann muted is asked to unmute, then mutes; a user without audio
    // or unknown is left alone; mine goes through my own toggle.
    conf().user(kAnn)->set(15, ns::Array{0, 0, 1, 0});
    audio()->onUserAudioById(kAnn);
    conf().user(kAnn)->set(15, ns::Array{1, 0, 0, 0});
    // Ann now has telephone audio and is not muted, so the same call sends the mute command, 47,
    // instead of 48. The second argument, 7, is her user id.
    audio()->onUserAudioById(kAnn);
    conf().user(kAnn)->set(15, ns::Array{2, 0, 0, 0});
    audio()->onUserAudioById(kAnn);
    audio()->onUserAudioById(99);
    EXPECT_TRUE(audio()->onUnmuteAllAudio());
    // Three calls remain out of five attempts: Ann without audio and the unknown user 99 add
    // nothing. The command for everyone carries 4294967295, the largest unsigned 32-bit value, in
    // place of a user id.
    EXPECT_EQ(callsTo("IRnxConfMgrAPI", 16),
              (std::vector<std::string>{"IRnxConfMgrAPI slot 16 UserCommand(48, 7)",
                                        "IRnxConfMgrAPI slot 16 UserCommand(47, 7)",
                                        "IRnxConfMgrAPI slot 16 UserCommand(50, 4294967295)"}));
    hide(77);
    audio()->onJoinVoip();
    // Still the one join and one leave from the start: without the audio interface onJoinVoip()
    // returns without a call.
    EXPECT_EQ(callsTo("IRnxAudioAPI", 9).size(), 2u);
}

TEST_F(AudioMgrTest, AnUnmuteTheHostForbidsIsExplainedAndSendsNothing)
{
    KXAlertManager* alerts = registry()->alertManager();
    core().setAnswer("IRnxConfMgrAPI", 0, 70, 0);
    core().recorder().clear();
    setMyRecord(0, true);
    audio()->onAudio();
    EXPECT_TRUE(callsTo("IRnxAudioAPI", 37).empty());
    ASSERT_NE(alerts->normalAlert(), nullptr);
    EXPECT_TRUE(alerts->normalAlert()->isVisible());
    EXPECT_EQ(alerts->normalAlert()->alertContent(),
              KXBundleHelper::localizedString(KXAlertManager::kForbidUnmuteText));
    // Muting stays possible.
    setMyRecord(0, false);
    audio()->onAudio();
    // The permission is checked for unmuting only, so the single recorded call is the mute.
    EXPECT_EQ(callsTo("IRnxAudioAPI", 37), std::vector<std::string>{"IRnxAudioAPI slot 37 MuteMyAudio(1)"});
}

TEST_F(AudioMgrTest, TheHostsRequestToUnmuteUnmutesOnAnswerAndEndsWithMyOwnMuteOrUnmute)
{
    KXAlertManager* alerts = registry()->alertManager();
    audio()->showHostAskUnmuteAlert();
    // The request sits in the alert manager's slot for general alerts, which other alerts use as
    // well. That is why its type is checked and why closing it must look at the type first.
    KXAlert* request = alerts->commonAlert();
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->type(), KXAlertManager::kHostAskUnmuteAlertType);
    EXPECT_EQ(request->alertContent(), KXBundleHelper::localizedString(KXAlertManager::kHostAskUnmuteText));
    ns::Button* unmute = request->buttonWithTag(KXAlert::kFirstButtonTag);
    ASSERT_NE(unmute, nullptr);
    EXPECT_EQ(unmute->title(), KXBundleHelper::localizedString(KXAlertManager::kUnmuteNow));
    // Cleared after the alert is up, so the list holds only what the button sends.
    core().recorder().clear();
    unmute->performClick();
    EXPECT_EQ(callsTo("IRnxAudioAPI", 37), std::vector<std::string>{"IRnxAudioAPI slot 37 MuteMyAudio(0)"});
    // Answering also releases the alert from the manager, so neither request nor unmute is used
    // after this point.
    EXPECT_EQ(alerts->commonAlert(), nullptr);

    // "Stay Muted" sends nothing.
    audio()->showHostAskUnmuteAlert();
    core().recorder().clear();
    alerts->commonAlert()->buttonWithTag(KXAlert::kSecondButtonTag)->performClick();
    EXPECT_TRUE(callsTo("IRnxAudioAPI", 37).empty());

    // My own mute ends a pending request only when the core confirms it,
    // and touches no other general alert.
    struct Case {
        const char* name;
        bool mute;
        int confirmed;
        bool closes;
    };
    const Case cases[] = {
        {"muted", true, 1, true},
        {"mute not confirmed", true, 0, false},
        {"unmuted", false, 1, true},
        {"unmute not confirmed", false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        audio()->showHostAskUnmuteAlert();
        // Muting and unmuting are confirmed through different slots, 18 and 17, so each row
        // scripts only the one it will use.
        core().setAnswer("IRnxAudioAPI", 0, c.mute ? 18 : 17, c.confirmed);
        c.mute ? audio()->onMuteAudio() : audio()->onUnmuteAudio();
        EXPECT_EQ(alerts->commonAlert() == nullptr, c.closes);
        // Drops the scripted confirmation so that the next row starts from the core's defaults.
        core().clearAnswers();
    }
    // Puts a different alert in the same slot. closeHostAskUnmuteAlert() must leave it there, as
    // it may close only the host's request.
    alerts->showCommonAlertWithUserId(0, 0, std::nullopt, "other", nullptr, std::string("OK"), std::nullopt);
    audio()->closeHostAskUnmuteAlert();
    EXPECT_NE(alerts->commonAlert(), nullptr);
}

TEST_F(AudioMgrTest, MuteAllAsksFirstAndContinueSendsTheSelfUnmuteChoiceThenMutesEveryone)
{
    // The tick box, not the meeting's current setting, decides the first command: ticked sends 89
    // and unticked sends 90. With self-unmute allowed the box starts ticked, so one click turns 89
    // into 90, as the third row shows. Command 49 follows in each row.
    struct Case {
        const char* name;
        int disallowed;
        bool untick;
        std::vector<std::string> sent;
    };
    const Case cases[] = {
        {"self-unmute allowed, kept", 0, false,
         {"IRnxConfMgrAPI slot 17 ConfCommand(89, 0)", "IRnxConfMgrAPI slot 16 UserCommand(49, 4294967295)"}},
        {"self-unmute forbidden, kept", 1, false,
         {"IRnxConfMgrAPI slot 17 ConfCommand(90, 0)", "IRnxConfMgrAPI slot 16 UserCommand(49, 4294967295)"}},
        {"self-unmute allowed, unticked", 0, true,
         {"IRnxConfMgrAPI slot 17 ConfCommand(90, 0)", "IRnxConfMgrAPI slot 16 UserCommand(49, 4294967295)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to be set before the confirmation opens, since the box takes its starting state from
        // this answer.
        core().setAnswer("IRnxConfMgrAPI", 0, 36, c.disallowed);
        core().recorder().clear();
        audio()->onMuteAllAudio();
        KXMuteAllWindowController* confirm = registry()->alertManager()->muteAllAlert();
        ASSERT_NE(confirm, nullptr);
        ASSERT_TRUE(confirm->window()->isVisible());
        EXPECT_EQ(confirm->window()->title(), KXBundleHelper::localizedString(KXMuteAllWindowController::kTitle));
        EXPECT_EQ(confirm->messageTextField()->stringValue(),
                  KXBundleHelper::localizedString(KXMuteAllWindowController::kMessage));
        EXPECT_EQ(confirm->checkButton()->state(),
                  c.disallowed ? ns::ControlStateValue::Off : ns::ControlStateValue::On);
        // Nothing reaches the core before Continue.
        EXPECT_TRUE(callsTo("IRnxConfMgrAPI", 16).empty());
        if (c.untick)
            confirm->checkButton()->performClick();
        confirm->okButton()->performClick();
        // The two kinds of command are recorded under separate slots, so they are gathered here
        // into one list, slot 17 first, to match the layout of the table.
        std::vector<std::string> sent = callsTo("IRnxConfMgrAPI", 17);
        for (const auto& call : callsTo("IRnxConfMgrAPI", 16))
            sent.push_back(call);
        EXPECT_EQ(sent, c.sent);
        EXPECT_FALSE(confirm->window()->isVisible());
    }
    // Cancel sends nothing; without the meeting core Continue leaves it open.
    core().recorder().clear();
    audio()->onMuteAllAudio();
    KXMuteAllWindowController* confirm = registry()->alertManager()->muteAllAlert();
    confirm->cancelButton()->performClick();
    EXPECT_FALSE(confirm->window()->isVisible());
    audio()->onMuteAllAudio();
    // The core is taken away after the confirmation is open, so that only the Continue click meets
    // its absence. It is put back straight after the click, before anything else in the test can
    // need it.
    module()->SetConfMgrAPI(nullptr);
    confirm->okButton()->performClick();
    module()->SetConfMgrAPI(core().confMgrAPI());
    // Staying open lets the user try again, as nothing was sent.
    EXPECT_TRUE(confirm->window()->isVisible());
    EXPECT_TRUE(callsTo("IRnxConfMgrAPI", 16).empty());
}

TEST_F(AudioMgrTest, MuteAllIsForHostsCoHostsAndBreakoutModerators)
{
    // A moderator counts only inside a breakout room, so that row sets both flags, and the waiting
    // room overrides even the host's role.
    struct Case {
        const char* name;
        bool host, coHost, room, moderator, waiting;
        bool can;
    };
    const Case cases[] = {
        {"participant", false, false, false, false, false, false},
        {"host", true, false, false, false, false, true},
        {"co-host", false, true, false, false, false, true},
        {"breakout moderator", false, false, true, true, false, true},
        {"breakout participant", false, false, true, false, false, false},
        {"host in the waiting room", true, false, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All five conditions are written in every pass, including the false ones, so no role
        // carries over from the row before.
        conf().user(kMe)->set(37, c.host ? 1 : 0);
        conf().user(kMe)->set(38, c.coHost ? 1 : 0);
        core().setAnswer("IRnxBOMgrAPI", 0, 8, c.room ? 1 : 0);
        core().setAnswer("IRnxBOMgrAPI", 0, 15, c.moderator ? 1 : 0);
        core().setAnswer("IRnxConfContext", 0, 117, c.waiting ? 1 : 0);
        EXPECT_EQ(audio()->canMuteAll(), c.can);
        EXPECT_EQ(audio()->canUnmuteAll(), c.can);
    }
}

TEST_F(AudioMgrTest, PushToTalkHoldsTheMicrophoneOpenUntilTheKeyIsReleased)
{
    // Push-to-talk looks at both sources: audio must be joined, and my record must say muted, or
    // there is nothing to open.
    setAudioType(0);
    setMyRecord(0, true);
    core().recorder().clear();
    audio()->onStartPushToTalk();
    EXPECT_TRUE(audio()->isUsingPushToTalk());
    EXPECT_TRUE(audio()->hasUsedTempTalkFeature());
    EXPECT_TRUE(KLTimerMgr::shareTimer_0_1()->isExistTimer(audio(), "kKLTimerPushToTalk"));
    // A second press while held changes nothing.
    audio()->onStartPushToTalk();
    // The record is switched to unmuted by hand to reflect the unmute that was sent. Releasing the
    // key then has an open microphone to close.
    setMyRecord(0, false);
    audio()->onCancelPushToTalk();
    EXPECT_FALSE(audio()->isUsingPushToTalk());
    EXPECT_FALSE(KLTimerMgr::shareTimer_0_1()->isExistTimer(audio(), "kKLTimerPushToTalk"));
    // Exactly one unmute and one mute: the second press while held sent nothing of its own.
    EXPECT_EQ(callsTo("IRnxAudioAPI", 37), (std::vector<std::string>{"IRnxAudioAPI slot 37 MuteMyAudio(0)",
                                                                      "IRnxAudioAPI slot 37 MuteMyAudio(1)"}));
    // Not when unmuted already, not joined, in the waiting room or as a
    // view-only attendee without permission to talk.
    struct Case {
        const char* name;
        int type;
        bool muted, waiting, viewOnly, mayTalk;
        bool starts;
    };
    const Case cases[] = {
        {"unmuted", 0, false, false, false, false, false},
        {"not joined", 2, true, false, false, false, false},
        {"waiting room", 0, true, true, false, false, false},
        {"view-only", 0, true, false, true, false, false},
        {"view-only allowed to talk", 0, true, false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setAudioType(c.type);
        // The record gets the same audio type as the core's answer, so that the two sources agree
        // and a row fails only for the reason it names.
        setMyRecord(c.type, c.muted);
        core().setAnswer("IRnxConfContext", 0, 117, c.waiting ? 1 : 0);
        core().setAnswer("IRnxConfMgrAPI", 0, 34, c.viewOnly ? 1 : 0);
        // The permission to talk lifts the view-only ban, as the last two rows show: they differ
        // in this flag alone.
        conf().user(kMe)->set(61, c.mayTalk ? 1 : 0);
        audio()->onStartPushToTalk();
        EXPECT_EQ(audio()->isUsingPushToTalk(), c.starts);
        // Called after every row, including those that never started, so that the last row does
        // not leave push-to-talk running for the steps below.
        audio()->onCancelPushToTalk();
    }
    // Muting by hand ends push-to-talk too; cleanUp removes the handler.
    setAudioType(0);
    setMyRecord(0, true);
    // The last row left me view-only, and the permission to talk is still set; this takes me back
    // to an ordinary participant.
    core().setAnswer("IRnxConfMgrAPI", 0, 34, 0);
    audio()->onStartPushToTalk();
    ASSERT_TRUE(audio()->isUsingPushToTalk());
    // Muting directly has to stop the timer as well as clear the state, or the handler would go on
    // running after the key no longer matters.
    audio()->onMuteAudio();
    EXPECT_FALSE(audio()->isUsingPushToTalk());
    EXPECT_FALSE(KLTimerMgr::shareTimer_0_1()->isExistTimer(audio(), "kKLTimerPushToTalk"));
}

TEST_F(AudioMgrTest, TheJoinAudioTipStopsOnceAudioWasJoined)
{
    EXPECT_TRUE(audio()->needShowJoinAudioTip());
    conf().user(kMe)->set(37, 1);
    EXPECT_FALSE(audio()->needShowJoinAudioTip());
    // Each reason to hide the tip is undone before the next is tried, so every false answer has a
    // single cause.
    conf().user(kMe)->set(37, 0);
    conf().user(kAnn)->set(28, 1);  // a telephone-only user
    EXPECT_FALSE(audio()->needShowJoinAudioTip());
    conf().user(kAnn)->set(28, 0);
    // The core reports my audio joined (user event 21), then left again.
    setAudioType(0);
    confUI({"6", "21", std::to_string(kMe)});
    // The type is changed before the event is sent, because the manager reads it when the event
    // arrives.
    setAudioType(2);
    confUI({"6", "21", std::to_string(kMe)});
    // Audio is not joined now, and the host and telephone flags are back at 0, the state that
    // showed the tip at the start. The false answer therefore comes from the manager remembering
    // the earlier join.
    EXPECT_FALSE(audio()->needShowJoinAudioTip());
}

} // namespace
} // namespace confuitest
