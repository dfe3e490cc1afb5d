// Loading a message list: the first page, older pages and their answers
// from the server, the time-out of a request, the newest page again after
// being offline, single arrivals and failed sends, and emptying the list.
#include "chats/message_view/KLChatSessionContentViewCtrl.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/message_view/KLChatMsgItemInfo.h"
#include "frame/KXLoader.h"
#include "im_bridge/KLIMMessageHelper.h"
#include "im_bridge/KLIMMsgSinkWrapper.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "main_window/widgets/KLPTUserOutlineView.h"

#include "KCommonUI/KLSpeecher.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Calendar.h"
#include "ns/ClipView.h"
#include "ns/Perform.h"
#include "ns/TreeNode.h"
#include "ns/Window.h"

#include <algorithm>
#include <cmath>

namespace {

using Item = KLChatMsgItemInfo;
using Log = KLChatCallLog;

KLMessengerAdapter* pagingMessenger()
{
    return KXPTAppInterfaceAdapter::sharedMessengerAdapter();
}

bool pagingConnectionGood()
{
    KLMessengerAdapter* messenger = pagingMessenger();
    return messenger && messenger->isConnectionGood();
}

// A message's time in seconds: the server's stamp once it has one, else the
// local one.
double pagingSeconds(const KLMessageAdapter& message)
{
    if (message.svrSideTime != 0)
        return double(message.svrSideTime) / 1000.0;
    return double(message.internalTimeValue) / 1000.0;
}

} // namespace

KLPTMessagesScrollView* KLChatSessionContentViewCtrl::messagesContentScrollView() const
{
    return scrollView_.get();
}

ns::ScrollView* KLChatSessionContentViewCtrl::messagesScrollView() const
{
    return scrollView_.get();
}

KLPTMessagesClipView* KLChatSessionContentViewCtrl::messagesClipView() const
{
    return scrollView_ ? dynamic_cast<KLPTMessagesClipView*>(scrollView_->contentView()) : nullptr;
}

bool KLChatSessionContentViewCtrl::isInMainWindow() const
{
    ns::Window* window = view_ ? view_->window() : nullptr;
    return window && window->isMainWindow();
}

void KLChatSessionContentViewCtrl::cancelSyncTimeOut()
{
    ns::cancelPerforms(this, kSyncTimeOutName);
}

void KLChatSessionContentViewCtrl::scheduleSyncTimeOut()
{
    cancelSyncTimeOut();
    const ns::Weak<KLChatSessionContentViewCtrl> weak = ns::weakRef(this);
    ns::perform(this, kSyncTimeOutName, kSyncTimeOut, [weak] {
        if (auto self = weak.lock())
            self->timeOutOfSyncMessage();
    });
}

// --- First load ---------------------------------------------------------------------------------

void KLChatSessionContentViewCtrl::initMessages()
{
    steps_.record("initMessages");
    // The outline comes with the view; a list asked to load before it has
    // one loads once the view is built (view() runs the set-up).
    if (!outline_) {
        reached_.record("initMessages.waitForOutline");
        return;
    }
    if (isStarMessageView_) {
        initStarredMessages();
        return;
    }
    shouldScrollToEnd_ = true;
    isFirstSessionActived_ = true;
    if (!sessionAdapter_)
        return;
    emptyList();
    setReadedMsgTimeWithForce(true);
    if (!pagingConnectionGood())
        iChatViewFlag_ |= kFlagOffline;
    shouldReloadAgainForFaild_ = true;
    shouldReloadAgainForNoResult_ = true;
    std::string requestId;
    const Messages page = sessionAdapter_->getNewestMessagesPageWithRequestID(
                                              &requestId, int64_t(sessionAdapter_->getUnreadMessageCount()))
                              .value_or(Messages{});
    syncRequestID_ = requestId;
    // The first request waits as long as the others do.
    if (isRequestPending())
        scheduleSyncTimeOut();
    loadSendErrorMessage();
    if (!page.empty()) {
        if (!(isStartAtFirstUnread() && readedMsgTime_ >= 1)) {
            if (KLPTMessagesClipView* clip = messagesClipView())
                clip->setShouldKeepBottom(true);
        }
        loadMoreMessages(page);
        decodeAllMessages();
    } else if (isRequestPending()) {
        onMsgCountChanged();
    } else {
        onOutlineRowCountChanged();
    }
    clearUnreadMessages();
    if (pagingConnectionGood() && !isRequestPending()) {
        checkRemindInfoView();
        onSyncDone();
        return;
    }
    if (readedMsgTime_ >= 1 && !page.empty()) {
        addUnreadHintMsgWithSchedule(false);
        jumpToUnreadHintWithIsSchedule(false);
    }
}

