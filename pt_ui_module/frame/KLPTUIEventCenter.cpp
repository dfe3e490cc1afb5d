/*
 * Connects the notification centres and the meeting module with the managers of the UI. Named
 * notifications are matched to handlers by kEventCenterRoutes, the meeting module's type and
 * subtype pairs by kBridgeRoutes, and system sleep and wake are passed on to the meeting module
 * and the chats. The handlers are free functions that look up their manager on each call and skip
 * the step when it is missing. init() puts the object on the bridge and then adds the observers;
 * cleanUp() undoes both, while the destructor only removes observers.
 */
#include "frame/KLPTUIEventCenter.h"

#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/KLChatsMgr.h"
#include "frame/KLPTUIApi.h"
#include "frame/KLPTUIMgr.h"
#include "frame/KXCVPTUIHelper.h"
#include "frame/KXLoader.h"
#include "frame/KXPTSinkEventHandler.h"
#include "frame/PTAppSinkNotifications.h"
#include "frame/PTModuleTrace.h"
#include "home/KLDirectShareMgr.h"
#include "home/KLInviteMgr.h"
#include "home/KLJoinMeetingViewController.h"
#include "home/KLPTMeetingManager.h"
#include "home/KXMeetingItemAdapter.h"
#include "home/KXMeetingListHelper.h"
#include "login/KLLoginMgr.h"
#include "main_window/KLPTAlertMgr.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "main_window/KXHUDWindowManager.h"
#include "phone/KLSIPCallHelper.h"
#include "phone/KLSipWarningDlgMgr.h"
#include "settings/KLSettingMgr.h"
#include "utility/KXPTUtilHelper.h"

#include "KCommonUI/KLSpeecher.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Application.h"
#include "ns/DistributedNotificationCenter.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/NotificationQueue.h"
#include "ns/Perform.h"
#include "ns/StringObject.h"
#include "ns/View.h"
#include "ns/Window.h"
#include "ns/WorkspaceNotifications.h"

#include <cstdint>

