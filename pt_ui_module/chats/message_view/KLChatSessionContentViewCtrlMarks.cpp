// The marks of messages a user marked unread, on this device or another,
// as one message list shows and keeps them: marking and unmarking through
// the session, the pill that counts the marks out of sight, clearing the
// marks of messages once they have been on screen, jumping to a mark
// (through the search view when its message is not loaded) and telling
// the chat list that the session's unread state changed.
//
// The core keeps the marks as server times, newest first. A mark update
// looks at each mark's row through the tree's indexes and at the rows in
// view, never at the whole tree.
#include "chats/message_view/KLChatSessionContentViewCtrl.h"

#include "chats/message_view/KLChatMessageItemInfo.h"
#include "chats/message_view/KLChatMsgItemInfo.h"
#include "chats/message_view/KLChatMsgItemView.h"
#include "chats/message_view/KLChatSessionSearchViewCtrl.h"
#include "chats/message_view/KLChatsNewMessageReminderButton.h"
#include "chats/message_view/KLPTMessagesOutlineView.h"
#include "frame/KLPTUIApi.h"
#include "im_bridge/KLIMMsgSinkWrapper.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "search/KLChatSearchMessageInfo.h"

#include "KCommonUI/KLStackView.h"

#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/ScrollView.h"
#include "ns/Window.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

constexpr const char* kMarksCountName = "updateMarkUnreadReminderView";
constexpr const char* kMarksSeenName = "cleanVisibleAreaMarkUnreadMsg";
constexpr const char* kMarksRowName = "addOrRemoveHeaderForMessageWithIDByMarkUnreadWithMsgID";
constexpr const char* kMarksJumpBackName = "updateJumpBackBtnLayout";
constexpr const char* kMarksUpdateSessionTab = "kIM_UpdateSessionTab";
constexpr const char* kMarksIsMarkUnreadKey = "isMarkUnread";
constexpr const char* kMarksSearchedItemKey = "searchedItemInfo";
// Room between the pills of the row over the list's foot, and the row's
// height above that foot.

// A message's time as the marks count it: its server time, else its own
// time stamp in milliseconds.
uint64_t marksTimeOf(const KLMessageAdapter& message)
{
    if (message.svrSideTime != 0)
        return message.svrSideTime;
    const double seconds = message.m_timeStamp ? message.m_timeStamp->timeIntervalSince1970() : 0;
    return seconds > 0 ? uint64_t(seconds * 1000) : 0;
}

// The message a row view shows; null for rows of other kinds.
KLMessageAdapter* marksMessageOf(const KLChatMsgItemView* rowView)
{
    const KLChatMsgItemInfo* item = rowView ? rowView->item() : nullptr;
    return item ? item->messageInfo().get() : nullptr;
}

bool marksHolds(const std::vector<int64_t>& newestFirst, uint64_t time)
{
    return std::binary_search(newestFirst.begin(), newestFirst.end(), int64_t(time), std::greater<>());
}

} // namespace

// --- Set-up and clean-up -------------------------------------------------------------------------

void KLChatSessionContentViewCtrl::initMarkUnreadComponent()
{
    steps_.record("initMarkUnreadComponent");
    markUnreadReminderBtn();
    const ns::Weak<KLChatSessionContentViewCtrl> weak = ns::weakRef(this);
    // Every open list hears every session's update: the core names none.
    ns::NotificationCenter::defaultCenter().addObserver(this, kIM_ChatsSessionMarkUnreadUpdate, nullptr,
                                                        [weak](const ns::Notification&) {
                                                            if (auto self = weak.lock())
                                                                self->onSessionMarkUnreadUpdate();
                                                        });
}

// Called again at destruction, where it finds nothing left to clean.
void KLChatSessionContentViewCtrl::cleanMarkUnreadComponent()
{
    ns::NotificationCenter::defaultCenter().removeObserver(this, kIM_ChatsSessionMarkUnreadUpdate);
    for (const char* name : {kMarksCountName, kMarksSeenName, kMarksJumpBackName})
        ns::cancelPerforms(this, name);
    newAddedMarkUnreadMsgArray_.clear();
    newAddedMarkUnreadMsgIDs_.clear();
    goneMarkTimes_.clear();
    if (auto button = std::move(markUnreadReminderView_)) {
        button->setActionHandler(nullptr);
        button->cleanUp();
        button->removeFromSuperview();
    }
}

