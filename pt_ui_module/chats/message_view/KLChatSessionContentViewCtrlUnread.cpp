// The unread line of a message list: the read time it is built from, the
// hint row ("temp_<read time>", type 99) that stands where the messages the
// user has not read begin, the jumps to it on activation and sync, and the
// jump button that takes the user to the latest message or back to the
// first unread one. Every delayed step cancels its own pending run first,
// so a burst of calls ends in one.
#include "chats/message_view/KLChatSessionContentViewCtrl.h"

#include "chats/message_view/KLChatMsgItemInfo.h"
#include "chats/message_view/KLChatsNewMessageReminderButton.h"
#include "chats/message_view/KLJumpToBtn.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"

#include "ns/Perform.h"
#include "ns/TreeNode.h"
#include "ns/Window.h"

#include <cmath>
#include <string>

namespace {

using UnreadLog = KLChatCallLog;

constexpr const char* kUnreadAddHintName = "addUnreadHintMessage";
constexpr const char* kUnreadJumpName = "jumpToUnreadHintMsg";
constexpr const char* kUnreadJumpBtnName = "updateJumpToBtnPositionAfterScroll";

bool unreadRowIsRealMessage(const ns::TreeNode* node)
{
    const KLChatMsgItemInfo* item = KLChatSessionContentViewCtrl::rowModelOf(node);
    return item && item->messageInfo() && !item->messageInfo()->m_msgID.empty();
}

} // namespace

// --- Start mode and read time ---------------------------------------------------------------------

bool KLChatSessionContentViewCtrl::isStartAtFirstUnread() const
{
    if (isMyNotesView_ || isStarMessageView_)
        return false;
    if (!sessionAdapter_ || !sessionAdapter_->isRoom())
        return true;
    return KLNewCommonAPI::isStarWithFirstUnreadInChannel();
}

void KLChatSessionContentViewCtrl::setReadedMsgTimeWithForce(bool force)
{
    reached_.record("setReadedMsgTimeWithForce", {UnreadLog::flag(force)});
    if (!force && readedMsgTime_ >= 1)
        return;
    if (!sessionAdapter_)
        return;
    const int64_t readTime = sessionAdapter_->getReadedMessageTime();
    const uint32_t unread = sessionAdapter_->getUnreadMessageCount();
    // Without both there is nothing unread to mark; an earlier read time stays.
    if (readTime < 1 || unread < 1)
        return;
    readedMsgTime_ = readTime;
    if (shouldScrollToEnd_)
        jumpToBtnCanVisible_ = true;
}

void KLChatSessionContentViewCtrl::resetReadedMsgTime()
{
    readedMsgTime_ = 0;
    jumpToBtnCanVisible_ = false;
}

void KLChatSessionContentViewCtrl::resetUnreadHint()
{
    reached_.record("resetUnreadHint");
    resetReadedMsgTime();
    removeUnreadHintMsg();
    updateJumpToBtnVisible(false);
}

void KLChatSessionContentViewCtrl::onSessionUnreadCountResetFromOtherPlatform()
{
    calls_.record("onSessionUnreadCountResetFromOtherPlatform");
    if (!sessionAdapter_ || sessionAdapter_->getUnreadMessageCount() >= 1)
        return;
    // A list on screen keeps its line until the user leaves it.
    if (view_ && view_->window())
        return;
    if (readedMsgTime_ > 0)
        resetUnreadHint();
}

// --- The hint row ----------------------------------------------------------------------------------

ns::Ref<KLMessageAdapter> KLChatSessionContentViewCtrl::getUnreadHintMessage() const
{
    return readedMsgTime_ < 1 ? nullptr : unreadHintMessageWithReadedTime(readedMsgTime_);
}

ns::Ref<KLMessageAdapter> KLChatSessionContentViewCtrl::unreadHintMessageWithReadedTime(int64_t readTime) const
{
    auto hint = ns::make<KLMessageAdapter>();
    hint->m_msgID = "temp_" + std::to_string(readTime);
    hint->sessionID = sessionId_;
    // Whole seconds: the row sorts by its server time, the day by this.
    hint->m_timeStamp = ns::Date::dateWithTimeIntervalSince1970(double(readTime / 1000));
    hint->svrSideTime = uint64_t(readTime);
    hint->m_msgBody.clear();
    hint->m_msgType = KLMessageAdapter::kTypeTimeSeparator;
    hint->m_isUnread = false;
    return hint;
}

