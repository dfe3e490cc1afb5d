// The Chats tab controller's commands on a session's stored history and
// read state: clearing the history after a confirmation, marking a session
// read or unread, and taking deleted bots off the chat list.
#include "chats/KLChatCallLog.h"
#include "chats/KLChatsMgr.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/KLChatsStarredMessageMgr.h"
#include "chats/list/KLChatsMainListViewController.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "chats/tab/KLChatsSingleWindowCtrl.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserModule.h"
#include "frame/PTModuleTrace.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "main_window/KLPTMainWindowMgr.h"

#include "KCommonUI/KLHostActions.h"
#include "KCommonUI/KLPopupAlertViewController.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Format.h"
#include "ns/NotificationCenter.h"
#include "ns/View.h"
#include "ns/Window.h"

namespace {

// The text is the notification's name, so observers must use exactly the same string; the cleared
// session's id travels in the dictionary under kSessionID.
constexpr const char* kHistoryUpdateSessionTab = "kIM_UpdateSessionTab";

// What the confirmation calls the session: my notes by their title, else
// the person's or the group's name, else the id itself.
std::string historySessionName(const std::string& sessionId)
{
    // Tested first, so the user's own id gets the notes title without a session lookup.
    if (KLNewCommonAPI::isMyJid(sessionId))
        return KLNewCommonAPI::myNoteTitle();
    const std::optional<std::string> title = KLMessageSessionAdapter::withSessionID(sessionId)->getSessionTitle();
    // A missing title and an empty one both fall back to the id. The caller has already refused an
    // empty id, so the question has some name to show.
    return title && !title->empty() ? *title : sessionId;
}

} // namespace

// --- Clearing -------------------------------------------------------------------------------

void KLChatsMgr::clearSessionHistoryMessage(const std::string& sessionId)
{
    // This step only asks. Nothing is deleted until the popup's handler receives the confirm index
    // and calls onClearSessionHistoryMessage().
    pttrace::record("KLChatsMgr.clearSessionHistoryMessage(" + sessionId + ")");
    // An empty id returns before the popup is touched, so a question already on screen stays.
    if (sessionId.empty())
        return;
    auto protect = ns::protect(this);
    KLPopupAlertViewController* popup = popupAlertViewController();
    // The shared popup asks about one chat at a time: the question on screen
    // goes before another chat's takes its place, so no confirm can act on a
    // chat other than the one its text names.
    if (popup->isShown())
        popup->dismiss();
    // Set before the popup is shown, so clearHistoryConfirmationSessionID() has the matching id as
    // soon as isShown() turns true.
    clearHistorySessionId_ = sessionId;
    popup->setTitleString(KXBundleHelper::localizedString(kClearHistoryTitleKey));
    popup->setContentString(
        ns::str::formatv(KXBundleHelper::localizedString(kClearHistoryNamedKey), historySessionName(sessionId)) +
        "\n" + KXBundleHelper::localizedString(kClearHistoryDescKey));
    popup->setConfirmTitle(KXBundleHelper::localizedString(kClearHistoryTitleKey));
    popup->setShowCancel(true);
    // The manager holds the popup and the popup holds the handler, so strong captures here would
    // form a cycle that keeps them alive.
    const ns::Weak<KLChatsMgr> weakSelf = std::static_pointer_cast<KLChatsMgr>(shared_from_this());
    const ns::Weak<KLPopupAlertViewController> weakPopup = popupAlertViewController_;
    // The id is captured by value: the handler clears the chat named in its own text, whatever
    // clearHistorySessionId_ holds by then.
    popup->setActionHandler([weakSelf, weakPopup, sessionId](int index) {
        // Confirm clears; Cancel only closes the question (a popup that kept
        // its question up after Cancel would leave the chat unusable).
        if (index != KLPopupAlertViewController::kConfirmIndex && index != KLPopupAlertViewController::kCancelIndex)
            return;
        // Locked before the clearing starts, so the popup stays alive until the dismiss below even
        // if the clearing releases its other owners.
        const ns::Ref<KLPopupAlertViewController> shown = weakPopup.lock();
        if (const ns::Ref<KLChatsMgr> self = weakSelf.lock()) {
            // Emptied for Confirm and Cancel alike, and before the clearing, so code running
            // during it no longer sees a pending question.
            self->clearHistorySessionId_.clear();
            if (index == KLPopupAlertViewController::kConfirmIndex)
                self->onClearSessionHistoryMessage(sessionId);
        }
        // Kept outside the test on the manager, so the question still closes when the manager is
        // already gone.
        if (shown)
            shown->dismiss();
    });
    popup->showInWindow(getPopAlertShowWindowWithSessionId(sessionId));
}