KLChatsNewMessageReminderButton* KLChatSessionContentViewCtrl::markUnreadReminderBtn()
{
    if (markUnreadReminderView_)
        return markUnreadReminderView_.get();
    auto button = ns::make<KLChatsNewMessageReminderButton>(ns::Rect{0, 0, 120, 22});
    button->setIdentifier("markUnreadReminderBtn");
    button->setStyle(KLChatsNewMessageReminderButton::kStyleRounded);
    button->setIsUpArrow(true);
    button->setAtType(KLChatsNewMessageReminderButton::kAtTypeMarkUnread);
    button->setHidden(true);
    const ns::Weak<KLChatSessionContentViewCtrl> weak = ns::weakRef(this);
    button->setActionHandler([weak](ns::Object* sender) {
        if (auto self = weak.lock())
            self->onJump2LatestMarkUnreadMessage(sender);
    });
    // Its place in the reminder row comes at set-up.
    markUnreadReminderView_ = button;
    return button.get();
}

bool KLChatSessionContentViewCtrl::isMarkUnreadReminderBtnVisible() const
{
    return markUnreadReminderView_ && !markUnreadReminderView_->isHidden();
}

// --- The recently marked ---------------------------------------------------------------------------

bool KLChatSessionContentViewCtrl::isNewAddedMarkUnreadMsg(const std::string& guid) const
{
    return !guid.empty() && newAddedMarkUnreadMsgIDs_.count(guid) > 0;
}

void KLChatSessionContentViewCtrl::emptyNewAddedMarkUnreadMsgArray()
{
    newAddedMarkUnreadMsgArray_.clear();
    newAddedMarkUnreadMsgIDs_.clear();
}

void KLChatSessionContentViewCtrl::addNewAddedMarkUnreadMsg(const std::string& guid, const std::string& messageId)
{
    if (guid.empty() || !newAddedMarkUnreadMsgIDs_.emplace(guid, messageId).second)
        return;
    newAddedMarkUnreadMsgArray_.push_back(guid);
}

void KLChatSessionContentViewCtrl::removeNewAddedMarkUnreadMsg(const std::string& guid)
{
    if (newAddedMarkUnreadMsgIDs_.erase(guid) == 0)
        return;
    std::erase(newAddedMarkUnreadMsgArray_, guid);
}

// --- Marking --------------------------------------------------------------------------------------

void KLChatSessionContentViewCtrl::markReadStateWithMessage(KLMessageAdapter* message, bool unread)
{
    calls_.record("markReadStateWithMessage", {message ? message->m_msgID : std::string("nil"), KLChatCallLog::flag(unread)});
    if (!message || message->m_XMPPGuid.empty() || sessionId_.empty())
        return;
    auto protect = ns::protect(this);
    const ns::Ref<KLMessageAdapter> held = ns::protect(message);
    const ns::Ref<KLMessageSessionAdapter> session =
        sessionAdapter_ ? sessionAdapter_ : KLMessageSessionAdapter::withSessionID(sessionId_);
    bool changed = false;
    // The view's own list follows the user's intent, whatever the core answers.
    if (unread) {
        changed = session->markMessageAsUnread(message->m_XMPPGuid);
        addNewAddedMarkUnreadMsg(message->m_XMPPGuid, message->m_msgID);
    } else {
        changed = session->unmarkUnreadMessage(message->m_XMPPGuid);
        removeNewAddedMarkUnreadMsg(message->m_XMPPGuid);
    }
    if (!changed)
        return;
    markUnreadOrReadChanged();
    addOrRemoveHeaderForMessageWithIDByMarkUnread(message);
}

void KLChatSessionContentViewCtrl::markAllMsgRead()
{
    calls_.record("markAllMsgRead");
    if (sessionId_.empty())
        return;
    auto protect = ns::protect(this);
    const ns::Ref<KLMessageSessionAdapter> session =
        sessionAdapter_ ? sessionAdapter_ : KLMessageSessionAdapter::withSessionID(sessionId_);
    const std::optional<std::vector<int64_t>> marks = session->getMarkUnreadMessageArray();
    if (!marks || marks->empty())
        return;
    for (int64_t time : *marks) {
        const ns::Ref<KLMessageAdapter> message = session->getMessageByServerSideTime(uint64_t(time));
        if (message && session->unmarkUnreadMessage(message->m_XMPPGuid))
            addOrRemoveHeaderForMessageWithIDByMarkUnread(message.get());
    }
    session->clearAllMarkedUnreadMessage();
    markUnreadOrReadChanged();
}