ns::TreeNode* KLChatSessionContentViewCtrl::unreadHintNode()
{
    if (!unreadHint_)
        return nullptr;
    // Found through its day and id, as any row is; a list emptied meanwhile no longer holds it.
    ns::TreeNode* node = getNodeByMessage(unreadHint_.get());
    const KLChatMsgItemInfo* item = itemOf(node);
    if (!item || item->infoType() != KLChatMsgItemInfo::kInfoTypeUnreadHint) {
        unreadHint_ = nullptr;
        return nullptr;
    }
    return node;
}

void KLChatSessionContentViewCtrl::addUnreadHintMessage()
{
    if (isMyNotesView_ || isStarMessageView_ || unreadHintNode())
        return;
    const ns::Ref<KLMessageAdapter> hint = getUnreadHintMessage();
    if (!hint || !hint->m_timeStamp || !messagesNode_)
        return;
    auto protect = ns::protect(this);
    const bool dayExisted = getNodeWithDate(*hint->m_timeStamp, false, false) != nullptr;
    unreadHint_ = hint;
    addMessage(hint);
    if (unreadHintNode()) {
        jumpToUnreadHintWithIsSchedule(true);
        return;
    }
    // Refused (nothing unread after it): a date row made only for it would stand empty.
    if (dayExisted)
        return;
    ns::TreeNode* day = getNodeWithDate(*hint->m_timeStamp, false, false);
    const size_t at = day && day->childCount() == 0 ? messagesNode_->indexOfChild(day) : ns::NotFound;
    if (at == ns::NotFound)
        return;
    unindexNode(day);
    messagesNode_->removeChildAtIndex(at);
    if (outline_)
        outline_->removeItemsAtIndexes(ns::IndexSet(at), nullptr, ns::TableViewAnimation::EffectNone);
}

void KLChatSessionContentViewCtrl::addUnreadHintMsgWithSchedule(bool schedule)
{
    reached_.record("addUnreadHintMsgWithSchedule", {UnreadLog::flag(schedule)});
    if (!schedule) {
        addUnreadHintMessage();
        return;
    }
    ns::cancelPerforms(this, kUnreadAddHintName);
    const ns::Weak<KLChatSessionContentViewCtrl> weak = ns::weakRef(this);
    ns::perform(this, kUnreadAddHintName, kUnreadHintAddDelay, [weak] {
        if (auto self = weak.lock())
            self->addUnreadHintMessage();
    });
}

void KLChatSessionContentViewCtrl::removeUnreadHintMsg()
{
    reached_.record("removeUnreadHintMsg");
    if (isMyNotesView_ || isStarMessageView_)
        return;
    ns::TreeNode* hint = unreadHintNode();
    if (!hint)
        return;
    auto protect = ns::protect(this);
    const ns::Ref<ns::TreeNode> held = ns::protect(hint);
    ns::TreeNode* day = hint->parentNode();
    const size_t at = day ? day->indexOfChild(hint) : ns::NotFound;
    unreadHint_ = nullptr;
    if (at == ns::NotFound)
        return;
    // The day's row stays, even with nothing left under it.
    unindexNode(hint);
    day->removeChildAtIndex(at);
    if (outline_)
        outline_->removeItemsAtIndexes(ns::IndexSet(at), day, ns::TableViewAnimation::EffectFade);
}

bool KLChatSessionContentViewCtrl::isNeedInsertUnreadHint(size_t index, ns::TreeNode* parent)
{
    ns::TreeNode* root = parent ? parent->parentNode() : nullptr;
    const size_t day = root ? root->indexOfChild(parent) : ns::NotFound;
    if (day == ns::NotFound)
        return false;
    for (size_t i = index; i < parent->childCount(); ++i) {
        if (unreadRowIsRealMessage(parent->childAt(i)))
            return true;
    }
    // At the end of its day: a later day's message counts as well.
    for (size_t later = day + 1; later < root->childCount(); ++later) {
        for (ns::TreeNode* row : root->childAt(later)->childNodes()) {
            if (unreadRowIsRealMessage(row))
                return true;
        }
    }
    return false;
}

