/*
 * Plays the phone's short tones and its repeating calling ring through the audio interface, which
 * is fetched anew for each use and may be null. Each kind of sound has its own handle, so a new
 * tone stops only the previous one of its kind. The ring has no loop of its own: a finished status
 * for its handle leads through schedule2PlayCallingRing back to callingRing, as long as
 * isCallRingPlaying_ is set.
 */
#include "phone/KXPTSIPRingHelper.h"

#include "frame/KXPTAudioRingHelper.h"

#include "core/IRnxAudioAPI.h"
#include "ns/Bundle.h"
#include "ns/Format.h"
#include "ns/Perform.h"

namespace {

constexpr const char* kSipCallUIBundle = "/kSIPCallUI.bundle";
constexpr const char* kSipDialPadPrefix = "dtmf_";
constexpr const char* kSipHangUpSound = "Hangup";

} // namespace

KXPTSIPRingHelper::KXPTSIPRingHelper()
{
    reset();
}

KXPTSIPRingHelper::~KXPTSIPRingHelper()
{
    cleanUp();
}

IRnxConfMgrAPI* KXPTSIPRingHelper::getConfAPI()
{
    return KXPTAudioRingHelper::getConfAPI();
}

IRnxAudioAPI* KXPTSIPRingHelper::getAudioAPI()
{
    return KXPTAudioRingHelper::getAudioAPI();
}

std::string KXPTSIPRingHelper::dialPadSoundPath(const std::string& key)
{
    auto main = ns::Bundle::mainBundle();
    const std::string frameworks = main ? main->privateFrameworksPath() : std::string();
    auto callUI = ns::Bundle::bundleWithResourcePath(frameworks + kSipCallUIBundle);
    const std::string folder = callUI ? callUI->resourcePath() : std::string();
    // Key "5" gives "dtmf_5" and "*" gives "dtmf_star" in the resource folder of the bundle; other
    // keys go into the name unchanged.
    return ns::str::formatv("%@/%@%@", folder, kSipDialPadPrefix, key == "*" ? std::string("star") : key);
}

std::string KXPTSIPRingHelper::hangUpSoundPath()
{
    auto main = ns::Bundle::mainBundle();
    return ns::str::formatv("%@/%@", main ? main->resourcePath() : std::string(), kSipHangUpSound);
}

void KXPTSIPRingHelper::playOnceDialPadRingingWithNumber(const std::string& key)
{
    if (!getAudioAPI())
        return;
    playOnce(dialPadSoundPath(key), dtmfHandle_);
}

void KXPTSIPRingHelper::playOnceHangUpRinging()
{
    if (!getAudioAPI())
        return;
    playOnce(hangUpSoundPath(), hangupRingHandle_);
}

void KXPTSIPRingHelper::playOnce(const std::string& path, uint32_t& handle)
{
    IRnxAudioAPI* audio = getAudioAPI();
    if (!audio)
        return;
    // The old tone is stopped before the volume is checked, so it ends even when no new one
    // follows.
    if (handle != kNoHandle) {
        audio->StopPlaySound(handle);
        handle = kNoHandle;
    }
    float volume = 0;
    // A failed volume query counts as silence. The limit itself is excluded: 0.1 plays nothing,
    // 0.2 plays.
    if (!audio->GetSpeakerVolume(&volume, 0) || !(volume > kMinimumVolume))
        return;
    audio->PlaySoundFile(Rnx::CStringT<char>(path.c_str()), &handle);
}

void KXPTSIPRingHelper::startCallingRing()
{
    callingRing();
}

void KXPTSIPRingHelper::callingRing()
{
    IRnxAudioAPI* audio = getAudioAPI();
    if (!audio)
        return;
    if (callRingHandle_ != kNoHandle) {
        audio->StopPlaySound(callRingHandle_);
        callRingHandle_ = kNoHandle;
    }
    if (audio->PlaySound(Rnx::CStringT<char>(""), &callRingHandle_, kCallingRingSoundKind) == 1)
        isCallRingPlaying_ = true;
}

void KXPTSIPRingHelper::schedule2PlayCallingRing()
{
    ns::cancelPerforms(this, "startCallingRing");
    startCallingRing();
}

void KXPTSIPRingHelper::stopCallingRing()
{
    // Cleared before the sound is stopped, so that a finished status caused by the stop cannot
    // start the ring again.
    isCallRingPlaying_ = false;
    ns::cancelPerforms(this);
    IRnxAudioAPI* audio = getAudioAPI();
    if (audio && callRingHandle_ != kNoHandle) {
        audio->StopPlaySound(callRingHandle_);
        callRingHandle_ = kNoHandle;
    }
}

void KXPTSIPRingHelper::onAudioDeviceStatusChanged(int32_t status, int32_t handle)
{
    // The status carries a signed handle, so it is cast before comparing. A handle of -1 becomes
    // 0xFFFFFFFF, the same as kNoHandle, which is why the flag is tested as well.
    if (status == kSoundFinished && isCallRingPlaying_ && uint32_t(handle) == callRingHandle_)
        schedule2PlayCallingRing();
}

void KXPTSIPRingHelper::reset()
{
    dtmfHandle_ = kNoHandle;
    callRingHandle_ = kNoHandle;
    hangupRingHandle_ = kNoHandle;
    isCallRingPlaying_ = false;
}

void KXPTSIPRingHelper::cleanUp()
{
    ns::cancelPerforms(this);
    reset();
}