void KLChatSessionContentViewCtrl::markUnreadOrReadChanged()
{
    schedule2UpdateMarkUnreadReminderView();
    ns::NotificationCenter::defaultCenter().postNotificationName(
        kMarksUpdateSessionTab, nullptr,
        ns::Dict{{KLNewCommonAPIKeys::kSessionID, ns::Value(sessionId_)}, {kMarksIsMarkUnreadKey, ns::Value(true)}});
    KLNewCommonAPI::updateUnreadCountWithUserInfo({});
}

void KLChatSessionContentViewCtrl::addOrRemoveHeaderForMessageWithIDByMarkUnread(const KLMessageAdapter* message)
{
    if (message)
        addMessageHeadWithID(message->m_msgID);
}

void KLChatSessionContentViewCtrl::addOrRemoveHeaderForMessageWithIDByMarkUnreadWithMsgID(const std::string& messageId)
{
    if (!messageId.empty())
        addMessageHeadWithID(messageId);
}

void KLChatSessionContentViewCtrl::scheduleMarkRowRefresh(const std::string& messageId)
{
    if (messageId.empty())
        return;
    const ns::Value argument(messageId);
    ns::cancelPerforms(this, kMarksRowName, argument);
    const ns::Weak<KLChatSessionContentViewCtrl> weak = ns::weakRef(this);
    ns::perform(
        this, kMarksRowName, kMarkRowRefreshDelay,
        [weak](const ns::Value& id) {
            if (auto self = weak.lock())
                self->addOrRemoveHeaderForMessageWithIDByMarkUnreadWithMsgID(id.toString());
        },
        argument);
}

// --- Marks changed elsewhere ------------------------------------------------------------------------

void KLChatSessionContentViewCtrl::onSessionMarkUnreadUpdate()
{
    calls_.record("onSessionMarkUnreadUpdate");
    if (!sessionAdapter_)
        return;
    auto protect = ns::protect(this);
    const ns::Ref<KLMessageSessionAdapter> session = sessionAdapter_;
    // Messages marked here that the core no longer marks leave the list
    // once their rows are in the tree.
    for (const std::string& guid : std::vector<std::string>(newAddedMarkUnreadMsgArray_)) {
        const auto found = newAddedMarkUnreadMsgIDs_.find(guid);
        if (found == newAddedMarkUnreadMsgIDs_.end() || !getNodeByMessageID(found->second))
            continue;
        if (!session->isMessageMarkUnread(guid))
            removeNewAddedMarkUnreadMsg(guid);
    }
    // Each marked message with a row, newest first: one on screen counts as
    // marked here (it stays until the view is shown again), and every one
    // shows its header and mark.
    const bool inWindow = view_ && view_->window();
    const ns::Range shown = visibleMarkRows();
    if (const std::optional<std::vector<int64_t>> marks = session->getMarkUnreadMessageArray()) {
        for (int64_t time : *marks) {
            const ns::Ref<KLMessageAdapter> message = session->getMessageByServerSideTime(uint64_t(time));
            if (!message || message->m_XMPPGuid.empty())
                continue;
            ns::TreeNode* node = getNodeByMessage(message.get());
            if (!node)
                continue;
            const long row = rowOfNode(node);
            if (inWindow && row >= 0 && shown.contains(size_t(row)) && !isNewAddedMarkUnreadMsg(message->m_XMPPGuid))
                addNewAddedMarkUnreadMsg(message->m_XMPPGuid, message->m_msgID);
            addOrRemoveHeaderForMessageWithIDByMarkUnread(message.get());
        }
    }
    // A row in view still showing a mark its message lost loses it later.
    for (size_t row = shown.location; row < shown.end(); ++row) {
        KLChatMsgItemView* rowView = viewItemOfRow(long(row));
        const KLMessageAdapter* message = marksMessageOf(rowView);
        if (message && rowView->isUnreadViewVisible() && !session->isMessageMarkUnread(message->m_XMPPGuid))
            scheduleMarkRowRefresh(message->m_msgID);
    }
    schedule2UpdateMarkUnreadReminderView();
}

// --- Counting ---------------------------------------------------------------------------------------

