/*
 * Carries out user-level commands by passing them to the managers that do the work. The class
 * keeps no state: managers are looked up afresh on each call, and a command whose manager is
 * missing skips that step. Opening a chat by user or channel ends in startChatBySessionId, which
 * tries a separate chat window first and otherwise selects the Chat tab and posts the session id.
 * Sign-out and dialling leave as notifications through KXPTSinkEventHandler. The two join commands
 * ask the phone-call warning first, and its confirm callback runs the same command again.
 */
#include "frame/KLPTUIApi.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "adapters/KXUserProfileAdapter.h"
#include "chats/KLChatsMgr.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserManager.h"
#include "contacts/KLUserModule.h"
#include "frame/KLPTUIMgr.h"
#include "frame/KXLoader.h"
#include "frame/KXPTSinkEventHandler.h"
#include "home/KLDirectShareMgr.h"
#include "home/KLStartMeetingHelper.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "main_window/KLMainTabsMgr.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "main_window/KLTabItemMgr.h"
#include "phone/KLCallMgr.h"
#include "phone/KLSIPCallHelper.h"
#include "phone/KLSipWarningDlgMgr.h"
#include "search/KLSearchManager.h"
#include "settings/KLSettingMgr.h"
#include "updates/KLCheckUpdateManager.h"

#include "frame/PTAppSinkNotifications.h"

#include "KCommonUI/KLUtil.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "ns/View.h"

namespace {

// Also false while there is no UI manager, so the commands that test it do nothing at that stage.
bool uiApiSignedIn()
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    return ui && ui->isLogin();
}

KLMainTabsMgr* uiApiMainTabs()
{
    KLPTMainWindowMgr* main = KLPTMainWindowMgr::sharedMgr();
    return main ? main->mainTabsMgr() : nullptr;
}

// Goes through the main tabs, unlike the commands that use the UI manager's chatMgr(), so it gives
// null until the main window manager has its tabs.
KLChatsMgr* uiApiTabsChatMgr()
{
    KLMainTabsMgr* tabs = uiApiMainTabs();
    return tabs ? tabs->chatMgr() : nullptr;
}

// Null until the main window is loaded, which callers take to mean that there is nothing to
// expand.
KLMasterWindow* uiApiMasterWindow()
{
    KLPTMainWindowMgr* main = KLPTMainWindowMgr::sharedMgr();
    return main && main->isWindowLoaded() ? main->masterWindow() : nullptr;
}

KLSIPCallHelper* uiApiSipHelper()
{
    KXLoader* loader = KXLoader::sharedInstance();
    return loader ? loader->sipCallHelper() : nullptr;
}

// Does not test the number, so callers must turn away an empty one first. The second value names
// the call button as the source.
void uiApiDial(const std::string& number)
{
    KXPTSinkEventHandler::notifyObjectObject(kNoti_PT_Dial_In_Meeting, ns::Value(number),
                                             ns::Value(kSipCallButtonSource));
}

// The flag reaches the login manager through the event centre's onSignOut: true to switch account,
// false for a plain logout.
void uiApiSignOut(bool switchAccount)
{
    KXPTSinkEventHandler::notify(kNoti_SignOut, ns::Value(switchAccount));
}

} // namespace


void KLPTUIApi::showAboutDialog()
{
    if (KLCheckUpdateManager* updates = KLCheckUpdateManager::shareInstance())
        updates->showAboutWindow();
}

void KLPTUIApi::showNewVersionDialog()
{
    if (KLCheckUpdateManager* updates = KLCheckUpdateManager::shareInstance())
        updates->checkUpdate();
}

void KLPTUIApi::showSettingWithIdentifier(const std::string& identifier)
{
    if (KLUtil::isEmptyString(identifier))
        return;
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    if (KLSettingMgr* settings = ui ? ui->settingMgr() : nullptr)
        settings->showSettingWithIdentifier(identifier);
}

// The value is an index into the table, with General at 0: type 3 gives Feedback and 9 gives
// Accessibility, while 0, 10 and -1 all give General.
const char* KLPTUIApi::settingIdentifierForType(int type)
{
    static constexpr const char* kPages[] = {
        kKLSettingItemIdentifierGeneral,      kKLSettingItemIdentifierAudio,
        kKLSettingItemIdentifierVideo,        kKLSettingItemIdentifierFeedback,
        kKLSettingItemIdentifierRecord,       kKLSettingItemIdentifierAccount,
        kKLSettingItemIdentifierStatics,      kKLSettingItemIdentifierVirtual,
        kKLSettingItemIdentifierNotification, kKLSettingItemIdentifierAccessibility,
    };
    // The range test keeps a negative or too large type from reading outside the table. A page
    // added at the end needs the upper bound raised with it.
    return type >= 1 && type <= 9 ? kPages[type] : kKLSettingItemIdentifierGeneral;
}

