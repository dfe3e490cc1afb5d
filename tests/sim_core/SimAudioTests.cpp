// The simulated core's audio model: my audio type and mute live in my
// record and change with joins and mutes, the fields of "audio-set" answer
// their slots, the audio lines refuse words that do not fit and change
// nothing then, and the interface's operations sit at their slots.
#include "simcore/SimConfObjects.h"
#include "simcore/SimCore.h"
#include "simcore/SimRnxConfMgrAPI.h"

#include "core/ICVMeetingItem.h"
#include "core/IRnxAudioAPI.h"
#include "core/IRnxConfContext.h"
#include "core/IRnxConfStatus.h"
#include "core/IRnxDeviceUIAPI.h"
#include "support/ProcessState.h"
#include "support/VirtualTime.h"
#include "rnxlib/RnxTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Gives a test its own core with user 1 added and set as me. The audio model keeps its state in my
// record, so both calls must come before a test joins or mutes.
class SimAudioTest : public testsupport::ProcessStateTest {
protected:
    void SetUp() override
    {
        core.confApp().addUser(1, "Me");
        core.confApp().setMyUserId(1);
    }
    IRnxAudioAPI& api() { return core.confApp().audioSim(); }
    // Clears the error first, so a text found after a refusal belongs to this call and not to an
    // earlier line.
    bool fire(const char* name, std::vector<std::string> words)
    {
        error.clear();
        return core.fireEvent(name, words, error);
    }
    simcore::SimCore core;
    std::string error;
};

TEST_F(SimAudioTest, JoinsAndMutesChangeMyRecord)
{
    // A user who has not joined answers type 2; joining computer audio turns it to 0.
    EXPECT_EQ(api().GetAudioType(), 2);
    EXPECT_EQ(api().JoinComputerAudio(1), 1);
    EXPECT_EQ(api().GetAudioType(), 0);
    EXPECT_EQ(api().MuteMyAudio(1), 1);
    EXPECT_EQ(api().IsMyAudioMuted(), 1);
    EXPECT_EQ(api().IsMyAudioUnmuted(), 0);
    // The mute is read a second time straight from my record, as entry 2 of field 15, to show that
    // the operation wrote the record the getters answer from.
    EXPECT_EQ(core.confApp().user(1)->get(15).at(2).toInt64(), 1);
    // A refused join changes nothing.
    core.setAnswer("IRnxAudioAPI", 0, 9, 0);
    EXPECT_EQ(api().JoinComputerAudio(0), 0);
    EXPECT_EQ(api().GetAudioType(), 0);
    // The table still wins over the model.
    core.setAnswer("IRnxAudioAPI", 0, 8, 1);
    // The model still holds type 0 here, so the 1 can come only from the answer set for slot 8.
    EXPECT_EQ(api().GetAudioType(), 1);
}

