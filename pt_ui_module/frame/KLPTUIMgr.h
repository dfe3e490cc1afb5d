#pragma once
// KLPTUIMgr: the module's user-interface manager, one per process, owned by
// the loader (its ptUIMgr) and reached through UIMgr(). It creates and owns
// the feature managers, holds whether a user is signed in, answers which
// window owns modal user interface (responsibleWindow), and switches the
// module between signed out (the sign-in window only) and signed in (the
// main window and the messaging managers): didLogin and didLogout create
// and release the sign-in-time managers. cleanUp tears everything down in a
// fixed order, sending each manager the teardown message it defines
// (cleanUp, or close for the window managers) before releasing it; a
// manager without one is only released.
//
// Each manager can be replaced through its setter (the design's properties
// are writable), which tests use to watch the calls.

#include "ns/Object.h"

#include <string>
#include <utility>

namespace ns {
class Window;
}
class KLCallMgr;
class KLChannelManager;
class KLChannelModule;
class KLChatsMgr;
class KLChatsStarredMessageMgr;
class KLCheckUpdateManager;
class KLContactsMgr;
class KLContactsModule;
class KLDirectShareMgr;
class KLDownloadMgr;
class KLFileManager;
class KLH323CallViewController;
class KLIMScreenShotMgr;
class KLInviteMgr;
class KLJoinMeetingViewController;
class KLLoginMgr;
class KLMeetingListMgr;
class KLPTAlertMgr;
class KLPTMainWindowMgr;
class KLPTMeetingManager;
class KLPTUIEventCenter;
class KLSearchManager;
class KLSearchModule;
class KLSecurityMgr;
class KLSettingMgr;
class KLShareManager;
class KLStartMeetingHelper;
class KLUserManager;
class KLUserModule;
class KXDropBoxDeepLink;

class KLPTUIMgr : public ns::Object {
public:
    // The open-file limit the module asks for at start.
    static constexpr unsigned kOpenFileMax = 1024;
    // Delay of the invite window's contacts-tab refresh after sign-in.
    static constexpr double kUpdateFriendsTabDelay = 5.0;

    // The loader's UI manager; null before the loader exists, while it is
    // being built and after its teardown.
    static KLPTUIMgr* UIMgr();

    KLPTUIMgr();
    ~KLPTUIMgr() override;

    // --- Lifecycle --------------------------------------------------------------

    // Creates the start-time managers in their fixed order, then raises the
    // open-file limit and asks for the high-resolution images.
    void init();
    // Teardown in the fixed order; safe to repeat.
    void cleanUp();
    // A sign-in completed: creates the sign-in-time managers, closes the
    // sign-in window and shows the main window. Repeating it keeps what
    // exists.
    void didLogin();
    // Sign-out completed: releases the sign-in-time managers, closes the main
    // window and shows the sign-in window.
    void didLogout();

    // --- Windows ------------------------------------------------------------------

    // The main window while signed in, else the sign-in window; the parent
    // of sheets and alerts.
    ns::Window* responsibleWindow() const;
    // A dock click (reopen: whether the application was asked to reopen its
    // windows): brings forward the window that fits the state.
    void handleReopen(bool reopen);
    // The join-meeting dialog as the responsible window's alert view.
    void showJoinMeeting();
    // The invite window, on its invite tab or its room-system call-out tab.
    void showInvite();
    void showSipInvite();
    // The room-system call dialog as the main window's alert view.
    void showCallSipView();
    // Removes the main window's alert view when it is one of ours.
    void closeAlertView();
    // Re-reads the dark chat-list setting and tells the chats manager.
    void darkLightModeChanged();
    // Opens a deep link's chat session, or the add-contact flow, or says
    // that the link cannot be opened.
    virtual void openDeepLinkSessionWithSessionId(const std::string& sessionId, const std::string& contactEmail);
    void terminate();
    void meetingEnterFullscreen() {}
    void meetingExitFullscreen() {}
    void enalbeCoreDumps() {}

