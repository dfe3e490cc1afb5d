/*
 * Keeps the feature managers in reference slots and fills or empties those slots as the module
 * starts, signs in, signs out and shuts down. init fills most of them, didLogin fills the ones
 * still empty, and didLogout releases the account's managers but keeps the sign-in, settings and
 * invite managers. Both set isLogin_ first, and the window choices for dialogs, alerts and dock
 * clicks read it. A deep link that arrives too early waits in deepLinkInfo_ until didLogin checks
 * its user and opens it. A slot can be null at many points, so code here tests it or creates the
 * manager before use.
 */
#include "frame/KLPTUIMgr.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "adapters/KXUserProfileAdapter.h"
#include "channels/KLChannelManager.h"
#include "channels/KLChannelModule.h"
#include "chats/KLChatsMgr.h"
#include "chats/KLChatsStarredMessageMgr.h"
#include "chats/KLIMScreenShotMgr.h"
#include "chats/KLShareManager.h"
#include "contacts/KLContactsMgr.h"
#include "contacts/KLContactsModule.h"
#include "contacts/KLUserManager.h"
#include "contacts/KLUserModule.h"
#include "frame/KXDeeplinkAlertHelper.h"
#include "frame/KLPTUIEventCenter.h"
#include "frame/KLViewMgr.h"
#include "frame/KXLoader.h"
#include "im_bridge/KLIMMessageHelper.h"
#include "home/KLMeetingListMgr.h"
#include "phone/KLCallMgr.h"
#include "phone/KLSIPCallHelper.h"
#include "home/KLDirectShareMgr.h"
#include "home/KLLyceonInteractionMgr.h"
#include "home/KLH323CallViewController.h"
#include "home/KLInviteMgr.h"
#include "home/KLJoinMeetingViewController.h"
#include "home/KLMeetingListHelper.h"
#include "home/KLPTMeetingManager.h"
#include "home/KLStartMeetingHelper.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "im_bridge/KXDropBoxDeepLink.h"
#include "login/KLLoginMgr.h"
#include "login/KLSSOLoginWindowController.h"
#include "login/KLSecurityMgr.h"
#include "main_window/KLNotificationMgr.h"
#include "ns/UserNotificationCenter.h"
#include "main_window/KLPTAlertMgr.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "search/KLFileManager.h"
#include "search/KLSearchManager.h"
#include "search/KLSearchModule.h"
#include "settings/KLNotificationSettingHelper.h"
#include "settings/KLSettingMgr.h"
#include "updates/KLCheckUpdateManager.h"
#include "updates/KLDownloadMgr.h"
#include "utility/KXPTUtilHelper.h"

// The plain window needs the buttons it holds.
#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KLProductBuildMgr.h"
#include "KCommonUI/KLUtil.h"
#include "ns/Application.h"
#include "ns/Perform.h"
#include "ns/UserDefaults.h"
#include "ns/Window.h"

#include <sys/resource.h>

#include <algorithm>
#include <cctype>

