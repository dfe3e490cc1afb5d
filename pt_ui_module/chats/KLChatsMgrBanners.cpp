// The Chats tab controller's message banners: whether an incoming message
// is told outside the chat view (a system notification and a request for
// the dock icon's attention), decided message by message. What the notice
// says, and whether the icon bounces, are the notification manager's and
// the main tabs manager's to decide.
#include "chats/KLChatsMgr.h"

#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/tab/KLChatsSingleWindowCtrl.h"
#include "frame/PTModuleTrace.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "main_window/KLMainTabsMgr.h"
#include "main_window/KLNotificationMgr.h"
#include "settings/KLNotificationSettingHelper.h"

#include "ns/Notification.h"
#include "ns/UserDefaults.h"
#include "ns/View.h"
#include "ns/Window.h"

namespace {

// The meeting call status of a user in a meeting.
constexpr uint32_t kBannerCallStatusInMeeting = 2;
// The core's filterType of a message its notification filter lets through.
constexpr int64_t kBannerFilterPasses = 1;

} // namespace

void KLChatsMgr::showMsgNotificationWithMsgId(const std::string& messageId, const std::string& senderId,
                                              const std::string& sessionId)
{
    travel("banner", "showMsgNotificationWithMsgId", {messageId, senderId, sessionId});
    if (messageId.empty() || senderId.empty() || sessionId.empty())
        return;
    auto protect = ns::protect(this);
    promptVoice_ = ns::UserDefaults::standardUserDefaults()->boolForKey(KLChatsMgrNotes::kVoicePrompt);

    const ns::Ref<KLMessageSessionAdapter> session = KLNewCommonAPI::chatSessionWithID(sessionId);
    const std::string me = KLNewCommonAPI::myJID();
    const ns::Ref<KLMessageAdapter> message = session ? session->getMessageByID(messageId) : nullptr;
    if (!session || !message || me.empty() || senderId == me)
        return;

    KXPTAppHelperAdapter* app = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    const uint32_t callStatus = app ? app->getCallStatus() : 0;
    const bool inPhoneCall = KLNewCommonAPI::isInSIPCall();

    // The chat is in front of the user in the main window's Chats tab.
    ns::Window* tabWindow = isViewLoaded() ? view()->window() : nullptr;
    const std::string current = currentSessionID();
    KLMainTabsMgr* tabs = mainTabsMgr();
    const bool shownHere = tabWindow && tabWindow->isMainWindow() && !current.empty() && current == sessionId &&
                           tabs && tabs->currentMgr() == this;
    // ... or in its own window, which is the active one.
    KLChatsSingleWindowCtrl* single = getSingleChatWindowCtrlWithID(sessionId);
    const bool shownInOwnWindow = single && single->window() && single->window()->isMainWindow();

    KLNotificationSettingHelper* settings = KLNotificationSettingHelper::sharedHelper();
    const bool quietInCalls = settings && settings->getNotificationStatusInCall();

    if (message->m_isOffline || message->filterType != kBannerFilterPasses || !message->m_isUnread)
        return;
    if (shownInOwnWindow || shownHere)
        return;
    if (quietInCalls && (callStatus == kBannerCallStatusInMeeting || inPhoneCall))
        return;

    travel("notifications", "showMsgNotificationWithMsgId", {messageId, senderId, sessionId});
    KLNotificationMgr::sharedInstance()->showMsgNotificationWithMsgId(messageId, senderId, sessionId,
                                                                      isScreenSaving_, promptVoice_);
    KLNewCommonAPI::updateUnreadCountWithUserInfo(ns::Dict{{kShouldBounceKey, true}});
}
