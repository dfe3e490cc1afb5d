// The messenger's events the chats controller forwards to a session's
// container: each reaches the list, and the search view while search mode
// is on; the connection state and search mode themselves.
#include "chats/message_view/KLChatsSessionViewCtrl.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/message_view/KLChatMessageItemInfo.h"
#include "chats/message_view/KLChatMsgItemInfo.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLChatSessionSearchViewCtrl.h"
#include "contacts/KLUserModule.h"
#include "im_bridge/KLMessageAdapter.h"
#include "search/KLChatSearchMessageInfo.h"

#include "ns/Perform.h"
#include "ns/View.h"

namespace {

// An empty string when there is no messenger adapter. In onMessageRevoked any non-empty owner then
// differs from it and counts as another person.
std::string sessionEventsMyJID()
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    return messenger ? messenger->getMySelfJID() : std::string();
}

// Looks the session id up as a buddy's JID. False without a user module, for an empty id and for
// an id that matches no buddy, so updateBuddyPresenceView does nothing in those cases.
bool sessionEventsHasBuddy(const std::string& sessionId)
{
    KLUserModule* users = KLUserModule::shareInstance();
    return users && !sessionId.empty() && users->getBuddyByJId(sessionId);
}

} // namespace

void KLChatsSessionViewCtrl::onMessageRecieved(const std::string& messageId)
{
    // Holds a reference for the whole call: the list or the search view may run code that drops
    // the last outside one, and members are still read afterwards.
    auto protect = ns::protect(this);
    if (msgContentViewCtrl_)
        msgContentViewCtrl_->onMessageRecieved(messageId);
    onMessageRecievedToSearchMode(messageId);
    // Tested again rather than remembered from above, because the calls in between may have let
    // the list go.
    if (msgContentViewCtrl_)
        msgContentViewCtrl_->closeTipView();
}

void KLChatsSessionViewCtrl::receiveMessage(KLMessageAdapter* message)
{
    if (!message)
        return;
    auto protect = ns::protect(this);
    // The message id is read after the list has handled the message, so the message has to outlive
    // that call even if the list or its caller releases it.
    const ns::Ref<KLMessageAdapter> held = ns::protect(message);
    if (msgContentViewCtrl_)
        msgContentViewCtrl_->receiveMessage(message);
    onMessageRecievedToSearchMode(message->m_msgID);
}

// Hands the search view only the id of the new message; the message itself goes to the list alone.
// Does nothing outside search mode, even when a search view is still kept from earlier.
void KLChatsSessionViewCtrl::onMessageRecievedToSearchMode(const std::string& messageId)
{
    if (isSearchMode_ && searchMsgViewCtrl_)
        searchMsgViewCtrl_->checkReminderViewWhenNewMsgID(messageId);
}

void KLChatsSessionViewCtrl::updateMessage(const std::string& messageId, bool isTimeout)
{
    // Type 0 stands for no particular file message type; the longer overload does the recording
    // and the forwarding.
    updateMessage(messageId, 0, isTimeout);
}

void KLChatsSessionViewCtrl::updateMessage(const std::string& messageId, int32_t typeOfFileMessage, bool isTimeout)
{
    calls_.record("updateMessage:typeOfFileMessage",
                  {messageId, KLChatCallLog::number(typeOfFileMessage), KLChatCallLog::flag(isTimeout)});
    auto protect = ns::protect(this);
    // Going through uint32_t first stops sign extension: -1 becomes 4294967295, not
    // 18446744073709551615.
    const auto type = uint64_t(uint32_t(typeOfFileMessage));
    // The second entry is null outside search mode, so the loop then updates the list alone.
    // During search both hold their own copy of the conversation and both need the change, or the
    // list would show the old state once it is put back.
    for (KLChatSessionContentViewCtrl* list : {msgContentViewCtrl_.get(), searchViewWhileSearching()}) {
        if (!list)
            continue;
        if (isTimeout)
            list->updateMessageWithIDTypeOfFileMessageIsTimeout(messageId, type, true);
        else
            list->updateMessageWithIDTypeOfFileMessage(messageId, type);
    }
}

