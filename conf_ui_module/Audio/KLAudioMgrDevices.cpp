// KLAudioMgr: the microphones and speakers the meeting core lists, their
// status and the short diagnosis the toolbar shows.
#include "Audio/KLAudioMgr.h"

#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"

#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KXBundleHelper.h"
#include "av/CaptureDevice.h"
#include "core/IRnxAudioAPI.h"
#include "core/IRnxConfContext.h"

namespace {

// Status codes as checkAudioDeviceError reads them: 4 is an error for either device, while 5
// counts only for the microphone.
constexpr int kDevicesDeviceNotWorking = 4;
constexpr int kDevicesMicNoSound = 5;

// The entries of a core list that carry every field. A damaged entry is
// display data gone wrong, not a reason to stop: it is left out.
std::vector<KLAudioDevice> audioMgrDevices(const RnxAudioDeviceList* list)
{
    std::vector<KLAudioDevice> devices;
    // The count is signed and comes from the core, so zero and negative values are both treated as
    // an empty list.
    if (!list || !list->entries || list->count <= 0)
        return devices;
    for (int32_t index = 0; index < list->count; ++index) {
        const RnxAudioDeviceInfo* entry = list->entries[index];
        if (!entry || !entry->deviceId || !entry->deviceName)
            continue;
        // The selection flag is a number in the core's entry, and any nonzero value counts as
        // selected.
        devices.push_back({entry->deviceId, entry->deviceName, entry->isSelected != 0});
    }
    return devices;
}

// The first selected entry; NO at a damaged entry met before it.
bool audioMgrSelectedDevice(const RnxAudioDeviceList* list, std::string* name, std::string* deviceId)
{
    if (!list || !list->entries)
        return false;
    for (int32_t index = 0; index < list->count; ++index) {
        const RnxAudioDeviceInfo* entry = list->entries[index];
        // Stricter than audioMgrDevices, which skips such an entry: here the search ends, because
        // a damaged entry may have been the selected one. Damage after the selected entry is never
        // reached.
        if (!entry || !entry->deviceId || !entry->deviceName)
            return false;
        if (entry->isSelected == 0)
            continue;
        // An empty name or id leaves the caller's string as it was, yet the result is still true.
        // Callers that need to tell this apart should clear their strings first.
        if (name && *entry->deviceName)
            *name = entry->deviceName;
        if (deviceId && *entry->deviceId)
            *deviceId = entry->deviceId;
        return true;
    }
    return false;
}

} // namespace

// Returns an empty list when there is no audio interface, so callers cannot tell that from a
// machine without microphones.
std::vector<KLAudioDevice> KLAudioMgr::getMicList() const
{
    IRnxAudioAPI* audio = KLConfHelper::getAudioApi();
    return audio ? audioMgrDevices(audio->GetMicList()) : std::vector<KLAudioDevice>();
}

std::vector<KLAudioDevice> KLAudioMgr::getSpeakerList() const
{
    IRnxAudioAPI* audio = KLConfHelper::getAudioApi();
    return audio ? audioMgrDevices(audio->GetSpeakerList()) : std::vector<KLAudioDevice>();
}

// Answers false both when the device differs from the system's and when there is no audio
// interface.
bool KLAudioMgr::isMicSameAsSystem() const
{
    IRnxAudioAPI* audio = KLConfHelper::getAudioApi();
    return audio && audio->IsMicSameAsSystem() != 0;
}

bool KLAudioMgr::isSpeakerSameAsSystem() const
{
    IRnxAudioAPI* audio = KLConfHelper::getAudioApi();
    return audio && audio->IsSpeakerSameAsSystem() != 0;
}

std::string KLAudioMgr::getCurrentMicName() const
{
    IRnxAudioAPI* audio = KLConfHelper::getAudioApi();
    return audio ? std::string(audio->GetCurrentMicName().GetString()) : std::string();
}

std::string KLAudioMgr::getCurrentSpeakerName() const
{
    IRnxAudioAPI* audio = KLConfHelper::getAudioApi();
    return audio ? std::string(audio->GetCurrentSpeakerName().GetString()) : std::string();
}