TEST_F(SimAudioTest, FieldsAnswerTheirSlotsAndBadLinesChangeNothing)
{
    // One line sets several fields. "mic-status=3:USB" splits at the colon: 3 becomes the return
    // value and USB is written to the name argument.
    ASSERT_TRUE(fire("audio-set", {"mute-all=1", "mic-status=3:USB", "default=2"})) << error;
    EXPECT_EQ(api().GetMuteAllState(), 1);
    EXPECT_EQ(api().IsDefaultAudioCallMe(), 1);
    EXPECT_EQ(api().IsDefaultAudioComputer(), 0);
    Rnx::CStringT<char> name;
    EXPECT_EQ(api().GetMicrophoneStatus(name), 3);
    EXPECT_STREQ(name.GetString(), "USB");
    struct Case {
        const char* line;
        std::vector<std::string> words;
    };
    // The first two lines open with a well-formed "mute-all=0" before the bad word. If words were
    // applied as they are read, mute-all would already be 0 when the line is refused.
    const Case cases[] = {
        {"audio-set", {"mute-all=0", "loud=1"}},
        {"audio-set", {"mute-all=0", "mic-level=x"}},
        {"audio-set", {"=1"}},
        {"audio-join", {"1", "radio"}},
        {"audio-join", {"9", "phone"}},
        {"audio-mute", {"1"}},
        {"audio-muted-by", {"-1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_FALSE(fire(c.line, c.words));
        EXPECT_FALSE(error.empty());
    }
    // Mute-all is still the 1 of the opening line and the type still 2, so neither the good
    // leading words nor the refused joins got through.
    EXPECT_EQ(api().GetMuteAllState(), 1);
    EXPECT_EQ(api().GetAudioType(), 2);
}

TEST_F(SimAudioTest, TheTelephoneSideAnswersItsRecordsAndTheCallMovesOn)
{
    // Records are separated by ";" and their parts by "|". The last part is the call type, 0 for
    // the first record and 1 for the second.
    ASSERT_TRUE(fire("audio-set", {"callin=GB|-|+44|+44|+44 20 5550 0103|0;GB|-|+44|+44|+44 800 555 0104|1",
                                   "default-country=GB", "tsp=Code|77"}))
        << error;
    ICVMeetingItem* item = core.confApp().GetConfContext()->GetMeetingItem();
    ASSERT_NE(item, nullptr);
    const std::vector<ConfCountryRecord> callIn = item->GetCallInCountries();
    ASSERT_EQ(callIn.size(), 2u);
    // The record spells out no country name, only "GB" and "-", so the name answered has to be
    // found from the country id.
    EXPECT_EQ(std::string(callIn[0].countryName.GetString()), "United Kingdom");
    EXPECT_EQ(callIn[1].callType, 1);
    EXPECT_STREQ(item->GetDefaultCallInCountry().GetString(), "GB");
    ASSERT_EQ(item->GetTspCallInInfo().size(), 1u);
    // Damaged records change nothing.
    EXPECT_FALSE(fire("audio-set", {"callin=GB|x", "callout-start=0"}));
    EXPECT_FALSE(error.empty());
    // The list is asked for again because callIn is a copy taken before the damaged line and could
    // not show a change.
    EXPECT_EQ(item->GetCallInCountries().size(), 2u);
    // The call: started, moved on by the line, hung up.
    IRnxConfStatus* status = core.confApp().GetConfStatusObj();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->StartCallOut("+44 20 7946 0000", "", 0, 0), 1);
    EXPECT_EQ(status->GetCallOutStatus(), 1);
    // A started call has status 1, which counts as in progress. The refused line after it leaves
    // the call there to be hung up.
    EXPECT_EQ(status->IsCallOutInProgress(), 1);
    EXPECT_FALSE(fire("audio-callout", {"x"}));
    EXPECT_EQ(status->HangUpCallOut(), 1);
    EXPECT_EQ(status->IsCallOutInProgress(), 0);
    // The history: newest first, one entry per country and number.
    ConfCountryRecord record;
    // One record is reused and only its number changes, so the three saves share the country US.
    // The third repeats the first number: two entries remain, and 555-0100 moves back to the
    // front.
    record.countryId = "US";
    record.countryNumber = "555-0100";
    core.confApp().SaveCallMeHistory(record);
    record.countryNumber = "555-0199";
    core.confApp().SaveCallMeHistory(record);
    record.countryNumber = "555-0100";
    core.confApp().SaveCallMeHistory(record);
    std::vector<ConfCountryRecord> history;
    ASSERT_EQ(core.confApp().GetCallMeHistory(history), 1);
    ASSERT_EQ(history.size(), 2u);
    EXPECT_STREQ(history[0].countryNumber.GetString(), "555-0100");
    core.confApp().ClearCallMeHistory();
    // An empty history still answers 1. The vector held two entries from the call before, so its
    // being empty shows that the call replaces the contents instead of adding to them.
    ASSERT_EQ(core.confApp().GetCallMeHistory(history), 1);
    EXPECT_TRUE(history.empty());
}

// The device tests: a refused choice changes nothing; the ringtone ends
// after 3 s and a replay after as long as its recording, each told to the
// device sink with its handle, unless stopped first.
class SimAudioTestSoundTest : public testsupport::VirtualTimeTest, public IRnxDeviceUIAPI {
protected:
    // The base sets up first; then the fixture registers itself as the device sink, so that the
    // ends of sounds reach OnDeviceStatusChanged.
    void SetUp() override
    {
        VirtualTimeTest::SetUp();
        core.confMgrAPI()->RegisterDeviceUI(this);
    }
    void TearDown() override
    {
        // The core keeps a pointer to this fixture, and members are destroyed in reverse order, so
        // "ends" goes before the core. Taking the sink off here keeps a late notice from reaching
        // a destroyed vector.
        core.confMgrAPI()->RegisterDeviceUI(nullptr);
        VirtualTimeTest::TearDown();
    }
    int OnDeviceStatusChanged(int32_t status, int32_t param, int32_t handle) override
    {
        // A notice is kept as one text, "status param handle", so comparing the whole vector
        // checks the number of notices, their order and their values together.
        ends.push_back(std::to_string(status) + " " + std::to_string(param) + " " + std::to_string(handle));
        return 1;
    }
    IRnxAudioAPI& api() { return core.confApp().audioSim(); }
    simcore::SimCore core;
    std::vector<std::string> ends;
};

TEST_F(SimAudioTestSoundTest, TestSoundsEndOnTheirOwnUnlessStopped)
{
    std::string error;
    const Rnx::CStringT<char> none("");
    ASSERT_TRUE(core.fireEvent("audio-set", {"select-speaker=refuse", "select-mic=refuse"}, error)) << error;
    EXPECT_EQ(api().SelectSpeaker(Rnx::CStringT<char>("spk"), none, 1), 0);
    EXPECT_EQ(api().SelectMic(Rnx::CStringT<char>("mic"), none, 1), 0);
    // Both choices were refused, so the speaker still counts as the system one; the accepted
    // choice below turns this to 0.
    EXPECT_EQ(api().IsSpeakerSameAsSystem(), 1);
    ASSERT_TRUE(core.fireEvent("audio-set", {"select-speaker=accept", "select-mic=1"}, error)) << error;
    EXPECT_EQ(api().SelectSpeaker(Rnx::CStringT<char>("spk"), none, 1), 1);
    EXPECT_EQ(api().IsSpeakerSameAsSystem(), 0);
    EXPECT_EQ(api().SelectMic(Rnx::CStringT<char>("mic"), none, 1), 1);
    EXPECT_FALSE(core.fireEvent("audio-set", {"select-mic=maybe"}, error));

    uint32_t ring = kRnxAudioNoHandle;
    ASSERT_EQ(api().PlaySpeakerTestSound(Rnx::CStringT<char>("spk"), &ring, 0), 1);
    // The two runs bracket the ringtone's 3 s: nothing is told at 2.9 s, and exactly one notice
    // has come by 3.1 s.
    runFor(2.9);
    EXPECT_TRUE(ends.empty());
    runFor(0.2);
    EXPECT_EQ(ends, (std::vector<std::string>{"0 0 " + std::to_string(ring)}));

    // A recording of 2 s replays for 2 s; a stopped ringtone reports nothing.
    ends.clear();
    ASSERT_EQ(api().StartMicTestRecording(Rnx::CStringT<char>("mic"), 0), 1);
    runFor(2.0);
    api().StopMicTestRecording();
    uint32_t replay = kRnxAudioNoHandle;
    ASSERT_NE(api().PlayMicTestRecording(&replay), 0);
    ASSERT_EQ(api().PlaySpeakerTestSound(Rnx::CStringT<char>("spk"), &ring, 0), 1);
    // The ringtone is stopped by its own handle while the replay is running, so the stop must
    // leave the other sound alone.
    api().StopTestPlayback(ring);
    runFor(1.9);
    EXPECT_TRUE(ends.empty());
    // By now 6.9 s have passed, longer than the 2 s replay and the 3 s ringtone. The single notice
    // therefore proves that the stopped ringtone stays silent.
    runFor(5.0);
    EXPECT_EQ(ends, (std::vector<std::string>{"0 0 " + std::to_string(replay)}));
}

TEST(SimAudioSlotTest, OperationsSitAtTheirSlots)
{
    using rnxtest::VtableSlot;
    // Answers are set by slot number, as with 8, 9 and 51 in this file. An operation inserted or
    // moved in the interface would shift those behind it, and such answers would then land on the
    // wrong operation.
    EXPECT_EQ(VtableSlot(&IRnxAudioAPI::SelectSpeaker), 11u);
    EXPECT_EQ(VtableSlot(&IRnxAudioAPI::IsAudioGoodForRecording), 13u);
    EXPECT_EQ(VtableSlot(&IRnxAudioAPI::SelectMic), 19u);
    EXPECT_EQ(VtableSlot(&IRnxAudioAPI::IsAudioDeviceInstalled), 24u);
    EXPECT_EQ(VtableSlot(&IRnxAudioAPI::PlayMicTestRecording), 29u);
    EXPECT_EQ(VtableSlot(&IRnxAudioAPI::GetSpeakerCount), 32u);
    EXPECT_EQ(VtableSlot(&IRnxAudioAPI::IsDefaultAudioComputer), 36u);
    EXPECT_EQ(VtableSlot(&IRnxAudioAPI::MuteMyAudio), 37u);
    EXPECT_EQ(VtableSlot(&IRnxAudioAPI::SendDTMF), 90u);
    EXPECT_EQ(VtableSlot(&IRnxAudioAPI::SetOriginalSoundChangeable), 94u);
    EXPECT_EQ(VtableSlot(&IRnxAudioAPI::SetOriginalSoundMicrophoneId), 99u);
}

} // namespace