namespace {

// The same text as kSettingShowDarkSessionList in KLPTUIEventCenter.h; change both together.
constexpr char kUIMgrDarkSessionListKey[] = "SettingShowDarkSessionList";
// The high-resolution image resources of the download manager.
constexpr int kUIMgrRetinaResourceType = 4;

// Window classes a dock click looks for, by name.
constexpr char kUIMgrConfMainWindowClass[] = "KXConfMainWindow";
constexpr char kUIMgrMinimalVideoWindowClass[] = "KLConfMinimalVideoWindow";
constexpr char kUIMgrJBHWindowClass[] = "KLJBHWindow";
constexpr char kUIMgrSSOWebLoginWindowClass[] = "KLSSOWebLoginWindow";

// Sends the teardown message a member defines, then releases it.
template <class T>
void uiMgrCleanUpAndRelease(ns::Ref<T>& member)
{
    if (member)
        member->cleanUp();
    // Released only after cleanUp has returned, so the slot still answers while the manager tears
    // down. A second call finds null and does nothing, which is what lets KLPTUIMgr::cleanUp be
    // repeated.
    member.reset();
}

template <class T>
void uiMgrCloseAndRelease(ns::Ref<T>& member)
{
    if (member)
        member->close();
    member.reset();
}

// Keeps a manager that is already there, including one put in through a setter. It only
// constructs: managers that also need init(), such as the chats manager, are created by hand in
// didLogin.
template <class T>
void uiMgrCreateIfMissing(ns::Ref<T>& member)
{
    if (!member)
        member = ns::make<T>();
}

std::string uiMgrLowercased(std::string text)
{
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A null window counts as not visible, so handleReopen can pass in windows it did not find.
bool uiMgrIsVisible(const ns::Ref<ns::Window>& window)
{
    return window && window->isVisible();
}

} // namespace

KLPTUIMgr* KLPTUIMgr::UIMgr()
{
    KXLoader* loader = KXLoader::sharedInstance();
    return loader ? loader->ptUIMgr() : nullptr;
}

KLPTUIMgr::KLPTUIMgr() = default;

KLPTUIMgr::~KLPTUIMgr()
{
    // Covers an owner that drops the manager without calling cleanUp. After an explicit cleanUp
    // the slots it empties are null, so no manager gets its teardown message twice.
    cleanUp();
}

// --- Lifecycle -------------------------------------------------------------------------------

void KLPTUIMgr::init()
{
    // Comes before the managers are made, so that isDark() already gives the stored choice if one
    // of them asks while it starts.
    setupDefaultValue();
    initObjects();
    enalbeCoreDumps();
    // The result is ignored: start-up goes on with the old limit if raising it fails.
    increaseOpenFileMax(kOpenFileMax);
    // Must follow initObjects, because without a download manager the request is silently skipped.
    checkRetinaResource();
}

void KLPTUIMgr::setupDefaultValue()
{
    const ns::Value stored = ns::UserDefaults::standardUserDefaults()->objectForKey(kUIMgrDarkSessionListKey);
    // Nothing stored and a stored false differ: the first gives true, the second false.
    isDark_ = stored.isNil() ? true : stored.toBool();
}

void KLPTUIMgr::initObjects()
{
    // The order is fixed: some managers observe what earlier ones post while
    // they start.
    channelModule_ = ns::make<KLChannelModule>();
    checkUpdateManager_ = ns::make<KLCheckUpdateManager>();
    userModule_ = ns::make<KLUserModule>();
    contactModule_ = ns::make<KLContactsModule>();
    eventCenter_ = ns::make<KLPTUIEventCenter>();
    // From here the meeting module can send events and queries, while the managers created below
    // are still null; the event centre's handlers have to cope with that.
    eventCenter_->init();
    directShareMgr_ = ns::make<KLDirectShareMgr>();
    directShareMgr_->init();
    screenShotMgr_ = ns::make<KLIMScreenShotMgr>();
    downloadMgr_ = ns::make<KLDownloadMgr>();
    alertMgr_ = ns::make<KLPTAlertMgr>();
    loginMgr_ = ns::make<KLLoginMgr>();
    meetingListMgr_ = ns::make<KLMeetingListMgr>();
    settingMgr_ = ns::make<KLSettingMgr>();
    meetManager_ = ns::make<KLPTMeetingManager>();
    startMeetingHelper_ = ns::make<KLStartMeetingHelper>();
    channelManager_ = ns::make<KLChannelManager>();
    userManager_ = ns::make<KLUserManager>();
    fileManager_ = ns::make<KLFileManager>();
    // Only constructed here. The window is shown by didLogin, which also makes a new manager after
    // didLogout has released this one.
    ptMainWindowMgr_ = ns::make<KLPTMainWindowMgr>();
    searchModule_ = ns::make<KLSearchModule>();
}

void KLPTUIMgr::cleanUp()
{
    // Pending performs keep their targets alive: the login manager's and the
    // user module's (a connection change not yet handled) go now.
    if (loginMgr_)
        ns::cancelPerforms(loginMgr_.get());
    if (userModule_)
        ns::cancelPerforms(userModule_.get());
    // Goes before the managers it routes to, so that no bridge event or notification reaches them
    // through it while they are being torn down.
    uiMgrCleanUpAndRelease(eventCenter_);
    uiMgrCleanUpAndRelease(directShareMgr_);
    channelModule_.reset();
    checkUpdateManager_.reset();
    securityMgr_.reset();
    uiMgrCleanUpAndRelease(screenShotMgr_);
    uiMgrCleanUpAndRelease(downloadMgr_);
    uiMgrCleanUpAndRelease(contactsMgr_);
    uiMgrCloseAndRelease(ptMainWindowMgr_);
    uiMgrCleanUpAndRelease(alertMgr_);
    uiMgrCleanUpAndRelease(inviteMgr_);
    uiMgrCleanUpAndRelease(meetManager_);
    startMeetingHelper_.reset();
    uiMgrCleanUpAndRelease(channelManager_);
    uiMgrCleanUpAndRelease(userManager_);
    uiMgrCleanUpAndRelease(chatMgr_);
    uiMgrCleanUpAndRelease(fileManager_);
    starredMesssageMgr_.reset();
    uiMgrCloseAndRelease(settingMgr_);
    uiMgrCleanUpAndRelease(searchManager_);
    uiMgrCleanUpAndRelease(searchModule_);
    // Drops a link that is still waiting for a sign-in.
    uiMgrCleanUpAndRelease(deepLinkInfo_);
}

void KLPTUIMgr::didLogin()
{
    // Set first so that everything called below sees the signed-in state. For example, the failure
    // alert of a waiting deep link then gets the main window as its parent, not the sign-in
    // window.
    isLogin_ = true;
    const bool im = KLNewCommonAPI::IMEnable();
    if (im) {
        if (KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter())
            messenger->cleanup();
    }
    // The user module is also wanted without messaging when allowShowAvatarPictureWithoutIMOEX
    // says so; the other managers in this block need messaging itself.
    if (im || allowShowAvatarPictureWithoutIMOEX()) {
        // On the first sign-in these slots still hold what initObjects made. The creation matters
        // at a later sign-in, after didLogout has emptied them.
        uiMgrCreateIfMissing(userModule_);
        if (im) {
            uiMgrCreateIfMissing(contactModule_);
            uiMgrCreateIfMissing(channelModule_);
            uiMgrCreateIfMissing(userManager_);
            uiMgrCreateIfMissing(channelManager_);
            KLNotificationMgr::sharedInstance()->initComponents();
        }
    }
    // Outside the messaging branch, so the delegate is set when messaging is off as well.
    ns::UserNotificationCenter::defaultUserNotificationCenter().setDelegate(KLNotificationMgr::sharedInstance());

    // Depends on the chat setting and not on im. init and onDidLogin go only to a manager made
    // here, so a repeated didLogin does not send them again.
    if (!KLNewCommonAPI::chatDisable() && !chatMgr_) {
        chatMgr_ = ns::make<KLChatsMgr>();
        chatMgr_->init();
        chatMgr_->onDidLogin();
    }
    if (im) {
        // initObjects does not make these two, so they stay null until a sign-in with messaging
        // unless a setter fills the slot. Users of contactsMgr_ have to check it.
        uiMgrCreateIfMissing(contactsMgr_);
        uiMgrCreateIfMissing(searchManager_);
    }
    if (!starredMesssageMgr_) {
        starredMesssageMgr_ = ns::make<KLChatsStarredMessageMgr>();
        starredMesssageMgr_->init();
    }
    // Closed but not released: didLogout shows the same manager's window again.
    if (loginMgr_)
        loginMgr_->close();
    KLMeetingListHelper::sharedHelper()->validate();
    uiMgrCreateIfMissing(meetingListMgr_);
    if (inviteMgr_) {
        // The delayed block holds the manager weakly, so it adds no owner of its own and skips the
        // refresh if the manager is gone after the 5 seconds.
        ns::Weak<KLInviteMgr> invite = inviteMgr_;
        ns::perform(inviteMgr_.get(), "updateFriendsTabView", kUpdateFriendsTabDelay, [invite] {
            if (auto alive = invite.lock())
                alive->updateFriendsTabView();
        });
    }
    uiMgrCreateIfMissing(ptMainWindowMgr_);
    ptMainWindowMgr_->showWindow(nullptr);
    if (settingMgr_)
        settingMgr_->close();
    if (KLNotificationSettingHelper* settings = KLNotificationSettingHelper::sharedHelper())
        settings->registerUICallBack();
    // Must come after the chats and contacts managers and the main window are in place. The deep
    // link picks its route by what exists, so an earlier call could find no chats manager and end
    // in the add-contact flow or the failure alert.
    openDeepLinkWaitingForSignIn();
    uiMgrCreateIfMissing(fileManager_);
    uiMgrCreateIfMissing(shareManager_);
    // A partner command held for this sign-in runs now.
    if (KLLyceonInteractionMgr* partner = KLLyceonInteractionMgr::existingLyceonMgr())
        partner->handleURLActionAfterLogin();
}

void KLPTUIMgr::openDeepLinkWaitingForSignIn()
{
    // Taken out of the slot before the checks, so this sign-in uses the link up whether it is
    // opened or dropped.
    ns::Ref<KXDropBoxDeepLink> request = std::move(deepLinkInfo_);
    if (!request)
        return;
    KXPTAppHelperAdapter* helper = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    // Both ids are lowercased, so "AbC1" matches "abc1". A missing helper gives an empty id, and
    // an empty id on either side is never a match, not even with another empty one.
    const std::string myUid = uiMgrLowercased(helper ? helper->getMyUid() : std::string());
    // Only the user the link was made for gets its session; any other
    // link is dropped.
    if (!request->uid().empty() && !myUid.empty() && myUid == uiMgrLowercased(request->uid()))
        openDeepLinkSessionWithSessionId(request->sessionId(), request->targetEmail());
}

void KLPTUIMgr::didLogout()
{
    // Cleared first, so that responsibleWindow answers with the sign-in window and not with the
    // main window that is about to close.
    isLogin_ = false;
    // The partner number belonged to the account that signed out.
    if (KXUserProfileAdapter* profile = KXPTAppInterfaceAdapter::sharedUserProfileInstance())
        profile->setLyceonPhoneNumber({});
    // The old account's callbacks stop here, before its managers go.
    KXLoader* loader = KXLoader::sharedInstance();
    if (KLIMMessageHelper* messages = loader ? loader->imMessageHelper() : nullptr)
        messages->onLogoutFinishedNotification();
    ns::DockTile& dock = ns::Application::shared().dockTile();
    dock.setBadgeLabel({});
    dock.setIconName({});
    // As in AppKit, a null image brings back the application's own icon.
    ns::Application::shared().setApplicationIconImage(nullptr);
    KLMeetingListHelper::sharedHelper()->invalidate();
    if (KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter())
        messenger->cleanup();
    if (KLSIPCallHelper* phone = loader ? loader->sipCallHelper() : nullptr)
        phone->onKeloLogoutFinished();
    KLNotificationMgr::sharedInstance()->cleanUp();
    uiMgrCloseAndRelease(ptMainWindowMgr_);
    // The invite manager outlives the sign-out and only hides its contacts tab; the next didLogin
    // schedules that tab's refresh.
    if (inviteMgr_)
        inviteMgr_->hideFriendsTabView();
    contactsMgr_.reset();
    meetingListMgr_.reset();
    starredMesssageMgr_.reset();
    uiMgrCleanUpAndRelease(chatMgr_);
    if (loginMgr_)
        loginMgr_->showWindow(nullptr);
    if (settingMgr_)
        settingMgr_->close();
    contactModule_.reset();
    channelModule_.reset();
    // Its clean-up drops what waits for the core and the pending presence
    // work, which would keep the module alive.
    uiMgrCleanUpAndRelease(userModule_);
    uiMgrCleanUpAndRelease(userManager_);
    uiMgrCleanUpAndRelease(searchManager_);
    channelManager_.reset();
    fileManager_.reset();
    shareManager_.reset();
}

// --- Windows ---------------------------------------------------------------------------------

ns::Window* KLPTUIMgr::responsibleWindow() const
{
    if (isLogin_)
        return ptMainWindowMgr_ ? ptMainWindowMgr_->window() : nullptr;
    return loginMgr_ ? loginMgr_->window() : nullptr;
}

void KLPTUIMgr::handleReopen(bool reopen)
{
    ns::Application& app = ns::Application::shared();
    // Read before any window is ordered, because the choice below depends on the state the click
    // found.
    const bool active = app.isActive();
    ns::Ref<ns::Window> confWindow, minimalWindow, jbhWindow, ssoWindow;
    for (const auto& window : app.windows()) {
        // Matching by name avoids needing the window classes here. If several windows share a
        // class, the last one in the list is used.
        const std::string name = window->className();
        if (name == kUIMgrConfMainWindowClass)
            confWindow = window;
        else if (name == kUIMgrMinimalVideoWindowClass)
            minimalWindow = window;
        else if (name == kUIMgrJBHWindowClass)
            jbhWindow = window;
        else if (name == kUIMgrSSOWebLoginWindowClass)
            ssoWindow = window;
    }
    auto showMainWindow = [this] {
        if (ptMainWindowMgr_)
            ptMainWindowMgr_->showWindow(this);
    };
    auto showLoginWindow = [this] {
        if (loginMgr_)
            loginMgr_->showWindow(nullptr);
    };

    KXPTAppHelperAdapter* helper = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    // A missing helper counts as no call.
    const bool inCall = helper && helper->getCallStatus() != 0;
    if (!inCall) {
        if (isLogin_) {
            showMainWindow();
            return;
        }
        // A single-sign-on sign-in under way comes back instead of the
        // sign-in window, unless its window was closed.
        if (KLWindowMgr* sso = loginMgr_ ? loginMgr_->loginSSOController() : nullptr) {
            // isWindowLoaded is asked first because, as in AppKit, asking a controller for its
            // window can load it. A miniaturized window is not visible either, so it takes both
            // tests below to tell it from a closed one.
            ns::Window* ssoControllerWindow = sso->isWindowLoaded() ? sso->window() : nullptr;
            if (!ssoControllerWindow || (!ssoControllerWindow->isVisible() && !ssoControllerWindow->isMiniaturized()))
                return;
            sso->showWindow(nullptr);
            loginMgr_->close();
            return;
        }
        // The single-sign-on web window, while open, stands for the sign-in
        // window.
        if (ssoWindow)
            return;
        showLoginWindow();
        return;
    }

    // Does not end the choice: a meeting, main or sign-in window may still come forward below.
    if (jbhWindow && jbhWindow->isMiniaturized())
        jbhWindow->deminiaturize();
    // The full meeting window wins over the minimal one, and a hidden window counts as none.
    ns::Ref<ns::Window> meetingWindow =
        uiMgrIsVisible(confWindow) ? confWindow : (uiMgrIsVisible(minimalWindow) ? minimalWindow : nullptr);
    const bool loginHidden = !loginMgr_ || !loginMgr_->isWindowLoaded() || !loginMgr_->window()->isVisible();
    if (meetingWindow) {
        // A first click brings the meeting forward; a second one, with the
        // meeting window already key, brings up the main window.
        if (!reopen || !active || !meetingWindow->isKeyWindow()) {
            meetingWindow->makeKeyAndOrderFront();
            return;
        }
    }
    // Reached when no meeting window is visible or on a second click. With the application active
    // and the meeting window key, reopen true gets here, while reopen false orders the meeting
    // window front again.
    if (isLogin_) {
        showMainWindow();
        return;
    }
    // Signed out during a call. After a web join the sign-in window comes forward only if it is
    // already on screen; otherwise it is shown even when hidden. An open single-sign-on web window
    // prevents both.
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    if (util && util->isPTJoinByWeb()) {
        if (ssoWindow || loginHidden)
            return;
    } else if (ssoWindow) {
        return;
    }
    showLoginWindow();
}

void KLPTUIMgr::showJoinMeeting()
{
    // The cast gives null for a missing window as well as for one of another class, and then the
    // dialog is not created either.
    auto* window = dynamic_cast<KLInvisiblePlainWindow*>(responsibleWindow());
    if (!window)
        return;
    window->setAlertView(joinMeetingViewController()->viewRef());
}

void KLPTUIMgr::showInvite()
{
    uiMgrCreateIfMissing(inviteMgr_);
    inviteMgr_->showHangoutWindow();
}

void KLPTUIMgr::showSipInvite()
{
    uiMgrCreateIfMissing(inviteMgr_);
    inviteMgr_->switchToCalloutTab();
}

void KLPTUIMgr::showCallSipView()
{
    uiMgrCreateIfMissing(h323CallViewController_);
    // Refreshed at each showing, since the controller is kept and may hold the state of an earlier
    // one.
    h323CallViewController_->updateUI();
    auto* window = dynamic_cast<KLInvisiblePlainWindow*>(ptMainWindowMgr_ ? ptMainWindowMgr_->window() : nullptr);
    if (window)
        window->setAlertView(h323CallViewController_->viewRef());
}

void KLPTUIMgr::closeAlertView()
{
    auto* window = dynamic_cast<KLInvisiblePlainWindow*>(ptMainWindowMgr_ ? ptMainWindowMgr_->window() : nullptr);
    if (!window || !window->alertView())
        return;
    ns::View* alert = window->alertView();
    // The manager cannot be null here, because the window just tested came from it.
    KLViewMgr* screenShare = ptMainWindowMgr_->screenShareMgr();
    // isViewLoaded is asked before view() because an AppKit-style controller builds its view on
    // first access, and closing a dialog should not create one.
    const bool ours = (h323CallViewController_ && h323CallViewController_->isViewLoaded() &&
                       alert == h323CallViewController_->view()) ||
                      (joinMeetingViewController_ && joinMeetingViewController_->isViewLoaded() &&
                       alert == joinMeetingViewController_->view()) ||
                      (screenShare && screenShare->view());
    if (ours)
        window->setAlertView(nullptr);
}

void KLPTUIMgr::darkLightModeChanged()
{
    // Read again before the chats manager is told, so that isDark() already gives the new value
    // when it reacts.
    setupDefaultValue();
    if (chatMgr_)
        chatMgr_->changedDarkLightMode();
}

void KLPTUIMgr::openDeepLinkSessionWithSessionId(const std::string& sessionId, const std::string& contactEmail)
{
    // The chats manager, when present, takes the link whatever the address looks like; the routes
    // below are for when there is none.
    if (chatMgr_) {
        chatMgr_->openSessionWithId(sessionId, contactEmail);
        return;
    }
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    const bool addContactDisabled = messenger && messenger->isAddContactDisable();
    // All three must hold, or the failure alert is shown. A missing messenger adapter counts as
    // adding contacts being allowed.
    if (KLNewCommonAPI::IMEnable() && KLUtil::isValidEmail(contactEmail) && !addContactDisabled) {
        if (contactsMgr_)
            contactsMgr_->openAddContactWithEmail(contactEmail, sessionId);
        return;
    }
    KXDeeplinkAlertHelper::showDeepLinkOpenFailedAlertForWindow(isLogin_ ? responsibleWindow() : nullptr);
}

void KLPTUIMgr::terminate()
{
    ns::Application::shared().terminate();
}

// --- Queries and helpers -----------------------------------------------------------------------

bool KLPTUIMgr::allowShowAvatarPictureWithoutIMOEX()
{
    return !KLProductBuildMgr::isBuildForKeloapp();
}

int KLPTUIMgr::increaseOpenFileMax(unsigned limit)
{
    struct rlimit current {};
    if (getrlimit(RLIMIT_NOFILE, &current) != 0)
        return -1;
    // Never lowers the limit: with a soft limit of 2560 and a request for 1024, nothing changes
    // and the answer is 1024, not 2560.
    if (current.rlim_cur == RLIM_INFINITY || current.rlim_cur > limit)
        return static_cast<int>(limit);
    // Starts from the current values so that a hard limit above the request is written back
    // unchanged. Soft 256 and hard 4096 become 1024 and 4096.
    struct rlimit wanted = current;
    wanted.rlim_cur = limit;
    // The soft limit may not exceed the hard one, so a lower hard limit is raised too: 256 and 512
    // become 1024 and 1024. Raising the hard limit needs privileges; without them setrlimit fails
    // and the answer is -1.
    if (current.rlim_max != RLIM_INFINITY && current.rlim_max <= limit)
        wanted.rlim_max = limit;
    if (setrlimit(RLIMIT_NOFILE, &wanted) != 0)
        return -1;
    return static_cast<int>(limit);
}

void KLPTUIMgr::checkRetinaResource()
{
    if (downloadMgr_)
        downloadMgr_->checkUpdateForType(kUIMgrRetinaResourceType);
}

// --- Managers made on first use ------------------------------------------------------------------

KLJoinMeetingViewController* KLPTUIMgr::joinMeetingViewController()
{
    uiMgrCreateIfMissing(joinMeetingViewController_);
    return joinMeetingViewController_.get();
}

KLSecurityMgr* KLPTUIMgr::getSecurityMgr()
{
    // cleanUp releases this manager, so a call after it makes a new one.
    uiMgrCreateIfMissing(securityMgr_);
    return securityMgr_.get();
}

KLCallMgr* KLPTUIMgr::callMgr() const
{
    // Looked up at each call and not kept here, since the phone helper provides it; callers get
    // null when the loader or the helper is missing.
    KXLoader* loader = KXLoader::sharedInstance();
    KLSIPCallHelper* helper = loader ? loader->sipCallHelper() : nullptr;
    return helper ? helper->callUIMgr() : nullptr;
}
