#pragma once
// KLPTUIMgr: the module's user-interface manager. It creates and owns the
// feature managers and holds whether a user is signed in; other code
// reaches it through UIMgr(). The loader owns it (one per process).
//
// So far it owns the managers the app sink calls on: created when it is
// built, in their fixed order, and released by cleanUp. Sign-in and
// sign-out, the main window and the managers made at sign-in join with
// their features. Each manager can be replaced through its setter (the
// design's properties are writable), which tests use to watch the calls.

#include "ns/Object.h"

#include <string>
#include <utility>

class KLCallMgr;
class KLChatsMgr;
class KLCheckUpdateManager;
class KLContactsMgr;
class KLMeetingListMgr;
class KLDirectShareMgr;
class KLDownloadMgr;
class KLLoginMgr;
class KLPTAlertMgr;
class KLPTMainWindowMgr;
class KLPTMeetingManager;
class KLSecurityMgr;
class KLUserModule;
class KXDropBoxDeepLink;

class KLPTUIMgr : public ns::Object {
public:
    // The loader's UI manager; null before the loader exists, while it is
    // being built and after its teardown.
    static KLPTUIMgr* UIMgr();

    KLPTUIMgr();
    ~KLPTUIMgr() override;

    // Lifecycle. init creates the managers; cleanUp tears them down (safe to
    // repeat).
    void init();
    void cleanUp();

    // Managers.
    KLCheckUpdateManager* checkUpdateManager() const { return checkUpdateManager_.get(); }
    void setCheckUpdateManager(ns::Ref<KLCheckUpdateManager> mgr) { checkUpdateManager_ = std::move(mgr); }
    KLUserModule* userModule() const { return userModule_.get(); }
    void setUserModule(ns::Ref<KLUserModule> module) { userModule_ = std::move(module); }
    KLDirectShareMgr* directShareMgr() const { return directShareMgr_.get(); }
    void setDirectShareMgr(ns::Ref<KLDirectShareMgr> mgr) { directShareMgr_ = std::move(mgr); }
    KLDownloadMgr* downloadMgr() const { return downloadMgr_.get(); }
    void setDownloadMgr(ns::Ref<KLDownloadMgr> mgr) { downloadMgr_ = std::move(mgr); }
    KLPTAlertMgr* alertMgr() const { return alertMgr_.get(); }
    void setAlertMgr(ns::Ref<KLPTAlertMgr> mgr) { alertMgr_ = std::move(mgr); }
    KLLoginMgr* loginMgr() const { return loginMgr_.get(); }
    void setLoginMgr(ns::Ref<KLLoginMgr> mgr) { loginMgr_ = std::move(mgr); }
    KLPTMainWindowMgr* ptMainWindowMgr() const { return ptMainWindowMgr_.get(); }
    void setPtMainWindowMgr(ns::Ref<KLPTMainWindowMgr> mgr) { ptMainWindowMgr_ = std::move(mgr); }
    KLPTMeetingManager* meetManager() const { return meetManager_.get(); }
    void setMeetManager(ns::Ref<KLPTMeetingManager> mgr) { meetManager_ = std::move(mgr); }
    // The certificate manager, created on first use.
    KLSecurityMgr* getSecurityMgr();
    void setSecurityMgr(ns::Ref<KLSecurityMgr> mgr) { securityMgr_ = std::move(mgr); }

    // Tab managers of the main window.
    KLChatsMgr* chatMgr() const { return chatMgr_.get(); }
    KLChatsMgr* chatsMgr() const { return chatMgr_.get(); }
    void setChatMgr(ns::Ref<KLChatsMgr> mgr) { chatMgr_ = std::move(mgr); }
    KLContactsMgr* contactsMgr() const { return contactsMgr_.get(); }
    void setContactsMgr(ns::Ref<KLContactsMgr> mgr) { contactsMgr_ = std::move(mgr); }
    KLMeetingListMgr* meetingListMgr() const { return meetingListMgr_.get(); }
    void setMeetingListMgr(ns::Ref<KLMeetingListMgr> mgr) { meetingListMgr_ = std::move(mgr); }
    // The Phone tab's manager: the cloud-phone helper's call UI manager.
    KLCallMgr* callMgr() const;

    // State.
    bool isLogin() const { return isLogin_; }
    void setIsLogin(bool isLogin) { isLogin_ = isLogin; }
    // The deep-link request waiting for a sign-in; null when none waits.
    KXDropBoxDeepLink* deepLinkInfo() const { return deepLinkInfo_.get(); }
    void setDeepLinkInfo(ns::Ref<KXDropBoxDeepLink> request) { deepLinkInfo_ = std::move(request); }

    // Opens the session of a deep link. Until the chats manager exists the
    // request only waits in lastDeepLinkSession().
    virtual void openDeepLinkSessionWithSessionId(const std::string& sessionId, const std::string& contactEmail);
    const std::pair<std::string, std::string>& lastDeepLinkSession() const { return lastDeepLinkSession_; }

private:
    ns::Ref<KLCheckUpdateManager> checkUpdateManager_;
    ns::Ref<KLUserModule> userModule_;
    ns::Ref<KLDirectShareMgr> directShareMgr_;
    ns::Ref<KLDownloadMgr> downloadMgr_;
    ns::Ref<KLPTAlertMgr> alertMgr_;
    ns::Ref<KLLoginMgr> loginMgr_;
    ns::Ref<KLPTMainWindowMgr> ptMainWindowMgr_;
    ns::Ref<KLPTMeetingManager> meetManager_;
    ns::Ref<KLSecurityMgr> securityMgr_;
    ns::Ref<KXDropBoxDeepLink> deepLinkInfo_;
    ns::Ref<KLChatsMgr> chatMgr_;
    ns::Ref<KLContactsMgr> contactsMgr_;
    ns::Ref<KLMeetingListMgr> meetingListMgr_;
    std::pair<std::string, std::string> lastDeepLinkSession_;
    bool isLogin_ = false;
};
