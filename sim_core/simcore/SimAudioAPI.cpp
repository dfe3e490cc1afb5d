#include "simcore/SimAudioAPI.h"
#include "simcore/SimCore.h"

#include <string>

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

int32_t SimAudioAPI::GetAudioType()
{
    return site_.answerInt(8, "GetAudioType", {}, 2);
}

int SimAudioAPI::JoinComputerAudio(int32_t join)
{
    return site_.answerInt(9, "JoinComputerAudio", {join}, 1);
}

int32_t SimAudioAPI::GetMicLevel()
{
    return site_.answerInt(10, "GetMicLevel", {}, 0);
}

int SimAudioAPI::IsMyAudioUnmuted()
{
    return site_.answerInt(17, "IsMyAudioUnmuted", {}, 1);
}

int SimAudioAPI::IsMyAudioMuted()
{
    return site_.answerInt(18, "IsMyAudioMuted", {}, 1);
}

const RnxAudioDeviceList* fillSimDeviceList(SimAnswerSite& site, int slot, const char* name,
                                            const char* builtInId, const char* builtInName, SimDeviceList& kept)
{
    site.record(slot, name);
    const ns::Value builtIn(ns::Array{ns::Value(
        ns::Dict{{"id", ns::Value(builtInId)}, {"name", ns::Value(builtInName)}, {"selected", ns::Value(true)}})});
    const ns::Value answer = site.answer(slot, builtIn);
    kept = SimDeviceList();
    auto keep = [&kept](const ns::Value& field) -> const char* {
        if (!field.isString())
            return nullptr;
        kept.strings.push_back(std::make_unique<std::string>(field.toString()));
        return kept.strings.back()->c_str();
    };
    if (answer.isArray()) {
        for (const ns::Value& entry : answer.arrayValue()) {
            if (!entry.isDict()) {
                kept.entries.push_back(nullptr);
                continue;
            }
            auto record = std::make_unique<RnxAudioDeviceInfo>();
            record->deviceId = keep(entry["id"]);
            record->deviceName = keep(entry["name"]);
            record->isSelected = entry["selected"].toBool() ? 1 : 0;
            kept.entries.push_back(record.get());
            kept.records.push_back(std::move(record));
        }
    }
    kept.list.count = int32_t(kept.entries.size());
    kept.list.entries = kept.entries.empty() ? nullptr : kept.entries.data();
    return &kept.list;
}

const RnxAudioDeviceList* SimAudioAPI::GetMicList()
{
    return fillSimDeviceList(site_, 27, "GetMicList", "BuiltInMicrophoneDevice", "Built-in Microphone", mics_);
}

const RnxAudioDeviceList* SimAudioAPI::GetSpeakerList()
{
    return fillSimDeviceList(site_, 28, "GetSpeakerList", "BuiltInSpeakerDevice", "Built-in Output", speakers_);
}

int SimAudioAPI::MuteMyAudio(int32_t mute)
{
    return site_.answerInt(37, "MuteMyAudio", {mute}, 1);
}

int SimAudioAPI::IsMicSameAsSystem()
{
    return site_.answerInt(38, "IsMicSameAsSystem", {}, 1);
}

int SimAudioAPI::IsSpeakerSameAsSystem()
{
    return site_.answerInt(39, "IsSpeakerSameAsSystem", {}, 1);
}

int32_t SimAudioAPI::deviceStatus(int slot, const char* name, Rnx::CStringT<char>& deviceName)
{
    site_.record(slot, name, {std::string(deviceName.GetString())});
    const ns::Value answer = site_.answer(slot, 0);
    if (!answer.isArray())
        return answer.toInt32();
    if (answer.at(1).isString())
        deviceName = Rnx::CStringT<char>(answer.at(1).toString().c_str());
    return answer.at(0).toInt32();
}

int32_t SimAudioAPI::GetSpeakerStatus(Rnx::CStringT<char>& name)
{
    return deviceStatus(88, "GetSpeakerStatus", name);
}

int32_t SimAudioAPI::GetMicrophoneStatus(Rnx::CStringT<char>& name)
{
    return deviceStatus(89, "GetMicrophoneStatus", name);
}

int SimAudioAPI::IsOriginalSoundChangeable(int32_t which)
{
    return site_.answerInt(95, "IsOriginalSoundChangeable", {which}, 0);
}

Rnx::CStringT<char> SimAudioAPI::GetOriginalSoundMicrophoneId(int32_t which)
{
    site_.record(96, "GetOriginalSoundMicrophoneId", {which});
    return Rnx::CStringT<char>(site_.answer(96, "").toString().c_str());
}

int SimAudioAPI::IsOriginalSoundOn()
{
    return site_.answerInt(97, "IsOriginalSoundOn", {}, 0);
}

void SimAudioAPI::EnableOriginalSound(int32_t on)
{
    site_.record(98, "EnableOriginalSound", {on});
    site_.core().setAnswer(kInterface, 0, 97, on != 0 ? 1 : 0);
}

void SimAudioAPI::SetOriginalSoundMicrophoneId(const Rnx::CStringT<char>& deviceId)
{
    const std::string id = deviceId.GetString();
    site_.record(99, "SetOriginalSoundMicrophoneId", {id});
    site_.core().setAnswer(kInterface, 0, 96, id);
}

} // namespace simcore
