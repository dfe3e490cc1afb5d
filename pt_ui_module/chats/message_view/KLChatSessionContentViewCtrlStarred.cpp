// KLChatSessionContentViewCtrl as the starred-messages page: the starred
// messages of every session, newest at the bottom, older pages from the
// starred-messages manager as the user scrolls up, and the manager's news
// of starring, unstarring and changes.

#include "chats/message_view/KLChatSessionContentViewCtrl.h"

#include "chats/KLChatsStarredMessageMgr.h"
#include "chats/message_view/KLChatMsgItemInfo.h"
#include "chats/message_view/KLPTMessagesScrollView.h"
#include "im_bridge/KLMessageAdapter.h"

#include "ns/ClipView.h"
#include "ns/Perform.h"
#include "ns/TreeNode.h"
#include "ns/Value.h"

#include <optional>

namespace {

KLChatsStarredMessageMgr* starredPageMgr()
{
    return KLChatsStarredMessageMgr::shareInstance();
}

std::optional<int64_t> starredEntryTime(const ns::Value& value)
{
    if (!value.isNumber())
        return std::nullopt;
    return value.toInt64();
}

} // namespace

// --- Registering and the first page -------------------------------------------------------

void KLChatSessionContentViewCtrl::initStarredMessages()
{
    reached_.record("initStarredMessages");
    KLChatsStarredMessageMgr* mgr = starredPageMgr();
    if (!mgr || !messagesNode_)
        return;
    mgr->addListeningWithTarget(this);
    bool more = false;
    const KLStarredMessages page = mgr->requestToGetAllStarredMessageByInfo(nullptr, this, &more).value_or(KLStarredMessages{});
    // The page comes newest first; the list grows from its oldest.
    for (auto it = page.rbegin(); it != page.rend(); ++it)
        addMessage(*it);
    if (!page.empty()) {
        if (KLPTMessagesClipView* clip = messagesClipView())
            clip->setShouldKeepBottom(true);
    }
    onMsgCountChanged();
}

void KLChatSessionContentViewCtrl::removeStarMessageListening()
{
    steps_.record("removeStarMessageListening");
    if (KLChatsStarredMessageMgr* mgr = starredPageMgr())
        mgr->removeListeningWithTarget(this);
}

// --- Older pages --------------------------------------------------------------------------

bool KLChatSessionContentViewCtrl::scrollToShowMoreStarredMessages()
{
    reached_.record("scrollToShowMoreStarredMessages");
    const KLChatMsgItemInfo* top = itemOf(getLastMessageNode());
    const KLMessageAdapter* oldest = top ? top->messageInfo().get() : nullptr;
    KLChatsStarredMessageMgr* mgr = starredPageMgr();
    if (!oldest || !mgr)
        return false;
    const ns::Dict anchor{{KLChatsStarredMessageMgr::kTimestampKey, ns::Value(int64_t(oldest->svrSideTime))},
                          {KLChatsStarredMessageMgr::kSessionIDKey, ns::Value(oldest->sessionID)}};
    bool more = false;
    const std::optional<KLStarredMessages> page = mgr->requestToGetAllStarredMessageByInfo(&anchor, this, &more);
    if (page && !page->empty()) {
        loadMoreStarredMessages(*page);
        return false;
    }
    if (!more)
        return false;
    // The page is being fetched: the load-more row shows until it comes, 15 s at most.
    addLoadMoreAnimation();
    ns::cancelPerforms(this, kStopLoadMorePerform);
    const ns::Weak<KLChatSessionContentViewCtrl> weak = ns::weakRef(this);
    ns::perform(this, kStopLoadMorePerform, kStarredLoadMoreTimeout, [weak] {
        if (auto self = weak.lock())
            self->stopLoadMoreAnimation();
    });
    return true;
}

void KLChatSessionContentViewCtrl::loadMoreStarredMessages(const KLStarredMessages& messages)
{
    calls_.record("loadMoreStarredMessages", {KLChatCallLog::number(int64_t(messages.size()))});
    ns::cancelPerforms(this, kStopLoadMorePerform);
    stopLoadMoreAnimation();
    if (!messagesNode_)
        return;
    ns::ClipView* clip = scrollView_ ? scrollView_->contentView() : nullptr;
    const ns::Rect visibleBefore = outline_ ? outline_->visibleRect() : ns::Rect{};
    const double fromBottom =
        outline_ ? outline_->frame().origin.y + outline_->frame().size.height - visibleBefore.origin.y : 0;
    // Row by row into the outline: a reload of the whole list would cost
    // every starred message shown for each page.
    for (const ns::Ref<KLMessageAdapter>& message : messages) {
        if (message && !message->isSendErrorMessage() && !getNodeByMessage(message.get()))
            insertMessageUnderItsDay(message, true);
    }
    if (recoverLastSelectedRow_ && outline_) {
        const auto recover = recoverLastSelectedRow_;
        recover(outline_->numberOfRows());
    }
    // What the user looked at stays where it was, though rows came above it.
    if (outline_ && clip && scrollView_) {
        const ns::Rect frame = outline_->frame();
        clip->scrollToPoint({visibleBefore.origin.x, frame.origin.y + frame.size.height - fromBottom});
        scrollView_->reflectScrolledClipView(clip);
    }
}