namespace event_center_detail {

using KXPTUtilKeys::kNotiConfPoppingUpTipRequest;
using KXPTUtilKeys::kNotiPTAskConfToLeaveBeforeTerm;
using KXPTUtilKeys::kParamConfPoppingUpTipMessage;
using KXPTUtilKeys::kParamConfPoppingUpTipName;
using KXPTUtilKeys::kParamConfPoppingUpTipType;
using KXPTUtilKeys::kParamPTAskConfForLeaveNeedConfirm;

// --- Who the handlers reach ---------------------------------------------------

KLPTUIMgr* ui()
{
    return KLPTUIMgr::UIMgr();
}

KLLoginMgr* loginMgr()
{
    KLPTUIMgr* manager = ui();
    return manager ? manager->loginMgr() : nullptr;
}

KLSettingMgr* settingMgr()
{
    KLPTUIMgr* manager = ui();
    return manager ? manager->settingMgr() : nullptr;
}

KXPTAppHelperAdapter* appHelper()
{
    return KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
}

KLSIPCallHelper* sipHelper()
{
    KXLoader* loader = KXLoader::sharedInstance();
    return loader ? loader->sipCallHelper() : nullptr;
}

// False without a helper, so callers then take the path of a user who has no access.
bool canAccessWebservice()
{
    KXPTAppHelperAdapter* helper = appHelper();
    return helper && helper->canAccessKeloWebservice();
}

// Reads the single value that a sender passed through KXPTSinkEventHandler, cut to 32 bits. For
// senders that fill the user info by key, infoInt is the one to use.
int32_t paramInt(const ns::Notification& notification)
{
    return static_cast<int32_t>(KXPTSinkEventHandler::parseNotify(notification).toInt64());
}

int32_t infoInt(const ns::Notification& notification, const char* key)
{
    return static_cast<int32_t>(notification[key].toInt64());
}

// Reaches the login manager by a detour: the post comes back to onSignOut in this table, and other
// observers of the name see it as well.
void signOut(bool switchAccount)
{
    KXPTSinkEventHandler::notify(kNoti_SignOut, ns::Value(switchAccount));
}

// Whether the join-meeting view is off screen.
bool joinMeetingViewHidden()
{
    KLPTUIMgr* manager = ui();
    KLJoinMeetingViewController* join = manager ? manager->joinMeetingViewController() : nullptr;
    // isViewLoaded() is asked before view(), so a view that was not loaded is left alone and
    // simply counts as hidden.
    if (!join || !join->isViewLoaded())
        return true;
    ns::View* view = join->view();
    // A view can be unhidden and still off screen, so its ancestors, its window and that window's
    // visibility are tested too. The window test must come before isVisible().
    return !view || view->isHiddenOrHasHiddenAncestor() || !view->window() || !view->window()->isVisible();
}

// --- Table 1: the notifications observed -----------------------------------------

void onAuthSuccessful(const ns::Notification& notification)
{
    if (KLLoginMgr* login = loginMgr())
        login->authSuccessfulWithInfo(notification.userInfo());
}

// The end of every sign-out posted in this file and in KLPTUIApi; the posted flag tells the login
// manager whether the account is being switched.
void onSignOut(const ns::Notification& notification)
{
    if (KLLoginMgr* login = loginMgr())
        login->signOutWithSwichAccount(KXPTSinkEventHandler::parseNotify(notification).toBool());
}

// Stands in the table for notifications that are observed but need no reaction here.
void onNothing(const ns::Notification&) {}

void onIMReconnecting(const ns::Notification&)
{
    if (KLLoginMgr* login = loginMgr())
        login->fbIMReconnecting();
}

void onLoginFinished(const ns::Notification&)
{
    if (KLLoginMgr* login = loginMgr())
        login->createMainWindow();
}

void onRosterReady(const ns::Notification&)
{
    // Done before the invite manager is looked up, so the reset happens even when there is none.
    KXHUDWindowManager::sharedInstance()->resetManager();
    KLPTUIMgr* manager = ui();
    KLInviteMgr* invite = manager ? manager->inviteMgr() : nullptr;
    if (!invite)
        return;
    // The refresh runs after a delay and holds only a weak reference, so it neither keeps the
    // invite manager alive nor touches one that has gone by then.
    ns::perform(invite, "updateFriendsTabView", KLPTUIMgr::kUpdateFriendsTabDelay,
                [weak = ns::Weak<KLInviteMgr>(std::static_pointer_cast<KLInviteMgr>(invite->self()))] {
                    if (auto target = weak.lock())
                        target->updateFriendsTabView();
                });
}

void onLoginIM(const ns::Notification& notification)
{
    if (KLLoginMgr* login = loginMgr())
        login->imLoginFinishedWithResult(paramInt(notification));
}

void onProcessShouldTerminate(const ns::Notification&)
{
    KXLoader* loader = KXLoader::sharedInstance();
    // Read before the settings close, so the answer describes the state at the moment of the
    // request. Without a loader no confirmation is asked for.
    const bool needsConfirm = loader && loader->needsConfirmWhenClosingPT();
    if (KLSettingMgr* settings = settingMgr())
        settings->close();
    // The meeting side is asked to leave in either case; the flag only says whether the user must
    // confirm.
    ns::NotificationCenter::defaultCenter().postNotificationName(
        kNotiPTAskConfToLeaveBeforeTerm, nullptr, {{kParamPTAskConfForLeaveNeedConfirm, needsConfirm}});
}

void onLogOut(const ns::Notification& notification)
{
    if (KLLoginMgr* login = loginMgr())
        login->logOutFinished(infoInt(notification, KXPTSinkEventHandler::kWParamKey));
}

void onInviteBuddyFromConference(const ns::Notification& notification)
{
    KLPTUIMgr* manager = ui();
    if (!manager)
        return;
    // The invite UI is brought up before the meeting manager gets the notification with the chosen
    // buddies' data.
    manager->showInvite();
    if (KLPTMeetingManager* meetings = manager->meetManager())
        meetings->inviteBuddyFromConferenceNotifaction(notification);
}

void onWebJoin(const ns::Notification& notification)
{
    KLPTUIMgr* manager = ui();
    if (KLPTMeetingManager* meetings = manager ? manager->meetManager() : nullptr)
        meetings->webJoin(KXPTSinkEventHandler::parseNotify(notification));
}

// Each status goes to the login manager, the meeting list and the settings; 1 and 0 then have a
// step of their own. A status of 2, for example, ends after the common part.
void onCallStatusChange(const ns::Notification& notification)
{
    const int32_t status = paramInt(notification);
    if (KLLoginMgr* login = loginMgr())
        login->callStatusChange(status);
    if (KXLoader* loader = KXLoader::sharedInstance(); loader && loader->meetingListController())
        loader->meetingListController()->onCallStatusChanged(status);
    if (KLSettingMgr* settings = settingMgr())
        settings->updatePreserveOriginalSoundCheckBox();
    if (status == 1) {
        // The login window is closed only for a user without web access and with the join view off
        // screen. If that view is showing, or the user has access, the window stays as it is.
        if (canAccessWebservice() || !joinMeetingViewHidden())
            return;
        if (KLLoginMgr* login = loginMgr())
            login->close();
        return;
    }
    if (status == 0) {
        KLPTUIMgr* manager = ui();
        KLInviteMgr* invite = manager ? manager->inviteMgr() : nullptr;
        // isWindowLoaded() limits the close to an invite window that has been loaded.
        if (invite && invite->isWindowLoaded())
            invite->close();
    }
}

void onLoginCV(const ns::Notification& notification)
{
    if (KLLoginMgr* login = loginMgr())
        login->webLoginNotification(infoInt(notification, KXPTSinkEventHandler::kWParamKey));
}

void onWebStartNoLogin(const ns::Notification&)
{
    // A user who already has web access is signed out to switch account; the automatic login is
    // for the case without access.
    if (canAccessWebservice()) {
        signOut(true);
        return;
    }
    if (KLLoginMgr* login = loginMgr())
        login->IPCWebStartAutoLogin();
}

void onClaimHost(const ns::Notification& notification)
{
    // Same choice as in onWebStartNoLogin, but the login manager also gets the claim's number from
    // the user info.
    if (canAccessWebservice()) {
        signOut(true);
        return;
    }
    if (KLLoginMgr* login = loginMgr())
        login->IPCClaimHost(infoInt(notification, kClaimHostParamKey));
}

void onPoppingUpTip(const ns::Notification& notification)
{
    // A tip without text ends here, so neither an empty window nor empty speech follows.
    const std::string text = notification[kParamConfPoppingUpTipMessage].toString();
    if (text.empty())
        return;
    const int32_t type = infoInt(notification, kParamConfPoppingUpTipType);
    const std::string friendId = notification[kParam_ConfPoppingUpTipFBID].toString();
    const std::string title = notification[kParamConfPoppingUpTipName].toString();
    KLPTUIMgr* manager = ui();
    if (KLPTMeetingManager* meetings = manager ? manager->meetManager() : nullptr)
        meetings->showHUDWindowWithFriendId(friendId, title, text, type);
    // Outside the test above, so the text is spoken even when no meeting manager can show it.
    KLSpeecher::speakString(text);
}

void onOpenSetting(const ns::Notification& notification)
{
    // The number is a page type for KLPTUIApi: 2 opens Video, and one outside 1 to 9 opens
    // General.
    KLPTUIApi::showSettingWithType(infoInt(notification, kParam_ConfNotifyPTOpenSetting));
}

void onSendFeedback(const ns::Notification& notification)
{
    if (KXPTAppHelperAdapter* helper = appHelper())
        helper->sendFeedback(notification[kParam_ConfNotifyPTSendFeedback].toString(), true);
}

void onStartLoginWindow(const ns::Notification&)
{
    if (KLLoginMgr* login = loginMgr())
        login->performLoginAction();
}

void onGoogleWebAccessFail(const ns::Notification&)
{
    if (KLLoginMgr* login = loginMgr())
        login->onGoogleWebAccessFail();
}

void onCloseInvite(const ns::Notification&)
{
    KLPTUIMgr* manager = ui();
    if (KLInviteMgr* invite = manager ? manager->inviteMgr() : nullptr)
        invite->close();
}

void onCloseSetting(const ns::Notification& notification)
{
    // The cast gives null for a missing object or one of another class, so only a string can pass.
    // Of the strings, only the camera control one closes anything, and then just the video tab.
    const auto* object = dynamic_cast<const ns::StringObject*>(notification.object());
    if (!object || object->string() != kParam_Camera_Control)
        return;
    if (KLSettingMgr* settings = settingMgr())
        settings->closeVideoTab();
}

void onQuerySSOVanityUrl(const ns::Notification& notification)
{
    KLLoginMgr* login = loginMgr();
    const int32_t result = infoInt(notification, kSSOVanityResultKey);
    // Any result but 0 is an error. The SSO tab is selected first, then the message is shown, and
    // nothing is opened.
    if (result != 0) {
        if (login) {
            login->switchToLoginSSOTab();
            login->showSSOErrorMessage(result);
        }
        return;
    }
    if (!login)
        return;
    const std::string domain = login->makeSSODomain(notification[kSSOVanityURLKey].toString());
    // The domain is stored before updateSSOPostString() runs, and the government flag is handed
    // back with its present value.
    if (KXPTAppHelperAdapter* helper = appHelper())
        helper->setSSOURL(domain, helper->isGovDomain());
    login->updateSSOPostString();
    const std::string address = domain + KLPTUIEventCenter::kSSOLoginPath;
    // Only an address with a scheme and a host is opened.
    const auto scheme = address.find("://");
    // With "https" the separator is found at 5, so the address must be longer than 8 and its
    // character at 8 must not be a slash. A slash there means that the path follows directly and
    // the host is empty; a separator at 0 means that the scheme is.
    if (scheme == std::string::npos || scheme == 0 || address.size() <= scheme + 3 || address[scheme + 3] == '/')
        return;
    login->openSSOUrl(address);
}

void onDockMenuJoinByID(const ns::Notification&)
{
    KLPTUIApi::joinMeeting();
}

void onLogoutWithE2E(const ns::Notification& notification)
{
    KLLoginMgr* login = loginMgr();
    // The minutes are optional: without the key the login manager keeps the value it has.
    if (login && !notification[kLogoutMinutesKey].isNil())
        login->setLogoutMinutes(notification[kLogoutMinutesKey].toInt64());
    // Set before the sign-out is posted, so the login manager already has the flag when it handles
    // the sign-out.
    if (login)
        login->setShowE2EInfo(true);
    signOut(false);
}

void onLogoutWithSSO(const ns::Notification&)
{
    // Set ahead of the post for the same reason as in onLogoutWithE2E.
    if (KLLoginMgr* login = loginMgr())
        login->setShowSSOInfo(true);
    signOut(false);
}

void onPBXCallNoCapability(const ns::Notification&)
{
    // The application is activated first, so that the alert does not come up behind another one's
    // windows.
    ns::Application::shared().activateIgnoringOtherApps(true);
    KLPTAlertMgr* alerts = KLPTAlertMgr::sharedAlertMgr();
    if (!alerts)
        return;
    alerts->showPopAlertWithTitle(KXBundleHelper::localizedString("LN_Phone_Call_Denied_Error_Title_82864"),
                                  KXBundleHelper::localizedString("LN_Phone_Contact_Admin_Error_82864"),
                                  KXBundleHelper::localizedString("OK"), false, nullptr);
}

void onOpenInviteSip(const ns::Notification&)
{
    if (KLPTUIMgr* manager = ui())
        manager->showSipInvite();
}

void onDarkSessionList(const ns::Notification&)
{
    if (KLPTUIMgr* manager = ui())
        manager->darkLightModeChanged();
}

void onOpenSSOLogin(const ns::Notification& notification)
{
    if (KLLoginMgr* login = loginMgr())
        login->openSSOLoginWithBaseUrl(KXPTSinkEventHandler::parseNotify(notification));
}

void onOpenLoginUI(const ns::Notification&)
{
    if (KLLoginMgr* login = loginMgr())
        login->showLoginUIWithSnsType(KLLoginMgr::kSnsTypeOwnAccount, std::string());
}

// Not in the table below: initNotificationComponents() registers it, and asyncNotificationType()
// posts the notification that leads here.
void onRetinaResDownloaded(const ns::Notification&)
{
    KLPTUIMgr* manager = ui();
    if (KLPTMainWindowMgr* main = manager ? manager->ptMainWindowMgr() : nullptr)
        main->forceUpdateUIImage();
}

// One row of the table that initComponents() walks. The handler is a plain function pointer, which
// keeps the table constexpr but means a handler cannot carry state.
struct EventCenterRoute {
    const char* name;
    void (*handle)(const ns::Notification& notification);
};

// The default centre's notifications, in registration order. The phone-call
// warning of a web join needs the event centre itself and is added apart.
constexpr EventCenterRoute kEventCenterRoutes[] = {
    {kNoti_AuthSuccessful, &onAuthSuccessful},
    {kNoti_SignOut, &onSignOut},
    {kNoti_PT_Logout_With_Browser, &onNothing},
    {kNoti_FB_IM_Reconnecting, &onIMReconnecting},
    {kNoti_Login_FB_Login_Finished, &onLoginFinished},
    {kNoti_PT_BringMainFrameFront, &onNothing},
    {kNoti_FB_RosterReady, &onRosterReady},
    {kNoti_IMLogin_Connecting, &onNothing},
    {kNoti_IMLogin_Authenticating, &onNothing},
    {kNoti_IMLogin_Negotiating, &onNothing},
    {kNoti_Login_IM, &onLoginIM},
    {kNoti_PTProcessShouldTerminate, &onProcessShouldTerminate},
    {kNoti_LogOut, &onLogOut},
    {kNoti_InviteBuddyFromConference, &onInviteBuddyFromConference},
    {kNoti_IPC_Web_Join, &onWebJoin},
    {kNoti_IPC_CallStatusChange, &onCallStatusChange},
    {kNoti_Login_CV, &onLoginCV},
    {kNoti_PT_AutoUpdate_CheckFailed, &onNothing},
    {kNoti_PT_No_NewVersion, &onNothing},
    {kNoti_IPC_Web_Start_No_Login, &onWebStartNoLogin},
    {kNoti_IPC_ClaimHost, &onClaimHost},
    {kNotiConfPoppingUpTipRequest, &onPoppingUpTip},
    {kNoti_ConfNotifyPTOpenSetting, &onOpenSetting},
    {kNoti_ConfNotifyPTSendFeedback, &onSendFeedback},
    {kNoti_ConfStartLoginWindow, &onStartLoginWindow},
    {kNoti_PT_OnGoogleWebAccessFail, &onGoogleWebAccessFail},
    {kNoti_Conf_Close_Invite, &onCloseInvite},
    {kNoti_ConfNotifyPTCloseSetting, &onCloseSetting},
    {kNoti_OnQuerySSOVanityUrl, &onQuerySSOVanityUrl},
    {kNoti_PTDockMenuItemJoinByID, &onDockMenuJoinByID},
    {kNoti_PT_Logout_with_E2E, &onLogoutWithE2E},
    {kNoti_PT_Logout_with_SSO, &onLogoutWithSSO},
    {kNoti_PT_URLAction_PBXCall_NoCapabiltite, &onPBXCallNoCapability},
    {kNoti_OpenInviteSip, &onOpenInviteSip},
    {kSettingShowDarkSessionList, &onDarkSessionList},
    {kNoti_OpenSSOLogin, &onOpenSSOLogin},
    {kNoti_OpenLoginUI, &onOpenLoginUI},
};

// --- Table 2: the meeting module's event pairs -------------------------------------

constexpr int kAnySubType = -1;

// One row for a pair from the meeting module. A subType of kAnySubType, -1, accepts every subtype
// of the type, and the handler gets only the value that came with the pair, not the pair itself.
struct BridgeRoute {
    int type;
    int subType;
    void (*handle)(const ns::Value& param);
};

// Turns a settings method without arguments into a plain function that fits a row, so such pairs
// need no handler of their own. The pair's value is ignored.
template <void (KLSettingMgr::*Method)()>
void toSettings(const ns::Value&)
{
    if (KLSettingMgr* settings = settingMgr())
        (settings->*Method)();
}

void pairSwitchAccount(const ns::Value&)
{
    signOut(true);
}

void pairAudioDeviceUpdated(const ns::Value&)
{
    if (KLSIPCallHelper* sip = sipHelper())
        sip->onAudioDeviceUpdated();
}

void pairShowLoginWindow(const ns::Value&)
{
    ns::Application::shared().activateIgnoringOtherApps(true);
    KLLoginMgr* login = loginMgr();
    // Brings forward the window the login manager already has; if it has none, only the activation
    // above takes effect.
    if (ns::Window* window = login ? login->window() : nullptr)
        window->makeKeyAndOrderFront();
}

void pairLogout(const ns::Value&)
{
    KLPTUIApi::logout();
}

void pairTerminate(const ns::Value&)
{
    if (KLPTUIMgr* manager = ui())
        manager->terminate();
}

void pairStartVideoMeeting(const ns::Value&)
{
    KLPTUIApi::startVideoMeeting();
}

void pairStartNoVideoMeeting(const ns::Value&)
{
    KLPTUIApi::startNoVideoMeeting();
}

void pairJoinMeeting(const ns::Value& param)
{
    // A value other than 0 shows the join view, where the user goes on. With 0 the facade joins
    // directly, with its phone-call warning and its canJoinByIDNow test.
    if (param.toInt64() != 0) {
        if (KLPTUIMgr* manager = ui())
            manager->showJoinMeeting();
        return;
    }
    KLPTUIApi::joinMeeting();
}

void pairEventLog(const ns::Value& param)
{
    // Only a dictionary can be logged. The pointer leads into param itself and is good no longer
    // than the caller's value.
    if (param.isDict())
        KXCVPTUIHelper::eventLogWithParam(&param.dictValue());
}

void pairBandWidthLimitChanged(const ns::Value&)
{
    if (KLSettingMgr* settings = settingMgr())
        settings->eventBandWidthLimitChanged();
}

void pairDidLeaveMeeting(const ns::Value&)
{
    if (KLPTMeetingManager* meetings = KLPTMeetingManager::shareInstance())
        meetings->didLeaveMeeting();
}

void pairScheduleMeeting(const ns::Value&)
{
    // Takes the main window manager from the UI manager, so without a UI manager nothing is
    // scheduled.
    KLPTUIMgr* manager = ui();
    if (KLPTMainWindowMgr* main = manager ? manager->ptMainWindowMgr() : nullptr)
        main->scheduleNewMeeting();
}

void pairDirectShare(const ns::Value&)
{
    KLPTUIMgr* manager = ui();
    if (KLDirectShareMgr* share = manager ? manager->directShareMgr() : nullptr)
        share->onDirectShare();
}

void pairEnterFullscreen(const ns::Value&)
{
    if (KLPTUIMgr* manager = ui())
        manager->meetingEnterFullscreen();
}

void pairExitFullscreen(const ns::Value&)
{
    if (KLPTUIMgr* manager = ui())
        manager->meetingExitFullscreen();
}

void pairCMRStorageInfo(const ns::Value& param)
{
    if (KLSettingMgr* settings = settingMgr())
        settings->onCallbackUserCMRStorageInfo(param);
}

// First match wins, so a type's specific subtypes come before its
// any-subtype row.
constexpr BridgeRoute kBridgeRoutes[] = {
    {1, kAnySubType, &pairSwitchAccount},
    {2, 2, &toSettings<&KLSettingMgr::closeVideoTab>},
    {2, 15, &toSettings<&KLSettingMgr::updateSideBySideModeCheckBox>},
    {2, 16, &pairAudioDeviceUpdated},
    {2, 17, &toSettings<&KLSettingMgr::closeAudioSettingWindowWhenAudioWizardStart>},
    {2, 19, &toSettings<&KLSettingMgr::updatePreserveOriginalSoundCheckBox>},
    {3, 4, &pairShowLoginWindow},
    {3, 5, &pairLogout},
    {4, kAnySubType, &pairTerminate},
    {5, 7, &pairStartVideoMeeting},
    {5, 8, &pairStartNoVideoMeeting},
    {5, 9, &pairJoinMeeting},
    {5, 18, &pairEventLog},
    {5, 20, &pairBandWidthLimitChanged},
    {5, 21, &pairDidLeaveMeeting},
    {6, kAnySubType, &pairScheduleMeeting},
    {7, kAnySubType, &pairDirectShare},
    {8, 10, &pairEnterFullscreen},
    {8, kAnySubType, &pairExitFullscreen},
    {9, 12, &pairCMRStorageInfo},
};

// The pairs sent to the meeting module.
constexpr int kSystemEventType = 3;
// Subtypes sent out under type 3. They are unrelated to 16 and 17 under type 2 in the table above,
// which come in the other direction.
constexpr int kSystemWillSleep = 16;
constexpr int kSystemDidWake = 17;

// Does nothing while no meeting module is on the bridge. The pair goes out with an empty value.
void sendToMeetingModule(int type, int subType)
{
    if (auto meeting = KLUIInterfaceBridge::sharedBridge()->klpMTData())
        meeting->eventChangedWithType(type, subType, ns::Value());
}

} // namespace event_center_detail