void KLChatsSessionViewCtrl::onMessageRevoked(const ns::Dict& userInfo)
{
    // Without a guid no message can be looked up, so the whole event is dropped, the unread count
    // update included.
    const std::string guid = ns::valueFor(userInfo, "xmppGuid").toString();
    if (guid.empty())
        return;
    auto protect = ns::protect(this);
    // Messages are deleted only for result 1. The unread update further down does not depend on it
    // and runs for other results too.
    if (ns::valueFor(userInfo, "result").toInt64() == 1) {
        for (KLChatSessionContentViewCtrl* list : {msgContentViewCtrl_.get(), searchViewWhileSearching()}) {
            // The event names the message by its XMPP guid, while deletion needs a message id, so
            // each list translates the guid itself from what it holds.
            if (list)
                list->deleteMessageWithID(list->messageIDForXMPPGuid(guid));
        }
    }
    const std::string owner = ns::valueFor(userInfo, "owner").toString();
    // A message of one's own does not count as unread, so revoking it leaves the count and the
    // hint alone.
    if (owner != sessionEventsMyJID() && msgContentViewCtrl_) {
        msgContentViewCtrl_->updateUnreadCount();
        msgContentViewCtrl_->tryToRemoveUnreadHintWhenRevokeMsg();
    }
}

void KLChatsSessionViewCtrl::onSyncMessagesBack(const ns::Dict& userInfo)
{
    if (msgContentViewCtrl_)
        msgContentViewCtrl_->onSyncMessagesBack(userInfo);
}

void KLChatsSessionViewCtrl::onMessageEditedBack(const ns::Dict& userInfo)
{
    auto protect = ns::protect(this);
    if (msgContentViewCtrl_)
        msgContentViewCtrl_->onMessageEditedBack(userInfo);
    if (KLChatSessionContentViewCtrl* search = searchViewWhileSearching())
        search->onMessageEditedBack(userInfo);
}

void KLChatsSessionViewCtrl::onSessionMarkUnreadUpdate()
{
    if (msgContentViewCtrl_)
        msgContentViewCtrl_->onSessionMarkUnreadUpdate();
    if (KLChatSessionContentViewCtrl* search = searchViewWhileSearching())
        search->onSessionMarkUnreadUpdate();
}

void KLChatsSessionViewCtrl::sessionUnreadCountReset()
{
    if (!msgContentViewCtrl_)
        return;
    msgContentViewCtrl_->updateUnreadCount();
    msgContentViewCtrl_->onSessionUnreadCountResetFromOtherPlatform();
}

void KLChatsSessionViewCtrl::setBuddyPresenceDirtyFlag()
{
    if (msgContentViewCtrl_)
        msgContentViewCtrl_->setBuddyPresenceDirtyFlag();
}

// Unlike the message events, this also reaches a search view that is kept while search mode is
// off, so its presence is current when it is shown again.
void KLChatsSessionViewCtrl::updateBuddyPresenceView()
{
    if (!sessionEventsHasBuddy(sessionId_))
        return;
    if (msgContentViewCtrl_)
        msgContentViewCtrl_->updateBuddyPresenceView();
    if (searchMsgViewCtrl_)
        searchMsgViewCtrl_->updateBuddyPresenceView();
}

void KLChatsSessionViewCtrl::updateAnimationCellMsg(const std::string& messageId, bool isAnimation)
{
    if (msgContentViewCtrl_)
        msgContentViewCtrl_->updateAnimationCellMsg(messageId, isAnimation);
    if (KLChatSessionContentViewCtrl* search = searchViewWhileSearching())
        search->updateAnimationCellMsg(messageId, isAnimation);
}