// The page will not come: the load-more row goes now rather than at its time-out.
void KLChatSessionContentViewCtrl::loadMoreStarredMessagesFailed(int32_t /*result*/)
{
    ns::cancelPerforms(this, kStopLoadMorePerform);
    if (messagesNode_)
        stopLoadMoreAnimation();
}

// Messages of the first page that failed to come are simply not shown.
void KLChatSessionContentViewCtrl::starredMessagesSyncFailed(const std::string& /*requestId*/, int32_t /*result*/) {}

// --- Starring and unstarring --------------------------------------------------------------

void KLChatSessionContentViewCtrl::messagesStarred(const KLStarredMessages& messages)
{
    if (!messagesNode_)
        return;
    const KLChatMsgItemInfo* top = itemOf(getLastMessageNode());
    const ns::Ref<KLMessageAdapter> reference = top ? top->messageInfo() : nullptr;
    // Older than the oldest shown: left for paging.
    for (const ns::Ref<KLMessageAdapter>& message : messages) {
        if (message && (!reference || message->svrSideTime >= reference->svrSideTime))
            addMessage(message);
    }
    onMsgCountChanged();
}

void KLChatSessionContentViewCtrl::messagesUnstarred(const ns::Array& entries)
{
    for (const ns::Value& entry : entries) {
        if (!entry.isDict())
            continue;
        const ns::Dict& info = entry.dictValue();
        const ns::Value& session = ns::valueFor(info, KLChatsStarredMessageMgr::kSessionIDKey);
        const std::optional<int64_t> time = starredEntryTime(ns::valueFor(info, KLChatsStarredMessageMgr::kTimestampKey));
        if (session.isString() && time)
            removeMessageWithGroupID(session.stringValue(), *time);
    }
    onMsgCountChanged();
}

void KLChatSessionContentViewCtrl::removeMessageWithGroupID(const std::string& sessionId, int64_t serverTime)
{
    if (sessionId.empty() || !messagesNode_)
        return;
    ns::TreeNode* day = starredDayOf(serverTime);
    if (ns::TreeNode* row = starredRowInDay(sessionId, serverTime, day))
        removeNodeAtIndex(day->indexOfChild(row), day);
}

bool KLChatSessionContentViewCtrl::isMessageExistedWithSessionID(const std::string& sessionId, int64_t serverTime)
{
    if (sessionId.empty() || !messagesNode_)
        return false;
    return starredRowInDay(sessionId, serverTime, starredDayOf(serverTime)) != nullptr;
}

// The manager reloaded its list: the page is built again from its newest.
void KLChatSessionContentViewCtrl::starredMesagesUpdate(const ns::Array& /*allEntries*/)
{
    if (!messagesNode_)
        return;
    ns::cancelPerforms(this, kStopLoadMorePerform);
    removeAllMessages();
    initMessages();
}

// --- Changes and deletions ----------------------------------------------------------------

bool KLChatSessionContentViewCtrl::updateStarredMessage(const KLMessageAdapter* message)
{
    calls_.record("updateStarredMessage", {message ? message->m_msgID : std::string("nil")});
    if (!message || !message->m_timeStamp || !messagesNode_)
        return false;
    ns::TreeNode* day = getNodeWithDate(*message->m_timeStamp, false, false);
    ns::TreeNode* row = starredRowInDay(message->sessionID, int64_t(message->svrSideTime), day);
    if (!row)
        return false;
    // Read again from the core, no longer decoding or timed out, and redrawn when on screen.
    updateMessageWithNode(row, false, false);
    return true;
}

void KLChatSessionContentViewCtrl::deleteStarredMessageWithMesssageID(const std::string& messageId,
                                                                      const std::string& sessionId)
{
    calls_.record("deleteStarredMessageWithMesssageID", {messageId, sessionId});
    if (messageId.empty() || !messagesNode_)
        return;
    // The first row of the message in the tree's order; its day's row stays.
    ns::TreeNode* found = nullptr;
    size_t foundDay = 0;
    for (ns::TreeNode* node : getNodesWithMessageID(messageId)) {
        const KLChatMsgItemInfo* item = itemOf(node);
        const KLMessageAdapter* m = item ? item->messageInfo().get() : nullptr;
        ns::TreeNode* day = node->parentNode();
        if (!m || m->sessionID != sessionId || !day || day->parentNode() != messagesNode_.get())
            continue;
        const size_t at = messagesNode_->indexOfChild(day);
        if (!found || at < foundDay || (at == foundDay && day->indexOfChild(node) < day->indexOfChild(found))) {
            found = node;
            foundDay = at;
        }
    }
    if (!found)
        return;
    ns::TreeNode* day = found->parentNode();
    const size_t index = day->indexOfChild(found);
    const ns::Ref<ns::TreeNode> held = ns::protect(found);
    unindexNode(found);
    day->removeChildAtIndex(index);
    if (outline_)
        outline_->removeItemsAtIndexes(ns::IndexSet(index), day, ns::TableViewAnimation::EffectFade);
}
