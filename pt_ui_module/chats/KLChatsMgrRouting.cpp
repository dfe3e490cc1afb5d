// The Chats tab controller's routing of message and session events: each
// goes to the banner, the chat list, the session's controller and the
// starred views, in that order, as far as it concerns them. A session in a
// single-chat window (docked out) has no row and gets none from here; a
// session without a controller loses only the controller's part.
#include "chats/KLChatsMgr.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "channels/KLChannelModule.h"
#include "chats/KLChatsStarredMessageMgr.h"
#include "chats/composer/KLChatsInputContainerViewCtrl.h"
#include "chats/composer/KLChatsInputTextView.h"
#include "chats/list/KLChatsMainListViewController.h"
#include "chats/list/KLChatsSessionHeadInfo.h"
#include "chats/message_view/KLChatMessageItemInfo.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "frame/PTModuleTrace.h"
#include "im_bridge/KLIMUserInfo.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"

#include "KCommonUI/KLNotices.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Date.h"
#include "ns/Error.h"
#include "ns/Notification.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <limits>

namespace {

// The latest system lines, for the host's look at the conversations; older
// ones are the core's to give back, so a long session does not hold every
// line it ever received.
constexpr size_t kChatsRoutingKeptLines = 512;
// Upper bound for the call trace that travel() keeps. On reaching it the whole trace is cleared,
// whereas the kept system lines are trimmed by a quarter.
constexpr size_t kChatsRoutingRoadLines = 1024;

// The local notices' counter: one for the life of the process.
long chatsRoutingTempCounter = 0;

// Formats ids for the trace and the log as one argument: {"a", "b"} becomes "[a,b]" and an empty
// list becomes "[]". No escaping is done, so the text is for reading and not for parsing back.
std::string chatsRoutingIds(const std::vector<std::string>& ids)
{
    std::string text = "[";
    for (size_t i = 0; i < ids.size(); ++i)
        text += (i ? "," : "") + ids[i];
    return text + "]";
}

// Folds a failed lookup into an empty string, so the handlers below need a single empty() test for
// a missing id and for one that was sent empty.
std::string chatsRoutingId(const ns::Notification& notification, std::string_view key)
{
    return KLIMUserInfo::string(notification.userInfo(), key).value_or(std::string());
}

// Answers false while there is no main window manager, no loaded window or no master window, so
// callers treat a window that is not up yet as wide.
bool chatsRoutingMainWindowNarrow()
{
    KLPTMainWindowMgr* main = KLPTMainWindowMgr::sharedMgr();
    return main && main->isWindowLoaded() && main->masterWindow() && main->masterWindow()->isCompressed();
}

} // namespace

// Records a call about to be made on another object. Callers invoke it just before the real call,
// so the trace keeps the order in which calls start, and entries made by nested calls come after
// the entry of the call that caused them. The arguments are texts written out by hand: when a
// call's arguments change, its travel line must be changed with it.
void KLChatsMgr::travel(std::string_view target, std::string_view call, std::initializer_list<std::string_view> arguments)
{
    // The check comes before recording, so the newest entry survives a clear: with 1024 lines
    // present, the trace is emptied and then starts again with this one.
    if (road_.lines().size() >= kChatsRoutingRoadLines)
        road_.clear();
    road_.record(std::string(target) + "." + std::string(call), arguments);
}

// --- Messages ------------------------------------------------------------------------------------

void KLChatsMgr::onMessageRecieved(const std::string& sessionId, const std::string& senderId,
                                   const std::string& messageId)
{
    pttrace::record("KLChatsMgr.onMessageRecieved(" + sessionId + ", " + senderId + ", " + messageId + ")");
    // The banner is asked for outside the delivered block, ahead of it, and for docked-out
    // sessions as well. The list and the controller get their part inside the block.
    showMsgNotificationWithMsgId(messageId, senderId, sessionId);
    // The block captures its own copies of the ids, so it does not depend on the caller's strings.
    // The key is the same text for every received message, while the confirm, system and E2E
    // handlers put the message id into theirs.
    deliver("message", sessionId, [this, sessionId, messageId] {
        if (listViewCtrl_ && !isSessionDockOut(sessionId)) {
            travel("list", "openChatSessionWithID", {sessionId, "NO", "YES"});
            listViewCtrl_->openChatSessionWithID(sessionId, false, true);
        }
        // Looked up after the list call, so a controller that came into being while the row was
        // opened is found too.
        if (KLChatsSessionViewCtrl* ctrl = getSessionCtrlByID(sessionId)) {
            travel("session", "onMessageRecieved", {messageId});
            ctrl->onMessageRecieved(messageId);
        }
        logCall("onMessageRecieved", {sessionId, messageId});
    });
}

