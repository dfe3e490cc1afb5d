/*
 * Shows the part of a chat around a message found by search and loads further pages as the user
 * scrolls either way. A hit is stored, its context is requested from the messenger, and the answer
 * comes back as a notification that must carry the awaited request id; local storage is asked when
 * the first answer is empty or lacks the hit. jumpToRequestID_ links these steps: while it is set,
 * scrolling requests no page, and an answer, a timeout or teardown ends the wait. Once rows are
 * in, delayed steps scroll to the hit and mark it read.
 */
#include "chats/message_view/KLChatSessionSearchViewCtrl.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/KLChatsMgr.h"
#include "chats/message_view/KLChatMessageItemInfo.h"
#include "chats/message_view/KLChatMsgItemInfo.h"
#include "chats/message_view/KLChatsNewMessageReminderButton.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "chats/message_view/KLJumpToBtn.h"
#include "chats/message_view/KLPTMessagesScrollView.h"
#include "im_bridge/KLIMMsgSinkWrapper.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "search/KLChatSearchMessageInfo.h"

#include "KCommonUI/KLStackView.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Image.h"
#include "ns/LayoutAnchor.h"
#include "ns/LayoutConstraint.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/ProgressIndicator.h"
#include "ns/TreeNode.h"

#include <algorithm>
#include <cmath>

namespace {

// Milliseconds since 1970 of a date, truncated toward zero.
int64_t millisecondsOf(const std::optional<ns::Date>& date)
{
    // A missing date gives 0, so undated messages sort before those dated after 1970. A date of
    // 1.2345 seconds gives 1234.
    return date ? int64_t(date->timeIntervalSince1970() * 1000) : 0;
}

int64_t timeStampOfHit(const KLChatSearchMessageInfo& hit)
{
    // The server's time wins, and the date is used when that is 0. The result is 0 if the hit has
    // neither.
    return hit.searchedSvrSideTime != 0 ? int64_t(hit.searchedSvrSideTime) : millisecondsOf(hit.date);
}

int64_t timeStampOfMessage(const KLMessageAdapter& message)
{
    return message.svrSideTime != 0 ? int64_t(message.svrSideTime) : millisecondsOf(message.m_timeStamp);
}

KLMessengerAdapter* searchMessenger()
{
    // Fetched anew at each use and possibly null, so callers test it first.
    return KXPTAppInterfaceAdapter::sharedMessengerAdapter();
}

// The message of a row that stands for a real message of a session.
KLMessageAdapter* realMessageOf(const ns::TreeNode* node)
{
    // Rows without a message, a message id or a session id are passed over, because a page request
    // needs a real message to start from.
    const KLChatMsgItemInfo* item = KLChatSessionContentViewCtrl::rowModelOf(node);
    KLMessageAdapter* message = item ? item->messageInfo().get() : nullptr;
    return message && !message->m_msgID.empty() && !message->sessionID.empty() ? message : nullptr;
}

} // namespace

KLChatSessionSearchViewCtrl::~KLChatSessionSearchViewCtrl()
{
    // Pending performs and the observer are registered under this object's address, so they are
    // removed here too in case cleanUp did not run.
    ns::cancelPerforms(this);
    ns::NotificationCenter::defaultCenter().removeObserver(this);
}

// --- Creation and controls ----------------------------------------------------------------------

void KLChatSessionSearchViewCtrl::initWithSessionID()
{
    KLChatSessionContentViewCtrl::initWithSessionID();
    // The observer block holds a weak reference, so the notification centre does not keep this
    // controller alive.
    const ns::Weak<KLChatSessionSearchViewCtrl> weak = ns::weakRef(this);
    ns::NotificationCenter::defaultCenter().addObserver(this, kIM_MessageContext_back, nullptr,
                                                        [weak](const ns::Notification& notification) {
                                                            if (auto self = weak.lock())
                                                                self->onMessageContextBack(notification.userInfo());
                                                        });
}

void KLChatSessionSearchViewCtrl::initMessages()
{
    // Just the controls are made here; the rows come later with the answers to context requests.
    initControls();
}

