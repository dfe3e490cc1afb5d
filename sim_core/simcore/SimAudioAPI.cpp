#include "simcore/SimAudioAPI.h"

namespace simcore {

void SimAudioAPI::SetAECOption(int32_t option)
{
    site_.record(22, "SetAECOption", {option});
}

int SimAudioAPI::GetSpeakerVolume(float* volume, int32_t flag)
{
    site_.record(16, "GetSpeakerVolume", {flag});
    const double answer = site_.answer(16, 0.75).toDouble();
    if (answer < 0)
        return 0;
    if (volume)
        *volume = float(answer);
    return 1;
}

int SimAudioAPI::StopPlaySound(uint32_t handle)
{
    return site_.answerInt(51, "StopPlaySound", {handle}, 0);
}

int SimAudioAPI::PlaySound(const Rnx::CStringT<char>& deviceId, uint32_t* handle, int32_t kind)
{
    site_.record(52, "PlaySound", {std::string(deviceId.GetString()), kind});
    if (handle)
        *handle = nextHandle_++;
    return site_.answer(52, 0).toInt32();
}

int SimAudioAPI::PlaySoundFile(const Rnx::CStringT<char>& path, uint32_t* handle)
{
    site_.record(53, "PlaySoundFile", {std::string(path.GetString())});
    if (handle)
        *handle = nextHandle_++;
    return site_.answer(53, 1).toInt32();
}

Rnx::CStringT<char> SimAudioAPI::GetCurrentMicName()
{
    site_.record(86, "GetCurrentMicName");
    return Rnx::CStringT<char>(site_.answer(86, "Built-in Microphone").toString().c_str());
}

Rnx::CStringT<char> SimAudioAPI::GetCurrentSpeakerName()
{
    site_.record(87, "GetCurrentSpeakerName");
    return Rnx::CStringT<char>(site_.answer(87, "Built-in Output").toString().c_str());
}

} // namespace simcore