// A confirmed message takes the same road as a received one, down to the controller's
// onMessageRecieved, but without the banner. The result value goes to the trace and the log and
// decides nothing here.
void KLChatsMgr::onMessageSentConfirm(const std::string& sessionId, const std::string& messageId, uint32_t result)
{
    pttrace::record("KLChatsMgr.onMessageSentConfirm(" + sessionId + ", " + messageId + ", " + std::to_string(result) +
                    ")");
    // The result is the content controller's to read from the message.
    deliver("sentConfirm:" + messageId, sessionId, [this, sessionId, messageId, result] {
        if (listViewCtrl_ && !isSessionDockOut(sessionId)) {
            travel("list", "openChatSessionWithID", {sessionId, "NO", "YES"});
            listViewCtrl_->openChatSessionWithID(sessionId, false, true);
        }
        if (KLChatsSessionViewCtrl* ctrl = getSessionCtrlByID(sessionId)) {
            travel("session", "onMessageRecieved", {messageId});
            ctrl->onMessageRecieved(messageId);
        }
        logCall("onMessageSentConfirm", {sessionId, messageId, std::to_string(result)});
    });
}

// Takes lines from the core as well as the local notices built by addTempMessageWithContent. An
// accepted line is stored first and delivered second, so it is kept even when the session has
// neither a row nor a controller.
void KLChatsMgr::onSystemMessageReceived(KLMessageAdapter* message, bool scrollToBottom)
{
    if (!message)
        return;
    // This reference is copied into the kept list and into the delivered block, so the message
    // outlives the caller's own reference.
    const ns::Ref<KLMessageAdapter> held = ns::protect(message);
    const std::string sessionId = message->sessionID;
    pttrace::record("KLChatsMgr.onSystemMessageReceived(" + sessionId + ", " + message->m_msgID + ", " +
                    std::to_string(message->m_msgType) + ")");
    // A member change of a group I left is not mine to see.
    if (message->m_msgType == 22 && !sessionId.empty()) {
        KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
        if (!messenger || !messenger->amIInGroup(sessionId)) {
            travel("chats", "dropSystemMessage", {sessionId, message->m_msgID});
            return;
        }
    }
    // Tested before appending, so the lists do not grow past 512 entries. At 512 the oldest 128
    // go, 384 stay, and the new line makes 385; the next trim is then 128 lines away.
    if (systemMessages_.size() >= kChatsRoutingKeptLines) {
        // A quarter at a time keeps the cost of dropping constant per line.
        const auto drop = std::ptrdiff_t(kChatsRoutingKeptLines / 4);
        systemMessages_.erase(systemMessages_.begin(), systemMessages_.begin() + drop);
        // The two vectors run in parallel: entry i of one describes the same message as entry i of
        // the other. Erasing or appending in one without the other would pair ids with the wrong
        // objects.
        systemMessageObjects_.erase(systemMessageObjects_.begin(), systemMessageObjects_.begin() + drop);
    }
    systemMessages_.emplace_back(message->getMessageID(), scrollToBottom);
    systemMessageObjects_.push_back(held);
    deliver("system:" + message->m_msgID, sessionId, [this, held, sessionId, scrollToBottom] {
        if (listViewCtrl_ && !isSessionDockOut(sessionId)) {
            // Lines for which this test holds open the row with all three flags false; the others
            // use the same flags as an ordinary message.
            if (held->isNotOrderGroupSysmentMessage()) {
                travel("list", "openChatSessionWithID", {sessionId, "NO", "NO", "NO"});
                listViewCtrl_->openChatSessionWithID(sessionId, false, false, false);
            } else {
                travel("list", "openChatSessionWithID", {sessionId, "NO", "YES"});
                listViewCtrl_->openChatSessionWithID(sessionId, false, true);
            }
        }
        // Without a controller the block ends here; the row has already been handled above.
        KLChatsSessionViewCtrl* ctrl = getSessionCtrlByID(sessionId);
        if (!ctrl)
            return;
        travel("session", "receiveMessage", {held->m_msgID});
        ctrl->receiveMessage(held.get());
        // The content controller is fetched after receiveMessage, and the jump comes last, so the
        // session has been handed the line before it is asked to scroll to it.
        KLChatSessionContentViewCtrl* content = ctrl->msgContentViewCtrl();
        if (scrollToBottom && content) {
            travel("content", "jumpToMessageID", {held->m_msgID});
            content->jumpToMessageID(held->m_msgID);
        }
    });
}

