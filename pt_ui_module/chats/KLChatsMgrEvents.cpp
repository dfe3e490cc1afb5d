// The Chats tab controller's registrations and the events that reach it:
// the observed notifications, the module listeners, the direct calls of the
// messenger sink wrapper, and the events kept until the tab's view loads.
#include "chats/KLChatsMgr.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "channels/KLChannelModule.h"
#include "chats/composer/KLChatsAtListWindowCtrl.h"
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
#include "im_bridge/KLSessionGroupAdapter.h"
#include "main_window/KLPTMainWindowMgr.h"

#include "KCommonUI/KLNotices.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Application.h"
#include "ns/DistributedNotificationCenter.h"
#include "ns/Error.h"
#include "ns/Format.h"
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
    // A value that is no array gives an empty list. From an array of "a", 7 and "" just "a" comes
    // back, so callers never pass an empty id on to the list.
    if (values.isArray())
        for (const ns::Value& value : values.arrayValue())
            if (value.isString() && !value.stringValue().empty())
                out.push_back(value.stringValue());
    return out;
}

// Finds the session a notification speaks of, for the call log. The senders spell the key
// differently, so the three spellings are tried in order and the first one holding a text wins,
// even an empty text. Without any of them the log shows an empty string.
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
    // Built once and never changed afterwards: the handlers made in initComponents keep references
    // to these entries, so the table must outlive them and must not move. The last field picks the
    // distributed center. Lock and unlock share one handler, which has to tell them apart by the
    // notification itself. Two entries name their handler directly instead of through routed,
    // because those handlers take the entry as well.
    static const std::vector<Observed> table = {
        {"kIM_UpdateGiphyMsg", "onGiphyMsgUpdate", &M::routed<&M::onGiphyMsgUpdate>, false},
        {"kIM_FileDownloadSuccess", "onFileDownloaded", &M::routed<&M::onFileDownloaded>, false},
        {"kIM_FileDownloadProgress", "onFileDownloadProgress", &M::routed<&M::onFileDownloadProgress>, false},
        {"kIM_RecallMessage", "onMessageRevoked", &M::routed<&M::onMessageRevoked>, false},
        {"kIM_SyncHistoryMessages_back", "onSyncMessagesBack", &M::routed<&M::onSyncMessagesBack>, false},
        {"kIM_CodeSnippetBundle_downloaded", "onCodeSnippetBundleDownload", &M::routed<&M::onCodeSnippetBundleDownload>, false},
        {"kIM_CodeSnippet_Send", "onCodeSnippetSend", &M::routed<&M::onCodeSnippetSend>, false},
        {"kIM_NotificationTypeChange", "onNotificationTypeChanged", &M::routed<&M::onNotificationTypeChanged>, false},
        {"SettingGroupNotification", "onNotificationTypeChangedFromSettingWindow", &M::routed<&M::onNotificationTypeChangedFromSettingWindow>, false},
        {"kIM_ChatsCreateNewChat", "onNewChat", &M::routed<&M::onNewChat>, false},
        {"kIM_EditMessageResult", "onMessageEditedBack", &M::routed<&M::onMessageEditedBack>, false},
        {"kIM_CommonAppSelectionChange", "onCommonAppSelectChange", &M::routed<&M::onCommonAppSelectChange>, false},
        {"kIM_NotifySubscribedPresenceExpired", "onSubscribedPresenceExpired", &M::onSubscribedPresenceExpiredEntry, false},
        {"kIM_DownloadWebAddonImageBack", "onWebAddonImageDownloaded", &M::routed<&M::onWebAddonImageDownloaded>, false},
        {"kIM_FileMessageDeleted", "onFileMsgDeleted", &M::routed<&M::onFileMsgDeleted>, false},
        {"kIM_CrawlURLBack", "onCrawURLBack", &M::routed<&M::onCrawURLBack>, false},
        {"kIM_ChatSessionUnreadUpdate", "onSessionMarkUnreadUpdate", &M::routed<&M::onSessionMarkUnreadUpdate>, false},
        {"kIM_JumpToSearchModeSession", "onJumpToSearchModeSession", &M::routed<&M::onJumpToSearchModeSession>, false},
        {"kIM_ChatsUpdateUnreadTip", "onChatsUnreadCountChange", &M::routed<&M::onChatsUnreadCountChange>, false},
        {"kIM_ShareFile_back", "onShareFileBack", &M::routed<&M::onShareFileBack>, false},
        {"kIM_ShareMessage_back", "onShareMessageBack", &M::routed<&M::onShareMessageBack>, false},
        {"kIM_ChatsStarMessageCountChanged", "onStarredMessageCountChanged", &M::routed<&M::onStarredMessageCountChanged>, false},
        {"kIM_NotifyCodeSnippetDownloadCompletionResult", "onCodeSnippetDownloadCompletionResult", &M::routed<&M::onCodeSnippetDownloadCompletionResult>, false},
        {"kIM_SingleChatSessionWillClose", "onSingleChatWindowClosedNotification", &M::routed<&M::onSingleChatWindowClosedNotification>, false},
        {"kIM_ContactAutoAnswerGroupUpdate", "onUpdateAutoAnswerMenu", &M::onUpdateAutoAnswerMenu, false},
        {"kIM_FileActionTimeoutByMessageID", "OnFileActionTimeOut", &M::routed<&M::OnFileActionTimeOut>, false},
        {"kIM_ChatSessionResetUnreadCount", "onSessionResetUnreadCount", &M::routed<&M::onSessionResetUnreadCount>, false},
        {"kIM_EditMsgBlockedByContact", "onEditMsgBlockedByContact", &M::routed<&M::onEditMsgBlockedByContact>, false},
        {KLChatsMgrNotes::kScreenIsLocked, "onScreenIsLocked", &M::routed<&M::onScreenIsLocked>, true},
        {KLChatsMgrNotes::kScreenIsUnlocked, "onScreenIsLocked", &M::routed<&M::onScreenIsLocked>, true},
        {KLChatsMgrNotes::kVoicePrompt, "onVoicePromptChanged", &M::routed<&M::onVoicePromptChanged>, false},
        {"kIM_ChatBeginConnecting", "onBeginConnecting", &M::routed<&M::onBeginConnecting>, false},
        {"kIM_ChatSessionNotification", "onChatSessionNotification", &M::routed<&M::onChatSessionNotification>, false},
        {"kIM_OpenChatSessionInfo", "onOpenChatSessionInfoNotification", &M::routed<&M::onOpenChatSessionInfoNotification>, false},
        {"kIM_CommonAppEditChange", "onCommonAppEditChange", &M::routed<&M::onCommonAppEditChange>, false},
        {"kIM_NotifyUnsupportMessageRefresh", "refreshUnsupportMessage", &M::routed<&M::refreshUnsupportMessage>, false},
    };
    return table;
}

