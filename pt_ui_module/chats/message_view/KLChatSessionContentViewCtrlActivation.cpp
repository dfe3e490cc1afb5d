// What a message list does when its session is selected or left, when its
// view is shown, when the first sync of its messages is done, and with the
// work that piled up while it was not shown; and the refresh of the rows
// in view.

#include "chats/message_view/KLChatSessionContentViewCtrl.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/KLChatsMgr.h"
#include "chats/message_view/KLChatMsgItemBaseView.h"
#include "chats/message_view/KLChatMsgItemInfo.h"
#include "chats/message_view/KLChatsInviteContainerViewCtrl.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"

#include "ns/Perform.h"
#include "ns/TreeNode.h"

#include <algorithm>

namespace {

// These strings identify the delayed calls, so a later cancel with the same name and owner finds
// the one still waiting.
constexpr const char* kCheckRemindInfoView = "checkRemindInfoView";
constexpr const char* kDecodeVisableUndecodedMessages = "decodeVisableUndecodedMessages";
constexpr double kCheckRemindDelay = 0.1;
constexpr double kDecodeDelay = 0.5;

} // namespace

// Activation runs in a fixed order: settle the old hint, decide whether the read time is forced,
// mark the sync as pending if a reload is due, then place the unread hint. Leaving the session
// drops the pending scroll to the end and the hint, and touches neither the read time nor the sync
// state.
void KLChatSessionContentViewCtrl::onSessionActiveChanged(bool active)
{
    active_ = active;
    calls_.record("onSessionActiveChanged", {KLChatCallLog::flag(active)});
    // viewDidShow consumes this flag, which is how it tells a list that was just activated from
    // one that is merely shown again.
    isJumpToUnreadHint_ = active;
    if (!active) {
        shouldScrollToEnd_ = false;
        resetUnreadHint();
        return;
    }
    bool forceReadTime = false;
    // The first activation after a load keeps the read time the load read.
    if (!isFirstSessionActived_) {
        if (sessionAdapter_ && sessionAdapter_->getUnreadMessageCount() == 0)
            resetUnreadHint();
        forceReadTime = shouldReloadForOffline();
    }
    isFirstSessionActived_ = false;
    // onSyncDone returns at once while this flag is true, so it has to be lowered here for the
    // sync after the offline time to rebuild the hint.
    if (shouldReloadForOffline())
        isSyncDoneWhenInit_ = false;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    const bool connected = messenger && messenger->isConnectionGood();
    // Forcing takes both a pending offline reload on a later activation and a good connection;
    // with either missing, the read time is set without force.
    setReadedMsgTimeWithForce(forceReadTime && connected);
    if (readedMsgTime_ > 0 && shouldReloadForOffline())
        shouldScrollToEnd_ = true;
    updateJumpToBtnStyle();
    // The reload after being offline builds the hint.
    if (shouldReloadForOffline())
        return;
    // The hint is placed at once only when the connection is good and the first sync is done.
    // Connected but still waiting for the sync, for example, gives !(true && false), so both calls
    // below are scheduled.
    const bool schedule = !(connected && isSyncDoneWhenInit_);
    addUnreadHintMsgWithSchedule(schedule);
    jumpToUnreadHintWithIsSchedule(schedule);
}

void KLChatSessionContentViewCtrl::viewDidShow()
{
    calls_.record("viewDidShow");
    // Taken before the calls below, which can change row heights and with them whether the list
    // still counts as being at its end.
    const bool wasAtEnd = outline_ && outline_->shouldAutoScroll();
    if (outline_)
        outline_->deselectAll();
    updateVisableAvatar();
    resetCellHeight();
    if (isStarMessageView_) {
        // The starred list is filled only while its root has no children, so showing it again does
        // not load it twice.
        if (messagesNode_ && messagesNode_->childNodes().empty())
            initStarredMessages();
    } else {
        if (memberPicker_)
            memberPicker_->viewDidShow();
        updateUIByChatViewFlag();
        resetMarkUnreadWhenViewDidShow();
        const ns::Weak<KLChatSessionContentViewCtrl> weak = ns::weakRef(this);
        ns::perform(this, kCheckRemindInfoView, kCheckRemindDelay, [weak] {
            if (auto self = weak.lock())
                self->checkRemindInfoView();
        });
        // Showing the view again within half a second restarts the delay, so one decode runs for
        // the rows in view at the end of it instead of one for each showing.
        ns::cancelPerforms(this, kDecodeVisableUndecodedMessages);
        ns::perform(this, kDecodeVisableUndecodedMessages, kDecodeDelay, [weak] {
            if (auto self = weak.lock())
                self->decodeVisableUndecodedMessages();
        });
    }
    onMsgCountChanged();
    updateVideoButtonImage();
    updateSipcallBtn();
    if (iChatViewFlag_ & kFlagPresenceChanged)
        updateBuddyPresenceView();
    // Right after an activation the jump to the hint has already chosen the position, so the list
    // is not scrolled here, and unread messages are cleaned up only if the end was asked for. On a
    // plain showing, a list that stood at its end goes back there.
    if (isJumpToUnreadHint_) {
        isJumpToUnreadHint_ = false;
        if (shouldScrollToEnd_)
            cleanUpUnreadMessages();
    } else if (wasAtEnd) {
        scrollToEndOfDocument();
        cleanUpUnreadMessages();
    }
}