// Builds a notice that exists on this side alone and feeds it through onSystemMessageReceived, so
// it is stored, trimmed and shown like a system line from the core. A notice without a session is
// dropped, as there is no conversation to put it in.
void KLChatsMgr::addTempMessageWithContent(const std::string& content, const std::string& sessionId)
{
    if (sessionId.empty())
        return;
    auto message = ns::make<KLMessageAdapter>();
    // The counter is raised after use, so the ids end in 0, 1, 2 and so on. It is shared by the
    // whole process and does not restart per session, which keeps two notices from getting the
    // same id.
    message->m_msgID = kTempMessageIDPrefix + std::to_string(chatsRoutingTempCounter++);
    message->sessionID = sessionId;
    // Rounded down to whole seconds, so 1000.75 becomes 1000. Several notices made within one
    // second therefore carry equal timestamps, and their ids tell them apart.
    message->m_timeStamp = ns::Date::dateWithTimeIntervalSince1970(std::floor(ns::Date::now().timeIntervalSince1970()));
    message->m_msgBody = content;
    message->m_msgType = kTempMessageType;
    onSystemMessageReceived(message.get());
}

// The new state is traced and logged but not handed on: the content controller receives the
// message id alone. The starred copy is updated whether or not the session has a controller.
void KLChatsMgr::onE2EMessageStateUpdate(const std::string& messageId, const std::string& sessionId, uint32_t state)
{
    pttrace::record("KLChatsMgr.onE2EMessageStateUpdate(" + messageId + ", " + sessionId + ", " +
                    std::to_string(state) + ")");
    deliver("e2eMessage:" + messageId, sessionId, [this, messageId, sessionId, state] {
        KLChatsSessionViewCtrl* ctrl = getSessionCtrlByID(sessionId);
        if (KLChatSessionContentViewCtrl* content = ctrl ? ctrl->msgContentViewCtrl() : nullptr) {
            travel("content", "updateE2EMessageWithID", {messageId, "NO"});
            content->updateE2EMessageWithID(messageId, false);
        }
        // The code 3 is also what onMessageEditedBack passes for a changed message;
        // onMessageRevoked passes 0.
        updateStarredMessage(messageId, sessionId, 3, nullptr);
        logCall("onE2EMessageStateUpdate", {messageId, sessionId, std::to_string(state)});
    });
}

void KLChatsMgr::onOutdatedHistoryRemoved(const std::vector<std::string>& sessionIds)
{
    pttrace::record("KLChatsMgr.onOutdatedHistoryRemoved(" + chatsRoutingIds(sessionIds) + ")");
    // Holds a reference to the manager until the method returns, because the calls below run code
    // in other objects while this method still needs its members. The other handlers that take
    // this reference do so for the same reason.
    auto protect = ns::protect(this);
    // Read once before the loop, so every session in the list is compared with the same current
    // id.
    const std::string current = currentSessionID();
    for (const std::string& sessionId : sessionIds) {
        KLChatsSessionViewCtrl* ctrl = getSessionCtrlByID(sessionId);
        KLChatSessionContentViewCtrl* content = ctrl ? ctrl->msgContentViewCtrl() : nullptr;
        if (!content)
            continue;
        // Sessions out of sight apply the flags when next shown.
        content->setIChatViewFlag(content->iChatViewFlag() | kOutdatedHistoryFlags);
        // Recorded after the flags are set, unlike the usual order, so that the entry shows the
        // combined value. The new flags are or-ed in, which leaves flags that were already pending
        // in place.
        travel("content", "setIChatViewFlag", {sessionId, std::to_string(content->iChatViewFlag())});
        // Just the session on screen redraws at once. The empty tests keep an empty id in the list
        // from matching when no session is current.
        if (!sessionId.empty() && !current.empty() && sessionId == current) {
            travel("content", "updateUIByChatViewFlag", {sessionId});
            content->updateUIByChatViewFlag();
        }
    }
    // The starred data and the file views are refreshed once after the loop, not per session, and
    // also when none of the sessions had a content controller.
    if (KLChatsStarredMessageMgr* starred = KLChatsStarredMessageMgr::shareInstance()) {
        travel("starred", "onStarMessageDataUpdate");
        starred->onStarMessageDataUpdate();
    }
    updateAllFileView();
    logCall("onOutdatedHistoryRemoved", {chatsRoutingIds(sessionIds)});
}