bool KLChatSessionContentViewCtrl::reqestNewPageAfterOnlineAgain()
{
    if (!pagingConnectionGood() || isRequestPending() || !sessionAdapter_)
        return false;
    dirtyMessages_.clear();
    std::string requestId;
    const Messages page = sessionAdapter_->getNewestMessagesPageWithRequestID(
                                              &requestId, int64_t(sessionAdapter_->getUnreadMessageCount()))
                              .value_or(Messages{});
    syncRequestID_ = requestId;
    isSyncDoneWhenInit_ = false;
    if (isRequestPending()) {
        scheduleSyncTimeOut();
        return true;
    }
    applyNewestPage(page);
    return true;
}

// A newest page that came complete at once.
void KLChatSessionContentViewCtrl::applyNewestPage(const Messages& page)
{
    if (iChatViewFlag_ & kFlagReloadHistory) {
        emptyList();
        iChatViewFlag_ &= ~kFlagReloadHistory;
    }
    iChatViewFlag_ &= ~kFlagOffline;
    if (!page.empty())
        loadMoreMessages(page);
    checkRemindInfoView();
    onSyncDone();
}

// --- Pages into the tree --------------------------------------------------------------------------

void KLChatSessionContentViewCtrl::loadMoreMessages(const Messages& messages)
{
    Messages kept;
    kept.reserve(messages.size());
    for (const ns::Ref<KLMessageAdapter>& message : messages) {
        if (message && !message->isSendErrorMessage())
            kept.push_back(message);
    }
    stopLoadMoreAnimation();
    addMessages(kept);
    if (!isStarMessageView_)
        updateOldestMessageID();
    if (outline_)
        outline_->reloadData();
    if (!isStarMessageView_)
        updateUnreadCount();
    if (outline_) {
        for (ns::TreeNode* day : messagesNode_->childNodes())
            outline_->expandItem(day);
    }
    if (recoverLastSelectedRow_ && outline_) {
        const auto recover = recoverLastSelectedRow_;
        recover(outline_->numberOfRows());
    }
}

void KLChatSessionContentViewCtrl::addMessages(const Messages& messages)
{
    ns::TreeNode* day = nullptr;
    for (const ns::Ref<KLMessageAdapter>& message : messages) {
        if (!message || getNodeByMessage(message.get()))
            continue;
        const bool failed = message->isSendErrorMessage();
        if (!failed && !message->m_timeStamp)
            continue;
        const ns::Date date = failed ? errorGroupDate() : *message->m_timeStamp;
        const KLChatMsgItemInfo* dayItem = itemOf(day);
        if (!day || !dayItem || !dayItem->date() ||
            !ns::Calendar::current().isDateInSameDayAsDate(*dayItem->date(), date) ||
            (failed != (dayItem->infoType() == Item::kInfoTypeErrorGroup)))
            day = getNodeWithDate(date, true, false);
        addMessage(message, day, false);
    }
}

void KLChatSessionContentViewCtrl::updateOldestMessageID()
{
    oldestMessageID_.clear();
    for (ns::TreeNode* day : messagesNode_->childNodes()) {
        for (ns::TreeNode* row : day->childNodes()) {
            const KLChatMsgItemInfo* item = itemOf(row);
            const KLMessageAdapter* message = item ? item->messageInfo().get() : nullptr;
            if (message && !message->m_XMPPGuid.empty()) {
                oldestMessageID_ = message->m_XMPPGuid;
                return;
            }
        }
    }
}

void KLChatSessionContentViewCtrl::decodeAllMessages()
{
    if (undecodedMessages_.empty())
        return;
    KLMessengerAdapter* messenger = pagingMessenger();
    const std::vector<std::string> ids = std::move(undecodedMessages_);
    undecodedMessages_.clear();
    for (const std::string& id : ids) {
        if (messenger && messenger->tryDecodeMessage(id, sessionId_))
            updateE2EMessageWithID(id, false);
    }
}

