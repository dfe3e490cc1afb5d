/*
 * Holds back a meeting that would start during a phone call, and a phone call that would start
 * during a meeting with audio on, until the user answers. Both paths store the next step in
 * callBack_, show an alert with this object as its delegate and return at once. The answer arrives
 * later in buttonDidClickedWithAlertType, which takes the stored functions out, closes the alert
 * and then runs the one that fits. The two questions share one alert_ and one set of functions, so
 * close has to run before a new question is stored.
 */
#include "phone/KLSipWarningDlgMgr.h"

#include "phone/KLSIPCallHelper.h"

#include "frame/KLPTUIApi.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ns/NotificationCenter.h"

namespace sip_warning_detail {

constexpr int kWarningAlertType = 1;
// The question before a call in a meeting: Continue hangs nothing up.
constexpr int kCallInMeetingAlertType = 2;

} // namespace sip_warning_detail


KLSipWarningDlgMgr::KLSipWarningDlgMgr(KLSIPCallHelper* helper)
{
    using namespace sip_warning_detail;
    // Only a weak reference is kept, so the helper's lifetime is not extended. With a null helper
    // helper_ stays empty: call requests answer 0 and no warning is shown.
    if (helper)
        helper_ = std::static_pointer_cast<KLSIPCallHelper>(helper->weakSelf().lock());
}

KLSipWarningDlgMgr::~KLSipWarningDlgMgr()
{
    using namespace sip_warning_detail;
    stopObservingDialRequests();
    close();
}

void KLSipWarningDlgMgr::observeDialRequests()
{
    // The flag makes repeated calls harmless; a second registration could handle one dial request
    // twice.
    if (observingDial_)
        return;
    observingDial_ = true;
    const ns::Weak<KLSipWarningDlgMgr> weak = ns::weakRef(this);
    ns::NotificationCenter::defaultCenter().addObserver(this, kNoti_PT_Dial_In_Meeting, nullptr,
                                                        [weak](const ns::Notification& note) {
                                                            if (auto self = weak.lock())
                                                                self->showDlgBeforeDialSIP(note);
                                                        });
}

void KLSipWarningDlgMgr::stopObservingDialRequests()
{
    if (!observingDial_)
        return;
    observingDial_ = false;
    ns::NotificationCenter::defaultCenter().removeObserver(this, kNoti_PT_Dial_In_Meeting);
}

void KLSipWarningDlgMgr::showDlgBeforeDialSIP(const ns::Notification& notification)
{
    const auto found = notification.userInfo().find("wparam");
    if (found == notification.userInfo().end() || !found->second.isString())
        return;
    const std::string number = found->second.stringValue();
    if (!number.empty())
        showDlgBeforeSipCall(number, std::string());
}

int32_t KLSipWarningDlgMgr::showDlgBeforeSipCall(const std::string& number, const std::string& peerName)
{
    auto helper = helper_.lock();
    if (!helper)
        return 0;
    if (!helper->isInMeetingWithAudioOn())
        return helper->callPeer(number, peerName);
    // Has to come before the assignments below, because close also clears callBack_.
    close();
    const ns::Weak<KLSIPCallHelper> weakHelper = helper_;
    // Number and name are captured by value, since the references end with this call while the
    // answer comes later. No cancel handler or delegate is stored, so Cancel merely closes this
    // question.
    callBack_ = [weakHelper, number, peerName] {
        auto phone = weakHelper.lock();
        if (!phone)
            return;
        // The service code dials without taking the meeting's audio.
        if (number != kServiceNumber)
            phone->notifyConfToTurnOnOffAudioSession(false);
        phone->callPeer(number, peerName);
    };
    alert_ = ns::make<KXAlert>();
    alert_->setDelegate(this);
    alert_->setType(sip_warning_detail::kCallInMeetingAlertType);
    alert_->setTitle(KXBundleHelper::localizedString("You have a meeting in progress"));
    alert_->setAlertContent(KXBundleHelper::localizedString(
        "If you continue to make a call, your audio will be transferred from the meeting to your phone call."));
    alert_->addButton(KXBundleHelper::localizedString("Continue"), KXAlert::kFirstButtonTag, true);
    alert_->addButton(KXBundleHelper::localizedString("Cancel"), KXAlert::kSecondButtonTag, false);
    alert_->showAlert();
    return 0;
}

bool KLSipWarningDlgMgr::try2ShowDlgBeforeEnterMeeting(const ns::Object* delegate, std::function<void()> callBack,
                                                       std::function<void()> cancelCallBack, bool isJoinMeeting)
{
    auto helper = helper_.lock();
    // A question already open is left alone on this path, because close comes only after the test.
    if (!helper || !helper->isInSIPCall())
        return false;
    close();
    delegate_ = delegate;
    callBack_ = std::move(callBack);
    cancelCallBack_ = std::move(cancelCallBack);
    alert_ = ns::make<KXAlert>();
    alert_->setDelegate(this);
    alert_->setType(sip_warning_detail::kWarningAlertType);
    alert_->setTitle(KXBundleHelper::localizedString(isJoinMeeting ? "LN_SIP_Join_Meeting_Warning_Title"
                                                                   : "LN_SIP_Start_Meeting_Warning_Title"));
    alert_->setAlertContent(KXBundleHelper::localizedString("LN_SIP_End_Call_Before_Meeting_Info"));
    alert_->addButton(KXBundleHelper::localizedString("Continue"), KXAlert::kFirstButtonTag, true);
    alert_->addButton(KXBundleHelper::localizedString("Cancel"), KXAlert::kSecondButtonTag, false);
    alert_->showAlert();
    return true;
}

void KLSipWarningDlgMgr::buttonDidClickedWithAlertType(int, int tag)
{
    using namespace sip_warning_detail;
    // A callback may drop the last reference to this object, so it is kept alive until the method
    // ends.
    auto protect = ns::protect(this);
    // Moved out before close would clear them. A callback can then ask a new question of its own,
    // as nothing here touches the members after it has run.
    auto callBack = std::move(callBack_);
    auto cancelCallBack = std::move(cancelCallBack_);
    // Only the question before a meeting ends the phone calls.
    const bool beforeMeeting = !alert_ || alert_->type() != kCallInMeetingAlertType;
    close();
    if (tag != KXAlert::kFirstButtonTag) {
        if (cancelCallBack)
            cancelCallBack();
        return;
    }
    // The call state is cleared before the continuation runs, so a continuation that asks about it
    // sees the new state.
    if (auto helper = helper_.lock(); helper && beforeMeeting)
        helper->setInSIPCall(false);
    if (callBack)
        callBack();
}

void KLSipWarningDlgMgr::alertCancelWithAlertType(int type)
{
    using namespace sip_warning_detail;
    buttonDidClickedWithAlertType(type, KXAlert::kSecondButtonTag);
}

void KLSipWarningDlgMgr::closeWhenDelegateRelease(const ns::Object* delegate)
{
    using namespace sip_warning_detail;
    // A null delegate must not match: delegate_ is null while no question is open and also during
    // the question before a phone call.
    if (delegate && delegate == delegate_)
        close();
}

void KLSipWarningDlgMgr::cleanUp()
{
    using namespace sip_warning_detail;
    stopObservingDialRequests();
    close();
}

void KLSipWarningDlgMgr::close()
{
    using namespace sip_warning_detail;
    if (alert_) {
        // Detached first, so that tearing the alert down cannot come back here as a cancel.
        alert_->setDelegate(nullptr);
        alert_->cleanUp();
    }
    alert_.reset();
    delegate_ = nullptr;
    callBack_ = nullptr;
    cancelCallBack_ = nullptr;
}
