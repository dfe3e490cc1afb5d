#pragma once
// The simulated meeting audio (IRnxConfMgrAPI slot 77). Every call is
// recorded under "IRnxAudioAPI"; a played sound gets the next handle of a
// counter that starts at 1, so tests can follow which sound a stop names.
// The device names answer from the SimCore table (slots 86, 87), else
// "Built-in Microphone" and "Built-in Output"; the speaker volume answers
// 0.75 (slot 16 answers its value, a negative one failing the read). Owned
// by SimRnxConfMgrAPI.
//
// My audio type (slot 8) answers 2, not joined, until the table says
// otherwise; joining or leaving computer audio (slot 9) and muting (slot 37)
// are recorded only: scenarios set what the core then reports. The device
// lists (slots 27, 28) answer from the table as an array of dictionaries
// {"id", "name", "selected"}; an entry that is not a dictionary comes out
// null and a missing key a null field, as a damaged core list would. Without
// an answer each list holds the built-in device, selected.

#include "core/IRnxAudioAPI.h"

#include "simcore/SimConfObjects.h"

#include <memory>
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

private:
    int32_t muteOnEntry_ = 0;
    // The status slots: the table answers a number, or [status, name].
    int32_t deviceStatus(int slot, const char* name, Rnx::CStringT<char>& deviceName);

    SimAnswerSite site_;
    SimDeviceList mics_;
    SimDeviceList speakers_;
    uint32_t nextHandle_ = 1;
};

} // namespace simcore
