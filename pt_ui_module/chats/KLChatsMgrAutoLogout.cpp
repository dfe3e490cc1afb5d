// The Chats tab controller's auto logout: the user is signed out after a
// time without activity when the end-to-end encryption setting (E, minutes)
// or the single-sign-on enforced logout time (S, seconds) asks for it, but
// never in the middle of a meeting, a phone call or a file transfer: then
// the sign-out is owed and done once the user is free. Idle time is the
// messenger core's to measure; this side only asks, once a second.
#include "chats/KLChatsMgr.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "adapters/KXUserProfileAdapter.h"
#include "frame/KLPTUIMgr.h"
#include "frame/PTModuleTrace.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "login/KLLoginMgr.h"

#include "ns/Perform.h"

#include <algorithm>

namespace {

// The idle query's answer: bit 0 is the core's out-flag, bits 1 to 8 its
// yes/no answer.
constexpr int32_t kIdleFlagBit = 0x1;
constexpr int32_t kIdleAnswerBits = 0x1FE;

struct IdleAnswer {
    bool idle = false;
    bool flag = false;
};

// Asks the core whether the user has been idle for that many minutes; an
// unset time (0) asks nothing and is neither idle nor flagged.
IdleAnswer autoLogoutIdle(KLMessengerAdapter& messenger, int64_t minutes)
{
    if (minutes <= 0)
        return {};
    const int32_t answer = messenger.hasIdleInMinutes(minutes);
    return {(answer & kIdleAnswerBits) != 0, (answer & kIdleFlagBit) != 0};
}

// The whole minutes that cover that many seconds.
int64_t autoLogoutMinutesCovering(int64_t seconds)
{
    return seconds <= 0 ? 0 : (seconds + 59) / 60;
}

bool autoLogoutBusy(KLMessengerAdapter& messenger)
{
    KXPTAppHelperAdapter* app = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    return (app && app->getCallStatus() != 0) || KLNewCommonAPI::isInSIPCall() ||
           messenger.HasUpOrDownloadingFileRequest();
}

KLLoginMgr* autoLogoutLoginMgr()
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    return ui ? ui->loginMgr() : nullptr;
}

} // namespace

double KLChatsMgr::autoLogoutFirstDelay() const
{
    const double e2e = double(autoLogoutMinutes_) * 60.0;
    const double sso = double(ssoAutoLogoutSeconds_);
    if (autoLogoutMinutes_ > 0 && ssoAutoLogoutSeconds_ > 0)
        return std::min(e2e, sso);
    return autoLogoutMinutes_ > 0 ? e2e : sso;
}

void KLChatsMgr::checkAutoLogoutInfo()
{
    calls_.record("checkAutoLogoutInfo");
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    const int64_t e2e = messenger ? messenger->getE2EAutoLogoutMinutes() : -1;
    KXUserProfileAdapter* profile = KXPTAppInterfaceAdapter::sharedUserProfileInstance();
    const int64_t sso = profile ? int64_t(profile->getSSOEnforceLogoutTimeInSeconds()) : 0;
    // A negative time (no messenger, or a bad value) would sign out at once.
    autoLogoutMinutes_ = std::max<int64_t>(e2e, 0);
    ssoAutoLogoutSeconds_ = std::max<int64_t>(sso, 0);
    if (autoLogoutMinutes_ == 0 && ssoAutoLogoutSeconds_ == 0)
        return;
    const double delay = autoLogoutFirstDelay();
    pttrace::record("KLChatsMgr.checkAutoLogoutInfo(" + std::to_string(autoLogoutMinutes_) + ", " +
                    std::to_string(ssoAutoLogoutSeconds_) + ")");
    ns::perform(this, kCheckLogoutPerform, delay, [this] { checkLogout(); });
}

void KLChatsMgr::checkLogout()
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger)
        return;
    auto protect = ns::protect(this);
    const bool busy = autoLogoutBusy(*messenger);
    const IdleAnswer e2e = autoLogoutIdle(*messenger, autoLogoutMinutes_);
    const IdleAnswer sso = autoLogoutIdle(*messenger, autoLogoutMinutesCovering(ssoAutoLogoutSeconds_));
    const bool e2eDue = autoLogoutMinutes_ > 0 && e2e.idle;
    const bool ssoDue = ssoAutoLogoutSeconds_ > 0 && sso.idle;
    if (busy && (e2eDue || ssoDue))
        setNeedAutoLogout(true);
    if (needAutoLogout() && (e2e.flag || sso.flag))
        setNeedAutoLogout(false);

    if (busy || !(e2eDue || needAutoLogout() || ssoDue)) {
        ns::perform(this, kCheckLogoutPerform, kAutoLogoutPollSeconds, [this] { checkLogout(); });
        return;
    }
    // A sign-out owed from a busy period is the end-to-end one, whichever
    // time made it due.
    const bool endToEnd = e2eDue || needAutoLogout();
    setNeedAutoLogout(false);
    pttrace::record(std::string("KLChatsMgr.checkLogout(") + (endToEnd ? "e2e" : "sso") + ")");
    KLLoginMgr* login = autoLogoutLoginMgr();
    if (!login)
        return;
    auto holdLogin = ns::protect(login);
    if (endToEnd) {
        login->setLogoutMinutes(autoLogoutMinutes_);
        login->setShowE2EInfo(true);
    } else {
        login->setShowSSOInfo(true);
    }
    // Signing out cleans this controller up and releases it.
    login->signOutWithSwichAccount(false);
}