void KLChatSessionContentViewCtrl::schedule2UpdateMarkUnreadReminderView()
{
    ns::cancelPerforms(this, kMarksCountName);
    double delay = isSyncDoneWhenInit_ ? kMarkCountDelay : kMarkCountDelayBeforeSync;
    if (isSearchView())
        delay = kMarkCountDelayInSearch;
    const ns::Weak<KLChatSessionContentViewCtrl> weak = ns::weakRef(this);
    ns::perform(this, kMarksCountName, delay, [weak] {
        if (auto self = weak.lock())
            self->updateMarkUnreadReminderView();
    });
}

ns::Range KLChatSessionContentViewCtrl::visibleMarkRows() const
{
    if (!outline_)
        return {};
    return outline_->rowsInRect(outline_->visibleRect());
}

KLMessageAdapter* KLChatSessionContentViewCtrl::getVisibleAreaFirstMsg() const
{
    const ns::Range shown = visibleMarkRows();
    for (size_t row = shown.location; row < shown.end(); ++row) {
        KLChatMsgItemView* rowView = viewItemOfRow(long(row));
        if (KLMessageAdapter* message = marksMessageOf(rowView))
            return message;
    }
    return nullptr;
}

void KLChatSessionContentViewCtrl::updateMarkUnreadReminderView()
{
    auto protect = ns::protect(this);
    const std::optional<std::vector<int64_t>> marks =
        sessionAdapter_ ? sessionAdapter_->getMarkUnreadMessageArray() : std::nullopt;
    if (!marks || marks->empty()) {
        setMarkUnreadReminderBtnVisible(false);
        return;
    }
    const KLMessageAdapter* first = getVisibleAreaFirstMsg();
    if (!first) {
        // A list without messages (its end row aside): every mark lies beyond it.
        if (getMessageCount() == 0)
            updateMarkUnreadReminderViewWith(marks->size(), true);
        else
            setMarkUnreadReminderBtnVisible(false);
        return;
    }
    const uint64_t firstTime = marksTimeOf(*first);
    const ns::Range shown = visibleMarkRows();
    bool above = false;
    int64_t visible = 0;
    for (int64_t time : *marks) {
        const ns::Ref<KLMessageAdapter> message = sessionAdapter_->getMessageByServerSideTime(uint64_t(time));
        if (!message || message->m_XMPPGuid.empty() || isNewAddedMarkUnreadMsg(message->m_XMPPGuid)) {
            above = true;
            continue;
        }
        if (message->svrSideTime < firstTime)
            above = true;
        const long row = rowOfNode(getNodeByMessage(message.get()));
        if (row >= 0 && shown.contains(size_t(row)))
            ++visible;
    }
    const int64_t count =
        int64_t(marks->size()) - int64_t(newAddedMarkUnreadMsgArray_.size()) - visible;
    if (count < 1) {
        setMarkUnreadReminderBtnVisible(false);
        return;
    }
    updateMarkUnreadReminderViewWith(uint64_t(count), above);
}

void KLChatSessionContentViewCtrl::updateMarkUnreadReminderViewWith(uint64_t count, bool isUpArrow)
{
    KLChatsNewMessageReminderButton* button = markUnreadReminderView_.get();
    if (!button)
        return;
    button->setIsUpArrow(isUpArrow);
    // The title carries the count before the pill takes its width from it.
    button->setUnreadCount(int64_t(count));
    setMarkUnreadReminderBtnVisible(count != 0);
    updateMarkUnreadReminderViewPosition();
    button->setNeedsDisplay(true);
}

void KLChatSessionContentViewCtrl::setMarkUnreadReminderBtnVisible(bool visible)
{
    KLChatsNewMessageReminderButton* button = markUnreadReminderView_.get();
    if (!button)
        return;
    auto protect = ns::protect(this);
    if (visible) {
        button->setFrameSize({std::ceil(button->fitWidth()), button->frame().size.height});
        // Never beside the jump button.
        updateJumpToBtnVisible(false);
        button->setHidden(false);
        relayoutReminderButtons();
    } else {
        button->setHidden(true);
        relayoutReminderButtons();
        if (jumpToBtnCanVisible())
            updateJumpToBtnPositionAfterScroll();
    }
    auto* search = dynamic_cast<KLChatSessionSearchViewCtrl*>(this);
    if (!search)
        return;
    // The search view's jump-back button stands left of the pills.
    ns::cancelPerforms(this, kMarksJumpBackName);
    const ns::Weak<KLChatSessionContentViewCtrl> weak = ns::weakRef(this);
    ns::perform(this, kMarksJumpBackName, kMarkJumpBackLayoutDelay, [weak] {
        if (auto self = std::dynamic_pointer_cast<KLChatSessionSearchViewCtrl>(weak.lock()))
            self->updateJumpBackBtnLayout();
    });
}

