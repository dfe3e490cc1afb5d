#include "phone/KLSIPCallHelper.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"

#include "contacts/KLBuddyAdapter.h"

#include "frame/KLPTHelper.h"
#include "frame/KXPTMediaHelper.h"
#include "frame/PTModuleTrace.h"
#include "phone/KLCallMgr.h"
#include "phone/KLSipWarningDlgMgr.h"
#include "phone/KXPTSIPRingHelper.h"

#include "KCommonUI/KLUIInterfaceBridge.h"

#include "core/ICVPTAppAPI.h"
#include "core/IRnxAudioAPI.h"
#include "core/ISIPCallAPI.h"

#include "ns/Event.h"

void KLSIPCallHelper::initComponents()
{
    sipWarningDlgMgr();
}

ISIPCallAPI* KLSIPCallHelper::getSipCallAPI()
{
    ICVPTAppAPI* app = KLPTHelper::getDARavApi();
    return app ? app->GetSipCallAPI() : nullptr;
}

int32_t KLSIPCallHelper::callPeer(const std::string& number, const std::string& peerName)
{
    onAudioDeviceUpdated();
    ISIPCallAPI* engine = number.empty() ? nullptr : getSipCallAPI();
    if (!engine)
        return 0;
    return engine->CallPeer(Rnx::CStringT<char>(number), Rnx::CStringT<char>(peerName)) ? 1 : 0;
}

bool KLSIPCallHelper::isInMeetingWithAudioOn() const
{
    IRnxAudioAPI* audio = KLPTHelper::getAudioApi();
    return audio && audio->GetAudioType() == 0;
}

void KLSIPCallHelper::notifyConfToTurnOnOffAudioSession(bool on)
{
    ICVPTAppAPI* app = KLPTHelper::getDARavApi();
    if (!app)
        return;
    // Kind 5: the meeting's audio session, as a 4-byte 1 or 0.
    const int32_t value = on ? 1 : 0;
    app->SetConfSetting(5, &value, int32_t(sizeof value));
}

void KLSIPCallHelper::onSipCallSDKCheckUpdate(const OptionalText& version, const OptionalText& downloadURL,
                                              const OptionalText& releaseNote, const OptionalText& requestId,
                                              int32_t result)
{
    lastAnswer_ = SDKUpdateAnswer{version, downloadURL, releaseNote, requestId, result};
}

void KLSIPCallHelper::hangUpAllCalls()
{
    KXPTMediaHelper* media = KXPTMediaHelper::sharedMediaHelper();
    if (KXPTSIPRingHelper* tones = media ? media->sipRingHelper() : nullptr)
        tones->playOnceHangUpRinging();
    inCall_ = false;
    activeCallNumber_.clear();
    activeCallJid_.clear();
}

void KLSIPCallHelper::acceptFromRevolabsDevice()
{
    if (!incomingCall_)
        return;
    incomingCall_ = false;
    inCall_ = true;
    if (auto headset = KLUIInterfaceBridge::sharedBridge()->klPExternalDeviceHelper())
        headset->setDeviceCallState(1);
}

void KLSIPCallHelper::declineFromRevolabsDevice()
{
    if (incomingCall_) {
        incomingCall_ = false;
        return;
    }
    if (inCall_)
        hangUpAllCalls();
}

void KLSIPCallHelper::cleanUp()
{
    pttrace::record("KLSIPCallHelper.cleanUp");
    if (sipWarningDlgMgr_)
        sipWarningDlgMgr_->cleanUp();
    resetCallState();
}

void KLSIPCallHelper::onKeloLoginFinished()
{
    pttrace::record("KLSIPCallHelper.onKeloLoginFinished");
}

void KLSIPCallHelper::onKeloLogoutFinished()
{
    pttrace::record("KLSIPCallHelper.onKeloLogoutFinished");
    resetCallState();
}

void KLSIPCallHelper::resetCallState()
{
    inCall_ = false;
    activeCallJid_.clear();
    lastAnswer_.reset();
    minimizedShown_ = false;
    dtmfDigits_.clear();
    if (callUIMgr_)
        callUIMgr_->cleanUp();
    callUIMgr_.reset();
}