// --- Load-more rows ---------------------------------------------------------------------------------

void KLChatSessionContentViewCtrl::addLoadMoreAnimation()
{
    isScrolling_ = false;
    // Rows measured while the page loads grow through the timer.
    createMessageViewHeightChangeDispathTimer();
    addLoadMoreAnimationWithDirectory(true);
}

void KLChatSessionContentViewCtrl::addLoadMoreAnimationWithDirectory(bool up)
{
    auto item = ns::make<KLChatMsgItemInfo>();
    item->setInfoType(Item::kInfoTypeLoadMore);
    item->setIndex(-1);
    item->setHeight(float(kLoadMoreRowHeight));
    const ns::Date date = up ? ns::Date::dateWithTimeIntervalSince1970(0)
                             : ns::Date::dateWithTimeIntervalSinceNow(kLoadMoreBottomOffset);
    item->setDate(date);
    ns::Ref<ns::TreeNode> node = ns::TreeNode::treeNodeWithRepresentedObject(ns::Value(ns::Ref<ns::Object>(item)));
    node->setSortKey({0, std::floor(date.timeIntervalSince1970())});
    const size_t at = up ? 0 : messagesNode_->childCount();
    messagesNode_->insertChild(node, at);
    indexNode(node.get());
    if (!outline_)
        return;
    outline_->insertItemsAtIndexes(ns::IndexSet(at), nullptr, ns::TableViewAnimation::EffectNone);
    if (up)
        outline_->scrollRowToVisible(0);
    else
        scrollToEndOfDocument();
}

void KLChatSessionContentViewCtrl::stopLoadMoreAnimation()
{
    for (const bool top : {true, false}) {
        const size_t count = messagesNode_->childCount();
        if (count == 0)
            return;
        const size_t at = top ? 0 : count - 1;
        ns::TreeNode* node = messagesNode_->childAt(at);
        const KLChatMsgItemInfo* item = itemOf(node);
        if (!item || item->infoType() != Item::kInfoTypeLoadMore)
            continue;
        unindexNode(node);
        messagesNode_->removeChildAtIndex(at);
        if (outline_)
            outline_->removeItemsAtIndexes(ns::IndexSet(at), nullptr, ns::TableViewAnimation::EffectNone);
    }
}

// --- Older pages and answers --------------------------------------------------------------------------

bool KLChatSessionContentViewCtrl::scrollToShowMoreMessages()
{
    if (isStarMessageView_)
        return scrollToShowMoreStarredMessages();
    if (isRequestPending() || !sessionAdapter_)
        return false;
    reached_.record("scrollToShowMoreMessages");
    if (!sessionAdapter_->contianMoreMessages()) {
        addTimedChatMessage();
        return false;
    }
    auto protect = ns::protect(this);
    dirtyMessages_.clear();
    std::string requestId;
    if (!oldestMessageID_.empty()) {
        dirtyMessages_ = sessionAdapter_->getPrePageWithMessageID(oldestMessageID_, &requestId).value_or(Messages{});
        if (requestId.empty()) {
            const Messages page = std::move(dirtyMessages_);
            dirtyMessages_.clear();
            updateMessagesAfterSync(page, false);
        }
    } else {
        // Nothing loaded to page back from: the newest page again, from the server.
        sessionAdapter_->clearSyncedFlag();
        shouldReloadAgainForFaild_ = true;
        shouldReloadAgainForNoResult_ = true;
        const Messages page = sessionAdapter_
                                  ->getNewestMessagesPageWithRequestID(
                                      &requestId, int64_t(sessionAdapter_->getUnreadMessageCount()))
                                  .value_or(Messages{});
        // A page the core completed at once is shown rather than dropped.
        if (requestId.empty() && !page.empty())
            applyNewestPage(page);
    }
    if (!requestId.empty()) {
        syncRequestID_ = requestId;
        addLoadMoreAnimation();
    }
    if (isRequestPending())
        scheduleSyncTimeOut();
    return true;
}