// Adds no observers and does not touch the bridge: that work needs self() as a shared pointer and
// is left to init(), which must be called after construction.
KLPTUIEventCenter::KLPTUIEventCenter()
{
    using namespace event_center_detail;
    pttrace::record("new KLPTUIEventCenter");
}

// Observers are registered with this as their key, so they are removed here too in case cleanUp()
// was not called; a callback must not outlive the object.
KLPTUIEventCenter::~KLPTUIEventCenter()
{
    using namespace event_center_detail;
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    ns::workspaceNotificationCenter().removeObserver(this);
    pttrace::record("delete KLPTUIEventCenter");
}

void KLPTUIEventCenter::init()
{
    using namespace event_center_detail;
    // The bridge comes first, so the meeting module can already send its pairs here when the
    // observers are added.
    KLUIInterfaceBridge::sharedBridge()->setKlPTData(std::static_pointer_cast<KLPTUIEventCenter>(self()));
    initComponents();
    initNotificationComponents();
}

void KLPTUIEventCenter::initComponents()
{
    using namespace event_center_detail;
    auto& center = ns::NotificationCenter::defaultCenter();
    // The handler may use this directly, because the observer is removed no later than in the
    // destructor.
    center.addObserver(this, kNoti_IPC_Web_Join_In_SIP_Call, nullptr, [this](const ns::Notification& notification) {
        KLSIPCallHelper* sip = sipHelper();
        KLSipWarningDlgMgr* warning = sip ? sip->sipWarningDlgMgr() : nullptr;
        if (!warning)
            return;
        const ns::Value item = KXPTSinkEventHandler::parseNotify(notification);
        // The dialog can be answered much later, when no observer removal helps, so its callbacks
        // hold a weak pointer and do nothing once the event centre has gone.
        ns::Weak<KLPTUIEventCenter> weak = std::static_pointer_cast<KLPTUIEventCenter>(self());
        // Confirming and cancelling both report to the core with the same meeting item. The result
        // is not needed, as no further step depends on whether the dialog was shown.
        warning->try2ShowDlgBeforeEnterMeeting(
            this,
            [weak, item] {
                if (auto center = weak.lock())
                    center->webJoinConfirmInSIP(item);
            },
            [weak, item] {
                if (auto center = weak.lock())
                    center->cancelWebJoinByMeetingItem(item);
            },
            true);
    });
    for (const EventCenterRoute& route : kEventCenterRoutes)
        center.addObserver(this, route.name, nullptr, route.handle);

    auto& workspace = ns::workspaceNotificationCenter();
    workspace.addObserver(this, ns::NSWorkspaceWillSleepNotification, nullptr, [](const ns::Notification&) {
        KXPTAppHelperAdapter* helper = appHelper();
        // Without the helper the whole sleep step is skipped, including the messages to the
        // meeting module and the chats.
        if (!helper)
            return;
        // The meeting module hears of the sleep before the calls are cleaned up, and the chats
        // come last.
        sendToMeetingModule(kSystemEventType, kSystemWillSleep);
        helper->cleanUpAllCalls();
        KLPTUIMgr* manager = ui();
        if (KLChatsMgr* chats = manager ? manager->chatsMgr() : nullptr)
            chats->systemWillSleep();
    });
    // Waking needs no helper: the meeting module is told first, then the chats.
    workspace.addObserver(this, ns::NSWorkspaceDidWakeNotification, nullptr, [](const ns::Notification&) {
        sendToMeetingModule(kSystemEventType, kSystemDidWake);
        KLPTUIMgr* manager = ui();
        if (KLChatsMgr* chats = manager ? manager->chatsMgr() : nullptr)
            chats->systemDidWake();
    });
}