// The id counts only while the popup is up; one left in the field after the popup closed without
// passing through the handler is not reported.
std::string KLChatsMgr::clearHistoryConfirmationSessionID() const
{
    if (!popupAlertViewController_ || !popupAlertViewController_->isShown())
        return {};
    return clearHistorySessionId_;
}

// Tries the docked-out chat's own window, then the window holding the Chats view, then the main
// window. The result is null when none of them exists yet, and the caller passes that on to
// showInWindow().
ns::Window* KLChatsMgr::getPopAlertShowWindowWithSessionId(const std::string& sessionId)
{
    // A docked-out chat whose controller has no window falls through to the next choices instead
    // of ending the search.
    if (isSessionDockOut(sessionId)) {
        if (KLChatsSingleWindowCtrl* single = getSingleChatWindowCtrlWithID(sessionId); single && single->window())
            return single->window();
    }
    // The loaded test comes before view(), so looking for a window does not depend on a view that
    // has not been loaded.
    if (isViewLoaded()) {
        if (ns::Window* window = view()->window())
            return window;
    }
    KLPTMainWindowMgr* main = mainWindowMgr();
    return main && main->isWindowLoaded() ? main->window() : nullptr;
}

// Does the clearing without asking, so a caller must already have the user's consent, as the
// popup's handler does.
void KLChatsMgr::onClearSessionHistoryMessage(const std::string& sessionId)
{
    pttrace::record("KLChatsMgr.onClearSessionHistoryMessage(" + sessionId + ")");
    if (sessionId.empty())
        return;
    auto protect = ns::protect(this);
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    // Without a messenger or a stored session the whole block is skipped, but the notification and
    // the unread recount after it still run.
    if (const ns::Ref<KLMessageSessionAdapter> session = messenger ? messenger->getSessionByID(sessionId) : nullptr) {
        if (KLChatsStarredMessageMgr* starred = KLChatsStarredMessageMgr::shareInstance())
            starred->unstartMessagesInSession(sessionId);
        // The unread count and the marked-unread messages are reset separately, and both go before
        // the messages they refer to are deleted.
        session->cleanUnreadMessageCount();
        session->clearAllMarkedUnreadMessage();
        // No message id: the whole local history.
        session->deleteMessage(std::string());
        // A chat that is not open has no controller, and a controller may have no content view; in
        // both cases only the stored history is cleared.
        KLChatsSessionViewCtrl* ctrl = getSessionCtrlByID(sessionId);
        if (KLChatSessionContentViewCtrl* content = ctrl ? ctrl->msgContentViewCtrl() : nullptr)
            content->removeAllMessages();
        // Only a one-to-one chat with somebody else gets the "cleared" line; groups and the user's
        // own notes stay blank. It is added after removeAllMessages(), which would otherwise sweep
        // it away.
        if (!session->isGroup() && sessionId != KLNewCommonAPI::myJID())
            addTempMessageWithContent(KXBundleHelper::localizedString(kClearedAllMessagesKey), sessionId);
    }
    ns::NotificationCenter::defaultCenter().postNotificationName(
        kHistoryUpdateSessionTab, nullptr, ns::Dict{{KLNewCommonAPIKeys::kSessionID, ns::Value(sessionId)}});
    // Runs last, so the total is recounted after this chat's unread messages have gone.
    KLNewCommonAPI::updateUnreadCountWithUserInfo(ns::Dict());
}

// --- Read state -----------------------------------------------------------------------------

void KLChatsMgr::markAllMsgReadWithSessionID(const std::string& sessionId)
{
    pttrace::record("KLChatsMgr.markAllMsgReadWithSessionID(" + sessionId + ")");
    if (sessionId.empty())
        return;
    auto protect = ns::protect(this);
    KLChatsSessionViewCtrl* ctrl = getSessionCtrlByID(sessionId);
    // An open content view does the marking itself, and the stored session is then not touched
    // from here. The else branch serves chats with no such view by resetting the session directly.
    if (KLChatSessionContentViewCtrl* content = ctrl ? ctrl->msgContentViewCtrl() : nullptr) {
        content->cleanUpUnreadMessages();
        content->markAllMsgRead();
    } else if (KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter()) {
        if (const ns::Ref<KLMessageSessionAdapter> session = messenger->getSessionByID(sessionId)) {
            session->clearAllMarkedUnreadMessage();
            session->cleanUnreadMessageCount();
        }
    }
    // Reached from both branches, so the row is refreshed whether the view or the stored session
    // was changed.
    if (listViewCtrl_)
        listViewCtrl_->sessionUnreadCountReset(sessionId);
}