void KLChatSessionContentViewCtrl::onSyncMessagesBack(const ns::Dict& userInfo)
{
    calls_.record("onSyncMessagesBack");
    const ns::Value info(userInfo);
    // The answer that a request ended, without its page, changes nothing here.
    if (info["shape"].isString() && info["shape"].stringValue() != "page")
        return;
    const std::string requestId = info["requestID"].isString() ? info["requestID"].stringValue() : std::string();
    if (!isRequestPending() || requestId.empty() || requestId != syncRequestID_)
        return;
    auto protect = ns::protect(this);
    cancelSyncTimeOut();
    stopLoadMoreAnimation();
    syncRequestID_.clear();
    synced_ = true;
    Messages answer;
    for (const ns::Value& value : info["array"].arrayValue()) {
        if (auto message = value.objectAs<KLMessageAdapter>())
            answer.push_back(message);
    }
    const bool isFirst = info["isFirst"].toBool();
    const int64_t result = info["result"].toInt64();
    if (result != 0) {
        if (isFirst) {
            onSyncDone();
            if (shouldReloadAgainForFaild_) {
                shouldReloadAgainForFaild_ = false;
                reqestNewPageAfterOnlineAgain();
            }
            return;
        }
        if (!dirtyMessages_.empty())
            answer = dirtyMessages_;
    }
    if (isFirst && answer.empty() && shouldReloadAgainForNoResult_) {
        shouldReloadAgainForNoResult_ = false;
        reqestNewPageAfterOnlineAgain();
    }
    removeTimedChatMessage();
    updateMessagesAfterSync(answer, isFirst);
    onOutlineRowCountChanged();
    clearUnreadMessages();
    onSyncDone();
}

void KLChatSessionContentViewCtrl::updateMessagesAfterSync(const Messages& messages, bool isFirstTime)
{
    ns::ClipView* clip = scrollView_ ? scrollView_->contentView() : nullptr;
    const ns::Rect visibleBefore = outline_ ? outline_->visibleRect() : ns::Rect{};
    const double fromBottom = outline_ ? outline_->frame().origin.y + outline_->frame().size.height - visibleBefore.origin.y
                                       : 0;
    if (isFirstTime) {
        // An empty newest page has nothing to rebuild the list from: what
        // the list shows stays (a page just loaded by the request it
        // caused included), unless stored history was removed.
        if ((iChatViewFlag_ & kFlagReloadHistory) || (!messages.empty() && !isContainedLastMessage(messages))) {
            emptyList();
            iChatViewFlag_ &= ~(kFlagReloadHistory | kFlagOffline);
        }
        if (std::optional<Messages> missing = messagesNotInLocalFromArray(messages)) {
            for (const ns::Ref<KLMessageAdapter>& message : *missing) {
                if (!message->isSendErrorMessage())
                    addMessage(message);
            }
        }
        updateOldestMessageID();
        KXLoader* loader = KXLoader::sharedInstance();
        KLIMMessageHelper* helper = loader ? loader->imMessageHelper() : nullptr;
        if (KLIMMsgSinkWrapper* wrapper = helper ? helper->imSinkWrapper() : nullptr)
            wrapper->onChatSessionListUpdated();
    } else {
        loadMoreMessages(messages);
    }
    // The rows that were in view stay where they were, though rows came above them.
    if (outline_ && clip && scrollView_) {
        const ns::Rect frame = outline_->frame();
        clip->scrollToPoint({visibleBefore.origin.x, frame.origin.y + frame.size.height - fromBottom});
        scrollView_->reflectScrolledClipView(clip);
    }
    checkRemindInfoView();
    decodeAllMessages();
}

bool KLChatSessionContentViewCtrl::isContainedLastMessage(const Messages& messages) const
{
    const KLChatMsgItemInfo* top = itemOf(getLastMessageNode());
    const KLMessageAdapter* oldest = top ? top->messageInfo().get() : nullptr;
    if (!oldest)
        return false;
    for (const ns::Ref<KLMessageAdapter>& message : messages) {
        if (message && message->svrSideTime == oldest->svrSideTime)
            return true;
    }
    return false;
}