void KLPTUIEventCenter::initNotificationComponents()
{
    using namespace event_center_detail;
    ns::NotificationCenter::defaultCenter().addObserver(this, kIMNotiType_RetinaResDownloaded, nullptr,
                                                        &onRetinaResDownloaded);
}

void KLPTUIEventCenter::cleanUp()
{
    using namespace event_center_detail;
    pttrace::record("KLPTUIEventCenter.cleanUp");
    // Taken off the bridge first, so the meeting module sends no more pairs here while the
    // observers are being removed.
    KLUIInterfaceBridge::sharedBridge()->setKlPTData(nullptr);
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    ns::DistributedNotificationCenter::defaultCenter().removeObserver(this);
    ns::workspaceNotificationCenter().removeObserver(this);
}

// Walks the table from the top and runs one handler at most. The pair (8, 10) stops at entering
// full screen, (8, 11) falls through to the any-subtype row and exits it, and (2, 3) matches no
// row and is ignored.
void KLPTUIEventCenter::eventChangedWithType(int type, int subType, const ns::Value& param)
{
    using namespace event_center_detail;
    for (const BridgeRoute& route : kBridgeRoutes) {
        if (route.type == type && (route.subType == kAnySubType || route.subType == subType)) {
            route.handle(param);
            return;
        }
    }
}