void KLChatsMgr::addAllListenAction()
{
    // The controller must already be owned by a shared pointer at this point, so this method
    // cannot be called from its constructor.
    const ns::Weak<KLChatsMgr> weak = std::static_pointer_cast<KLChatsMgr>(shared_from_this());
    // The modules hold the target without owning it; every callback finds
    // the controller again and does nothing once it is gone.
    auto with = [weak](auto fn) {
        // The locked pointer keeps the controller alive until fn returns, even if the callback
        // drops the last other reference. The arguments are passed on by reference and hold good
        // for the length of the call, so a callback that needs one later has to copy it.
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
        // The three channel callbacks drop the value and the error and pass on the id alone; the
        // methods they call check it for being empty.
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
        // No list at all, nullopt, stands for the whole buddy list having changed; it is a
        // different thing from an empty list of changed buddies.
        users->addListenAllBuddyListUpdateByTarget(this, with([](KLChatsMgr& me) { me.updateBuddies(std::nullopt); }));
        // The list may come as a null pointer, which is turned into an empty vector because
        // updateBlockBuddies is handed a list in either case.
        users->addListenBlockUsersUpdateByTarget(this, with([](KLChatsMgr& me, const std::vector<std::string>* jids) {
                                                     me.updateBlockBuddies(jids ? *jids : std::vector<std::string>{});
                                                 }));
    }
    KLContactsModule* contacts = KLContactsModule::shareInstance();
    // By now the channel and user listeners are registered, so a missing contacts module costs no
    // more than the contact and app group listeners.
    if (!contacts)
        return;
    contacts->addListenContactRemoveByTarget(
        this, with([](KLChatsMgr& me, Str jid, Val reason, Err error) { me.onContactRemoved(jid, reason, error); }));
    // Additions and removals of group members are passed on whatever the error says; onAppsAdded
    // and onAppsRemoved decide by the group id and the type of the value.
    contacts->addListenBuddyGroupMembersAddByTarget(
        this, with([](KLChatsMgr& me, Str group, Val jids, Err) { me.onAppsAdded(group, jids); }));
    contacts->addListenBuddyGroupMembersRemoveByTarget(
        this, with([](KLChatsMgr& me, Str group, Val jids, Err) { me.onAppsRemoved(group, jids); }));
    // Unlike the two above, an update with an error is dropped. The ids are not passed on either,
    // since onAppsUpdated adds all the apps again rather than single ones.
    contacts->addListenBuddyGroupMembersUpdateByTarget(this, with([](KLChatsMgr& me, Str group, Val, Err error) {
                                                           if (!error)
                                                               me.onAppsUpdated(group);
                                                       }));
    // The contact-request events count only without an error, and, but for
    // the update, only for a contact.
    contacts->addListenSameOrgBuddyAcceptedByTarget(this, with([](KLChatsMgr& me, Str jid, Val, Err error) {
                                                        if (!error && !jid.empty())
                                                            me.updatePageInfo(jid);
                                                    }));
    contacts->addListenBuddySubscribeAcceptedByTarget(this, with([](KLChatsMgr& me, Str jid, Val, Err error) {
                                                          if (error || jid.empty())
                                                              return;
                                                          // An accepted request changes two places: the entry
                                                          // among the system notifications, and the page of
                                                          // the contact, who is a buddy from now on.
                                                          me.updateSystemNotificationWithJid(jid);
                                                          me.updatePageInfo(jid);
                                                      }));
    // One callback is shared by the four request events below, since each of them changes nothing
    // but the contact's system notification.
    auto systemNotification = with([](KLChatsMgr& me, Str jid, Val, Err error) {
        if (!error && !jid.empty())
            me.updateSystemNotificationWithJid(jid);
    });
    contacts->addListenBuddySubscribeRequestByTarget(this, systemNotification);
    contacts->addListenBuddySubscribeDeniedByTarget(this, systemNotification);
    contacts->addListenAddPengingBuddyByTarget(this, systemNotification);
    contacts->addListenBuddyAckSubscribeByTarget(this, systemNotification);
    contacts->addListenBuddySubscribeUpdateByTarget(this, with([](KLChatsMgr& me, Str jid, Val, Err error) {
                                                        if (!error)
                                                            me.updateSystemNotificationWithJid(jid);
                                                    }));
}