std::optional<KLChatSessionContentViewCtrl::Messages>
KLChatSessionContentViewCtrl::messagesNotInLocalFromArray(const Messages& messages) const
{
    Messages missing;
    for (const ns::Ref<KLMessageAdapter>& message : messages) {
        if (!message)
            continue;
        const KLChatMsgItemInfo* found = itemOf(findDeleteMessageByMessageID(message->m_msgID, nullptr));
        if (found && found->messageInfo() && found->messageInfo()->svrSideTime != message->svrSideTime)
            found = nullptr;
        if (!found)
            missing.push_back(message);
    }
    if (missing.empty())
        return std::nullopt;
    return missing;
}

void KLChatSessionContentViewCtrl::timeOutOfSyncMessage()
{
    auto protect = ns::protect(this);
    if (isRequestPending() && sessionAdapter_)
        sessionAdapter_->cancelMessagesRequest(syncRequestID_);
    syncRequestID_.clear();
    stopLoadMoreAnimation();
    if (!dirtyMessages_.empty()) {
        removeTimedChatMessage();
        const Messages dirty = std::move(dirtyMessages_);
        dirtyMessages_.clear();
        updateMessagesAfterSync(dirty, false);
    }
    onSyncDone();
}

void KLChatSessionContentViewCtrl::onChatSessionUnreadCountReady()
{
    calls_.record("onChatSessionUnreadCountReady");
    setReadedMsgTimeWithForce(true);
    removeUnreadHintMsg();
    addUnreadHintMsgWithSchedule(true);
    if (readedMsgTime_ >= 1 && (iChatViewFlag_ & kFlagOffline))
        shouldScrollToEnd_ = true;
    if (isRequestPending()) {
        isSyncDoneWhenInit_ = false;
        if (sessionAdapter_ && int64_t(sessionAdapter_->getUnreadMessageCount()) > kRerequestUnreadCount) {
            sessionAdapter_->cancelMessagesRequest(syncRequestID_);
            cancelSyncTimeOut();
            syncRequestID_.clear();
            reqestNewPageAfterOnlineAgain();
            return;
        }
    }
    checkRemindInfoView();
}

void KLChatSessionContentViewCtrl::setOffline()
{
    calls_.record("cancelHistoryRequest");
    iChatViewFlag_ |= kFlagOffline;
    if (isRequestPending() && sessionAdapter_)
        sessionAdapter_->cancelMessagesRequest(syncRequestID_);
    cancelSyncTimeOut();
    syncRequestID_.clear();
}

void KLChatSessionContentViewCtrl::reloadNewestPage()
{
    calls_.record("reloadNewestPage");
    resetUnreadHint();
    reqestNewPageAfterOnlineAgain();
    resetMarkUnreadWhenViewDidShow();
}

// --- Arrivals -------------------------------------------------------------------------------------------

void KLChatSessionContentViewCtrl::onMessageRecieved(const std::string& messageId)
{
    calls_.record("onMessageRecieved", {messageId});
    addMessageWithId(messageId);
}

void KLChatSessionContentViewCtrl::receiveMessage(KLMessageAdapter* message)
{
    calls_.record("receiveMessage", {message ? message->m_msgID : std::string("nil")});
    if (message)
        addMessage(ns::protect(message));
}

void KLChatSessionContentViewCtrl::addMessageWithId(const std::string& messageId)
{
    ns::Ref<KLMessageAdapter> message =
        sessionAdapter_ && !messageId.empty() ? sessionAdapter_->getMessageByID(messageId) : nullptr;
    if (message)
        addMessage(message);
}

