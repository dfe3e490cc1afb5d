#include "phone/KLSipWarningDlgMgr.h"

#include "phone/KLSIPCallHelper.h"

#include "KCommonUI/KXBundleHelper.h"

namespace sip_warning_detail {

constexpr int kWarningAlertType = 1;

} // namespace sip_warning_detail


KLSipWarningDlgMgr::KLSipWarningDlgMgr(KLSIPCallHelper* helper)
{
    using namespace sip_warning_detail;
    if (helper)
        helper_ = std::static_pointer_cast<KLSIPCallHelper>(helper->weakSelf().lock());
}

KLSipWarningDlgMgr::~KLSipWarningDlgMgr()
{
    using namespace sip_warning_detail;
    close();
}

bool KLSipWarningDlgMgr::try2ShowDlgBeforeEnterMeeting(const ns::Object* delegate, std::function<void()> callBack,
                                                       std::function<void()> cancelCallBack, bool isJoinMeeting)
{
    auto helper = helper_.lock();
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
    auto protect = ns::protect(this);
    auto callBack = std::move(callBack_);
    auto cancelCallBack = std::move(cancelCallBack_);
    close();
    if (tag != KXAlert::kFirstButtonTag) {
        if (cancelCallBack)
            cancelCallBack();
        return;
    }
    if (auto helper = helper_.lock())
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
    if (delegate && delegate == delegate_)
        close();
}

void KLSipWarningDlgMgr::cleanUp()
{
    using namespace sip_warning_detail;
    close();
}

void KLSipWarningDlgMgr::close()
{
    using namespace sip_warning_detail;
    if (alert_) {
        alert_->setDelegate(nullptr);
        alert_->cleanUp();
    }
    alert_.reset();
    delegate_ = nullptr;
    callBack_ = nullptr;
    cancelCallBack_ = nullptr;
}