void KLPTUIApi::showSettingWithType(int type)
{
    showSettingWithIdentifier(settingIdentifierForType(type));
}

void KLPTUIApi::closeSetting()
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    if (KLSettingMgr* settings = ui ? ui->settingMgr() : nullptr)
        settings->close();
}

void KLPTUIApi::switchAccount()
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    // The chats are cleaned up before the sign-out is posted, so this work is done before any
    // observer of the sign-out runs.
    if (KLChatsMgr* chats = ui ? ui->chatMgr() : nullptr)
        chats->cleanUp();
    uiApiSignOut(true);
}

void KLPTUIApi::logout()
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    // Same order as in switchAccount: clean up first, then post.
    if (KLChatsMgr* chats = ui ? ui->chatMgr() : nullptr)
        chats->cleanUp();
    uiApiSignOut(false);
}

void KLPTUIApi::startVideoMeeting()
{
    KLStartMeetingHelper::startVideoMeeting();
}

void KLPTUIApi::startNoVideoMeeting()
{
    KLStartMeetingHelper::startNoVideoMeeting();
}

void KLPTUIApi::joinMeeting()
{
    KLSIPCallHelper* sip = uiApiSipHelper();
    // During a phone call the user confirms first; confirming hangs up and
    // comes back here.
    if (KLSipWarningDlgMgr* warning = sip ? sip->sipWarningDlgMgr() : nullptr) {
        // True means the dialog has taken over, so this attempt ends here. Confirming starts
        // joinMeeting from the top, so the warning and the canJoinByIDNow test are both asked
        // again.
        if (warning->try2ShowDlgBeforeEnterMeeting(nullptr, [] { joinMeeting(); }, nullptr, true))
            return;
    }
    // A missing loader counts as not being able to join.
    KXLoader* loader = KXLoader::sharedInstance();
    if (!loader || !loader->canJoinByIDNow())
        return;
    if (KXPTAppHelperAdapter* helper = KXPTAppInterfaceAdapter::sharedDARavHelperInstance())
        helper->joinFromIconTray(nullptr);
}

void KLPTUIApi::joinMeetingById(int64_t meetingNumber)
{
    KLSIPCallHelper* sip = uiApiSipHelper();
    if (KLSipWarningDlgMgr* warning = sip ? sip->sipWarningDlgMgr() : nullptr) {
        // The number is captured by value because the callback may run after this call has
        // returned.
        if (warning->try2ShowDlgBeforeEnterMeeting(nullptr, [meetingNumber] { joinMeetingById(meetingNumber); },
                                                   nullptr, true))
            return;
    }
    KXUserProfileAdapter* profile = KXPTAppInterfaceAdapter::sharedUserProfileInstance();
    // Without a profile the join goes ahead with an empty name.
    const std::string userName = profile ? profile->getUserName() : std::string();
    if (KXPTAppHelperAdapter* helper = KXPTAppInterfaceAdapter::sharedDARavHelperInstance())
        helper->joinMeetingByNumber(meetingNumber, userName, std::string());
}

void KLPTUIApi::scheduleMeeting()
{
    if (KLPTMainWindowMgr* main = KLPTMainWindowMgr::sharedMgr())
        main->scheduleNewMeeting();
}

void KLPTUIApi::screenShare()
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    if (KLDirectShareMgr* share = ui ? ui->directShareMgr() : nullptr)
        share->onDirectShare();
}

bool KLPTUIApi::isAtChatTab()
{
    KLMainTabsMgr* tabs = uiApiMainTabs();
    return tabs && tabs->currentType() == KLTabType::Chat;
}

bool KLPTUIApi::shouldShowScreenShot()
{
    // The tab is tested first, so the chats manager is asked only while the Chat tab is the
    // current one.
    if (!isAtChatTab())
        return false;
    KLChatsMgr* chats = uiApiTabsChatMgr();
    return chats && chats->shouldShowScreenShot();
}