// Does its work once for each time isSyncDoneWhenInit_ is lowered. Failed messages are loaded
// before the old hint is removed and a new one added, so the new hint is worked out on the list
// that includes them; neither step is scheduled, as the sync is over.
void KLChatSessionContentViewCtrl::onSyncDone()
{
    reached_.record("onSyncDone");
    if (isSyncDoneWhenInit_)
        return;
    isSyncDoneWhenInit_ = true;
    loadSendErrorMessage();
    removeUnreadHintMsg();
    addUnreadHintMsgWithSchedule(false);
    jumpToUnreadHintWithIsSchedule(false);
}

void KLChatSessionContentViewCtrl::updateUIByChatViewFlag()
{
    calls_.record("updateUIByChatViewFlag", {KLChatCallLog::number(iChatViewFlag_)});
    // Either bit is enough. Both retry marks are raised before the request, so they are already
    // set while it runs.
    if (iChatViewFlag_ & (kFlagReloadHistory | kFlagOffline)) {
        shouldReloadAgainForFaild_ = true;
        shouldReloadAgainForNoResult_ = true;
        reqestNewPageAfterOnlineAgain();
    }
    if (iChatViewFlag_ & kFlagReloadFiles) {
        KLChatsMgr* chats = KLNewCommonAPI::chatMgr();
        KLChatsSessionViewCtrl* session = chats ? chats->getSessionCtrlByID(sessionId_) : nullptr;
        if (session)
            session->updateFileImageList();
        // The one bit this method clears itself; the other bits are only read here.
        iChatViewFlag_ &= ~kFlagReloadFiles;
    }
    if (iChatViewFlag_ & kFlagCodeSnippetStyle)
        refreshAllCodeSnippetMsg();
}

namespace {

// The column-0 views of the rows in view.
template <typename Visit>
void forVisibleRowViews(KLPTMessagesOutlineView* outline, Visit visit)
{
    if (!outline)
        return;
    // The range is half open: location 5 with length 3 visits rows 5, 6 and 7. Rows without an
    // existing view, or with a view of another type, are passed over.
    const ns::Range rows = outline->rowsInRect(outline->visibleRect());
    for (size_t row = rows.location; row < rows.location + rows.length; ++row) {
        if (auto* view = dynamic_cast<KLChatMsgItemBaseView*>(outline->viewAtColumn(0, long(row), false)))
            visit(view);
    }
}

} // namespace

void KLChatSessionContentViewCtrl::updateVisableAvatar()
{
    calls_.record("updateVisableAvatar");
    forVisibleRowViews(outline_.get(), [](KLChatMsgItemBaseView* view) { view->updateAvatarViewAndName(); });
}

void KLChatSessionContentViewCtrl::updateVisableAvatar(const std::vector<std::string>& jids)
{
    std::string joined;
    for (const std::string& jid : jids)
        joined += (joined.empty() ? "" : " ") + jid;
    calls_.record("updateVisableAvatar", {"[" + joined + "]"});
    if (jids.empty() || sessionId_.empty())
        return;
    auto named = [&jids](const std::string& jid) { return std::find(jids.begin(), jids.end(), jid) != jids.end(); };
    const bool group = sessionAdapter_ && sessionAdapter_->isGroup();
    // Outside a group the rows can show just two people, so it is enough that the list names the
    // session's own id or mine; all rows in view are then updated. An empty id of mine is not
    // looked up, so that an empty entry in the list cannot match it.
    if (!group) {
        const std::string me = KLNewCommonAPI::myJID();
        if (!named(sessionId_) && (me.empty() || !named(me)))
            return;
    }
    forVisibleRowViews(outline_.get(), [&](KLChatMsgItemBaseView* view) {
        if (!group) {
            view->updateAvatarViewAndName();
            return;
        }
        // In a group the rows are filtered by sender: with the ids a and b given, a row sent by c
        // is left as it is, and so is a row without a message or a sender id.
        KLChatMsgItemInfo* item = view->item();
        const ns::Ref<KLMessageAdapter> message = item ? item->messageInfo() : nullptr;
        if (message && !message->m_senderID.empty() && named(message->m_senderID))
            view->updateAvatarViewAndName();
    });
}

void KLChatSessionContentViewCtrl::resetCellHeight()
{
    forVisibleRowViews(outline_.get(), [](KLChatMsgItemBaseView* view) { view->updateContentFrame(); });
}