void KLChatsMgr::initComponents()
{
    // A second run would add every observer again, so each notification would be handled twice,
    // and would empty the list of separate chat windows.
    if (componentsReady_)
        return;
    auto& center = ns::NotificationCenter::defaultCenter();
    auto& distributed = ns::DistributedNotificationCenter::defaultCenter();
    for (const Observed& entry : observedNotifications()) {
        // The entry goes to its own handler so that the call can be logged under the entry's name.
        // The handler holds a plain this, so the observers must be taken off before the controller
        // is destroyed; the reference to the entry stays good because the table is static.
        auto handler = [this, &entry](const ns::Notification& notification) { (this->*entry.handler)(entry, notification); };
        if (entry.distributed)
            distributed.addObserver(this, entry.name, std::nullopt, [handler](const ns::DistributedNotification& note) {
                // A distributed notification is another type, so it is rewrapped with its name and
                // user information and no sender. The same handlers can then serve both centers,
                // but must not count on a sender object.
                handler(ns::Notification(note.name, nullptr, note.userInfo));
            });
        else
            center.addObserver(this, entry.name, nullptr, handler);
    }
    // Observes and never consumes: the event always goes on to its window.
    localMouseDownEventMonitor_ = ns::Application::shared().addLocalMonitorForEvents(
        kMouseMonitorMask, [this](ns::Ref<ns::Event> event) {
            // The monitor runs before the window gets the event. The session controllers can react
            // to the click here, and returning the same event lets it go on unchanged.
            handleMouseEvent(event.get());
            return event;
        });
    sigleChatWindows_.clear();
    // Set before the replay, because deliver looks at this flag: an event that arrives while the
    // kept ones are applied then runs at once, instead of landing in a list that nobody replays
    // again.
    componentsReady_ = true;
    // Comes last, so the kept events find the observers and the mouse monitor in place.
    replayKeptEvents();
}

