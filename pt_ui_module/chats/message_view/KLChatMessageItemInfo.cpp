/*
 * Copies a result row and gives it an identity taken from its search hit, on which both equality
 * and hash rest.
 */
#include "chats/message_view/KLChatMessageItemInfo.h"

#include "im_bridge/KLMessageAdapter.h"
#include "search/KLChatSearchMessageInfo.h"

ns::Ref<KLChatMessageItemInfo> KLChatMessageItemInfo::copy() const
{
    auto item = ns::make<KLChatMessageItemInfo>(messageInfo);
    item->requestID = requestID;
    item->contextInfo = contextInfo;
    item->isShowContext = isShowContext;
    item->isWaiting = isWaiting;
    item->height = height;
    return item;
}

bool KLChatMessageItemInfo::isEqual(const ns::Object* other) const
{
    // The cast yields null for a null argument or another type, so both compare unequal.
    const auto* item = dynamic_cast<const KLChatMessageItemInfo*>(other);
    if (!item)
        return false;
    if (item == this)
        return true;
    // A model without a hit equals only itself.
    if (!messageInfo || !item->messageInfo)
        return false;
    return messageInfo->isEqual(item->messageInfo.get());
}

size_t KLChatMessageItemInfo::hash() const
{
    // Rows without a hit share hash 0, which is allowed though they are unequal to each other.
    return messageInfo ? messageInfo->hash() : 0;
}