void KLChatSessionSearchViewCtrl::initControls()
{
    ns::View* root = view();
    // A second call does nothing once the button exists, and without a view there is nothing to
    // put it in.
    if (jumpBackBtn_ || !root)
        return;
    // The latest-message button's looks, with its own title, arrow and margins.
    jumpBackBtn_ = KLJumpToBtn::newJumpToBtn();
    jumpBackBtn_->setFrame({0, 8, KLJumpToBtn::kWidth, kJumpBackHeight});
    jumpBackBtn_->setIdentifier("jumpBackBtn");
    jumpBackBtn_->setTitle(KXBundleHelper::localizedString("LN_JumpToRecentMsg_NewIM"));
    jumpBackBtn_->setImage(ns::Image::named("NewUI_Chats_DownArrow"));
    jumpBackBtn_->setHoverImage(ns::Image::named("NewUI_Chats_DownArrow_Hover"));
    jumpBackBtn_->setPressImage(ns::Image::named("NewUI_Chats_DownArrow_Pressed"));
    jumpBackBtn_->setTitleMargins(12, 8);
    const ns::Weak<KLChatSessionSearchViewCtrl> weak = ns::weakRef(this);
    jumpBackBtn_->setActionHandler([weak](ns::Object* sender) {
        if (auto self = weak.lock())
            self->reminderButtonClicked(sender);
    });
    // The button takes its place from constraints, so its frame must not be turned into
    // constraints that would compete with them. It must also be in the view tree before the
    // constraints to root are activated.
    jumpBackBtn_->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(jumpBackBtn_);
    // The constraint reads root trailing = button trailing + constant, so a larger constant moves
    // the button left: in a root 600 wide, a constant of 20 puts its right edge at 580. It is kept
    // in a field so that updateJumpBackBtnLayout can change it.
    jumpBackBtnTrailingConstraint_ =
        root->trailingAnchor().constraintEqualToAnchor(jumpBackBtn_->trailingAnchor(), kJumpBackInset);
    ns::LayoutConstraint::activateConstraints({
        jumpBackBtn_->heightAnchor().constraintEqualToConstant(kJumpBackHeight),
        jumpBackBtn_->widthAnchor().constraintEqualToConstant(jumpBackBtn_->getFitWidth()),
        jumpBackBtnTrailingConstraint_,
        root->bottomAnchor().constraintEqualToAnchor(jumpBackBtn_->bottomAnchor(), kJumpBackInset),
    });
}

void KLChatSessionSearchViewCtrl::updateJumpBackBtnLayout()
{
    if (!jumpBackBtnTrailingConstraint_)
        return;
    KLStackView* stack = reminderBtnStackViews();
    // A stack that is visible but holds nothing except hidden buttons counts as empty, so the
    // button then keeps its normal inset.
    bool anyShown = false;
    if (stack && !stack->isHidden()) {
        for (const ns::Ref<ns::View>& button : stack->subviews())
            anyShown = anyShown || !button->isHidden();
    }
    // The stack is read here only when anyShown is true, which implies that it is not null. A
    // stack 120 wide moves the button 120 points plus the gap away from the edge.
    jumpBackBtnTrailingConstraint_->setConstant(anyShown ? stack->frame().size.width + kJumpBackBesideReminders
                                                         : kJumpBackInset);
    if (ns::View* root = view())
        root->setNeedsUpdateConstraints(true);
}

// --- A new hit ------------------------------------------------------------------------------------

void KLChatSessionSearchViewCtrl::resetSearchedView()
{
    removeAllMessages();
    emptyNewAddedMarkUnreadMsgArray();
    newRecvedMsgCount_ = 0;
    setReminderButtonToVisible(false);
    if (jumpBackBtn_)
        jumpBackBtn_->setHidden(false);
    // Both directions count as having more until an answer shows otherwise. With isJumpTop_ false,
    // a short first answer closes the recent side and leaves the history side open.
    isJumpTop_ = false;
    isHasMoreRecentMsg_ = true;
    isHasMoreHistoryMsg_ = true;
    isFoundSearchedMsg_ = false;
}

