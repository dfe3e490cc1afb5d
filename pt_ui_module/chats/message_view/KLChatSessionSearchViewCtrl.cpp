#include "chats/message_view/KLChatSessionSearchViewCtrl.h"

#include "chats/KLChatsMgr.h"
#include "chats/message_view/KLChatMessageItemInfo.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "search/KLChatSearchMessageInfo.h"

#include "ns/Perform.h"

// Least form: the reminder of newer messages is not built; the arrival is noted.
void KLChatSessionSearchViewCtrl::checkReminderViewWhenNewMsgID(const std::string& messageId)
{
    reachedLog().record("checkReminderViewWhenNewMsgID", {messageId});
}

void KLChatSessionSearchViewCtrl::resetSearchedView()
{
    removeAllMessages();
    emptyNewAddedMarkUnreadMsgArray();
    searchedItemInfo_ = nullptr;
    searchedMsgID_.clear();
}

// Least form: the context is in the list; scrolling to the hit waits for the hit's highlighting.
void KLChatSessionSearchViewCtrl::scheduleToShowSearchedItemMsg()
{
    reachedLog().record("scheduleToShowSearchedItemMsg");
}

// Least form: the page around a hit that is not loaded is not asked for yet;
// the hit's read state is handled at once, as when no context comes.
void KLChatSessionSearchViewCtrl::jumpToSearchModeWith(const ns::Ref<KLChatMessageItemInfo>& info)
{
    reachedLog().record("jumpToSearchModeWith");
    if (!info)
        return;
    searchedItemInfo_ = info;
    processMarkUnreadMsg();
}

void KLChatSessionSearchViewCtrl::processMarkUnreadMsg()
{
    KLChatSearchMessageInfo* hit = searchedItemInfo_ ? searchedItemInfo_->messageInfo.get() : nullptr;
    if (!hit)
        return;
    if (searchedMsgID_.empty() && sessionAdapter()) {
        if (const ns::Ref<KLMessageAdapter> message = sessionAdapter()->getMessageByServerSideTime(hit->searchedSvrSideTime)) {
            searchedMsgID_ = message->m_msgID;
            hit->msgID = message->m_msgID;
            hit->senderID = message->m_senderID;
        }
    }
    if (hit->searchedSvrSideTime == 0)
        return;
    ns::cancelPerforms(this, "tryToMarkReadMsg");
    const ns::Weak<KLChatSessionSearchViewCtrl> weak = ns::weakRef(this);
    ns::perform(this, "tryToMarkReadMsg", kMarkReadDelay, [weak] {
        if (auto self = weak.lock())
            self->tryToMarkReadMsg();
    });
}

void KLChatSessionSearchViewCtrl::tryToMarkReadMsg()
{
    const KLChatSearchMessageInfo* hit = searchedItemInfo_ ? searchedItemInfo_->messageInfo.get() : nullptr;
    const uint64_t time = hit ? hit->searchedSvrSideTime : 0;
    if (time == 0)
        return;
    // The recently marked are kept by GUID; the hit names its message by id.
    const std::string id = !searchedMsgID_.empty() ? searchedMsgID_ : hit->msgID;
    if (!id.empty() && sessionAdapter()) {
        const ns::Ref<KLMessageAdapter> message = sessionAdapter()->getMessageByID(id);
        if (message && isNewAddedMarkUnreadMsg(message->m_XMPPGuid))
            return;
    }
    auto protect = ns::protect(this);
    KLChatsMgr* chats = KLNewCommonAPI::chatMgr();
    KLChatsSessionViewCtrl* owner = chats ? chats->getSessionCtrlByID(sessionID()) : nullptr;
    if (KLChatSessionContentViewCtrl* list = owner ? owner->msgContentViewCtrl() : nullptr) {
        const ns::Ref<KLChatSessionContentViewCtrl> held = ns::protect(list);
        held->onJumpToSearchMarkUnreadMsgWithSvrSideTime(time);
    }
    onJumpToSearchMarkUnreadMsgWithSvrSideTime(time);
}

void KLChatSessionSearchViewCtrl::updateSearchedViewWithMsgID(const std::string& messageId,
                                                              const std::vector<ns::Range>& positions)
{
    searchedMsgID_ = messageId;
    reachedLog().record("updateSearchedViewWithMsgID", {messageId, KLChatCallLog::number(int64_t(positions.size()))});
}