// Nothing to do: the reminder row's constraints keep it over the list's
// foot as the list's frames change.
void KLChatSessionContentViewCtrl::updateMarkUnreadReminderViewPosition() {}

void KLChatSessionContentViewCtrl::relayoutReminderButtons()
{
    if (reminderBtnStackViews_)
        reminderBtnStackViews_->relayoutUsingFrameCalculation();
}

// --- Seen means read ----------------------------------------------------------------------------------

void KLChatSessionContentViewCtrl::schedule2CleanVisibleAreaMarkUnreadMsg()
{
    ns::cancelPerforms(this, kMarksSeenName);
    if (!view_ || !view_->window())
        return;
    const ns::Weak<KLChatSessionContentViewCtrl> weak = ns::weakRef(this);
    ns::perform(this, kMarksSeenName, kMarkSeenDelay, [weak] {
        if (auto self = weak.lock())
            self->cleanVisibleAreaMarkUnreadMsg(nullptr);
    });
}

void KLChatSessionContentViewCtrl::cleanVisibleAreaMarkUnreadMsg(ns::Object* /*sender*/)
{
    const ns::Range shown = visibleMarkRows();
    if (shown.length == 0 || !view_ || !view_->window() || !sessionAdapter_)
        return;
    auto protect = ns::protect(this);
    const ns::Ref<KLMessageSessionAdapter> session = sessionAdapter_;
    bool changed = false;
    for (size_t row = shown.location; row < shown.end(); ++row) {
        KLChatMsgItemView* rowView = viewItemOfRow(long(row));
        KLMessageAdapter* onRow = marksMessageOf(rowView);
        const ns::Ref<KLMessageAdapter> message = onRow ? ns::protect(onRow) : nullptr;
        if (!message)
            continue;
        const bool marked = session->isMessageMarkUnread(message->m_XMPPGuid);
        if (rowView->isUnreadViewVisible() && !marked)
            scheduleMarkRowRefresh(message->m_msgID);
        if (!marked || isNewAddedMarkUnreadMsg(message->m_XMPPGuid))
            continue;
        if (session->unmarkUnreadMessage(message->m_XMPPGuid)) {
            scheduleMarkRowRefresh(message->m_msgID);
            changed = true;
        }
    }
    if (changed)
        markUnreadOrReadChanged();
}

void KLChatSessionContentViewCtrl::resetMarkUnreadWhenViewDidShow()
{
    calls_.record("resetMarkUnreadWhenViewDidShow");
    emptyNewAddedMarkUnreadMsgArray();
    schedule2UpdateMarkUnreadReminderView();
    schedule2CleanVisibleAreaMarkUnreadMsg();
}

// --- Jumping ------------------------------------------------------------------------------------------

void KLChatSessionContentViewCtrl::onJump2LatestMarkUnreadMessage(ns::Object* /*sender*/)
{
    calls_.record("onJump2LatestMarkUnreadMessage");
    jump2LatestMarkUnreadMessage();
}

void KLChatSessionContentViewCtrl::jump2LatestMarkUnreadMessage()
{
    auto protect = ns::protect(this);
    filterInvalidMarkUnreadMsg();
    const std::optional<std::vector<int64_t>> marks =
        sessionAdapter_ ? sessionAdapter_->getMarkUnreadMessageArray() : std::nullopt;
    if (!marks || marks->empty()) {
        setMarkUnreadReminderBtnVisible(false);
        return;
    }
    if (!getVisibleAreaFirstMsg() && getMessageCount() > 0) {
        setMarkUnreadReminderBtnVisible(false);
        return;
    }
    // The oldest mark.
    const uint64_t oldest = uint64_t(marks->back());
    if (const ns::Ref<KLMessageAdapter> message = sessionAdapter_->getMessageByServerSideTime(oldest))
        jump2MarkUnreadMessage(message.get());
    else
        jumpToSearchUnreadMsg(oldest);
}

void KLChatSessionContentViewCtrl::jump2MarkUnreadMessage(const KLMessageAdapter* message)
{
    if (!message)
        return;
    ns::TreeNode* node = getNodeByMessage(message);
    if (!node) {
        jumpToUnloadMsg(message);
        return;
    }
    const long row = rowOfNode(node);
    if (row < 0 || !outline_ || row >= outline_->numberOfRows())
        return;
    outline_->scrollRowToVisible(row);
    schedule2UpdateMarkUnreadReminderView();
}