// Makes no test of the current tab; shouldShowScreenShot is the method that answers that.
void KLPTUIApi::startScreenshot()
{
    if (KLChatsMgr* chats = uiApiTabsChatMgr())
        chats->onScreenShot();
}

void KLPTUIApi::startSearchChat()
{
    if (KLChatsMgr* chats = uiApiTabsChatMgr())
        chats->startSearchChat();
}

void KLPTUIApi::startShowSearch()
{
    if (KLSearchManager* search = KLSearchManager::sharedManager())
        search->showSimpleSearch();
}

void KLPTUIApi::startChatByUserId(const std::string& userId)
{
    if (KLUtil::isEmptyString(userId) || !uiApiSignedIn())
        return;
    KLUserModule* users = KLUserModule::shareInstance();
    // An id that yields no contact ends the command, since neither a chat nor a room call can be
    // chosen without one.
    ns::Ref<KLBuddyAdapter> buddy = users ? users->getBuddyByJId(userId) : nullptr;
    if (!buddy)
        return;
    // canChat is tested first, so a contact with both flags gets a chat and no meeting. With
    // neither flag set nothing happens. The user id itself serves as the session id.
    if (buddy->canChat)
        startChatBySessionId(userId);
    else if (buddy->isRoomDevice)
        KLStartMeetingHelper::startVideoMeetingWithBuddy(buddy);
}

void KLPTUIApi::startChatByChannelId(const std::string& channelId)
{
    if (KLUtil::isEmptyString(channelId) || !uiApiSignedIn())
        return;
    // The channel id is the session id as it stands, so no contact lookup is needed.
    startChatBySessionId(channelId);
}

void KLPTUIApi::startChatBySessionId(const std::string& sessionId)
{
    if (KLUtil::isEmptyString(sessionId) || !uiApiSignedIn())
        return;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    // A session with oneself is refused while My Notes is off. Without a messenger the setting
    // cannot be read and the session is opened.
    if (messenger && !messenger->isMyNotesEnabled() && KLNewCommonAPI::isMyJid(sessionId))
        return;
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    // When the session is brought up in its own chat window, the main window, its tab and the
    // search are left as they are.
    if (KLChatsMgr* chats = ui ? ui->chatMgr() : nullptr; chats && chats->tryActiveSingleChatWindow(sessionId))
        return;
    if (KLSearchManager* search = KLSearchManager::sharedManager())
        search->closeAdvanceSearch();
    // The tab is selected before the post, so observers that open the session act after the Chat
    // tab has been asked for.
    showChatTab();
    ns::NotificationCenter::defaultCenter().postNotificationName(kIM_OpenChatSession, nullptr,
                                                                 {{kSessionIDKey, sessionId}});
}

void KLPTUIApi::openChatInfoBySessionId(const std::string& sessionId)
{
    if (KLUtil::isEmptyString(sessionId) || !uiApiSignedIn())
        return;
    startChatBySessionId(sessionId);
    // Posted however startChatBySessionId ended: for a session active in its own window, this is
    // the only one of the two notifications that goes out.
    ns::NotificationCenter::defaultCenter().postNotificationName(kIM_OpenChatSessionInfo, nullptr,
                                                                 {{kSessionIDKey, sessionId}});
}

void KLPTUIApi::showChatTab()
{
    // toggleCompress flips the state, so it may be called only on a compressed window; without the
    // test an expanded one would collapse.
    if (KLMasterWindow* window = uiApiMasterWindow(); window && window->isCompressed())
        window->toggleCompress(nullptr);
    if (KLMainTabsMgr* tabs = uiApiMainTabs())
        tabs->selectItemWithAssociatedMgr(tabs->chatMgr());
}

void KLPTUIApi::jumpToChatBySessionId(const std::string& sessionId, const std::string& messageId,
                                      const ns::Value& itemInfo)
{
    if (KLUtil::isEmptyString(sessionId) || !uiApiSignedIn())
        return;
    // Built once, so that the immediate and the delayed post carry the same session, message and
    // item.
    const ns::Dict info{{kSessionIDKey, sessionId}, {kMsgIDKey, messageId}, {kSearchedItemInfoKey, itemInfo}};
    if (KLMainTabsMgr* tabs = uiApiMainTabs())
        tabs->selectItemWithAssociatedMgr(tabs->chatMgr());
    KLMasterWindow* window = uiApiMasterWindow();
    // A missing or already expanded window needs no wait, so the search is posted at once.
    if (!window || !window->isCompressed()) {
        ns::NotificationCenter::defaultCenter().postNotificationName(kIM_SearchChatSession, nullptr, info);
        return;
    }
    // The expanded layout must exist before the chat list looks for the hit.
    window->toggleCompress(nullptr);
    // The dictionary is copied into the callback, because the local one is gone when the delay of
    // 0.5 has passed.
    ns::RunLoop::main().after(kSearchAfterExpandDelay, [info] {
        ns::NotificationCenter::defaultCenter().postNotificationName(kIM_SearchChatSession, nullptr, info);
    });
}