// Reads the name and id from the selected entry of the device list, unlike getCurrentMicName,
// which asks the core for the name directly. Either pointer may be null, and on false neither
// string is written.
bool KLAudioMgr::getCurrentMicrophoneName(std::string* name, std::string* deviceId) const
{
    IRnxAudioAPI* audio = KLConfHelper::getAudioApi();
    return audio && audioMgrSelectedDevice(audio->GetMicList(), name, deviceId);
}

bool KLAudioMgr::getCurrentSpeakerName(std::string* name, std::string* deviceId) const
{
    IRnxAudioAPI* audio = KLConfHelper::getAudioApi();
    return audio && audioMgrSelectedDevice(audio->GetSpeakerList(), name, deviceId);
}

// Returns the core's status code and, if asked, the device name. Without an audio interface it
// returns 0, the same code the diagnosis takes as working, and leaves the name untouched.
int KLAudioMgr::getCurrentMicStatus(std::string* name) const
{
    IRnxAudioAPI* audio = KLConfHelper::getAudioApi();
    if (!audio)
        return 0;
    Rnx::CStringT<char> deviceName;
    const int status = audio->GetMicrophoneStatus(deviceName);
    // The status call can leave the name empty, in which case the current microphone's name stands
    // in. This keeps messages that insert the name from showing a gap.
    if (name)
        *name = deviceName.IsEmpty() ? getCurrentMicName() : std::string(deviceName.GetString());
    return status;
}

int KLAudioMgr::getCurrentSpeakerStatus(std::string* name) const
{
    IRnxAudioAPI* audio = KLConfHelper::getAudioApi();
    if (!audio)
        return 0;
    Rnx::CStringT<char> deviceName;
    const int status = audio->GetSpeakerStatus(deviceName);
    // The call without arguments picks the overload that returns a string, not the one that fills
    // pointers from the device list.
    if (name)
        *name = deviceName.IsEmpty() ? getCurrentSpeakerName() : std::string(deviceName.GetString());
    return status;
}

// The short check behind the error indicator and the spoken failure text. It applies only to
// computer audio and looks only at failing devices, so missing or switched ones give false here
// although diagnoseAudioDevices reports them. A null text asks for the answer alone.
bool KLAudioMgr::checkAudioDeviceError(std::string* text) const
{
    if (!isJoinAudioByVoip())
        return false;
    const int speaker = getCurrentSpeakerStatus(nullptr);
    const int mic = getCurrentMicStatus(nullptr);
    const bool micError = mic == kDevicesDeviceNotWorking || mic == kDevicesMicNoSound;
    const bool speakerError = speaker == kDevicesDeviceNotWorking;
    if (!micError && !speakerError)
        return false;
    if (text) {
        const char* key = nullptr;
        // With the speaker failing, both microphone errors share one combined text: speaker 4 with
        // microphone 5 gives the same key as 4 with 4. The silent-microphone text appears only
        // while the speaker has no error.
        if (speakerError)
            key = micError ? "LN_Tip_Mic_Spk_Not_Work_82046" : "LN_Tip_Spk_Not_Work_82046";
        else
            key = mic == kDevicesMicNoSound ? "LN_Tip_Mic_No_Sound_82046" : "LN_Tip_Mic_Not_Work_82046";
        *text = KXBundleHelper::localizedString(key);
    }
    return true;
}

// Needs the meeting to enable original sound, the device to allow changing it and audio to be
// joined. View-only attendees are refused before any of these are asked.
bool KLAudioMgr::shouldShowOriginalSoundControl() const
{
    IRnxConfContext* context = KLConfHelper::getConfContext();
    IRnxAudioAPI* audio = KLConfHelper::getAudioApi();
    if (!context || !audio || KXConfHelper::sharedConfHelper()->isViewOnly())
        return false;
    return context->IsOriginalSoundEnabled() != 0 && audio->IsOriginalSoundChangeable(0) != 0 && isJoinAudio();
}

// An empty id is rejected first, since it would otherwise equal an empty stored id and report a
// match when no microphone is set.
bool KLAudioMgr::doesMicAlwaysUseOriginalSoundWithDeviceId(const std::string& deviceId) const
{
    IRnxAudioAPI* audio = KLConfHelper::getAudioApi();
    return audio && !deviceId.empty() && deviceId == audio->GetOriginalSoundMicrophoneId(0).GetString();
}
