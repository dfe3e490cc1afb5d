// The Chats tab controller's registrations and the events that reach it:
// the observed notifications, the module listeners, the direct calls of the
// messenger sink wrapper, and the events kept until the tab's view loads.
#include "chats/KLChatsMgr.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "channels/KLChannelModule.h"
#include "chats/list/KLChatsMainListViewController.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "chats/tab/KLChatsSingleWindowCtrl.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLContactsModule.h"
#include "contacts/KLRequestNotificationViewController.h"
#include "contacts/KLUserModule.h"
#include "frame/PTModuleTrace.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"

#include "ns/Application.h"
#include "ns/DistributedNotificationCenter.h"
#include "ns/Error.h"
#include "ns/Event.h"
#include "ns/Image.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <cstddef>

namespace {

// The call log keeps the latest lines only.
constexpr size_t kChatsMgrLoggedCalls = 1024;

std::string chatsMgrJoinedIds(const std::vector<std::string>& ids)
{
    std::string text = "[";
    for (size_t i = 0; i < ids.size(); ++i)
        text += (i ? "," : "") + ids[i];
    return text + "]";
}

// The id of the messenger's group of installed apps; nullopt without one.
std::optional<std::string> chatsMgrAppGroupID()
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    return messenger ? messenger->getBuddyGroupIDByType(KLMessengerAdapter::kRobotGroupType) : std::nullopt;
}

// The texts of a listener's array; other values are left out.
std::vector<std::string> chatsMgrTexts(const ns::Value& values)
{
    std::vector<std::string> out;
    if (values.isArray())
        for (const ns::Value& value : values.arrayValue())
            if (value.isString() && !value.stringValue().empty())
                out.push_back(value.stringValue());
    return out;
}

std::string chatsMgrSessionKey(const ns::Notification& notification)
{
    for (const char* key : {"sessionID", "sessionId", "jid"})
        if (const ns::Value& value = notification[key]; value.isString())
            return value.stringValue();
    return {};
}

} // namespace

// --- Registrations ---------------------------------------------------------------------------

const std::vector<KLChatsMgr::Observed>& KLChatsMgr::observedNotifications()
{
    using M = KLChatsMgr;
    constexpr auto generic = &M::onObservedNotification;
    static const std::vector<Observed> table = {
        {"kIM_UpdateGiphyMsg", "onGiphyMsgUpdate", generic, false},
        {"kIM_FileDownloadSuccess", "onFileDownloaded", generic, false},
        {"kIM_FileDownloadProgress", "onFileDownloadProgress", generic, false},
        {"kIM_RecallMessage", "onMessageRevoked", &M::routed<&M::onMessageRevoked>, false},
        {"kIM_SyncHistoryMessages_back", "onSyncMessagesBack", &M::routed<&M::onSyncMessagesBack>, false},
        {"kIM_CodeSnippetBundle_downloaded", "onCodeSnippetBundleDownload", generic, false},
        {"kIM_CodeSnippet_Send", "onCodeSnippetSend", generic, false},
        {"kIM_NotificationTypeChange", "onNotificationTypeChanged", &M::routed<&M::onNotificationTypeChanged>, false},
        {"SettingGroupNotification", "onNotificationTypeChangedFromSettingWindow", &M::routed<&M::onNotificationTypeChangedFromSettingWindow>, false},
        {"kIM_ChatsCreateNewChat", "onNewChat", &M::routed<&M::onNewChat>, false},
        {"kIM_EditMessageResult", "onMessageEditedBack", &M::routed<&M::onMessageEditedBack>, false},
        {"kIM_CommonAppSelectionChange", "onCommonAppSelectChange", generic, false},
        {"kIM_NotifySubscribedPresenceExpired", "onSubscribedPresenceExpired", generic, false},
        {"kIM_DownloadWebAddonImageBack", "onWebAddonImageDownloaded", generic, false},
        {"kIM_FileMessageDeleted", "onFileMsgDeleted", generic, false},
        {"kIM_CrawlURLBack", "onCrawURLBack", generic, false},
        {"kIM_ChatSessionUnreadUpdate", "onSessionMarkUnreadUpdate", &M::routed<&M::onSessionMarkUnreadUpdate>, false},
        {"kIM_JumpToSearchModeSession", "onJumpToSearchModeSession", &M::routed<&M::onJumpToSearchModeSession>, false},
        {"kIM_ChatsUpdateUnreadTip", "onChatsUnreadCountChange", &M::routed<&M::onChatsUnreadCountChange>, false},
        {"kIM_ShareFile_back", "onShareFileBack", generic, false},
        {"kIM_ShareMessage_back", "onShareMessageBack", generic, false},
        {"kIM_ChatsStarMessageCountChanged", "onStarredMessageCountChanged", &M::routed<&M::onStarredMessageCountChanged>, false},
        {"kIM_NotifyCodeSnippetDownloadCompletionResult", "onCodeSnippetDownloadCompletionResult", generic, false},
        {"kIM_SingleChatSessionWillClose", "onSingleChatWindowClosedNotification", &M::routed<&M::onSingleChatWindowClosedNotification>, false},
        {"kIM_ContactAutoAnswerGroupUpdate", "onUpdateAutoAnswerMenu", &M::onUpdateAutoAnswerMenu, false},
        {"kIM_FileActionTimeoutByMessageID", "OnFileActionTimeOut", generic, false},
        {"kIM_ChatSessionResetUnreadCount", "onSessionResetUnreadCount", &M::routed<&M::onSessionResetUnreadCount>, false},
        {"kIM_EditMsgBlockedByContact", "onEditMsgBlockedByContact", &M::routed<&M::onEditMsgBlockedByContact>, false},
        {KLChatsMgrNotes::kScreenIsLocked, "onScreenIsLocked", &M::routed<&M::onScreenIsLocked>, true},
        {KLChatsMgrNotes::kScreenIsUnlocked, "onScreenIsLocked", &M::routed<&M::onScreenIsLocked>, true},
        {KLChatsMgrNotes::kVoicePrompt, "onVoicePromptChanged", &M::routed<&M::onVoicePromptChanged>, false},
        {"kIM_ChatBeginConnecting", "onBeginConnecting", generic, false},
        {"kIM_ChatSessionNotification", "onChatSessionNotification", &M::routed<&M::onChatSessionNotification>, false},
        {"kIM_OpenChatSessionInfo", "onOpenChatSessionInfoNotification", &M::routed<&M::onOpenChatSessionInfoNotification>, false},
        {"kIM_CommonAppEditChange", "onCommonAppEditChange", generic, false},
        {"kIM_NotifyUnsupportMessageRefresh", "refreshUnsupportMessage", generic, false},
    };
    return table;
}