// The asking side of the bridge: the meeting module reads a state by pair and gets it as a
// boolean, a number or a set of bits.
ns::Value KLPTUIEventCenter::getEventValueForType(int type, int subType)
{
    using namespace event_center_detail;
    KXPTAppHelperAdapter* helper = appHelper();
    if (type == 3 && subType == 3)
        return ns::Value(helper && helper->canAccessKeloWebservice());
    // Without a helper the status reads as 0.
    if (type == 5 && subType == 13)
        return ns::Value(static_cast<int64_t>(helper ? helper->getCallStatus() : 0));
    if (type == 7 && subType == 13) {
        KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
        const bool directShare = util && util->isDirectShare2KREnabled();
        const bool presenting = util && util->isInPresentSharing();
        const uint32_t status = helper ? helper->getCallStatus() : 0;
        // Bit 1 says direct share is enabled, bit 4 that presenting is under way, and bit 2 is set
        // unless the call status is 1 or 2, or in any case while presenting. Enabled with status 0
        // gives 1 + 2 = 3, enabled with status 2 gives 1, and enabled while presenting gives 1 + 2
        // + 4 = 7.
        int64_t bits = 0;
        if (directShare)
            bits |= 1;
        if ((status != 1 && status != 2) || presenting)
            bits |= 2;
        if (presenting)
            bits |= 4;
        return ns::Value(bits);
    }
    // An unknown pair gives an empty value, which a caller can tell from a false or a 0.
    return {};
}

