/*
 * Receives audio callbacks and fans them out: levels and volumes go to the settings manager,
 * levels also over the bridge, and a device status can reach the ring helpers, the echo option and
 * the bridge before it goes to settings. Ring calls are passed to the meeting ring helper. The
 * settings manager, the meeting data and the ring helpers are tested for null at each call, so a
 * missing one is skipped without stopping the others.
 */
#include "frame/KXPTMediaHelper.h"

#include "frame/KLPTHelper.h"
#include "frame/KLPTUIMgr.h"
#include "headset/KKHostAecOption.h"
#include "phone/KXPTSIPRingHelper.h"
#include "settings/KLSettingMgr.h"

#include "KCommonUI/KLUIInterfaceBridge.h"

#include "core/IRnxAudioAPI.h"
#include "ns/Value.h"

namespace {

ns::Ref<KXPTMediaHelper>& mediaHelperSharedInstance()
{
    static ns::Ref<KXPTMediaHelper> shared;
    return shared;
}

KLSettingMgr* mediaHelperSettings()
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    return ui ? ui->settingMgr() : nullptr;
}

void mediaHelperBridgeEvent(int subType, const ns::Value& value)
{
    // With no meeting data object the event is dropped, not kept for later.
    if (auto meeting = KLUIInterfaceBridge::sharedBridge()->klpMTData())
        meeting->eventChangedWithType(KXPTMediaHelper::kBridgeEventType, subType, value);
}

// The status type of the core's sounds (the ring's end among them) and of
// a change of the current devices.
constexpr int32_t kMediaSoundStatus = 0;
constexpr int32_t kMediaDevicesChangedStatus = 12;

// What a device status becomes on the bridge: the subtype, and which
// parameters pass (any, or only 0 and 1, or only 1, which then goes as 1).
enum class MediaStatusParam { Any, ZeroOrOne, OnlyOne, None };

struct MediaStatusRow {
    int32_t status;
    int subType;
    MediaStatusParam param;
};

// Example: status 4 with param 1 sends subtype 34 with value 1, while param 2 sends nothing.
// Status 12 has no row, so a change of devices produces no bridge event here.
constexpr MediaStatusRow kMediaStatusRows[] = {
    {0, 26, MediaStatusParam::Any},       {1, 27, MediaStatusParam::Any},     {2, 28, MediaStatusParam::Any},
    {4, 34, MediaStatusParam::ZeroOrOne}, {5, 35, MediaStatusParam::ZeroOrOne}, {6, 36, MediaStatusParam::OnlyOne},
    {7, 37, MediaStatusParam::OnlyOne},   {11, 3, MediaStatusParam::None},    {14, 31, MediaStatusParam::Any},
};

} // namespace

KXPTMediaHelper* KXPTMediaHelper::sharedMediaHelper()
{
    auto& shared = mediaHelperSharedInstance();
    if (!shared)
        shared = ns::make<KXPTMediaHelper>();
    return shared.get();
}

void KXPTMediaHelper::setSharedMediaHelper(ns::Ref<KXPTMediaHelper> helper)
{
    // If this drops the last reference to the former instance, its destructor ends its ring
    // helpers.
    mediaHelperSharedInstance() = std::move(helper);
}

KXPTMediaHelper::KXPTMediaHelper()
    : ringHelper_(ns::make<KXPTAudioRingHelper>()), sipRingHelper_(ns::make<KXPTSIPRingHelper>())
{
    ringHelper_->init();
}

KXPTMediaHelper::~KXPTMediaHelper()
{
    cleanUp();
}

void KXPTMediaHelper::cleanUp()
{
    if (ringHelper_)
        ringHelper_->cleanUp();
    // Cleared pointers make later ring calls do nothing and let cleanUp run again from the
    // destructor.
    ringHelper_.reset();
    if (sipRingHelper_)
        sipRingHelper_->cleanUp();
    sipRingHelper_.reset();
}

void KXPTMediaHelper::startRinging()
{
    if (ringHelper_)
        ringHelper_->startRinging();
}

void KXPTMediaHelper::stopRinging()
{
    if (ringHelper_)
        ringHelper_->stopRinging();
}

void KXPTMediaHelper::stopRingWithoutClean()
{
    if (ringHelper_)
        ringHelper_->stopRingWithoutClean();
}

void KXPTMediaHelper::onVolumeChange(int32_t volume, bool isMic)
{
    if (KLSettingMgr* settings = mediaHelperSettings())
        settings->onVolumeChange(volume, isMic);
}

void KXPTMediaHelper::onMicLevelChanged(uint32_t level)
{
    if (KLSettingMgr* settings = mediaHelperSettings())
        settings->onMicLevelChanged(level);
    mediaHelperBridgeEvent(29, ns::Value(int32_t(level)));
}

void KXPTMediaHelper::onSpeakerLevelChanged(uint32_t level)
{
    if (KLSettingMgr* settings = mediaHelperSettings())
        settings->onSpeakerLevelChanged(level);
    mediaHelperBridgeEvent(30, ns::Value(int32_t(level)));
}

void KXPTMediaHelper::onDeviceStatusChanged(int32_t status, int32_t param, int32_t handle)
{
    // Holds a reference for the whole method, so the object survives even if a call below releases
    // the shared instance.
    auto protect = ns::protect(this);
    // For this status, param is the sound's own status: with param 1 the meeting ring becomes due
    // for replay, and the table below also sends subtype 26 with 1.
    if (status == kMediaSoundStatus) {
        if (ringHelper_)
            ringHelper_->onAudioChanged(param, handle);
        if (sipRingHelper_)
            sipRingHelper_->onAudioDeviceStatusChanged(param, handle);
    }
    if (status == kMediaDevicesChangedStatus)
        updateAECMode();
    for (const MediaStatusRow& row : kMediaStatusRows) {
        if (row.status != status)
            continue;
        switch (row.param) {
        case MediaStatusParam::Any:
            mediaHelperBridgeEvent(row.subType, ns::Value(param));
            break;
        case MediaStatusParam::ZeroOrOne:
            if (param == 0 || param == 1)
                mediaHelperBridgeEvent(row.subType, ns::Value(param));
            break;
        case MediaStatusParam::OnlyOne:
            if (param == 1)
                mediaHelperBridgeEvent(row.subType, ns::Value(1));
            break;
        case MediaStatusParam::None:
            mediaHelperBridgeEvent(row.subType, ns::Value());
            break;
        }
        // Each status has at most one row, so the search ends at the first match, whether or not
        // an event was sent.
        break;
    }
    if (KLSettingMgr* settings = mediaHelperSettings())
        settings->onDeviceStatusChanged(status, param, handle);
}

void KXPTMediaHelper::updateAECMode()
{
    IRnxAudioAPI* audio = KLPTHelper::getAudioApi();
    if (!audio)
        return;
    const std::string mic(audio->GetCurrentMicName().GetString());
    const std::string speaker(audio->GetCurrentSpeakerName().GetString());
    // The option starts false, so 0 is set if the call leaves it untouched.
    bool option = false;
    KKHost_GetRecommendAecOption(mic, speaker, &option);
    audio->SetAECOption(option ? 1 : 0);
}
