#pragma once
// The simulated meeting audio (IRnxConfMgrAPI slot 77). Every call is
// recorded under "IRnxAudioAPI"; a played sound gets the next handle of a
// counter that starts at 1, so tests can follow which sound a stop names.
// The device names answer from the SimCore table (slots 86, 87), else
// "Built-in Microphone" and "Built-in Output"; the speaker volume answers
// 0.75 (slot 16 answers its value, a negative one failing the read). Owned
// by SimRnxConfMgrAPI.

#include "core/IRnxAudioAPI.h"

#include "simcore/SimConfObjects.h"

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

private:
    SimAnswerSite site_;
    uint32_t nextHandle_ = 1;
};

} // namespace simcore
