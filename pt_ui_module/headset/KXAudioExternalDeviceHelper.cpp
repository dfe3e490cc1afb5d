#include "headset/KXAudioExternalDeviceHelper.h"

#include "frame/KXLoader.h"
#include "headset/IKKHost.h"
#include "headset/KXAudioExternalDeviceMgr.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "main_window/KXCMDWindowManager.h"
#include "phone/KLSIPCallHelper.h"
#include "utility/KXPTUtilHelper.h"

#include "ns/NotificationCenter.h"
#include "ns/Perform.h"

#include <algorithm>

namespace {

// "The next turn of the run loop".
constexpr double kHeadsetResetCallStateDelay = 0.000001;
constexpr const char* kHeadsetMicrophoneParam = "Microphone";

KLSIPCallHelper* headsetPhone()
{
    KXLoader* loader = KXLoader::sharedInstance();
    return loader ? loader->sipCallHelper() : nullptr;
}

bool headsetInMeeting()
{
    KXLoader* loader = KXLoader::sharedInstance();
    return loader && loader->isInMeeting();
}

KXCMDWindowManager* headsetCallWindows()
{
    KLPTMainWindowMgr* main = KLPTMainWindowMgr::sharedMgr();
    return main ? main->invitationCallMgr() : nullptr;
}

} // namespace

KXAudioExternalDeviceHelper::KXAudioExternalDeviceHelper() = default;

KXAudioExternalDeviceHelper::~KXAudioExternalDeviceHelper()
{
    cleanup();
}

void KXAudioExternalDeviceHelper::init()
{
    externalDeviceID_.clear();
    auto mgr = std::make_unique<KXAudioExternalDeviceMgr>(this);
    if (IKKHost* host = mgr->createHost())
        host->StartSync();
    mgr_ = std::move(mgr);
    initDeviceDictionary();
}

void KXAudioExternalDeviceHelper::initDeviceDictionary()
{
    if (!mgr_)
        return;
    const KKSupportHidDevice* table = nullptr;
    int32_t count = 0;
    KKHost_GetSupportHidDeviceList(&table, &count);
    std::map<std::string, std::string> dictionary;
    for (int32_t i = 0; table && i < count; ++i)
        dictionary[table[i].name] = table[i].pluginId;
    deviceDictionary_ = std::move(dictionary);
}

void KXAudioExternalDeviceHelper::cleanup()
{
    ns::cancelPerforms(this);
    mgr_.reset();
    externalDeviceID_.clear();
    deviceDictionary_.clear();
    ns::cancelPerforms(this);
}

// --- Device ----------------------------------------------------------------------------------

void KXAudioExternalDeviceHelper::updateDefaultMicName(const std::string& name)
{
    externalDeviceID_ = name;
    setTargetPluginID();
}

void KXAudioExternalDeviceHelper::setTargetPluginID()
{
    IKKHost* host = mgr_ ? mgr_->host() : nullptr;
    if (!host)
        return;
    // The device name as UTF-8 bytes.
    host->SetTargetHIDDeviceID(externalDeviceID_.c_str(), uint32_t(externalDeviceID_.size()));
    if (headsetInMeeting()) {
        sendCallState(kCallStateActive);
        syncMeetingAudioStatus2Device();
    }
    KLSIPCallHelper* phone = headsetPhone();
    if (phone && phone->isInSIPCall())
        sendCallState(kCallStateActive);
}

void KXAudioExternalDeviceHelper::sendCallState(uint8_t state)
{
    IKKHost* host = mgr_ ? mgr_->host() : nullptr;
    if (host)
        host->SendState(KKStateCall, &state);
}

// --- Requests to the device --------------------------------------------------------------------

void KXAudioExternalDeviceHelper::syncMeetingAudioStatus2Device()
{
    if (!isUsingExternalDevice())
        return;
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    setDeviceMicMuted(util && util->getMySelfAudioIsMuted());
}

void KXAudioExternalDeviceHelper::setDeviceMicMuted(bool muted)
{
    IKKHost* host = mgr_ ? mgr_->host() : nullptr;
    if (!host || muted == isDeviceMicMuted())
        return;
    uint8_t value = muted ? 1 : 0;
    host->SendState(KKStateMute, &value);
}

bool KXAudioExternalDeviceHelper::isDeviceMicMuted() const
{
    IKKHost* host = mgr_ ? mgr_->host() : nullptr;
    if (!isUsingExternalDevice() || !host)
        return false;
    uint8_t value = 0;
    return host->GetCurState(KKStateMute, &value) && value != 0;
}

void KXAudioExternalDeviceHelper::setDeviceCallState(uint8_t state)
{
    sendCallState(state);
}

bool KXAudioExternalDeviceHelper::onRestartDevice()
{
    IKKHost* host = mgr_ ? mgr_->host() : nullptr;
    if (!host)
        return false;
    host->SendCommand(KKCommandRestart, nullptr);
    return true;
}

// --- Device events -----------------------------------------------------------------------------

void KXAudioExternalDeviceHelper::onAudioMuted(bool muted)
{
    KLSIPCallHelper* phone = headsetPhone();
    if (isUsingExternalDevice() && phone && phone->isSIPFeatureEnabled() && phone->hasSipCall()) {
        phone->muteCall(muted);
        return;
    }
    if (!headsetInMeeting())
        return;
    ns::NotificationCenter::defaultCenter().postNotificationName(
        kNoti_Logitech_Mic_Status_Changed, nullptr, ns::Dict{{"param", kHeadsetMicrophoneParam}, {"param2", muted}});
}

void KXAudioExternalDeviceHelper::onCallAccepted()
{
    auto protect = ns::protect(this);
    KXCMDWindowManager* windows = headsetCallWindows();
    KLSIPCallHelper* phone = headsetPhone();
    const bool window = windows && windows->existsCMDWindow();
    const bool phoneRings = phone && phone->hasIncomingCall();
    if (window) {
        auto keep = ns::protect(windows);
        windows->acceptCallFromDevice();
        if (phoneRings)
            phone->declineFromRevolabsDevice();
        return;
    }
    if (phoneRings)
        phone->acceptFromRevolabsDevice();
}

void KXAudioExternalDeviceHelper::onCallDeclined()
{
    auto protect = ns::protect(this);
    KLSIPCallHelper* phone = headsetPhone();
    KXCMDWindowManager* windows = headsetCallWindows();
    if (phone && phone->hasIncomingCall()) {
        phone->declineFromRevolabsDevice();
    } else if (windows && windows->existsCMDWindow()) {
        auto keep = ns::protect(windows);
        windows->denyCallFromDevice();
    } else if (phone && phone->isInSIPCall()) {
        phone->declineFromRevolabsDevice();
    } else if (headsetInMeeting()) {
        if (auto meeting = KLUIInterfaceBridge::sharedBridge()->klpMTData())
            meeting->eventChangedWithType(kLeaveMeetingEventType, kLeaveMeetingEventSubType, ns::Value());
    }
    ns::perform(this, "delayResetDeviceCallState", kHeadsetResetCallStateDelay, [this] { delayResetDeviceCallState(); });
}

void KXAudioExternalDeviceHelper::delayResetDeviceCallState()
{
    KLSIPCallHelper* phone = headsetPhone();
    if (!(phone && phone->isInSIPCall()) && !headsetInMeeting())
        return;
    if (auto headset = KLUIInterfaceBridge::sharedBridge()->klPExternalDeviceHelper())
        headset->setDeviceCallState(kCallStateActive);
}
