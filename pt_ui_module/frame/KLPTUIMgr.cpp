#include "frame/KLPTUIMgr.h"

#include "chats/KLChatsMgr.h"
#include "contacts/KLContactsMgr.h"
#include "frame/KXLoader.h"
#include "home/KLMeetingListMgr.h"
#include "phone/KLCallMgr.h"
#include "phone/KLSIPCallHelper.h"
#include "home/KLDirectShareMgr.h"
#include "home/KLPTMeetingManager.h"
#include "im_bridge/KXDropBoxDeepLink.h"
#include "login/KLLoginMgr.h"
#include "login/KLSecurityMgr.h"
#include "main_window/KLPTAlertMgr.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "contacts/KLUserModule.h"
#include "updates/KLCheckUpdateManager.h"
#include "updates/KLDownloadMgr.h"

KLPTUIMgr* KLPTUIMgr::UIMgr()
{
    KXLoader* loader = KXLoader::sharedInstance();
    return loader ? loader->ptUIMgr() : nullptr;
}

KLPTUIMgr::KLPTUIMgr() = default;

KLPTUIMgr::~KLPTUIMgr()
{
    cleanUp();
}

void KLPTUIMgr::init()
{
    // The order in which the managers are created is fixed: some observe
    // what earlier ones post while they start.
    checkUpdateManager_ = ns::make<KLCheckUpdateManager>();
    userModule_ = ns::make<KLUserModule>();
    directShareMgr_ = ns::make<KLDirectShareMgr>();
    downloadMgr_ = ns::make<KLDownloadMgr>();
    alertMgr_ = ns::make<KLPTAlertMgr>();
    loginMgr_ = ns::make<KLLoginMgr>();
    meetManager_ = ns::make<KLPTMeetingManager>();
    ptMainWindowMgr_ = ns::make<KLPTMainWindowMgr>();
}

void KLPTUIMgr::cleanUp()
{
    if (directShareMgr_)
        directShareMgr_->cleanUp();
    directShareMgr_.reset();
    checkUpdateManager_.reset();
    securityMgr_.reset();
    if (downloadMgr_)
        downloadMgr_->cleanUp();
    downloadMgr_.reset();
    if (ptMainWindowMgr_)
        ptMainWindowMgr_->close();
    ptMainWindowMgr_.reset();
    if (alertMgr_)
        alertMgr_->cleanUp();
    alertMgr_.reset();
    meetManager_.reset();
    if (deepLinkInfo_)
        deepLinkInfo_->cleanUp();
    deepLinkInfo_.reset();
    userModule_.reset();
    if (loginMgr_)
        loginMgr_->close();
    loginMgr_.reset();
}

KLSecurityMgr* KLPTUIMgr::getSecurityMgr()
{
    if (!securityMgr_)
        securityMgr_ = ns::make<KLSecurityMgr>();
    return securityMgr_.get();
}

void KLPTUIMgr::openDeepLinkSessionWithSessionId(const std::string& sessionId, const std::string& contactEmail)
{
    // The chats manager opens it once it exists.
    lastDeepLinkSession_ = {sessionId, contactEmail};
}

KLCallMgr* KLPTUIMgr::callMgr() const
{
    KXLoader* loader = KXLoader::sharedInstance();
    KLSIPCallHelper* helper = loader ? loader->sipCallHelper() : nullptr;
    return helper ? helper->callUIMgr() : nullptr;
}