void KLPTUIEventCenter::asyncNotificationType(unsigned type)
{
    using namespace event_center_detail;
    // Only type 0 has a notification; other types are ignored.
    if (type != 0)
        return;
    // Queued until the run loop is idle, so the images are refreshed outside the caller's own
    // work, by way of onRetinaResDownloaded.
    ns::NotificationQueue::defaultQueue().enqueueNotification(ns::Notification(kIMNotiType_RetinaResDownloaded),
                                                              ns::NSPostWhenIdle);
}

void KLPTUIEventCenter::webJoinConfirmInSIP(const ns::Value& meetingItem)
{
    using namespace event_center_detail;
    // A value that does not hold a meeting item is dropped. The local reference keeps the item
    // alive while the helper works with the bare pointer.
    auto item = meetingItem.objectAs<KXMeetingItemAdapter>();
    if (!item)
        return;
    if (KXPTAppHelperAdapter* helper = appHelper())
        helper->webJoinConfirmInSIP(item.get(), true);
}

// The counterpart of webJoinConfirmInSIP: the same call to the helper with false, so the core
// learns of the refusal too.
void KLPTUIEventCenter::cancelWebJoinByMeetingItem(const ns::Value& meetingItem)
{
    using namespace event_center_detail;
    auto item = meetingItem.objectAs<KXMeetingItemAdapter>();
    if (!item)
        return;
    if (KXPTAppHelperAdapter* helper = appHelper())
        helper->webJoinConfirmInSIP(item.get(), false);
}