bool KLChatSessionSearchViewCtrl::setSearchedItemInfo(const ns::Ref<KLChatMessageItemInfo>& info)
{
    // A null hit is refused and the previous one stays in place.
    if (!info)
        return false;
    searchedMsgItemInfo_ = info;
    return true;
}

void KLChatSessionSearchViewCtrl::scheduleTimeout(double delay)
{
    // One timeout is pending at a time: each new request cancels the timer of the one before and
    // starts its own.
    ns::cancelPerforms(this, kTimeoutName);
    const ns::Weak<KLChatSessionSearchViewCtrl> weak = ns::weakRef(this);
    ns::perform(this, kTimeoutName, delay, [weak] {
        if (auto self = weak.lock())
            self->loadingJumpToMessageTimeout();
    });
}

void KLChatSessionSearchViewCtrl::jumpToSearchModeWith(const ns::Ref<KLChatMessageItemInfo>& info)
{
    if (!setSearchedItemInfo(info))
        return;
    // Takes away the error panel of an earlier attempt before the new request is made.
    hideFailedUI();
    const KLChatSearchMessageInfo* hit = info->messageInfo.get();
    KLMessengerAdapter* messenger = searchMessenger();
    std::string request;
    // An accepted request without an id could never be answered: it is
    // treated as refused, so that nothing spins for an answer that cannot come.
    if (!hit || !messenger ||
        !messenger->searchMessageContextWith(sessionID(), &request, timeStampOfHit(*hit), kContextCount) ||
        request.empty())
        return;
    // The indicator, the awaited id and the timeout are set after the request has been accepted,
    // so a refused one starts none of them.
    startLoadingIndicator();
    jumpToRequestID_ = request;
    scheduleTimeout(kContextTimeout);
}

bool KLChatSessionSearchViewCtrl::localMessageSearch()
{
    // Asks for the same stretch of messages from local storage. False tells onMessageContextBack
    // that no answer will follow, so it must finish with what it has.
    const KLChatSearchMessageInfo* hit = searchedMsgItemInfo_ ? searchedMsgItemInfo_->messageInfo.get() : nullptr;
    KLMessengerAdapter* messenger = searchMessenger();
    std::string request;
    if (!hit || !messenger ||
        !messenger->searchLocalMessageContextWith(sessionID(), &request, timeStampOfHit(*hit), kContextCount) ||
        request.empty())
        return false;
    // The new id takes the place of the server request's, so a repeated answer to that one no
    // longer matches. The indicator needs no restart, because the callers have not stopped it yet.
    jumpToRequestID_ = request;
    scheduleTimeout(kContextTimeout);
    return true;
}

// --- Answers ------------------------------------------------------------------------------------------