void KLChatsMgr::addAllListenAction()
{
    const ns::Weak<KLChatsMgr> weak = std::static_pointer_cast<KLChatsMgr>(shared_from_this());
    // The modules hold the target without owning it; every callback finds
    // the controller again and does nothing once it is gone.
    auto with = [weak](auto fn) {
        return [weak, fn](auto&&... args) {
            if (auto self = weak.lock())
                fn(*self, args...);
        };
    };
    using Err = const ns::Error*;
    using Val = const ns::Value&;
    using Str = const std::string&;
    if (KLContactsModule* contacts = KLContactsModule::shareInstance())
        contacts->addListenAddContactByTarget(
            this, with([](KLChatsMgr& me, Str jid, Val result, Err error) { me.onAddContactResult(jid, result, error); }));
    if (KLChannelModule* channels = KLChannelModule::shareInstance()) {
        channels->addListenChannelInfoUpdateByTarget(
            this, with([](KLChatsMgr& me, Str id, Val, Err) { me.onChannelInfoUpdated(id); }));
        channels->addListenChannelCreateByTarget(this,
                                                 with([](KLChatsMgr& me, Str id, Val, Err) { me.onChannelCreated(id); }));
        channels->addListenChannelJoinByTarget(this,
                                               with([](KLChatsMgr& me, Str id, Val, Err) { me.onChannelJoined(id); }));
    }
    if (KLUserModule* users = KLUserModule::shareInstance()) {
        users->addListenBuddiesUpdateByTarget(
            this, with([](KLChatsMgr& me, const std::vector<std::string>& jids) { me.updateBuddies(jids); }));
        users->addListenAllBuddyListUpdateByTarget(this, with([](KLChatsMgr& me) { me.updateBuddies(std::nullopt); }));
        users->addListenBlockUsersUpdateByTarget(this, with([](KLChatsMgr& me, const std::vector<std::string>* jids) {
                                                     me.updateBlockBuddies(jids ? *jids : std::vector<std::string>{});
                                                 }));
    }
    KLContactsModule* contacts = KLContactsModule::shareInstance();
    if (!contacts)
        return;
    contacts->addListenContactRemoveByTarget(
        this, with([](KLChatsMgr& me, Str jid, Val reason, Err) { me.onContactRemoved(jid, reason); }));
    contacts->addListenBuddyGroupMembersAddByTarget(
        this, with([](KLChatsMgr& me, Str group, Val jids, Err) { me.onAppsAdded(group, jids); }));
    contacts->addListenBuddyGroupMembersRemoveByTarget(
        this, with([](KLChatsMgr& me, Str group, Val jids, Err) { me.onAppsRemoved(group, jids); }));
    contacts->addListenBuddyGroupMembersUpdateByTarget(this, with([](KLChatsMgr& me, Str group, Val, Err error) {
                                                           if (!error)
                                                               me.onAppsUpdated(group);
                                                       }));
    contacts->addListenSameOrgBuddyAcceptedByTarget(
        this, with([](KLChatsMgr& me, Str jid, Val, Err) { me.updatePageInfo(jid); }));
    contacts->addListenBuddySubscribeAcceptedByTarget(this, with([](KLChatsMgr& me, Str jid, Val, Err) {
                                                          me.updateSystemNotificationWithJid(jid);
                                                          me.updatePageInfo(jid);
                                                      }));
    auto systemNotification = with([](KLChatsMgr& me, Str jid, Val, Err) { me.updateSystemNotificationWithJid(jid); });
    contacts->addListenBuddySubscribeRequestByTarget(this, systemNotification);
    contacts->addListenBuddySubscribeDeniedByTarget(this, systemNotification);
    contacts->addListenAddPengingBuddyByTarget(this, systemNotification);
    contacts->addListenBuddyAckSubscribeByTarget(this, systemNotification);
    contacts->addListenBuddySubscribeUpdateByTarget(this, systemNotification);
}