    // --- Queries and helpers --------------------------------------------------------

    // NO in the maker's own-brand build, YES in every other.
    static bool allowShowAvatarPictureWithoutIMOEX();
    // Raises the soft open-file limit to at least limit (the hard one too
    // when it is lower); answers limit, or -1 when the limit cannot be read
    // or written (nothing changes then).
    static int increaseOpenFileMax(unsigned limit);
    // Asks the download manager for the high-resolution images.
    void checkRetinaResource();

    // --- Managers -------------------------------------------------------------------

    KLPTUIEventCenter* eventCenter() const { return eventCenter_.get(); }
    KLDirectShareMgr* directShareMgr() const { return directShareMgr_.get(); }
    void setDirectShareMgr(ns::Ref<KLDirectShareMgr> mgr) { directShareMgr_ = std::move(mgr); }
    KLIMScreenShotMgr* screenShotMgr() const { return screenShotMgr_.get(); }
    KLLoginMgr* loginMgr() const { return loginMgr_.get(); }
    void setLoginMgr(ns::Ref<KLLoginMgr> mgr) { loginMgr_ = std::move(mgr); }
    KLPTMainWindowMgr* ptMainWindowMgr() const { return ptMainWindowMgr_.get(); }
    void setPtMainWindowMgr(ns::Ref<KLPTMainWindowMgr> mgr) { ptMainWindowMgr_ = std::move(mgr); }
    KLMeetingListMgr* meetingListMgr() const { return meetingListMgr_.get(); }
    void setMeetingListMgr(ns::Ref<KLMeetingListMgr> mgr) { meetingListMgr_ = std::move(mgr); }
    KLContactsMgr* contactsMgr() const { return contactsMgr_.get(); }
    void setContactsMgr(ns::Ref<KLContactsMgr> mgr) { contactsMgr_ = std::move(mgr); }
    KLDownloadMgr* downloadMgr() const { return downloadMgr_.get(); }
    void setDownloadMgr(ns::Ref<KLDownloadMgr> mgr) { downloadMgr_ = std::move(mgr); }
    KLChatsMgr* chatMgr() const { return chatMgr_.get(); }
    KLChatsMgr* chatsMgr() const { return chatMgr_.get(); }
    void setChatMgr(ns::Ref<KLChatsMgr> mgr) { chatMgr_ = std::move(mgr); }
    KLSettingMgr* settingMgr() const { return settingMgr_.get(); }
    void setSettingMgr(ns::Ref<KLSettingMgr> mgr) { settingMgr_ = std::move(mgr); }
    KLChatsStarredMessageMgr* starredMesssageMgr() const { return starredMesssageMgr_.get(); }
    KLCheckUpdateManager* checkUpdateManager() const { return checkUpdateManager_.get(); }
    void setCheckUpdateManager(ns::Ref<KLCheckUpdateManager> mgr) { checkUpdateManager_ = std::move(mgr); }
    KLChannelModule* channelModule() const { return channelModule_.get(); }
    KLUserModule* userModule() const { return userModule_.get(); }
    void setUserModule(ns::Ref<KLUserModule> module) { userModule_ = std::move(module); }
    KLContactsModule* contactModule() const { return contactModule_.get(); }
    KLPTAlertMgr* alertMgr() const { return alertMgr_.get(); }
    void setAlertMgr(ns::Ref<KLPTAlertMgr> mgr) { alertMgr_ = std::move(mgr); }
    KLInviteMgr* inviteMgr() const { return inviteMgr_.get(); }
    void setInviteMgr(ns::Ref<KLInviteMgr> mgr) { inviteMgr_ = std::move(mgr); }
    KLStartMeetingHelper* startMeetingHelper() const { return startMeetingHelper_.get(); }
    void setStartMeetingHelper(ns::Ref<KLStartMeetingHelper> helper) { startMeetingHelper_ = std::move(helper); }
    KLPTMeetingManager* meetManager() const { return meetManager_.get(); }
    void setMeetManager(ns::Ref<KLPTMeetingManager> mgr) { meetManager_ = std::move(mgr); }
    KLUserManager* userManager() const { return userManager_.get(); }
    KLChannelManager* channelManager() const { return channelManager_.get(); }
    KLSearchModule* searchModule() const { return searchModule_.get(); }
    KLSearchManager* searchManager() const { return searchManager_.get(); }
    KLFileManager* fileManager() const { return fileManager_.get(); }
    KLShareManager* shareManager() const { return shareManager_.get(); }
    // Made on first use and kept.
    KLJoinMeetingViewController* joinMeetingViewController();
    KLH323CallViewController* h323CallViewController() const { return h323CallViewController_.get(); }
    // The certificate manager, made on first use and kept.
    KLSecurityMgr* getSecurityMgr();
    void setSecurityMgr(ns::Ref<KLSecurityMgr> mgr) { securityMgr_ = std::move(mgr); }