void KLChatsSessionViewCtrl::handleMouseEvent(ns::Event* event)
{
    // Whichever list is on screen takes it.
    if (msgContentViewCtrl_ && msgContentViewCtrl_->view()->superview()) {
        msgContentViewCtrl_->handleMouseEvent(event);
        return;
    }
    if (searchMsgViewCtrl_ && searchMsgViewCtrl_->view()->superview())
        searchMsgViewCtrl_->handleMouseEvent(event);
}

// False when there is no list or the list cannot jump to the message. updateToSearchMode relies on
// that answer to choose between a plain jump and the search view.
bool KLChatsSessionViewCtrl::jumpToMsgID(const std::string& messageId)
{
    return msgContentViewCtrl_ && msgContentViewCtrl_->jumpToMessageID(messageId);
}

// --- Connection ---------------------------------------------------------------------------------

void KLChatsSessionViewCtrl::setOnline(bool online)
{
    // Recorded before the check for a list, so the log shows the change even when nothing could be
    // told.
    calls_.record("setOnline", {KLChatCallLog::flag(online)});
    if (!msgContentViewCtrl_)
        return;
    auto protect = ns::protect(this);
    if (!online) {
        msgContentViewCtrl_->setOffline();
        return;
    }
    if (isStarredMessagesView_) {
        msgContentViewCtrl_->initMessages();
        return;
    }
    msgContentViewCtrl_->resetUnreadHint();
    msgContentViewCtrl_->reqestNewPageAfterOnlineAgain();
    msgContentViewCtrl_->resetMarkUnreadWhenViewDidShow();
}

// --- Search mode --------------------------------------------------------------------------------

ns::View* KLChatsSessionViewCtrl::messagesHostView() const
{
    // The fallbacks run from the container to whichever view is attached. During search the list
    // has no superview, so the search view's superview is what finds the host then.
    if (messagesContainerView_)
        return messagesContainerView_.get();
    ns::View* list = msgContentViewCtrl_ ? msgContentViewCtrl_->view() : nullptr;
    if (list && list->superview())
        return list->superview();
    ns::View* search = searchMsgViewCtrl_ ? searchMsgViewCtrl_->view() : nullptr;
    if (search && search->superview())
        return search->superview();
    return view_.get();
}