KLCallMgr* KLSIPCallHelper::callUIMgr()
{
    if (!callUIMgr_)
        callUIMgr_ = ns::make<KLCallMgr>();
    return callUIMgr_.get();
}

void KLSIPCallHelper::onSipFeatureChanged(bool featureEnabled, bool cloudPBX)
{
    sipFeatureEnabled_ = featureEnabled;
    cloudPBXEnabled_ = cloudPBX;
}

void KLSIPCallHelper::onRegister(int32_t success, int32_t respCode)
{
    sipRegistered_ = success != 0;
    callUIMgr()->onRegister(success, respCode);
}

void KLSIPCallHelper::onSipUserStatusChange(int32_t status)
{
    callUIMgr()->onSipUserStatusChange(status);
}

void KLSIPCallHelper::showSIPMinimizedWindow()
{
    if (isInSIPCall())
        minimizedShown_ = true;
}

void KLSIPCallHelper::closeSIPMinimizedWindow()
{
    minimizedShown_ = false;
}

void KLSIPCallHelper::toResponsedKeyDownClickedWhileInDTMF(const ns::Event& event)
{
    if (!isInSIPCall())
        return;
    const std::string& typed = event.characters();
    if (typed.size() != 1)
        return;
    const char key = typed.front();
    if ((key >= '0' && key <= '9') || key == '*' || key == '#')
        dtmfDigits_.push_back(key);
}

KLSipWarningDlgMgr* KLSIPCallHelper::sipWarningDlgMgr()
{
    if (!sipWarningDlgMgr_) {
        sipWarningDlgMgr_ = ns::make<KLSipWarningDlgMgr>(this);
        sipWarningDlgMgr_->observeDialRequests();
    }
    return sipWarningDlgMgr_.get();
}

void KLSIPCallHelper::setSipWarningDlgMgr(ns::Ref<KLSipWarningDlgMgr> mgr)
{
    sipWarningDlgMgr_ = std::move(mgr);
}

bool KLSIPCallHelper::isInCallWithAdapter(const KLBuddyAdapter* buddy) const
{
    if (!buddy)
        return false;
    if (isInCallWithNumber(buddy->extension) || isInCallWithNumber(buddy->sipPhoneNumber))
        return true;
    for (const std::string& number : buddy->directNumbers) {
        if (isInCallWithNumber(number))
            return true;
    }
    return false;
}

void KLSIPCallHelper::onIMXmppConnect()
{
    pttrace::record("KLSIPCallHelper.onIMXmppConnect");
    if (KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter())
        messenger->isConnectionGood();
}

bool KLSIPCallHelper::isHideCallButtonInIM(const KLBuddyAdapter* buddy) const
{
    if (!buddy || !isSIPRegistered())
        return true;
    if (!isCloudPBXEnable())
        return buddy->sipPhoneNumber.empty();
    if (!buddy->directNumbers.empty())
        return false;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    ns::Ref<KLBuddyAdapter> me = messenger ? messenger->getMyself() : nullptr;
    const bool sameCompany = me && !me->companyNumber.empty() && me->companyNumber == buddy->companyNumber;
    return !(sameCompany && !buddy->extension.empty());
}

bool KLSIPCallHelper::isCallButtonEnable(const KLBuddyAdapter* buddy) const
{
    if (!buddy || !isSIPRegistered() || getSipCallCount() > 4)
        return false;
    return !(isInSIPCall() && !buddy->m_jID.empty() && buddy->m_jID == activeCallJid_);
}

void KLSIPCallHelper::confRealLeave()
{
    if (callUIMgr_)
        callUIMgr_->confRealLeave();
}

int32_t KLSIPCallHelper::updateReceiveCallQueueCallsState(bool receive, bool forceUpdate)
{
    callQueueRequests_.emplace_back(receive, forceUpdate);
    constexpr int32_t kInterfaceMissing = 4;
    constexpr int32_t kRefused = 2;
    const int32_t answer = callQueueAnswer_.value_or(kInterfaceMissing);
    if (answer != kRefused && answer != kInterfaceMissing)
        receiveCallQueueCalls_ = receive;
    return answer;
}