void KLChatsMgr::handleMouseEvent(ns::Event* event)
{
    // An event without a window belongs to no chat and is ignored.
    ns::Window* window = event ? event->window() : nullptr;
    if (!window)
        return;
    // The loaded check stands first, so view() is not asked of a tab that has no view yet. A click
    // in the tab's own window ends here even when no session is open, and the separate windows are
    // not searched.
    if (isViewLoaded() && window == view()->window()) {
        if (KLChatsSessionViewCtrl* current = currentSessionCtrl())
            current->handleMouseEvent(event);
        return;
    }
    // A click belongs to one window, so the search ends at the first match, whether or not that
    // window has a session controller to tell.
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
    // The token doubles as the sign that a monitor is installed, so a second call does nothing. It
    // is needed for the removal and can be reset only after it.
    if (!localMouseDownEventMonitor_)
        return;
    ns::Application::shared().removeMonitor(localMouseDownEventMonitor_.get());
    localMouseDownEventMonitor_.reset();
}

// --- Events kept until the view loads ------------------------------------------------------------

void KLChatsMgr::deliver(std::string kind, const std::string& sessionId, std::function<void()> apply)
{
    // Once the components are ready nothing is stored: the event is applied before deliver
    // returns, on the caller's own stack.
    if (componentsReady_) {
        apply();
        return;
    }
    // The key is kind, line break, session, for example "inputStatus", a break and "s1". The break
    // keeps two different pairs from running together into the same text.
    std::string key = std::move(kind) + '\n' + sessionId;
    // A newer event of the same kind and session replaces the older one and moves to the end. If
    // s1 reports input status 1, then an e2eSession state, then input status 0, the replay applies
    // the e2eSession state and then status 0; status 1 is never shown.
    if (auto found = keptEventIndex_.find(key); found != keptEventIndex_.end()) {
        keptEvents_.erase(found->second);
        keptEventIndex_.erase(found);
    }
    // When the list is full the oldest event is given up. Its index entry goes first, because the
    // key is read from the list node that pop_front destroys. As a replaced event was taken out
    // above, replacing one never pushes out another.
    if (keptEvents_.size() >= kMaxKeptEvents) {
        keptEventIndex_.erase(keptEvents_.front().key);
        keptEvents_.pop_front();
    }
    // The key is copied into the list here and moved into the index on the next line, so this
    // order matters. The index can hold list iterators because a list keeps them valid while other
    // entries come and go.
    keptEvents_.push_back({key, std::move(apply)});
    keptEventIndex_.emplace(std::move(key), std::prev(keptEvents_.end()));
}

void KLChatsMgr::replayKeptEvents()
{
    // An applied event may release the last outside reference to the controller; this one holds it
    // until the loop is done.
    auto protect = ns::protect(this);
    // The events are moved to a local list first, so nothing they set off can change the list
    // being walked. The index has to be emptied along with it: its iterators now point into the
    // local list, which ends with this method.
    std::list<KeptEvent> kept = std::move(keptEvents_);
    keptEvents_.clear();
    keptEventIndex_.clear();
    // Applied in the order of the list, which is that of each key's latest arrival.
    for (KeptEvent& event : kept)
        event.apply();
}

void KLChatsMgr::logCall(std::string_view name, std::initializer_list<std::string_view> arguments)
{
    // The log is not trimmed line by line: when it holds 1024 lines, the next call empties it and
    // then records itself. Right after that, the earlier calls are gone.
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
    // This handler is entered in the table without the routed wrapper, so it makes the log entry
    // itself before looking at the contact.
    onObservedNotification(entry, notification);
    const ns::Value& jid = ns::valueFor(notification.userInfo(), "jid");
    if (jid.isString() && !jid.stringValue().empty())
        updateSessionInfoPanel(jid.stringValue());
}