void KLChatSessionContentViewCtrl::tryToRemoveUnreadHintWhenRevokeMsg()
{
    if (readedMsgTime_ < 1 || !sessionAdapter_)
        return;
    // With no message left at all nothing follows the line either.
    const ns::Ref<KLMessageAdapter> last = sessionAdapter_->getLastMessage();
    if (last && readedMsgTime_ < int64_t(last->svrSideTime))
        return;
    removeUnreadHintMsg();
}

// --- Jumps -------------------------------------------------------------------------------------------

void KLChatSessionContentViewCtrl::jumpToUnreadHintWithIsSchedule(bool schedule)
{
    reached_.record("jumpToUnreadHintWithIsSchedule", {UnreadLog::flag(schedule)});
    const bool atEnd = outline_ && outline_->shouldAutoScroll();
    if (isStartAtFirstUnread()) {
        if (readedMsgTime_ < 1) {
            if (shouldScrollToEnd_ || atEnd)
                scrollToEndOfDocument();
            return;
        }
        if (!shouldScrollToEnd_)
            return;
        if (!schedule) {
            jumpToUnreadHintMsg();
            return;
        }
        ns::cancelPerforms(this, kUnreadJumpName);
        const ns::Weak<KLChatSessionContentViewCtrl> weak = ns::weakRef(this);
        ns::perform(this, kUnreadJumpName, kUnreadHintJumpDelay, [weak] {
            if (auto self = weak.lock())
                self->jumpToUnreadHintMsg();
        });
        return;
    }
    if (shouldScrollToEnd_ || atEnd)
        scrollToEndOfDocument();
    if (schedule || (sessionAdapter_ && sessionAdapter_->getMarkedUnreadMsgCount() != 0))
        scheduleUpdateJumpToBtnPosition();
    else
        updateJumpToBtnPositionAfterScroll();
}

void KLChatSessionContentViewCtrl::jumpToUnreadHintMsg()
{
    reached_.record("jumpToUnreadHintMsg");
    if (isMyNotesView_ || isStarMessageView_)
        return;
    auto protect = ns::protect(this);
    ns::TreeNode* hint = unreadHintNode();
    if (!hint) {
        if (readedMsgTime_ < 1)
            return;
        // Adding it schedules its own jump.
        addUnreadHintMessage();
    } else if (jumpToNode(hint) && outline_) {
        const ns::Rect visible = outline_->visibleRect();
        const double below = std::trunc(outline_->frame().size.height - (visible.origin.y + visible.size.height));
        if (below <= kUnreadHintEndSnapDistance)
            scrollToEndOfDocument();
    }
    scheduleUpdateJumpToBtnPosition();
    checkRemindInfoView();
}

// --- The jump button -----------------------------------------------------------------------------------

void KLChatSessionContentViewCtrl::scheduleUpdateJumpToBtnPosition()
{
    ns::cancelPerforms(this, kUnreadJumpBtnName);
    const bool marked = sessionAdapter_ && sessionAdapter_->getMarkedUnreadMsgCount() != 0;
    const ns::Weak<KLChatSessionContentViewCtrl> weak = ns::weakRef(this);
    ns::perform(this, kUnreadJumpBtnName, marked ? kJumpToBtnMarkedDelay : kJumpToBtnDelay, [weak] {
        if (auto self = weak.lock())
            self->updateJumpToBtnPositionAfterScroll();
    });
}