void KLChatsMgr::initComponents()
{
    if (componentsReady_)
        return;
    auto& center = ns::NotificationCenter::defaultCenter();
    auto& distributed = ns::DistributedNotificationCenter::defaultCenter();
    for (const Observed& entry : observedNotifications()) {
        auto handler = [this, &entry](const ns::Notification& notification) { (this->*entry.handler)(entry, notification); };
        if (entry.distributed)
            distributed.addObserver(this, entry.name, std::nullopt, [handler](const ns::DistributedNotification& note) {
                handler(ns::Notification(note.name, nullptr, note.userInfo));
            });
        else
            center.addObserver(this, entry.name, nullptr, handler);
    }
    // Observes and never consumes: the event always goes on to its window.
    localMouseDownEventMonitor_ = ns::Application::shared().addLocalMonitorForEvents(
        kMouseMonitorMask, [this](ns::Ref<ns::Event> event) {
            handleMouseEvent(event.get());
            return event;
        });
    sigleChatWindows_.clear();
    componentsReady_ = true;
    replayKeptEvents();
}

void KLChatsMgr::handleMouseEvent(ns::Event* event)
{
    ns::Window* window = event ? event->window() : nullptr;
    if (!window)
        return;
    if (isViewLoaded() && window == view()->window()) {
        if (KLChatsSessionViewCtrl* current = currentSessionCtrl())
            current->handleMouseEvent(event);
        return;
    }
    for (const auto& single : sigleChatWindows_) {
        if (single && single->window() == window) {
            if (KLChatsSessionViewCtrl* ctrl = single->sessionViewCtrl())
                ctrl->handleMouseEvent(event);
            return;
        }
    }
}

void KLChatsMgr::removeLocalMouseEvt()
{
    if (!localMouseDownEventMonitor_)
        return;
    ns::Application::shared().removeMonitor(localMouseDownEventMonitor_.get());
    localMouseDownEventMonitor_.reset();
}

// --- Events kept until the view loads ------------------------------------------------------------

void KLChatsMgr::deliver(std::string kind, const std::string& sessionId, std::function<void()> apply)
{
    if (componentsReady_) {
        apply();
        return;
    }
    std::string key = std::move(kind) + '\n' + sessionId;
    if (auto found = keptEventIndex_.find(key); found != keptEventIndex_.end()) {
        keptEvents_.erase(found->second);
        keptEventIndex_.erase(found);
    }
    if (keptEvents_.size() >= kMaxKeptEvents) {
        keptEventIndex_.erase(keptEvents_.front().key);
        keptEvents_.pop_front();
    }
    keptEvents_.push_back({key, std::move(apply)});
    keptEventIndex_.emplace(std::move(key), std::prev(keptEvents_.end()));
}

void KLChatsMgr::replayKeptEvents()
{
    auto protect = ns::protect(this);
    std::list<KeptEvent> kept = std::move(keptEvents_);
    keptEvents_.clear();
    keptEventIndex_.clear();
    for (KeptEvent& event : kept)
        event.apply();
}

void KLChatsMgr::logCall(std::string_view name, std::initializer_list<std::string_view> arguments)
{
    if (calls_.lines().size() >= kChatsMgrLoggedCalls)
        calls_.clear();
    calls_.record(name, arguments);
}

