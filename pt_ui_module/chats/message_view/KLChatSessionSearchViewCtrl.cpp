#include "chats/message_view/KLChatSessionSearchViewCtrl.h"

#include "chats/message_view/KLChatMessageItemInfo.h"
#include "im_bridge/KLMessageAdapter.h"

// Least form: the reminder of newer messages is not built; the arrival is noted.
void KLChatSessionSearchViewCtrl::checkReminderViewWhenNewMsgID(const std::string& messageId)
{
    reachedLog().record("checkReminderViewWhenNewMsgID", {messageId});
}

void KLChatSessionSearchViewCtrl::resetSearchedView()
{
    removeAllMessages();
    searchedItemInfo_ = nullptr;
    searchedMsgID_.clear();
}

// Least form: the context is in the list; scrolling to the hit waits for the hit's highlighting.
void KLChatSessionSearchViewCtrl::scheduleToShowSearchedItemMsg()
{
    reachedLog().record("scheduleToShowSearchedItemMsg");
}

// Least form: the page around a hit that is not loaded is not asked for yet.
void KLChatSessionSearchViewCtrl::jumpToSearchModeWith(const ns::Ref<KLChatMessageItemInfo>& /*info*/)
{
    reachedLog().record("jumpToSearchModeWith");
}

void KLChatSessionSearchViewCtrl::updateSearchedViewWithMsgID(const std::string& messageId,
                                                              const std::vector<ns::Range>& positions)
{
    searchedMsgID_ = messageId;
    reachedLog().record("updateSearchedViewWithMsgID", {messageId, KLChatCallLog::number(int64_t(positions.size()))});
}