void KLPTUIApi::showUserProfilePannelByUserId(const std::string& userId, ns::Window* window)
{
    if (KLUtil::isEmptyString(userId) || !uiApiSignedIn())
        return;
    KLUserManager::showUserProfilePannelOnWindow(window, userId);
}

void KLPTUIApi::openContactDetailByUserId(const std::string& userId)
{
    if (KLUtil::isEmptyString(userId) || !uiApiSignedIn())
        return;
    // The null window asks for a panel that is not tied to one.
    showUserProfilePannelByUserId(userId, nullptr);
}

// Returns null for an empty id or a signed-out user, so callers must test the view before placing
// it.
ns::Ref<ns::View> KLPTUIApi::getSipUserProfileView(const std::string& userId)
{
    if (KLUtil::isEmptyString(userId) || !uiApiSignedIn())
        return nullptr;
    return KLUserManager::getSipUserProfileView(userId);
}

bool KLPTUIApi::hasAccessGoogleContactPermissions()
{
    KXUserProfileAdapter* profile = KXPTAppInterfaceAdapter::sharedUserProfileInstance();
    return profile && profile->canAccessGoogleContacts();
}

bool KLPTUIApi::hasAccessOutLookContactPermissions()
{
    KXUserProfileAdapter* profile = KXPTAppInterfaceAdapter::sharedUserProfileInstance();
    return profile && profile->canAccessOutlookExchangeContacts();
}

// True when either account type grants access; Outlook is asked only if Google has said no.
// Without a profile both answers are false.
bool KLPTUIApi::hasAccessContactPermissions()
{
    return hasAccessGoogleContactPermissions() || hasAccessOutLookContactPermissions();
}

bool KLPTUIApi::isKeloPhone()
{
    KLSIPCallHelper* sip = uiApiSipHelper();
    return sip && sip->isCloudPBXEnable();
}

void KLPTUIApi::startSipCallBySipnumber(const std::string& number)
{
    if (KLUtil::isEmptyString(number))
        return;
    KLSIPCallHelper* sip = uiApiSipHelper();
    // A number already in the call leads back to the dial panel. The return stands outside the
    // inner test, so no second dial is posted even if there is no call UI to show.
    if (sip && sip->isInCallWithNumber(number)) {
        if (KLCallMgr* calls = sip->callUIMgr())
            calls->navigateToSIPDialPanel();
        return;
    }
    // Reached without a phone helper too: the post itself does not depend on one.
    uiApiDial(number);
}

void KLPTUIApi::startSipCallByBuddy(KLBuddyAdapter* buddy)
{
    if (!buddy)
        return;
    KLSIPCallHelper* sip = uiApiSipHelper();
    if (sip && sip->isInCallWithAdapter(buddy)) {
        if (KLCallMgr* calls = sip->callUIMgr())
            calls->navigateToSIPDialPanel();
        return;
    }
    std::string number;
    // The cloud phone chooses between extension and direct number; otherwise, or without a helper,
    // the contact's plain phone number is taken.
    if (sip && sip->isCloudPBXEnable()) {
        KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
        // Without the messenger the user's own company is unknown, so the choice below cannot be
        // made.
        if (!messenger)
            return;
        ns::Ref<KLBuddyAdapter> me = messenger->getMyself();
        // Two empty company numbers must not count as the same company, hence the emptiness test.
        // With own company 100, a contact of company 100 and extension 23 is dialled at 23; one of
        // company 200 is dialled at the first direct number, or not at all if there is none. A
        // colleague without an extension does not fall back to a direct number.
        if (me && !me->companyNumber.empty() && me->companyNumber == buddy->companyNumber)
            number = buddy->extension;
        else if (buddy->directNumbers.empty())
            return;
        else
            number = buddy->directNumbers.front();
    } else {
        number = buddy->sipPhoneNumber;
    }
    // The post needs a number: a colleague without an extension is not dialled.
    if (!number.empty())
        uiApiDial(number);
}
