#pragma once
// The simulated meeting audio (IRnxConfMgrAPI slot 77). Every call is
// recorded under "IRnxAudioAPI"; a played sound gets the next handle of a
// counter that starts at 1, so tests can follow which sound a stop names.
// The device names answer from the SimCore table (slots 86, 87), else
// "Built-in Microphone" and "Built-in Output"; the speaker volume answers
// 0.75 (slot 16 answers its value, a negative one failing the read). Owned
// by SimRnxConfMgrAPI.
//
// The audio model: my audio type and muted flag live in my participant's
// audio record (IRnxUser slot 15), so the audio interface and the user list
// agree. Slot 8 answers my record's type (2, not joined, without a record)
// unless the table says otherwise. Joining or leaving computer audio (slot
// 9) and muting (slot 37) change my record when the table lets the call
// succeed, and the core then tells the module as a real core does, on the
// next run-loop pass: user event 21 for a join or leave, the audio list
// (type 9) for a mute. The other states (mute-all, default page, mute on
// entry, auto-join, original sound, device statuses with names, levels,
// recording codes) are the model's fields, set by the module's calls and by
// the scenario line "audio-set" (SimAudioEvents.h); the table still wins.
//
// The device lists (slots 27, 28) answer from the table as an array of
// dictionaries {"id", "name", "selected"}; an entry that is not a
// dictionary comes out null and a missing key a null field, as a damaged
// core list would. Without an answer they list the simulated machine's
// input or output devices (av::AudioDeviceManager), the selected one being
// the chosen device, or the system's default while the choice follows the
// system (slots 38, 39); a machine without devices gives the built-in one.
//
// The device tests: choosing a speaker or microphone (slots 11, 19) is
// taken unless "audio-set select-speaker=refuse" / "select-mic=refuse"
// says otherwise; the test ringtone (slot 31) ends after 3 s and a replay
// of the test recording (slot 29) after as long as the recording lasted,
// each reported as the end of a sound (device status 0 with its handle)
// unless stopped first (slot 30).
//
// Sounds and sound files (slots 52, 53) play until stopped (slot 51): a stop
// answers 1 for a handle that plays and 0 for any other, unless the table
// says otherwise. Their end is what a scenario reports ("device-status").

#include "core/IRnxAudioAPI.h"

#include "simcore/SimConfObjects.h"
#include "simcore/SimPhoneModel.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace simcore {

class SimAudioAPI final : public IRnxAudioAPI {
public:
    static constexpr const char* kInterface = "IRnxAudioAPI";
    explicit SimAudioAPI(SimCore& core) : site_(core, kInterface) {}

    void SetAECOption(int32_t option) override;
    int GetSpeakerVolume(float* volume, int32_t flag) override;
    int StopPlaySound(uint32_t handle) override;
    int PlaySound(const Rnx::CStringT<char>& deviceId, uint32_t* handle, int32_t kind) override;
    int PlaySoundFile(const Rnx::CStringT<char>& path, uint32_t* handle) override;
    Rnx::CStringT<char> GetCurrentMicName() override;
    Rnx::CStringT<char> GetCurrentSpeakerName() override;
    int32_t GetAudioType() override;
    int JoinComputerAudio(int32_t join) override;
    int32_t GetMicLevel() override;
    int IsMyAudioUnmuted() override;
    int IsMyAudioMuted() override;
    const RnxAudioDeviceList* GetMicList() override;
    const RnxAudioDeviceList* GetSpeakerList() override;
    int MuteMyAudio(int32_t mute) override;
    int IsMicSameAsSystem() override;
    int IsSpeakerSameAsSystem() override;
    int32_t GetSpeakerStatus(Rnx::CStringT<char>& name) override;
    int32_t GetMicrophoneStatus(Rnx::CStringT<char>& name) override;
    int IsOriginalSoundChangeable(int32_t which) override;
    Rnx::CStringT<char> GetOriginalSoundMicrophoneId(int32_t which) override;
    // Switching original sound and choosing its microphone change what
    // slots 97 and 96 answer afterwards, as the core's own state does.
    int IsOriginalSoundOn() override;
    void EnableOriginalSound(int32_t on) override;
    void SetOriginalSoundMicrophoneId(const Rnx::CStringT<char>& deviceId) override;