void KLChatSessionSearchViewCtrl::onMessageContextBack(const ns::Dict& userInfo)
{
    const auto value = [&userInfo](const char* key) -> const ns::Value& { return ns::valueFor(userInfo, key); };
    // Values of the wrong type are read as false or empty, so a malformed answer fails the id
    // check below.
    const bool isLocal = value("isLocalSearch").isNumber() && value("isLocalSearch").toBool();
    const std::string requestId = value("requestID").isString() ? value("requestID").stringValue() : std::string();
    const std::string answerSession = value("sessionID").isString() ? value("sessionID").stringValue() : std::string();
    // Late answers are dropped here: once a new request has replaced the awaited id, or a timeout
    // has cleared it, an answer to the old request finds no match.
    if (requestId.empty() || jumpToRequestID_.empty() || requestId != jumpToRequestID_)
        return;
    // A local answer names no session and is taken as this one's; one that
    // names another session is not for this view, local or not.
    if (!answerSession.empty() && answerSession != sessionID())
        return;
    auto protect = ns::protect(this);
    // The timer is stopped after the checks above, so an answer meant for another request leaves
    // it running.
    ns::cancelPerforms(this, kTimeoutName);
    std::vector<std::string> ids;
    if (value("array").isArray()) {
        for (const ns::Value& id : value("array").arrayValue()) {
            if (id.isString() && !id.stringValue().empty())
                ids.push_back(id.stringValue());
        }
    }
    // Few ids mean that the direction last asked for is used up. The count is taken before the
    // session look-up, so ids it cannot resolve still count.
    if (ids.size() <= kNoMoreCount)
        processNoMoreMsg();
    if (ids.empty()) {
        // The order of the tests matters: localMessageSearch runs only while no context has been
        // found and this answer was not local. If it starts, loading goes on and its answer comes
        // back through this method; otherwise loading ends here.
        if (isFoundSearchedMsg_ || isLocal || !localMessageSearch()) {
            stopLoading();
            processMarkUnreadMsg();
        }
        return;
    }
    const KLChatSearchMessageInfo* hit = searchedMsgItemInfo_ ? searchedMsgItemInfo_->messageInfo.get() : nullptr;
    Messages found;
    bool hasHit = false;
    KLMessageSessionAdapter* session = sessionAdapter();
    for (const std::string& id : ids) {
        ns::Ref<KLMessageAdapter> message = session ? session->getMessageByXMPPGuid(id) : nullptr;
        // Ids that the session cannot turn into a message are left out of the list.
        if (!message)
            continue;
        // A hit without a message id matches nothing, so a first answer from the server then leads
        // on to the local search.
        hasHit = hasHit || (hit && !hit->msgID.empty() && message->m_msgID == hit->msgID);
        found.push_back(std::move(message));
    }
    // The server's context lacks the hit: local storage is asked instead.
    if (!isFoundSearchedMsg_ && !isLocal && !hasHit && localMessageSearch())
        return;
    // Also reached when the local search could not start or lacks the hit itself. The rows at hand
    // are shown in that case, and later answers are not sent to local storage again.
    isFoundSearchedMsg_ = true;
    // The sort is stable, so messages with the same time keep the order in which the answer listed
    // them.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return millisecondsOf(a->m_timeStamp) < millisecondsOf(b->m_timeStamp);
    });
    stopLoading();
    KLPTMessagesOutlineView* outline = messagesOutlineView();
    // Taken before the rows are added, since afterwards it could no longer tell a first context
    // from a further page.
    const bool hadMessages = firstMsg() != nullptr;
    ns::Rect visible = outline ? outline->visibleRect() : ns::Rect{};
    // Older rows go above the ones in view: the visible top is kept as its
    // distance from the bottom of the list.
    if (hadMessages && isJumpTop_ && outline)
        visible.origin.y = (outline->frame().origin.y + outline->frame().size.height) - visible.origin.y;
    for (const ns::Ref<KLMessageAdapter>& message : found)
        addMessage(message);
    // The highlight is set on the row's model, so it has to wait until the rows are in the tree.
    if (!hadMessages)
        updateSearchedMsgItemView();
    processMarkUnreadMsg();
    // A first context scrolls to the hit, while a further page continues below and keeps the
    // reader's place.
    if (!hadMessages) {
        scheduleToShowSearchedItemMsg();
        return;
    }
    if (!outline)
        return;
    // Turns the stored distance back into a position. In a list 1000 high with its origin at 0, a
    // visible top of 200 is stored as 800; when older rows raise the height to 1600, the top
    // becomes 800 and the same row stays in view.
    if (isJumpTop_)
        visible.origin.y = (outline->frame().origin.y + outline->frame().size.height) - visible.origin.y;
    // Rows added at the end make the list follow its end, pinned there for
    // a moment: the pin would keep the rows in view from their place.
    if (KLPTMessagesClipView* clip = messagesClipView())
        clip->resetShoulKeepBottom();
    outline->scrollRectToVisible(visible);
}

// --- Paging -------------------------------------------------------------------------------------------

bool KLChatSessionSearchViewCtrl::scrollToShowMoreMessages()
{
    // The request for more rows is turned into a page of older messages. The result is false
    // whether or not one was started.
    scrolledToTheTop();
    return false;
}