void KLChatsMgr::onObservedNotification(const Observed& entry, const ns::Notification& notification)
{
    logCall(entry.handlerName, {notification.name(), chatsMgrSessionKey(notification)});
}

void KLChatsMgr::onUpdateAutoAnswerMenu(const Observed& entry, const ns::Notification& notification)
{
    onObservedNotification(entry, notification);
    const ns::Value& jid = ns::valueFor(notification.userInfo(), "jid");
    if (jid.isString() && !jid.stringValue().empty())
        updateSessionInfoPanel(jid.stringValue());
}

// --- Listener callbacks ---------------------------------------------------------------------------

void KLChatsMgr::updateBuddies(const std::optional<std::vector<std::string>>& jids)
{
    logCall("updateBuddies", {jids ? chatsMgrJoinedIds(*jids) : "nil"});
}

void KLChatsMgr::updateBlockBuddies(const std::vector<std::string>& jids)
{
    logCall("updateBlockBuddies", {chatsMgrJoinedIds(jids)});
}

void KLChatsMgr::updatePageInfo(const std::string& jid)
{
    logCall("updatePageInfo", {jid});
}

void KLChatsMgr::updateSystemNotificationWithJid(const std::string& jid)
{
    logCall("updateSystemNotificationWithJid", {jid});
    if (listViewCtrl_)
        listViewCtrl_->updateSystemNotification();
    if (requestNotifyViewCtrl_)
        requestNotifyViewCtrl_->updateSubscribeRequestWithJid(jid);
    KLNewCommonAPI::updateUnreadCountWithUserInfo({});
}

void KLChatsMgr::onChannelDeleted(const std::string& channelId, const ns::Value& info)
{
    logCall("onChannelDeleted", {channelId, info.description()});
    deliver("channelDelete", channelId, [this, channelId] {
        if (listViewCtrl_)
            listViewCtrl_->removeSession(channelId, kRemoveGone);
        removeSingleChatWindowCtrlWithID(channelId);
    });
}

void KLChatsMgr::onChannelInfoUpdated(const std::string& channelId)
{
    logCall("onChannelInfoUpdated", {channelId});
}

void KLChatsMgr::onChannelCreated(const std::string& channelId)
{
    logCall("onChannelCreated", {channelId});
}

void KLChatsMgr::onChannelJoined(const std::string& channelId)
{
    logCall("onChannelJoined", {channelId});
}

void KLChatsMgr::onAddContactResult(const std::string& jid, const ns::Value& result, const ns::Error* error)
{
    logCall("onAddContactResult", {jid, result.description(), error ? "error" : "nil"});
}

void KLChatsMgr::onContactRemoved(const std::string& jid, const ns::Value& reason)
{
    logCall("onContactRemoved", {jid, reason.description()});
}

void KLChatsMgr::onAppsAdded(const std::string& groupId, const ns::Value& jids)
{
    logCall("onAppsAdded", {groupId, jids.description()});
    const std::optional<std::string> apps = chatsMgrAppGroupID();
    if (groupId.empty() || !jids.isArray() || !apps || *apps != groupId || !listViewCtrl_)
        return;
    listViewCtrl_->appGroupID = groupId;
    listViewCtrl_->addApps(chatsMgrTexts(jids));
}

void KLChatsMgr::onAppsRemoved(const std::string& groupId, const ns::Value& jids)
{
    logCall("onAppsRemoved", {groupId, jids.description()});
    const std::optional<std::string> apps = chatsMgrAppGroupID();
    if (groupId.empty() || !jids.isArray() || (apps && !apps->empty() && *apps != groupId) || !listViewCtrl_ ||
        listViewCtrl_->appGroupID != groupId)
        return;
    auto protect = ns::protect(this);
    // Uninstalled on purpose: the rows (and a star) go, then the session's data.
    for (const std::string& jid : chatsMgrTexts(jids)) {
        if (listViewCtrl_) {
            listViewCtrl_->removeSession(jid, KLChatsMainListViewController::kMaskRecent |
                                                     KLChatsMainListViewController::kMaskApps |
                                                     KLChatsMainListViewController::kMaskStarred);
            listViewCtrl_->removeAppFromListWithSessionId(jid);
        }
        removeSingleChatWindowWithSessionID(jid);
    }
}

void KLChatsMgr::onAppsUpdated(const std::string& groupId)
{
    logCall("onAppsUpdated", {groupId});
    const std::optional<std::string> apps = chatsMgrAppGroupID();
    if (!groupId.empty() && apps && *apps == groupId && listViewCtrl_)
        listViewCtrl_->addAllAppsAndShouldReload(true);
}