void KLChatsSessionViewCtrl::updateToSearchMode(bool searchMode, const std::string& messageId,
                                                const ns::Value& context)
{
    calls_.record("updateToSearchMode", {KLChatCallLog::flag(searchMode), messageId});
    auto protect = ns::protect(this);
    // Null when the context holds no such item, as when search mode is left with nil; hasContext
    // and hasPositions are then both false.
    const ns::Ref<KLChatMessageItemInfo> hit = context.objectAs<KLChatMessageItemInfo>();
    const KLChatSearchMessageInfo* found = hit ? hit->messageInfo.get() : nullptr;
    const bool hasContext = hit && !hit->contextInfo.empty();
    const bool hasPositions = found && !found->positionArray.empty();
    // A bare message id needs no search view if the list can jump to it. A hit with context
    // messages or match positions skips this shortcut, because only the search view is given those
    // below.
    if (!hasContext && !hasPositions && !messageId.empty() && jumpToMsgID(messageId)) {
        // Rows above may still be settling their heights: the jump is made
        // again once they have.
        const ns::Value argument(messageId);
        // Asking again for the same id restarts the delay instead of jumping twice. A pending jump
        // to another id has a different argument and stays.
        ns::cancelPerforms(this, kJumpToMsgPerform, argument);
        // Weak, so the pending jump does not keep a closed session's container alive for the
        // delay.
        const ns::Weak<ns::Object> weak = weak_from_this();
        ns::perform(
            this, kJumpToMsgPerform, kJumpToMsgAgainDelay,
            [weak](const ns::Value& id) {
                if (auto self = std::static_pointer_cast<KLChatsSessionViewCtrl>(weak.lock()))
                    self->jumpToMsgID(id.toString());
            },
            argument);
        // Outside search mode the list is already in place and nothing needs swapping. During
        // search the code goes on as if leaving it, which puts the list back in the host.
        if (!isSearchMode_)
            return;
        searchMode = false;
    }
    // Found before any view is detached: without a container view the host comes from a superview,
    // which removal would clear.
    ns::View* host = messagesHostView();
    isSearchMode_ = searchMode;
    searchedMsgId_ = searchMode ? messageId : std::string();
    ns::View* list = msgContentViewCtrl_ ? msgContentViewCtrl_->view() : nullptr;
    if (!searchMode) {
        if (searchMsgViewCtrl_ && searchMsgViewCtrl_->view()->superview() == host)
            searchMsgViewCtrl_->view()->removeFromSuperview();
        // A list already in the host is left alone, so leaving search mode twice does not reset
        // the unread mark again. The frame is set anew because the host may have changed size
        // while the list was out of it.
        if (list && host && list->superview() != host) {
            list->setFrame(host->bounds());
            host->addSubview(ns::protect(list));
            msgContentViewCtrl_->resetMarkUnreadWhenViewDidShow();
        }
        return;
    }
    // Made once and reused by later searches; leaving search mode only detaches it.
    if (!searchMsgViewCtrl_) {
        searchMsgViewCtrl_ = ns::make<KLChatSessionSearchViewCtrl>(sessionId_);
        searchMsgViewCtrl_->initWithSessionID();
        searchMsgViewCtrl_->setSessionViewCtrl(this);
        searchMsgViewCtrl_->setSessionName(sessionName_);
    }
    ns::View* search = searchMsgViewCtrl_->view();
    // The list is taken off screen but kept, so it goes on receiving messages during the search.
    if (list && host && list->superview() == host)
        list->removeFromSuperview();
    if (host && search->superview() != host) {
        search->setFrame(host->bounds());
        search->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
        host->addSubview(ns::protect(search));
    }
    // The view may still hold an earlier search, so it is reset before the new hit is loaded.
    searchMsgViewCtrl_->resetSearchedView();
    // Context messages supplied with the hit are added directly. Without them the view is asked to
    // jump by the hit's message id or server time; a hit with neither, or no hit, loads nothing
    // here.
    if (hasContext) {
        for (const ns::Ref<KLMessageAdapter>& message : hit->contextInfo)
            searchMsgViewCtrl_->addMessage(message);
        searchMsgViewCtrl_->setSearchedItemInfo(hit);
        searchMsgViewCtrl_->scheduleToShowSearchedItemMsg();
    } else if (found && (!found->msgID.empty() || found->searchedSvrSideTime != 0)) {
        searchMsgViewCtrl_->jumpToSearchModeWith(hit);
    }
    // The hit's own id wins over the messageId argument, which serves only when there is no hit,
    // and then with no positions.
    searchMsgViewCtrl_->updateSearchedViewWithMsgID(found ? found->msgID : messageId,
                                                    found ? found->positionArray : std::vector<ns::Range>());
}

void KLChatsSessionViewCtrl::tearDownSearchView()
{
    if (!searchMsgViewCtrl_)
        return;
    searchMsgViewCtrl_->view()->removeFromSuperview();
    // The back pointer set at creation is cleared before cleanUp, so the search view cannot call
    // into a container that is itself being torn down.
    searchMsgViewCtrl_->setSessionViewCtrl(nullptr);
    searchMsgViewCtrl_->cleanUp();
    searchMsgViewCtrl_.reset();
}

// The search view outlives search mode, so its existence alone does not mean it is in use. Callers
// must expect null, also when search mode is on but the view has been torn down.
KLChatSessionContentViewCtrl* KLChatsSessionViewCtrl::searchViewWhileSearching() const
{
    return isSearchMode_ ? searchMsgViewCtrl_.get() : nullptr;
}