// --- Listener callbacks ---------------------------------------------------------------------------

void KLChatsMgr::onChannelDeleted(const std::string& channelId, const ns::Value& info)
{
    // Logged before the checks, so a call that is then ignored still leaves its line.
    logCall("onChannelDeleted", {channelId, info.description()});
    if (channelId.empty() || !info.isDict())
        return;
    // Taking the session out of the list and closing its window can release objects that lead back
    // here, so the controller is held until the end.
    auto protect = ns::protect(this);
    const ns::Value& reasonValue = ns::valueFor(info.dictValue(), "reason");
    // A missing reason, or one that is not a number, is read as 0 and the call still goes on.
    // Everything that is not kChannelReasonRemoved ends in step 3, where the session is taken out.
    const int64_t reason = reasonValue.isNumber() ? reasonValue.toInt64() : 0;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    // 1. Deleted, or the user removed from the channel on screen: a toast
    // names it.
    if (reason == kChannelReasonDeleted || (reason == kChannelReasonRemoved && currentSessionID() == channelId)) {
        const ns::Value& nameValue = ns::valueFor(info.dictValue(), "name");
        std::string name = nameValue.isString() ? nameValue.stringValue() : std::string();
        // The name comes from the event if it has one, else from the messenger's group. The group
        // has to be asked before step 3 takes the session away. Without any name there is no
        // toast, but the steps below still run.
        if (name.empty() && messenger)
            if (const ns::Ref<KLSessionGroupAdapter> group = messenger->getGroupByID(channelId))
                name = group->getGroupName();
        KLPTMainWindowMgr* main = KLPTMainWindowMgr::sharedMgr();
        KLToastCoordinator* toasts = main && !name.empty() ? main->toastCoordinator() : nullptr;
        if (toasts) {
            // The reason picks the text, into which the channel's name is put: one for a deleted
            // channel, another for a user who was removed from it.
            const char* key = reason == kChannelReasonDeleted ? kChannelDeletedKey : kRemovedFromChannelKey;
            toasts->addToast(
                KLToast::toastWithType(kChannelDeletedToastType, ns::str::formatv(KXBundleHelper::localizedString(key), name)));
        }
    }
    // 2. Removed by someone else: the conversation and its messages stay,
    // as a channel the user has left; its row shows that.
    if (reason == kChannelReasonRemoved) {
        onChannelInfoUpdated(channelId);
        return;
    }
    // 3. Left, deleted or disbanded: not reopened at the next start either.
    if (messenger)
        messenger->setLastOpenedSession(channelId, false);
    if (listViewCtrl_)
        listViewCtrl_->removeSession(channelId, kRemoveGone);
    // Done without regard to the list, as the conversation may be open in a window of its own.
    removeSingleChatWindowCtrlWithID(channelId);
    updateAllFileView();
}

void KLChatsMgr::onChannelInfoUpdated(const std::string& channelId)
{
    logCall("onChannelInfoUpdated", {channelId});
    if (channelId.empty())
        return;
    auto protect = ns::protect(this);
    // No controller means the conversation is not open. The participant button is then skipped,
    // while the list row, the view information and the at-list window are still refreshed.
    KLChatsSessionViewCtrl* ctrl = getSessionCtrlByID(channelId);
    if (KLChatSessionContentViewCtrl* content = ctrl ? ctrl->msgContentViewCtrl() : nullptr)
        content->updateParticipantButton();
    if (listViewCtrl_)
        listViewCtrl_->updateTabWithSessionID(channelId);
    updateCurrentViewInfo(channelId);
    KLChatsAtListWindowCtrl::defaultWindowController()->resetWithSessionID(channelId);
}

void KLChatsMgr::onChannelCreated(const std::string& channelId)
{
    logCall("onChannelCreated", {channelId});
    if (!channelId.empty() && listViewCtrl_)
        listViewCtrl_->joinOrCreateChannelSessionWithID(channelId);
}