void KLChatsMgr::onStarredMessageCountChanged(const ns::Notification&)
{
    if (listViewCtrl_)
        listViewCtrl_->updateStarredSessonVisible();
}

void KLChatsMgr::onReachabilityFlagsChanged(bool reachable, const std::string& address)
{
    logCall("onReachabilityFlagsChanged", {KLChatCallLog::flag(reachable), address});
}

// --- Direct calls of the messenger sink wrapper ------------------------------------------------------

void KLChatsMgr::onFTSend(const std::string& messageId, const std::string& sessionId, uint32_t result)
{
    pttrace::record("KLChatsMgr.onFTSend(" + messageId + ", " + sessionId + ", " + std::to_string(result) + ")");
    deliver("ftSend:" + messageId, sessionId, [this, sessionId, messageId, result] {
        if (KLChatsSessionViewCtrl* ctrl = getSessionCtrlByID(sessionId))
            ctrl->updateMessage(messageId, false);
        logCall("onFTSend", {messageId, sessionId, std::to_string(result)});
    });
}

void KLChatsMgr::onGroupListReady()
{
    pttrace::record("KLChatsMgr.onGroupListReady()");
    if (listViewCtrl_)
        listViewCtrl_->onGroupListReady();
    else
        isGroupListReady_ = true;
}

void KLChatsMgr::onRecentChatReady()
{
    pttrace::record("KLChatsMgr.onRecentChatReady()");
    deliver("recentChatReady", {}, [this] {
        if (listViewCtrl_)
            listViewCtrl_->onRecentChatReady();
    });
}

void KLChatsMgr::onE2ESessionStateUpdate(const std::string& sessionId, uint32_t state)
{
    pttrace::record("KLChatsMgr.onE2ESessionStateUpdate(" + sessionId + ", " + std::to_string(state) + ")");
    deliver("e2eSession", sessionId, [this, sessionId, state] {
        if (KLChatsSessionViewCtrl* ctrl = getSessionCtrlByID(sessionId))
            ctrl->updateE2EStatus();
        logCall("onE2ESessionStateUpdate", {sessionId, std::to_string(state)});
    });
}

void KLChatsMgr::onFileIntegrationShareSelected(const std::string& sessionId, const ns::Dict& param)
{
    pttrace::record("KLChatsMgr.onFileIntegrationShareSelected(" + sessionId + ", " +
                    ns::Value(param).description() + ")");
    logCall("onFileIntegrationShareSelected", {sessionId});
}

void KLChatsMgr::inputStatusChangedWithSessionId(const std::string& sessionId, uint32_t status)
{
    pttrace::record("KLChatsMgr.inputStatusChangedWithSessionId(" + sessionId + ", " + std::to_string(status) + ")");
    deliver("inputStatus", sessionId, [this, sessionId, status] {
        if (KLChatsSessionViewCtrl* ctrl = getSessionCtrlByID(sessionId); ctrl && ctrl->msgContentViewCtrl())
            ctrl->msgContentViewCtrl()->inputStatusChangedWithStatus(status);
        logCall("inputStatusChangedWithSessionId", {sessionId, std::to_string(status)});
    });
}

void KLChatsMgr::onConnectReturn(int32_t result)
{
    pttrace::record("KLChatsMgr.onConnectReturn(" + std::to_string(result) + ")");
    deliver("connect", {}, [this, result] {
        isOnline_ = result == 0;
        logCall("onConnectReturn", {std::to_string(result)});
    });
}

ns::Ref<ns::Image> KLChatsMgr::requestToGetWebAddonImageWithURL(const std::string&, const std::string&,
                                                                const std::string&, bool)
{
    return nullptr;
}

void KLChatsMgr::removeTerminateOrHiddenAccountWithJid(const std::string& jid)
{
    pttrace::record("KLChatsMgr.removeTerminateOrHiddenAccountWithJid(" + jid + ")");
    if (jid.empty())
        return;
    deliver("removeAccount", jid, [this, jid] {
        if (listViewCtrl_)
            listViewCtrl_->removeSession(jid, kRemoveGone);
    });
}

void KLChatsMgr::onSipCallRegisterResult(int32_t result)
{
    pttrace::record("KLChatsMgr.onSipCallRegisterResult(" + std::to_string(result) + ")");
    for (const auto& ctrl : sessionCtrls_)
        if (ctrl && ctrl->msgContentViewCtrl())
            ctrl->msgContentViewCtrl()->updateSipcallBtn();
}