// Concerns the current session alone: when its id is not in the list, nothing is called or logged.
// The log line is still written when the session is listed but has no content controller.
void KLChatsMgr::onChatSessionUnreadCountReady(const std::vector<std::string>& sessionIds)
{
    pttrace::record("KLChatsMgr.onChatSessionUnreadCountReady(" + chatsRoutingIds(sessionIds) + ")");
    const std::string current = currentSessionID();
    if (current.empty() || std::find(sessionIds.begin(), sessionIds.end(), current) == sessionIds.end())
        return;
    KLChatsSessionViewCtrl* ctrl = currentSessionCtrl();
    if (KLChatSessionContentViewCtrl* content = ctrl ? ctrl->msgContentViewCtrl() : nullptr) {
        travel("content", "onChatSessionUnreadCountReady", {current});
        content->onChatSessionUnreadCountReady();
    }
    logCall("onChatSessionUnreadCountReady", {current});
}

void KLChatsMgr::onSendErrorMessageStatusChangedWithJid(const std::string& sessionId, uint64_t status)
{
    // Statuses 0 and 1 are the ones that reach the list. The value is unsigned, so this one
    // comparison covers everything else.
    if (status >= 2 || !listViewCtrl_)
        return;
    travel("list", "updateTabWithSessionID", {sessionId});
    listViewCtrl_->updateTabWithSessionID(sessionId);
    travel("list", "updateGroupSendErrorStatusWithSessionID", {sessionId});
    listViewCtrl_->updateGroupSendErrorStatusWithSessionID(sessionId);
}

// --- Routed notifications -----------------------------------------------------------------------

void KLChatsMgr::onMessageRevoked(const ns::Notification& notification)
{
    const std::string sessionId = chatsRoutingId(notification, "sessionID");
    if (sessionId.empty())
        return;
    auto protect = ns::protect(this);
    if (KLChatsSessionViewCtrl* ctrl = getSessionCtrlByID(sessionId)) {
        travel("session", "onMessageRevoked", {sessionId});
        ctrl->onMessageRevoked(notification.userInfo());
    }
    updateStarredMessage(chatsRoutingId(notification, "xmppGuid"), sessionId, 0, nullptr);
    if (listViewCtrl_) {
        travel("list", "sessionUnreadCountReset", {sessionId});
        listViewCtrl_->sessionUnreadCountReset(sessionId);
    }
}

// An answer without a request id is ignored, although the id itself is not used here: the
// controller gets it within the user info. The list and the starred views take no part.
void KLChatsMgr::onSyncMessagesBack(const ns::Notification& notification)
{
    const std::string sessionId = chatsRoutingId(notification, "sessionID");
    if (sessionId.empty() || chatsRoutingId(notification, "requestID").empty())
        return;
    if (KLChatsSessionViewCtrl* ctrl = getSessionCtrlByID(sessionId)) {
        travel("session", "onSyncMessagesBack", {sessionId});
        ctrl->onSyncMessagesBack(notification.userInfo());
    }
}

void KLChatsMgr::onMessageEditedBack(const ns::Notification& notification)
{
    const std::string sessionId = chatsRoutingId(notification, "sessionID");
    if (sessionId.empty())
        return;
    auto protect = ns::protect(this);
    if (KLChatsSessionViewCtrl* ctrl = getSessionCtrlByID(sessionId)) {
        travel("session", "onMessageEditedBack", {sessionId});
        ctrl->onMessageEditedBack(notification.userInfo());
    }
    // The starred messages page is a session controller of its own under a fixed id, so an edit is
    // given to it as well as to the session in which the message lives.
    if (KLChatsSessionViewCtrl* starredPage = getSessionCtrlByID(KLChatsSessionIDs::kStarMessages)) {
        travel("starredPage", "onMessageEditedBack", {sessionId});
        starredPage->onMessageEditedBack(notification.userInfo());
    }
    updateStarredMessage(chatsRoutingId(notification, "xmppGuid"), sessionId, 3, nullptr);
    // The row is refreshed on an edit when three things hold together: there is a list, the main
    // window is compressed, and the session is not docked out.
    if (listViewCtrl_ && chatsRoutingMainWindowNarrow() && !isSessionDockOut(sessionId)) {
        travel("list", "updateTabWithSessionID", {sessionId});
        listViewCtrl_->updateTabWithSessionID(sessionId);
    }
}