void KLChatSessionContentViewCtrl::addMessage(const ns::Ref<KLMessageAdapter>& message)
{
    if (!message || !messagesNode_)
        return;
    auto protect = ns::protect(this);
    const KLMessageAdapter& m = *message;
    const bool failed = m.isSendErrorMessage();
    if (ns::TreeNode* node = getNodeByMessage(&m)) {
        ns::TreeNode* day = m.m_timeStamp ? getNodeWithDate(*m.m_timeStamp, false, false) : nullptr;
        if (failed && day && isExistNodeWithNodeInfo(node, day)) {
            removeNodeAtIndex(day->indexOfChild(node), day);
            addMessageWithId(m.m_msgID);
            return;
        }
        updateMessageWithID(m.m_msgID);
        return;
    }
    if (m.m_msgID.empty())
        return;
    if (failed) {
        KLSpeecher::speakStringWithSynthesizer(KXBundleHelper::localizedString(
            m.isFileMessge() ? "LN_Cannot_Send_FileMsg_70706" : "LN_Cannot_Send_Msg_NewIM"));
    } else if (ns::TreeNode* group = errorGroupNode()) {
        // A resend that went through leaves the send-failed group.
        if (ns::TreeNode* stale = getNodeWithMessageID(m.m_msgID, group))
            removeNodeAtIndex(group->indexOfChild(stale), group);
    }
    ns::TreeNode* day = nullptr;
    if (failed)
        day = getNodeWithDate(errorGroupDate(), true, true);
    else if (m.m_timeStamp)
        day = getNodeWithDate(*m.m_timeStamp, true, true);
    if (!day)
        return;
    const std::string me = getMyJID();
    const bool follow = (outline_ && outline_->shouldAutoScroll()) ||
                        (!me.empty() && m.m_senderID == me && !m.isSystemMessage());
    if (follow && isInMainWindow()) {
        addMessage(message, day, true);
        clearUnreadMessages();
        message->m_isUnread = false;
    } else {
        if (m.m_isUnread)
            updateUnreadCount();
        addMessage(message, day, true);
    }
    if (follow) {
        if (isStartAtFirstUnread() && !(view_ && view_->window())) {
            if (m.m_isUnread && unreadCount_ <= 5) {
                jumpToLastSuccessMessage();
                if (readedMsgTime_ < 1) {
                    setReadedMsgTimeWithForce(false);
                    if (readedMsgTime_ >= 1)
                        addUnreadHintMsgWithSchedule(true);
                }
            }
        } else if (isSyncDoneWhenInit_ || !isStartAtFirstUnread() || readedMsgTime_ == 0 ||
                   std::floor(pagingSeconds(m)) < std::floor(double(readedMsgTime_) / 1000.0)) {
            if (failed)
                scrollToEndOfDocument();
            else
                jumpToLastSuccessMessage();
        }
    }
    checkRemindInfoView();
}

// --- Emptying, failed sends and counts --------------------------------------------------------------------

void KLChatSessionContentViewCtrl::removeAllMessages()
{
    calls_.record("removeAllMessages");
    emptyList();
}

void KLChatSessionContentViewCtrl::emptyList()
{
    if (!messagesNode_)
        return;
    atMessageArray_.clear();
    messagesNode_->removeAllChildren();
    resetTreeIndexes();
    selectedNode_ = nullptr;
    undecodedMessages_.clear();
    addBlankNode(false);
    if (outline_)
        outline_->reloadData();
    oldestMessageID_.clear();
    clearLinkPreviewRecord();
}

void KLChatSessionContentViewCtrl::loadSendErrorMessage()
{
    if (!sessionAdapter_)
        return;
    const Messages failed = sessionAdapter_->getSendErrorMessagesWithJid(sessionId_).value_or(Messages{});
    if (failed.empty())
        return;
    addMessages(failed);
    if (!outline_)
        return;
    outline_->reloadData();
    for (ns::TreeNode* day : messagesNode_->childNodes())
        outline_->expandItem(day);
}

void KLChatSessionContentViewCtrl::updateUnreadCount()
{
    unreadCount_ = sessionAdapter_ ? int64_t(sessionAdapter_->getUnreadMessageCount()) : 0;
    checkRemindInfoView();
}

void KLChatSessionContentViewCtrl::onOutlineRowCountChanged()
{
    const bool oneToOne = sessionAdapter_ && !sessionAdapter_->isGroup();
    if (oneToOne && !isMyNotesView_ && !isStarMessageView_) {
        if (outline_ && outline_->numberOfRows() <= 1 && !sessionAdapter_->contianMoreMessages() && !isSearchView())
            showSayHiView();
        else if (isSayHiViewVisible())
            closeTipView();
    }
    onMsgCountChanged();
}

void KLChatSessionContentViewCtrl::onMsgCountChanged()
{
    if (isMyNotesView_) {
        KLMessengerAdapter* messenger = pagingMessenger();
        if ((messenger && messenger->isMyNotesEverUsed()) || getMessageCount() != 0)
            closeTipView();
        else
            showNoteTipView();
        return;
    }
    if (isStarMessageView_) {
        if (getMessageCount() != 0)
            closeTipView();
        else
            showStarTipView();
    }
}