    // --- State ------------------------------------------------------------------------

    // The Phone tab's manager: the cloud-phone helper's call UI manager.
    KLCallMgr* callMgr() const;

    bool isLogin() const { return isLogin_; }
    void setIsLogin(bool isLogin) { isLogin_ = isLogin; }
    // The dark chat-list style: YES unless the user chose otherwise.
    bool isDark() const { return isDark_; }
    // The deep-link request waiting for a sign-in; null when none waits.
    KXDropBoxDeepLink* deepLinkInfo() const { return deepLinkInfo_.get(); }
    void setDeepLinkInfo(ns::Ref<KXDropBoxDeepLink> request) { deepLinkInfo_ = std::move(request); }

private:
    void setupDefaultValue();
    void initObjects();
    void openDeepLinkWaitingForSignIn();

    ns::Ref<KLPTUIEventCenter> eventCenter_;
    ns::Ref<KLDirectShareMgr> directShareMgr_;
    ns::Ref<KLIMScreenShotMgr> screenShotMgr_;
    ns::Ref<KLLoginMgr> loginMgr_;
    ns::Ref<KLPTMainWindowMgr> ptMainWindowMgr_;
    ns::Ref<KLMeetingListMgr> meetingListMgr_;
    ns::Ref<KLContactsMgr> contactsMgr_;
    ns::Ref<KLDownloadMgr> downloadMgr_;
    ns::Ref<KLChatsMgr> chatMgr_;
    ns::Ref<KLSettingMgr> settingMgr_;
    ns::Ref<KLJoinMeetingViewController> joinMeetingViewController_;
    ns::Ref<KLChatsStarredMessageMgr> starredMesssageMgr_;
    ns::Ref<KLCheckUpdateManager> checkUpdateManager_;
    ns::Ref<KLChannelModule> channelModule_;
    ns::Ref<KLUserModule> userModule_;
    ns::Ref<KLContactsModule> contactModule_;
    ns::Ref<KLPTAlertMgr> alertMgr_;
    ns::Ref<KLInviteMgr> inviteMgr_;
    ns::Ref<KLStartMeetingHelper> startMeetingHelper_;
    ns::Ref<KLPTMeetingManager> meetManager_;
    ns::Ref<KLUserManager> userManager_;
    ns::Ref<KLChannelManager> channelManager_;
    ns::Ref<KLSearchModule> searchModule_;
    ns::Ref<KLSearchManager> searchManager_;
    ns::Ref<KLFileManager> fileManager_;
    ns::Ref<KLShareManager> shareManager_;
    ns::Ref<KXDropBoxDeepLink> deepLinkInfo_;
    ns::Ref<KLH323CallViewController> h323CallViewController_;
    ns::Ref<KLSecurityMgr> securityMgr_;
    bool isLogin_ = false;
    bool isDark_ = true;
};
