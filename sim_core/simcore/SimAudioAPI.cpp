#include "simcore/SimAudioAPI.h"

namespace simcore {

void SimAudioAPI::SetAECOption(int32_t option)
{
    site_.record(22, "SetAECOption", {option});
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