bool KLChatSessionSearchViewCtrl::requestPage(const KLMessageAdapter* from, bool older)
{
    KLMessengerAdapter* messenger = searchMessenger();
    if (!messenger || !from)
        return false;
    // The page starts from the time of the given message, and isBack set to true asks for older
    // ones.
    const ns::Dict info{{"sessionID", ns::Value(sessionID())},
                        {"timeStamp", ns::Value(timeStampOfMessage(*from))},
                        {"maxCount", ns::Value(kPageCount)},
                        {"isBack", ns::Value(older)}};
    std::string request;
    // As with a context request, an accepted page without an id counts as refused, and nothing is
    // changed.
    if (!messenger->getJumpToMessageWithInfo(&info, &request) || request.empty())
        return false;
    addLoadMoreAnimationWithDirectory(older);
    jumpToRequestID_ = request;
    scheduleTimeout(kPageTimeout);
    // Remembered for the answer, which uses it to decide which side has run out and how to restore
    // the scroll position.
    isJumpTop_ = older;
    return true;
}

void KLChatSessionSearchViewCtrl::scrolledToTheTop()
{
    // One request runs at a time, so repeated scroll events at the top do not stack up requests.
    if (!jumpToRequestID_.empty() || !isHasMoreHistoryMsg_)
        return;
    if (const KLMessageAdapter* first = firstMsg())
        requestPage(first, true);
}

bool KLChatSessionSearchViewCtrl::scrolledToTheEnd()
{
    if (!jumpToRequestID_.empty())
        return false;
    const KLMessageAdapter* last = lastMsg();
    if (!last)
        return false;
    // True is returned only when a page of newer messages was really requested.
    if (isHasMoreRecentMsg_)
        return requestPage(last, false);
    // The end of the context, with new messages waiting: back to the list.
    if (newRecvedMsgCount_ != 0)
        reminderButtonClicked(nullptr);
    return false;
}

void KLChatSessionSearchViewCtrl::processNoMoreMsg()
{
    // The direction is that of the last page request, or the recent side when none has been made
    // since the reset.
    if (isJumpTop_)
        isHasMoreHistoryMsg_ = false;
    else
        isHasMoreRecentMsg_ = false;
}

KLMessageAdapter* KLChatSessionSearchViewCtrl::firstMsg() const
{
    ns::TreeNode* root = messagesNode();
    // The tree has two levels, days and their rows. A day without a real message is passed over,
    // so the result can come from a later day.
    const size_t days = root ? root->childCount() : 0;
    for (size_t d = 0; d < days; ++d) {
        ns::TreeNode* day = root->childAt(d);
        for (size_t r = 0; r < day->childCount(); ++r) {
            if (KLMessageAdapter* message = realMessageOf(day->childAt(r)))
                return message;
        }
    }
    return nullptr;
}

KLMessageAdapter* KLChatSessionSearchViewCtrl::lastMsg() const
{
    ns::TreeNode* root = messagesNode();
    // The index is unsigned, so the loops count from the size down to 1 and use d - 1: three days
    // are visited as 2, 1, 0, and an empty tree is not entered.
    for (size_t d = root ? root->childCount() : 0; d > 0; --d) {
        ns::TreeNode* day = root->childAt(d - 1);
        for (size_t r = day->childCount(); r > 0; --r) {
            if (KLMessageAdapter* message = realMessageOf(day->childAt(r - 1)))
                return message;
        }
    }
    return nullptr;
}

// --- Failure ------------------------------------------------------------------------------------------

void KLChatSessionSearchViewCtrl::loadingJumpToMessageTimeout()
{
    // No request is awaited any more, so there is nothing to report as failed.
    if (jumpToRequestID_.empty())
        return;
    auto protect = ns::protect(this);
    // With the id cleared, an answer that arrives after the timeout is ignored and scrolling can
    // request pages again.
    jumpToRequestID_.clear();
    stopLoadingIndicator();
    stopLoadMoreAnimation();
    showFailedUI();
}

void KLChatSessionSearchViewCtrl::stopLoading()
{
    stopLoadingIndicator();
    stopLoadMoreAnimation();
    // Clearing the id ends the wait, which lets the next scroll request a page.
    jumpToRequestID_.clear();
}

