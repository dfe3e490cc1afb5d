#include "home/KXJoinConfHelper.h"

#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "frame/KXLoader.h"
#include "frame/PTAppSinkNotifications.h"
#include "frame/PTModuleTrace.h"
#include "home/KXMeetingItemAdapter.h"
#include "im_bridge/KXInvitationItemAdapter.h"
#include "utility/KXPTUtilHelper.h"

#include "core/InvitationItem.h"
#include "ns/NotificationCenter.h"

KXJoinConfHelper::KXJoinConfHelper()
{
    pttrace::record("new KXJoinConfHelper");
}

KXJoinConfHelper::~KXJoinConfHelper()
{
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    pttrace::record("delete KXJoinConfHelper");
}

void KXJoinConfHelper::init()
{
    ns::NotificationCenter::defaultCenter().addObserver(
        this, kNoti_IPC_CallStatusChange, nullptr, [this](const ns::Notification&) { onCallStatusChanged(); });
}

void KXJoinConfHelper::cleanup()
{
    pttrace::record("KXJoinConfHelper.cleanup");
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    forgetPendingCalls();
}

void KXJoinConfHelper::forgetPendingCalls()
{
    pendingInvitation_.reset();
    pendingItem_.reset();
    pendingTemplate_.clear();
    pendingWebJoin_.reset();
    webJoinPending_ = false;
}

int32_t KXJoinConfHelper::acceptVideoCall(const KXInvitationItemAdapter* invitation, const std::string& templ)
{
    KXLoader* loader = KXLoader::sharedInstance();
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    const bool inMeeting = loader && loader->isInMeeting();
    if (!inMeeting || (util && util->IsEnableJoinMultiMeeting())) {
        acceptNow(invitation, templ);
        return 0;
    }
    if (!invitation || !invitation->getInvitationItem())
        return 0;
    // The adapter points into the copy: replace both together.
    forgetPendingCalls();
    pendingItem_ = std::make_unique<InvitationItem>(*invitation->getInvitationItem());
    pendingInvitation_ = KXInvitationItemAdapter::adapterWithInvitationItem(pendingItem_.get());
    pendingTemplate_ = templ;
    if (util)
        util->forceLeavingCurrentConference();
    return 0;
}

void KXJoinConfHelper::webJoinConfirm(const ns::Ref<KXMeetingItemAdapter>& meetingItem, bool join)
{
    KXPTAppHelperAdapter* app = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    KXLoader* loader = KXLoader::sharedInstance();
    if (!join || !(loader && loader->isInMeeting())) {
        if (app)
            app->webJoinConfirm(meetingItem.get(), join);
        return;
    }
    forgetPendingCalls();
    pendingWebJoin_ = meetingItem;
    webJoinPending_ = true;
    if (KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper())
        util->forceLeavingCurrentConference();
}

void KXJoinConfHelper::onCallStatusChanged()
{
    if (!pendingInvitation_ && !webJoinPending_)
        return;
    KXLoader* loader = KXLoader::sharedInstance();
    if (loader && loader->isInMeeting())
        return;
    auto protect = ns::protect(this);
    if (webJoinPending_) {
        webJoinPending_ = false;
        auto webJoin = std::move(pendingWebJoin_);
        if (KXPTAppHelperAdapter* app = KXPTAppInterfaceAdapter::sharedDARavHelperInstance())
            app->webJoinConfirm(webJoin.get(), true);
        return;
    }
    // Keep the copy alive through the call: the core may call back.
    auto invitation = std::move(pendingInvitation_);
    auto item = std::move(pendingItem_);
    const std::string templ = std::move(pendingTemplate_);
    pendingTemplate_.clear();
    acceptNow(invitation.get(), templ);
}

void KXJoinConfHelper::acceptNow(const KXInvitationItemAdapter* invitation, const std::string& templ)
{
    if (KXPTAppHelperAdapter* app = KXPTAppInterfaceAdapter::sharedDARavHelperInstance())
        app->acceptVideoCall(invitation, templ);
}
