#pragma once
// KLSipWarningDlgMgr: the warning shown before a meeting starts or is joined
// while a phone call goes on. Owned by the cloud-phone helper (its
// sipWarningDlgMgr). When there is no phone call it shows nothing and says
// so; otherwise it asks the user with a two-button alert: confirming hangs
// up the phone calls and runs the caller's continuation, cancelling runs
// the caller's cancel handler. One question at a time: a new one replaces
// the open one, which is dropped without an answer.
//
// It also places the calls the module's dial requests ask for: a call goes
// out at once unless I am in a meeting with computer audio, when the user
// first agrees to hand the audio from the meeting to the call. Main thread
// only.

#include "KCommonUI/KXAlert.h"

#include "ns/Notification.h"
#include "ns/Object.h"

#include <cstdint>
#include <functional>
#include <string>

class KLSIPCallHelper;

class KLSipWarningDlgMgr : public ns::Object, public KXAlertDelegate {
public:
    explicit KLSipWarningDlgMgr(KLSIPCallHelper* helper);
    ~KLSipWarningDlgMgr() override;

    // Shows the warning when a phone call goes on and answers whether it
    // did; without a call nothing runs and the caller goes on itself.
    // delegate names the asker for closeWhenDelegateRelease.
    virtual bool try2ShowDlgBeforeEnterMeeting(const ns::Object* delegate, std::function<void()> callBack,
                                               std::function<void()> cancelCallBack, bool isJoinMeeting);
    // The asker goes away: its open question closes without an answer.
    void closeWhenDelegateRelease(const ns::Object* delegate);
    // From now until cleanUp, each dial request (kNoti_PT_Dial_In_Meeting,
    // the number under "wparam") calls its number with no peer name.
    void observeDialRequests();
    void showDlgBeforeDialSIP(const ns::Notification& notification);
    // Calls at once and answers the helper's callPeer, or, in a meeting with
    // computer audio, asks first and answers 0; on Continue the meeting's
    // audio session is turned off (not for the service code kServiceNumber)
    // and the call goes out.
    int32_t showDlgBeforeSipCall(const std::string& number, const std::string& peerName);
    static constexpr const char* kServiceNumber = "*#4812#";
    void cleanUp();

    KXAlert* alert() const { return alert_.get(); }
    bool isShowing() const { return alert_ && alert_->isVisible(); }

    void buttonDidClickedWithAlertType(int type, int tag) override;
    void alertCancelWithAlertType(int type) override;

private:
    void close();
    void stopObservingDialRequests();

    ns::Weak<KLSIPCallHelper> helper_;
    ns::Ref<KXAlert> alert_;
    const ns::Object* delegate_ = nullptr;
    std::function<void()> callBack_;
    std::function<void()> cancelCallBack_;
    bool observingDial_ = false;
};