void KLChatSessionContentViewCtrl::updateJumpToBtnPositionAfterScroll()
{
    reached_.record("updateJumpToBtnPositionAfterScroll");
    ns::TreeNode* hint = unreadHintNode();
    const long row = rowOfNode(hint);
    if (!hint || !outline_ || readedMsgTime_ < 1 || row <= 0 || row > outline_->numberOfRows()) {
        updateJumpToBtnVisible(false);
        return;
    }
    // The decision waits for the first sync and for a window; the button keeps its state until then.
    if (!isSyncDoneWhenInit_) {
        scheduleUpdateJumpToBtnPosition();
        return;
    }
    if (!(view_ && view_->window())) {
        updateJumpToBtnVisible(false);
        scheduleUpdateJumpToBtnPosition();
        return;
    }
    const ns::Rect hintRect = outline_->rectOfRow(row);
    const ns::Rect visible = outline_->visibleRect();
    const double hintBottom = hintRect.origin.y + hintRect.size.height;
    bool canShow = false;
    if (isStartAtFirstUnread()) {
        // To the latest: only with at least a screenful of messages below the line.
        const ns::Rect bounds = outline_->bounds();
        canShow = !outline_->shouldAutoScroll() &&
                  visible.size.height <= (bounds.origin.y + bounds.size.height) - hintBottom;
    } else {
        // To the first unread: only once the line has scrolled out above.
        canShow = visible.origin.y > hintBottom && !ns::containsRect(visible, hintRect) &&
                  !ns::intersectsRect(visible, hintRect);
        if (canShow) {
            if (KLJumpToBtn* button = jumpToBtn())
                button->updateArrowToUp(true);
        }
    }
    jumpToBtnCanVisible_ = canShow;
    updateJumpToBtnVisible(canShow);
}

bool KLChatSessionContentViewCtrl::isJumpToBtnVisible() const
{
    return jumpToBtnCanVisible_ || (jumpToBtn_ && !jumpToBtn_->isHidden());
}

bool KLChatSessionContentViewCtrl::jumpToBtnCanVisible() const { return jumpToBtnCanVisible_; }

void KLChatSessionContentViewCtrl::updateJumpToBtnVisible(bool visible)
{
    // Never beside the new-message or the mark-unread pill.
    const bool newMessagePillShown = reminderButton_ && !reminderButton_->isHidden();
    const bool hidden = !(visible && !newMessagePillShown && !isMarkUnreadReminderBtnVisible());
    KLJumpToBtn* button = jumpToBtn();
    if (!button || button->isHidden() == hidden)
        return;
    button->setHidden(hidden);
    relayoutReminderButtons();
}

KLJumpToBtn* KLChatSessionContentViewCtrl::jumpToBtn()
{
    if (!jumpToBtn_ && view_) {
        jumpToBtn_ = KLJumpToBtn::newJumpToBtn();
        jumpToBtn_->setIdentifier("jumpToBtn");
        const ns::Weak<KLChatSessionContentViewCtrl> weak = ns::weakRef(this);
        jumpToBtn_->setActionHandler([weak](ns::Object* sender) {
            if (auto self = weak.lock())
                self->onJumpToButtonClicked(sender);
        });
        jumpToBtn_->setHidden(true);
        const uint64_t wanted = isStartAtFirstUnread() ? 0 : 1;
        if (jumpToBtn_->jumpType() != wanted)
            jumpToBtn_->updateToType(wanted);
        // Its place in the reminder row comes at set-up.
        sizeJumpToBtn();
    }
    return jumpToBtn_.get();
}

void KLChatSessionContentViewCtrl::sizeJumpToBtn()
{
    if (jumpToBtn_)
        jumpToBtn_->setFrameSize({std::floor(jumpToBtn_->getFitWidth()), KLJumpToBtn::kHeight});
}

void KLChatSessionContentViewCtrl::updateJumpToBtnStyle()
{
    KLJumpToBtn* button = jumpToBtn();
    const uint64_t wanted = isStartAtFirstUnread() ? 0 : 1;
    if (!button || button->jumpType() == wanted)
        return;
    button->updateToType(wanted);
    sizeJumpToBtn();
    relayoutReminderButtons();
}

void KLChatSessionContentViewCtrl::onJumpToButtonClicked(ns::Object* /*sender*/)
{
    calls_.record("onJumpToButtonClicked");
    auto protect = ns::protect(this);
    jumpToBtnCanVisible_ = false;
    if (jumpToBtn_)
        jumpToBtn_->setHidden(true);
    if (isStartAtFirstUnread()) {
        jumpToLastSuccessMessage();
        cleanUpUnreadMessages();
    } else {
        jumpToUnreadHintMsg();
    }
}