void KLChatSessionSearchViewCtrl::showFailedUI()
{
    ns::View* root = view();
    if (!root)
        return;
    // The panel is built at the first failure and kept until cleanUp; later failures only show it
    // again.
    if (!loadingViewCtrl_) {
        loadingViewCtrl_ = ns::make<KLChatLoadingInfoViewCtrl>();
        loadingViewCtrl_->init();
        loadingViewCtrl_->setDelegate(this);
        ns::View* panel = loadingViewCtrl_->view();
        panel->setTranslatesAutoresizingMaskIntoConstraints(false);
        // The panel must be inside root before the constraints that centre it there are activated.
        root->addSubview(ns::protect(panel));
        ns::LayoutConstraint::activateConstraints({
            panel->centerXAnchor().constraintEqualToAnchor(root->centerXAnchor(), 0),
            panel->centerYAnchor().constraintEqualToAnchor(root->centerYAnchor(), 0),
            panel->widthAnchor().constraintEqualToConstant(kRetryPanelWidth),
            panel->heightAnchor().constraintEqualToConstant(kRetryPanelHeight),
        });
        root->layoutSubtreeIfNeeded();
    }
    loadingViewCtrl_->setType(KLChatLoadingInfoViewCtrl::kTypeLoadingError);
    loadingViewCtrl_->view()->setHidden(false);
}

void KLChatSessionSearchViewCtrl::hideFailedUI()
{
    if (loadingViewCtrl_)
        loadingViewCtrl_->view()->setHidden(true);
}

void KLChatSessionSearchViewCtrl::onRetryOperation(KLChatLoadingInfoViewCtrl* /*sender*/)
{
    auto protect = ns::protect(this);
    hideFailedUI();
    // A separate reference is passed because setSearchedItemInfo assigns the field; handing in the
    // field itself would make source and target the same object.
    const ns::Ref<KLChatMessageItemInfo> hit = searchedMsgItemInfo_;
    jumpToSearchModeWith(hit);
}

void KLChatSessionSearchViewCtrl::startLoadingIndicator()
{
    if (ns::ProgressIndicator* indicator = loadingIndicator()) {
        indicator->setHidden(false);
        indicator->startAnimation(nullptr);
    }
}

void KLChatSessionSearchViewCtrl::stopLoadingIndicator()
{
    if (ns::ProgressIndicator* indicator = loadingIndicator()) {
        indicator->stopAnimation(nullptr);
        indicator->setHidden(true);
    }
}

// --- The hit's highlight and place ----------------------------------------------------------------------

void KLChatSessionSearchViewCtrl::scheduleToShowSearchedItemMsg()
{
    // Replaces a jump that is still waiting, so several calls in a row end in one.
    ns::cancelPerforms(this, kShowHitName);
    const ns::Weak<KLChatSessionSearchViewCtrl> weak = ns::weakRef(this);
    ns::perform(this, kShowHitName, kShowHitDelay, [weak] {
        if (auto self = weak.lock())
            self->showSearchedItemMsg();
    });
}

void KLChatSessionSearchViewCtrl::showSearchedItemMsg()
{
    const KLChatSearchMessageInfo* hit = searchedMsgItemInfo_ ? searchedMsgItemInfo_->messageInfo.get() : nullptr;
    // The id set for this view is preferred to the one in the hit. With neither, the list stays
    // where it is.
    const std::string id = !searchedMsgID_.empty() ? searchedMsgID_ : hit ? hit->msgID : std::string();
    if (!id.empty())
        jumpToMessageID(id);
}

void KLChatSessionSearchViewCtrl::updateSearchedViewWithMsgID(const std::string& messageId,
                                                              const std::vector<ns::Range>& /*positions*/)
{
    searchedMsgID_ = messageId;
    const KLChatSearchMessageInfo* hit = searchedMsgItemInfo_ ? searchedMsgItemInfo_->messageInfo.get() : nullptr;
    // The ranges are worked out from the stored hit, not from the positions passed in, so the hit
    // has to be set before this call. No result counts as no ranges.
    searchedRangeArray_ = KLMessageAdapter::getMessageHighlightPosWithInfo(hit).value_or(std::vector<ns::Range>{});
    if (!searchedRangeArray_.empty())
        updateSearchedMsgItemView();
}