void KLChatsMgr::markSessionAsUnreadWithSessionID(const std::string& sessionId)
{
    pttrace::record("KLChatsMgr.markSessionAsUnreadWithSessionID(" + sessionId + ")");
    if (sessionId.empty())
        return;
    auto protect = ns::protect(this);
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    const ns::Ref<KLMessageSessionAdapter> session = messenger ? messenger->getSessionByID(sessionId) : nullptr;
    // Null stands for three cases at once: no messenger, no session, or no text message. Once the
    // test below has passed, session is therefore known to be set as well.
    const ns::Ref<KLMessageAdapter> last = session ? session->getLastTextMessage() : nullptr;
    if (!last || !last->isSupportMarkUnread())
        return;
    KLChatsSessionViewCtrl* ctrl = getSessionCtrlByID(sessionId);
    // The open view marks the message and refreshes the row itself.
    if (KLChatSessionContentViewCtrl* content = ctrl ? ctrl->msgContentViewCtrl() : nullptr) {
        content->markReadStateWithMessage(last.get(), true);
        return;
    }
    // The message is named by its guid; the row is told afterwards, so it reads the new state.
    session->markMessageAsUnread(last->m_XMPPGuid);
    if (listViewCtrl_)
        listViewCtrl_->sessionUnreadCountReset(sessionId);
}

// --- Deleted bots ---------------------------------------------------------------------------

void KLChatsMgr::removeDeleteRobotFromChatListWithJids(const std::vector<std::string>& jids)
{
    pttrace::record("KLChatsMgr.removeDeleteRobotFromChatListWithJids(" + KLChatCallLog::list(jids) + ")");
    if (jids.empty())
        return;
    logCall("removeDeleteRobotFromChatListWithJids", {KLChatCallLog::list(jids)});
    // Until the list exists each bot's removal waits, as other list events do.
    for (const std::string& jid : jids) {
        if (jid.empty())
            continue;
        // Each jid is delivered separately and captured by value, because the action may run after
        // this call and its vector have ended.
        deliver("deletedBot", jid, [this, jid] {
            auto protect = ns::protect(this);
            KLUserModule* users = KLUserModule::shareInstance();
            const ns::Ref<KLBuddyAdapter> buddy = users ? users->getBuddyByJId(jid) : nullptr;
            KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
            // These checks sit inside the action, so they judge the state at the time of delivery.
            // A jid that is not a known bot by then keeps its row.
            if (!buddy || !buddy->isRobot || !messenger || !listViewCtrl_)
                return;
            // A deleted bot leaves the list for good: the starred group's row
            // takes its star with it.
            using List = KLChatsMainListViewController;
            // One mask is passed per bot: kMaskStarred if the jid is starred at this moment,
            // otherwise kMaskRecent.
            listViewCtrl_->removeSession(jid,
                                         messenger->isSessionStarred(jid) ? List::kMaskStarred : List::kMaskRecent);
            listViewCtrl_->removeAppFromListWithSessionId(jid);
        });
    }
}

// --- The host's way in ----------------------------------------------------------------------

bool KLChatsMgr::chatHistoryForHost(const std::vector<std::string>& arguments, std::string& error)
{
    // Maps the host's second argument to a method. "clear" goes to the method that asks, so the
    // host cannot skip the confirmation.
    static const std::map<std::string, void (KLChatsMgr::*)(const std::string&)> commands = {
        {"clear", &KLChatsMgr::clearSessionHistoryMessage},
        {"read", &KLChatsMgr::markAllMsgReadWithSessionID},
        {"unread", &KLChatsMgr::markSessionAsUnreadWithSessionID},
    };
    // The size is tested before arguments[1] is read. For example {"room1", "read"} finds a
    // command, while {"read"} goes straight to end() and gets the usage error.
    const auto command = arguments.size() == 2 ? commands.find(arguments[1]) : commands.end();
    if (command == commands.end() || arguments[0].empty()) {
        error = std::string(kHostActionChatHistory) + " takes a conversation id and clear, read or unread";
        return false;
    }
    KLChatsMgr* chats = chatsForHost(error);
    if (!chats)
        return false;
    (chats->*command->second)(arguments[0]);
    // True means the command was handed over. The commands return nothing, so an unknown session,
    // or a clear still waiting for its answer, also reports true.
    return true;
}