void KLChatsMgr::onChannelJoined(const std::string& channelId)
{
    logCall("onChannelJoined", {channelId});
    if (channelId.empty())
        return;
    // A join makes the same list call as a creation. What it adds is the refresh of the file view
    // afterwards, which happens even without a list.
    if (listViewCtrl_)
        listViewCtrl_->joinOrCreateChannelSessionWithID(channelId);
    updateAllFileView();
}

void KLChatsMgr::onAddContactResult(const std::string& jid, const ns::Value& result, const ns::Error* error)
{
    logCall("onAddContactResult", {jid, result.description(), error ? "error" : "nil"});
    // The outcome is written into the conversation as a temporary message, so there must be a row
    // for that contact; a result for someone without one does not open a chat.
    if (error || jid.empty() || !listViewCtrl_ || !listViewCtrl_->isSessionCellExisted(jid))
        return;
    const ns::Dict* info = result.isDict() ? &result.dictValue() : nullptr;
    // A missing key, a value that is not a number, or a result that is no dictionary all read as
    // false. An unreadable result therefore ends in the failed text below.
    auto flag = [info](const char* key) {
        const ns::Value& value = info ? ns::valueFor(*info, key) : ns::Value::nil();
        return value.isNumber() && value.toBool();
    };
    // The order decides: a true "result" wins whatever else is set; with "result" 0 and
    // "isRestrictByMe" 1 the restricted text is taken; with both 0 the failed one.
    const char* key = flag("result") ? kAddContactSentKey
                      : flag("isRestrictByMe") ? kAddContactRestrictedKey
                                               : kAddContactFailedKey;
    addTempMessageWithContent(KXBundleHelper::localizedString(key), jid);
}

void KLChatsMgr::onContactRemoved(const std::string& jid, const ns::Value& reason, const ns::Error* error)
{
    logCall("onContactRemoved", {jid, reason.description()});
    // Reason 0 (a pending contact, for example) keeps the conversation.
    const bool removes = !reason.isNumber() || reason.toInt64() == 1 || reason.toInt64() == 2;
    // A reason that is not a number counts as a removal, as do 1 and 2. Any other number, 3 for
    // example, keeps the conversation just as 0 does.
    if (error || jid.empty() || !removes)
        return;
    auto protect = ns::protect(this);
    if (listViewCtrl_)
        listViewCtrl_->removeSession(jid, kRemoveEverywhere);
    removeSingleChatWindowCtrlWithID(jid);
}

void KLChatsMgr::onAppsAdded(const std::string& groupId, const ns::Value& jids)
{
    logCall("onAppsAdded", {groupId, jids.description()});
    const std::optional<std::string> apps = chatsMgrAppGroupID();
    // The listener reports changes in buddy groups of every sort, so the group must be the one the
    // messenger names as its app group. Without a messenger the ids cannot match and the event is
    // dropped.
    if (groupId.empty() || !jids.isArray() || !apps || *apps != groupId || !listViewCtrl_)
        return;
    // Remembered before the apps are added; onAppsRemoved later compares its group with this id.
    listViewCtrl_->appGroupID = groupId;
    listViewCtrl_->addApps(chatsMgrTexts(jids));
}

void KLChatsMgr::onAppsRemoved(const std::string& groupId, const ns::Value& jids)
{
    logCall("onAppsRemoved", {groupId, jids.description()});
    const std::optional<std::string> apps = chatsMgrAppGroupID();
    // Less strict about the messenger than the addition: if it gives no app group or an empty one,
    // the id remembered by the list decides alone. With "g1" remembered and nothing from the
    // messenger, a removal from "g1" still goes through and one from "g2" does not.
    if (groupId.empty() || !jids.isArray() || (apps && !apps->empty() && *apps != groupId) || !listViewCtrl_ ||
        listViewCtrl_->appGroupID != groupId)
        return;
    auto protect = ns::protect(this);
    // Uninstalled on purpose: the rows (and a star) go, then the session's data.
    for (const std::string& jid : chatsMgrTexts(jids)) {
        // Asked again for each app, since the calls made for the one before may have changed what
        // the controller holds.
        if (listViewCtrl_) {
            // The three masks are combined so that one call clears the app from the recent, the
            // app and the starred rows.
            listViewCtrl_->removeSession(jid, KLChatsMainListViewController::kMaskRecent |
                                                     KLChatsMainListViewController::kMaskApps |
                                                     KLChatsMainListViewController::kMaskStarred);
            listViewCtrl_->removeAppFromListWithSessionId(jid);
        }
        removeSingleChatWindowCtrlWithID(jid);
    }
}