void KLChatSessionContentViewCtrl::jumpToUnloadMsg(const KLMessageAdapter* message)
{
    if (message && !message->m_msgID.empty())
        jumpToSearchUnreadMsg(message->svrSideTime);
}

void KLChatSessionContentViewCtrl::jumpToSearchUnreadMsg(uint64_t serverTime)
{
    calls_.record("jumpToSearchUnreadMsg", {KLChatCallLog::number(int64_t(serverTime))});
    auto hit = ns::make<KLChatSearchMessageInfo>();
    hit->sessionID = sessionId_;
    hit->searchedSvrSideTime = serverTime;
    auto item = ns::make<KLChatMessageItemInfo>(hit);
    ns::NotificationCenter::defaultCenter().postNotificationName(
        kIM_SearchChatSession, nullptr,
        ns::Dict{{KLNewCommonAPIKeys::kSessionID, ns::Value(sessionId_)}, {kMarksSearchedItemKey, ns::Value(item)}});
}

void KLChatSessionContentViewCtrl::onJumpToSearchMarkUnreadMsgWithSvrSideTime(uint64_t serverTime)
{
    calls_.record("onJumpToSearchMarkUnreadMsgWithSvrSideTime", {KLChatCallLog::number(int64_t(serverTime))});
    if (!sessionAdapter_)
        return;
    auto protect = ns::protect(this);
    if (!sessionAdapter_->unmarkUnreadMessageBySvrTime(int64_t(serverTime)))
        filterInvalidMarkUnreadMsg();
    markUnreadOrReadChanged();
    schedule2CleanVisibleAreaMarkUnreadMsg();
}

// --- Stale marks ----------------------------------------------------------------------------------------

void KLChatSessionContentViewCtrl::noteMarkedMessageGone(const KLMessageAdapter* message)
{
    const uint64_t time = message ? message->svrSideTime : 0;
    if (time == 0)
        return;
    if (std::find(goneMarkTimes_.begin(), goneMarkTimes_.end(), time) == goneMarkTimes_.end())
        goneMarkTimes_.push_back(time);
    filterInvalidMarkUnreadMsg();
}

bool KLChatSessionContentViewCtrl::filterInvalidMarkUnreadMsg()
{
    const std::optional<std::vector<int64_t>> marks =
        sessionAdapter_ ? sessionAdapter_->getMarkUnreadMessageArray() : std::nullopt;
    if (!marks || marks->empty()) {
        goneMarkTimes_.clear();
        return false;
    }
    bool changed = false;
    std::vector<uint64_t> refused;
    for (uint64_t time : std::vector<uint64_t>(goneMarkTimes_)) {
        // Unmarked meanwhile: nothing is left to drop.
        if (!marksHolds(*marks, time))
            continue;
        if (sessionAdapter_->unmarkUnreadMessageBySvrTime(int64_t(time)))
            changed = true;
        else
            refused.push_back(time);
    }
    goneMarkTimes_ = std::move(refused);
    if (changed)
        markUnreadOrReadChanged();
    return changed;
}

uint64_t KLChatSessionContentViewCtrl::invalidMarkUnreadMsgCount() const
{
    const std::optional<std::vector<int64_t>> marks =
        sessionAdapter_ ? sessionAdapter_->getMarkUnreadMessageArray() : std::nullopt;
    if (!marks)
        return 0;
    return uint64_t(std::count_if(marks->begin(), marks->end(), [this](int64_t time) {
        return !sessionAdapter_->getMessageByServerSideTime(uint64_t(time));
    }));
}

// --- Newer marks ----------------------------------------------------------------------------------------

bool KLChatSessionContentViewCtrl::isNeedScroll2BottomByMarkUnread()
{
    const std::optional<std::vector<int64_t>> marks =
        sessionAdapter_ ? sessionAdapter_->getMarkUnreadMessageArray() : std::nullopt;
    const KLMessageAdapter* first = getVisibleAreaFirstMsg();
    if (!marks || marks->empty() || !first)
        return false;
    // Where the first visible message would go among the marks, newest
    // first, after any as new as it.
    const int64_t firstTime = int64_t(marksTimeOf(*first));
    return std::upper_bound(marks->begin(), marks->end(), firstTime, std::greater<>()) != marks->begin();
}