    // Recorded; the state slot 77 answers unless the table says otherwise.
    void SetMuteOnEntry(int32_t on) override;
    uint8_t IsMuteOnEntry() override;

    int SelectSpeaker(const Rnx::CStringT<char>& deviceId, const Rnx::CStringT<char>& name, int32_t flag) override;
    int IsAudioGoodForRecording() override;
    int32_t GetAudioStatusForLocalRecording() override;
    int32_t GetAudioStatusForCloudRecording() override;
    int SelectMic(const Rnx::CStringT<char>& deviceId, const Rnx::CStringT<char>& name, int32_t flag) override;
    int32_t SetMicTestFlag(int32_t flag) override;
    int IsAudioDeviceInstalled() override;
    int StartMicTestRecording(const Rnx::CStringT<char>& micId, int32_t flag) override;
    int StopMicTestRecording() override;
    int PlayMicTestRecording(uint32_t* handle) override;
    int StopTestPlayback(uint32_t handle) override;
    int PlaySpeakerTestSound(const Rnx::CStringT<char>& speakerId, uint32_t* handle, int32_t flag) override;
    int32_t GetSpeakerCount() override;
    int32_t GetMuteAllState() override;
    int IsDefaultAudioCallIn() override;
    int IsDefaultAudioCallMe() override;
    int IsDefaultAudioComputer() override;
    int SendDTMF(uint32_t userId, const Rnx::CStringT<char>& digit) override;
    int IsAutoJoinVoip(int32_t which) override;
    void SetAutoJoinVoip(int32_t on) override;
    void SetOriginalSoundChangeable(int32_t which, int32_t on) override;

    // --- The model, as the scenario lines change it --------------------------------------

    // My audio type (0 computer, 1 phone, 2 none) in my record; false
    // without my participant.
    bool setMyAudioType(int32_t type);
    bool setMyAudioMuted(bool muted);
    // A field of "audio-set": false with the reason when the name is
    // unknown or the value does not fit (audioFieldUsage() lists them).
    bool setField(const std::string& name, const std::string& value, std::string& error);
    static std::vector<std::string> audioFieldUsage();
    // The telephone side: countries, the call-me history and the call.
    SimPhoneModel& phone() { return phone_; }

private:
    // A model field: a number, or for the statuses [code, name].
    ns::Value field(const char* name) const;
    // The status slots: the table answers a number, or [status, name].
    int32_t deviceStatus(int slot, const char* name, const char* field, Rnx::CStringT<char>& deviceName);
    const RnxAudioDeviceList* deviceList(int slot, const char* name, bool input, SimDeviceList& kept);
    // Tells the module on the next pass, unless the core is gone by then.
    void later(std::function<void(SimCore&)> tell);
    // The test sound with that handle ends after so long, unless stopped
    // first: the core then reports the end of a sound to the main-window
    // module's device sink (status 0, the handle), as a real core does.
    void endTestSoundAfter(uint32_t handle, double seconds);

    SimAnswerSite site_;
    SimDeviceList mics_;
    SimDeviceList speakers_;
    uint32_t nextHandle_ = 1;
    // Sounds and sound files played and not stopped yet, by handle (slots
    // 51 to 53): stopping one of them answers 1, any other handle 0.
    std::set<uint32_t> playedSounds_;
    // Test sounds playing (ringtones and replays), by handle.
    std::set<uint32_t> testSounds_;
    // The test recording: when it started, and how long the last one lasted.
    std::optional<double> recordingStartedAt_;
    double recordedSeconds_ = 0;
    std::map<std::string, ns::Value> fields_;
    std::string selectedMic_;
    std::string selectedSpeaker_;
    SimPhoneModel phone_;
    std::shared_ptr<int> lifeToken_ = std::make_shared<int>(0);
};

} // namespace simcore