namespace {

TEST_F(SimAudioTest, SoundsPlayUntilStoppedAndOnlyAPlayingSoundStops)
{
    // Both handles start as "no handle", so the 1 and 2 checked below were written by the calls.
    // Files and sounds draw their handles from one count.
    uint32_t file = kRnxAudioNoHandle, ring = kRnxAudioNoHandle;
    EXPECT_EQ(api().PlaySoundFile(Rnx::CStringT<char>("/clips/v1.amr"), &file), 1);
    api().PlaySound(Rnx::CStringT<char>(""), &ring, 1);
    EXPECT_EQ(file, 1u);
    EXPECT_EQ(ring, 2u);
    // Each stops once; a handle never played does not.
    EXPECT_EQ(api().StopPlaySound(file), 1);
    EXPECT_EQ(api().StopPlaySound(file), 0);
    EXPECT_EQ(api().StopPlaySound(9), 0);
    EXPECT_EQ(api().StopPlaySound(ring), 1);
    // The table still wins.
    EXPECT_EQ(api().PlaySoundFile(Rnx::CStringT<char>("/clips/v2.amr"), &file), 1);
    core.setAnswer("IRnxAudioAPI", 0, 51, 0);
    EXPECT_EQ(api().StopPlaySound(file), 0);
}

} // namespace