void KLChatsMgr::onAppsUpdated(const std::string& groupId)
{
    logCall("onAppsUpdated", {groupId});
    const std::optional<std::string> apps = chatsMgrAppGroupID();
    // The event brings no ids this far, so the whole set of apps is added again and the list is
    // told to reload.
    if (!groupId.empty() && apps && *apps == groupId && listViewCtrl_)
        listViewCtrl_->addAllAppsAndShouldReload(true);
}

void KLChatsMgr::onStarredMessageCountChanged(const ns::Notification&)
{
    if (listViewCtrl_)
        listViewCtrl_->updateStarredSessonVisible();
}

// --- Direct calls of the messenger sink wrapper ------------------------------------------------------

void KLChatsMgr::onGroupListReady()
{
    pttrace::record("KLChatsMgr.onGroupListReady()");
    // This event does not go through deliver: it depends on the list and not on the components.
    // Without a list it is remembered in a flag, so any number of early calls comes to the same.
    if (listViewCtrl_)
        listViewCtrl_->onGroupListReady();
    else
        isGroupListReady_ = true;
}

void KLChatsMgr::onRecentChatReady()
{
    pttrace::record("KLChatsMgr.onRecentChatReady()");
    // With an empty session all early calls share one key, so however often this is reported
    // before the view loads, it is replayed once. The list is looked up when the event is applied,
    // not when it arrives.
    deliver("recentChatReady", {}, [this] {
        if (listViewCtrl_)
            listViewCtrl_->onRecentChatReady();
    });
}

void KLChatsMgr::onE2ESessionStateUpdate(const std::string& sessionId, uint32_t state)
{
    pttrace::record("KLChatsMgr.onE2ESessionStateUpdate(" + sessionId + ", " + std::to_string(state) + ")");
    // The id is captured by value, because the caller's string may be gone by the time of the
    // replay. A plain this is enough: the kept events live in the controller's own list, and the
    // replay holds the controller.
    deliver("e2eSession", sessionId, [this, sessionId, state] {
        if (KLChatsSessionViewCtrl* ctrl = getSessionCtrlByID(sessionId))
            ctrl->updateE2EStatus();
        // Logged when applied, so a replaced event never shows in the call log, while the trace
        // above records every arrival.
        logCall("onE2ESessionStateUpdate", {sessionId, std::to_string(state)});
    });
}

void KLChatsMgr::inputStatusChangedWithSessionId(const std::string& sessionId, uint32_t status)
{
    pttrace::record("KLChatsMgr.inputStatusChangedWithSessionId(" + sessionId + ", " + std::to_string(status) + ")");
    deliver("inputStatus", sessionId, [this, sessionId, status] {
        // The status goes to a message view that exists at the time it is applied; a session that
        // is not open by then ignores it.
        if (KLChatsSessionViewCtrl* ctrl = getSessionCtrlByID(sessionId); ctrl && ctrl->msgContentViewCtrl())
            ctrl->msgContentViewCtrl()->inputStatusChangedWithStatus(status);
        logCall("inputStatusChangedWithSessionId", {sessionId, std::to_string(status)});
    });
}

void KLChatsMgr::removeTerminateOrHiddenAccountWithJid(const std::string& jid)
{
    pttrace::record("KLChatsMgr.removeTerminateOrHiddenAccountWithJid(" + jid + ")");
    // Checked before deliver, so that an empty id does not take one of the limited places.
    if (jid.empty())
        return;
    // The account is the second half of the key, so early removals of different accounts are all
    // kept side by side, up to the limit.
    deliver("removeAccount", jid, [this, jid] {
        if (listViewCtrl_)
            listViewCtrl_->removeSession(jid, kRemoveGone);
    });
}