// Finishes the new-chat composer in one of two ways. Two or more ids with a name create a group,
// and the rest waits for the reply in onNewChatGroupCreated; anything else opens the chat with the
// first id right away. Both ways end in openNewChatResult, which takes over the composed data.
void KLChatsMgr::onNewChat(const ns::Notification& notification)
{
    const ns::Dict& userInfo = notification.userInfo();
    const ns::Dict* chatInfo = KLIMUserInfo::dict(userInfo, "chatInfo");
    const ns::Value& data = ns::valueFor(userInfo, "data");
    if (!chatInfo || data.isNil())
        return;
    std::vector<std::string> jids = KLIMUserInfo::strings(*chatInfo, "jids").value_or(std::vector<std::string>());
    // Empty ids go before the count is taken: {"a", ""} is one person, so it opens a chat with "a"
    // even when a name was given, while {"a", "", "b"} with a name makes a group.
    jids.erase(std::remove(jids.begin(), jids.end(), std::string()), jids.end());
    if (jids.empty())
        return;
    const std::string name = KLIMUserInfo::string(*chatInfo, "name").value_or(std::string());
    if (jids.size() >= 2 && !name.empty()) {
        KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
        const std::string me = messenger ? messenger->getMySelfJID() : std::string();
        KLChannelModule* channels = KLChannelModule::shareInstance();
        if (me.empty() || !channels)
            return;
        // My own id is added after the count of two was tested, so it does not help to reach that
        // number. For "a" and "b" the group is created with a, b and me.
        jids.push_back(me);
        travel("channels", "createMUC", {name, chatsRoutingIds(jids)});
        const ns::Weak<KLChatsMgr> weak = std::static_pointer_cast<KLChatsMgr>(shared_from_this());
        // The reply may come after the manager is gone, so the block holds it weakly and then does
        // nothing. The data is captured as a copy, because the notification it came from need not
        // exist any more by then.
        channels->createMUC(name, jids, [weak, data](const std::string& groupId, const ns::Value&, const ns::Error* error) {
            if (auto self = weak.lock())
                self->onNewChatGroupCreated(groupId, error, data);
        });
        return;
    }
    openNewChatResult(jids.front(), data, true);
}

void KLChatsMgr::onNewChatGroupCreated(const std::string& groupId, const ns::Error* error, const ns::Value& data)
{
    // On failure the method shows an error toast, unlocks the composer's text and returns before
    // openNewChatResult. The composer session is therefore still in the list, and its text can be
    // edited again.
    auto protect = ns::protect(this);
    // A group the core did not name cannot be opened: a failure too.
    if (error || groupId.empty()) {
        travel("toast", "toastWithType", {"2", kFailedEditGroupKey});
        KLPTMainWindowMgr* main = KLPTMainWindowMgr::sharedMgr();
        if (KLToastCoordinator* toasts = main ? main->toastCoordinator() : nullptr)
            toasts->addToast(KLToast::toastWithType(KLToast::Error, KXBundleHelper::localizedString(kFailedEditGroupKey)));
        KLChatsSessionViewCtrl* composer = getSessionCtrlByID(KLChatsSessionIDs::kNewChat);
        KLChatsInputContainerViewCtrl* input = composer ? composer->inputViewCtrl() : nullptr;
        if (KLChatsInputTextView* text = input ? input->inputTextView() : nullptr) {
            travel("input", "setEditable", {"YES"});
            text->setEditable(true);
        }
        return;
    }
    openNewChatResult(groupId, data, false);
}