void KLChatSessionSearchViewCtrl::updateSearchedMsgItemView()
{
    // The id, the ranges and the row can arrive in different order. Each step that supplies one of
    // them calls this method, and it does nothing until all three are there.
    if (searchedMsgID_.empty() || searchedRangeArray_.empty())
        return;
    KLChatMsgItemInfo* item = rowModelOf(getNodeByMessageID(searchedMsgID_));
    if (!item)
        return;
    // The ranges go into the model before the refresh, because the refresh makes the row draw from
    // it.
    item->setSearchedRangeArray(searchedRangeArray_);
    updateMessageWithID(searchedMsgID_);
}

// --- Read state of the hit ------------------------------------------------------------------------

void KLChatSessionSearchViewCtrl::processMarkUnreadMsg()
{
    KLChatSearchMessageInfo* hit = searchedMsgItemInfo_ ? searchedMsgItemInfo_->messageInfo.get() : nullptr;
    if (!hit)
        return;
    // A hit that came without an id is looked up by its server time. The id is written to both the
    // field and the hit, so that later jumps and comparisons use the same one.
    if (searchedMsgID_.empty() && sessionAdapter()) {
        if (const ns::Ref<KLMessageAdapter> message = sessionAdapter()->getMessageByServerSideTime(hit->searchedSvrSideTime)) {
            searchedMsgID_ = message->m_msgID;
            hit->msgID = message->m_msgID;
            hit->senderID = message->m_senderID;
            // Found only now: its words are highlighted now.
            updateSearchedMsgItemView();
        }
    }
    // Marking as read works by server time, so a hit without one is not scheduled.
    if (hit->searchedSvrSideTime == 0)
        return;
    ns::cancelPerforms(this, kMarkReadName);
    const ns::Weak<KLChatSessionSearchViewCtrl> weak = ns::weakRef(this);
    ns::perform(this, kMarkReadName, kMarkReadDelay, [weak] {
        if (auto self = weak.lock())
            self->tryToMarkReadMsg();
    });
}

void KLChatSessionSearchViewCtrl::tryToMarkReadMsg()
{
    const KLChatSearchMessageInfo* hit = searchedMsgItemInfo_ ? searchedMsgItemInfo_->messageInfo.get() : nullptr;
    // Read again when the timer fires, since the hit may have been replaced during the delay.
    const uint64_t time = hit ? hit->searchedSvrSideTime : 0;
    if (time == 0)
        return;
    // The recently marked are kept by GUID; the hit names its message by id.
    if (!searchedMsgID_.empty() && sessionAdapter()) {
        const ns::Ref<KLMessageAdapter> message = sessionAdapter()->getMessageByID(searchedMsgID_);
        // A message that was newly marked as unread keeps that mark and is not set to read by the
        // search.
        if (message && isNewAddedMarkUnreadMsg(message->m_XMPPGuid))
            return;
    }
    auto protect = ns::protect(this);
    KLChatsMgr* chats = KLNewCommonAPI::chatMgr();
    KLChatsSessionViewCtrl* owner = chats ? chats->getSessionCtrlByID(sessionID()) : nullptr;
    // The session's ordinary list and this view each keep their own rows, so both are told. The
    // ordinary list may not exist, and this view is then told alone.
    if (KLChatSessionContentViewCtrl* list = owner ? owner->msgContentViewCtrl() : nullptr) {
        const ns::Ref<KLChatSessionContentViewCtrl> held = ns::protect(list);
        held->onJumpToSearchMarkUnreadMsgWithSvrSideTime(time);
    }
    onJumpToSearchMarkUnreadMsgWithSvrSideTime(time);
}

// --- Messages arriving while searching ------------------------------------------------------------------