// The order matters: open the row, look up the controller that now serves the session, give it the
// composed data, and remove the composer last. With openDockedOut the list is called even for a
// docked-out session; onNewChat asks for that on its direct path, and the group path does not.
void KLChatsMgr::openNewChatResult(const std::string& sessionId, const ns::Value& data, bool openDockedOut)
{
    if (listViewCtrl_ && (openDockedOut || !isSessionDockOut(sessionId))) {
        travel("list", "openChatSessionWithID", {sessionId, "YES", "YES"});
        listViewCtrl_->openChatSessionWithID(sessionId, true, true);
    }
    KLChatsSessionViewCtrl* ctrl = getSessionCtrlByID(sessionId);
    if (KLChatsInputContainerViewCtrl* input = ctrl ? ctrl->inputViewCtrl() : nullptr) {
        travel("input", "sendDataForNewChat", {sessionId});
        input->sendDataForNewChat(data);
    }
    if (listViewCtrl_) {
        travel("list", "removeSession", {KLChatsSessionIDs::kNewChat, "1"});
        listViewCtrl_->removeSession(KLChatsSessionIDs::kNewChat, kRemoveFromRecent);
    }
}

void KLChatsMgr::onNotificationTypeChanged(const ns::Notification& notification)
{
    if (notification.userInfo().empty() || !listViewCtrl_)
        return;
    // The keys of the user info are the session ids; the values are not read here.
    for (const auto& [sessionId, value] : notification.userInfo()) {
        travel("list", "updateTabWithSessionID", {sessionId});
        listViewCtrl_->updateTabWithSessionID(sessionId);
    }
}

// Runs the per-session refresh first and then the wider parts: the current session's info page,
// all one-to-one rows and the unread count. The last step needs neither a list nor a current
// session.
void KLChatsMgr::onNotificationTypeChangedFromSettingWindow(const ns::Notification& notification)
{
    if (notification.userInfo().empty())
        return;
    auto protect = ns::protect(this);
    onNotificationTypeChanged(notification);
    if (KLChatsSessionViewCtrl* current = currentSessionCtrl()) {
        travel("session", "updateInfoPage", {current->sessionID()});
        current->updateInfoPage();
    }
    if (listViewCtrl_) {
        travel("list", "updateAllOneToOneSessions");
        listViewCtrl_->updateAllOneToOneSessions();
    }
    travel("api", "updateUnreadCountWithUserInfo", {"nil"});
    KLNewCommonAPI::updateUnreadCountWithUserInfo({});
}

// A missing id list counts as an empty one, so nothing happens. Each session's controller is told
// before its row, and the row goes through the update-or-create call, not the plain update used by
// the other handlers.
void KLChatsMgr::onSessionMarkUnreadUpdate(const ns::Notification& notification)
{
    const std::vector<std::string> sessionIds =
        KLIMUserInfo::strings(notification.userInfo(), "sessionIDList").value_or(std::vector<std::string>());
    auto protect = ns::protect(this);
    for (const std::string& sessionId : sessionIds) {
        if (sessionId.empty())
            continue;
        if (KLChatsSessionViewCtrl* ctrl = getSessionCtrlByID(sessionId)) {
            travel("session", "onSessionMarkUnreadUpdate", {sessionId});
            ctrl->onSessionMarkUnreadUpdate();
        }
        if (listViewCtrl_) {
            travel("list", "updateOrCreateTabWithSessionID", {sessionId});
            listViewCtrl_->updateOrCreateTabWithSessionID(sessionId);
        }
    }
}

void KLChatsMgr::onJumpToSearchModeSession(const ns::Notification& notification)
{
    const std::string sessionId = chatsRoutingId(notification, "sessionID");
    const ns::Value& item = ns::valueFor(notification.userInfo(), "searchedItemInfo");
    // The cast serves as a type check: a wrong kind of object gives null and the request is
    // ignored. What is passed on below is the original value, not this pointer.
    KLChatMessageItemInfo* hit =
        item.isObject() ? dynamic_cast<KLChatMessageItemInfo*>(item.objectValue().get()) : nullptr;
    if (sessionId.empty() || !hit)
        return;
    KLChatsSessionViewCtrl* ctrl = getSessionCtrlByID(sessionId);
    // The controller's own id is compared again, so the search is not applied to one that reports
    // a different session or none.
    if (!ctrl || ctrl->sessionID().empty() || ctrl->sessionID() != sessionId)
        return;
    // Keeps the controller alive through the switch to search mode, since its view is still needed
    // afterwards to bring the window forward. A controller whose view is not in a window just
    // skips that last step.
    const ns::Ref<KLChatsSessionViewCtrl> held = ns::protect(ctrl);
    const std::string messageId = chatsRoutingId(notification, "msgID");
    travel("session", "updateToSearchMode", {"YES", messageId});
    held->updateToSearchMode(true, messageId, item);
    if (ns::Window* window = held->view() ? held->view()->window() : nullptr) {
        travel("window", "makeKeyAndOrderFront", {sessionId});
        window->makeKeyAndOrderFront();
    }
}

// Reads nothing from the notification: it does not matter which session changed, as all rows are
// refreshed.
void KLChatsMgr::onChatsUnreadCountChange(const ns::Notification&)
{
    if (!listViewCtrl_)
        return;
    travel("list", "updateAllSessionTab");
    listViewCtrl_->updateAllSessionTab();
}

// The row is reset before the controller here, the reverse of onMessageRevoked, and each part is
// done even when the other is absent.
void KLChatsMgr::onSessionResetUnreadCount(const ns::Notification& notification)
{
    const std::string sessionId = chatsRoutingId(notification, "sessionID");
    if (sessionId.empty())
        return;
    auto protect = ns::protect(this);
    if (listViewCtrl_) {
        travel("list", "sessionUnreadCountReset", {sessionId});
        listViewCtrl_->sessionUnreadCountReset(sessionId);
    }
    if (KLChatsSessionViewCtrl* ctrl = getSessionCtrlByID(sessionId)) {
        travel("session", "sessionUnreadCountReset", {sessionId});
        ctrl->sessionUnreadCountReset();
    }
}

void KLChatsMgr::onChatSessionNotification(const ns::Notification& notification)
{
    const ns::Dict& info = notification.userInfo();
    const std::string sessionId = chatsRoutingId(notification, "sessionID");
    KLChatsSessionViewCtrl* ctrl = getSessionCtrlByID(sessionId);
    KLChatSessionContentViewCtrl* content = ctrl ? ctrl->msgContentViewCtrl() : nullptr;
    if (!content)
        return;
    // A missing type counts as 0 and is shown as such. A missing autoHide counts as false, and a
    // notice that does not hide by itself is given 0 seconds.
    const int64_t type = KLIMUserInfo::integer(info, "notifyType").value_or(0);
    const bool autoHide = KLIMUserInfo::flag(info, "autoHide").value_or(false);
    const double seconds = autoHide ? kNoticeStripSeconds : 0;
    // A type outside 32 bits is no notice type.
    if (type < std::numeric_limits<int32_t>::min() || type > std::numeric_limits<int32_t>::max())
        return;
    char shown[32];
    // One decimal is enough for the trace, so 0 reads "0.0"; the call itself receives the
    // unrounded value.
    std::snprintf(shown, sizeof shown, "%.1f", seconds);
    travel("content", "showNotifyViewWithType", {std::to_string(type), KLChatCallLog::flag(autoHide), shown});
    content->showNotifyViewWithType(int32_t(type), ns::valueFor(info, "param"), autoHide, seconds);
}

void KLChatsMgr::onOpenChatSessionInfoNotification(const ns::Notification& notification)
{
    KLChatsSessionViewCtrl* ctrl = getSessionCtrlByID(chatsRoutingId(notification, "sessionID"));
    if (!ctrl)
        return;
    const ns::Ref<KLChatsSessionViewCtrl> held = ns::protect(ctrl);
    travel("session", "setSessionInfoPageHide", {"NO"});
    // The page is unhidden before its profile part is shown, and the reference taken above keeps
    // the controller alive across both calls.
    held->setSessionInfoPageHide(false);
    travel("session", "showInfoPageProfile");
    held->showInfoPageProfile();
}

void KLChatsMgr::onEditMsgBlockedByContact(const ns::Notification& notification)
{
    // The contact's id doubles as the session id here, so the edit that ends is the one in the
    // chat with that contact. Without a controller or content there is no edit to end.
    const std::string jid = chatsRoutingId(notification, "buddyJid");
    KLChatsSessionViewCtrl* ctrl = getSessionCtrlByID(jid);
    if (KLChatSessionContentViewCtrl* content = ctrl ? ctrl->msgContentViewCtrl() : nullptr) {
        travel("content", "endEditMessage", {jid});
        content->endEditMessage();
    }
}