void KLChatSessionSearchViewCtrl::checkReminderViewWhenNewMsgID(const std::string& messageId)
{
    KLMessageSessionAdapter* session = sessionAdapter();
    KLMessengerAdapter* messenger = searchMessenger();
    const std::string sender = session ? session->getMsgSenderJid(messageId) : std::string();
    // Types up to 14 count and type 15 or above does not. Without a known sender or own id the
    // message is ignored, since it could not be told whose it is.
    const int32_t type = session ? session->getMsgType(messageId) : 0;
    const std::string me = messenger ? messenger->getMySelfJID() : std::string();
    // Only content messages count.
    if (sender.empty() || type > 14 || me.empty())
        return;
    auto protect = ns::protect(this);
    if (sender == me) {
        // The user sent it: the list shows it where it was sent.
        reminderButtonClicked(nullptr);
        return;
    }
    // scrolledToTheEnd reads this count as well, to decide whether reaching the end should lead
    // back to the ordinary list.
    ++newRecvedMsgCount_;
    checkRemindInfoView();
}

void KLChatSessionSearchViewCtrl::checkRemindInfoView()
{
    KLChatsNewMessageReminderButton* button = reminderButton();
    if (!button)
        return;
    button->setIsUpArrow(false);
    // At zero the old number stays on the button, which is hidden just below.
    if (newRecvedMsgCount_ != 0)
        button->setUnreadCount(int64_t(newRecvedMsgCount_));
    // The width is measured after the count is set, because the number is part of the label. It is
    // rounded up so the text is not cut: 83.2 becomes 84.
    button->setFrameSize({std::ceil(button->fitWidth()), button->frame().size.height});
    setReminderButtonToVisible(newRecvedMsgCount_ != 0);
    button->setNeedsDisplay(true);
    // The two buttons are not shown together. This method does not bring the jump-back button
    // back; resetSearchedView does.
    if (jumpBackBtn_ && !button->isHidden())
        jumpBackBtn_->setHidden(true);
}

void KLChatSessionSearchViewCtrl::reminderButtonClicked(ns::Object* /*sender*/)
{
    // Leaving search mode may release this controller, so it is held until the method returns.
    auto protect = ns::protect(this);
    KLChatsMgr* chats = KLNewCommonAPI::chatMgr();
    KLChatsSessionViewCtrl* owner = chats ? chats->getSessionCtrlByID(sessionID()) : nullptr;
    if (!owner)
        return;
    const ns::Ref<KLChatsSessionViewCtrl> held = ns::protect(owner);
    // Search mode is left first, so that the scroll to the end acts on the ordinary list.
    held->updateToSearchMode(false, std::string(), ns::Value());
    if (KLChatSessionContentViewCtrl* list = held->msgContentViewCtrl())
        list->scrollToEndOfDocument();
}

// --- Teardown ---------------------------------------------------------------------------------------------

void KLChatSessionSearchViewCtrl::cleanUp()
{
    KLChatSessionContentViewCtrl::cleanUp();
    // Without a name, this cancels all pending performs of this object: the timeout, the jump to
    // the hit and the read mark.
    ns::cancelPerforms(this);
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    jumpBackBtnTrailingConstraint_ = nullptr;
    if (jumpBackBtn_) {
        // The handler is taken off before the button is let go, so a click still on its way finds
        // nothing to run.
        jumpBackBtn_->setActionHandler(nullptr);
        jumpBackBtn_->cleanup();
        jumpBackBtn_ = nullptr;
    }
    searchedMsgItemInfo_ = nullptr;
    if (loadingViewCtrl_) {
        // The delegate is detached first, so the panel can no longer send a retry to this
        // controller.
        loadingViewCtrl_->setDelegate(nullptr);
        if (ns::View* panel = loadingViewCtrl_->view(); panel->superview())
            panel->removeFromSuperview();
        loadingViewCtrl_ = nullptr;
    }
    // With no awaited id, onMessageContextBack drops whatever answer might still arrive.
    jumpToRequestID_.clear();
    searchedMsgID_.clear();
    searchedRangeArray_.clear();
}
