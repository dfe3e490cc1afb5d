/*
 * Gives a list row its starting height, from its message or from its kind, and decides whether
 * that height stands or the row has to be measured.
 */
#include "chats/message_view/KLChatMsgItemInfo.h"

#include "im_bridge/KLMessageAdapter.h"

namespace {

bool isUndecoded(const KLMessageAdapter& message)
{
    return message.isE2EMessage && !message.isE2EMessageDecoded();
}

} // namespace

float KLChatMsgItemInfo::storedHeightForMessage(const KLMessageAdapter* message)
{
    // Tested first, so an encrypted message not yet decoded gets the default height whatever its
    // type.
    if (!message || isUndecoded(*message))
        return kHeightDefault;
    // Type 80 counts among the system lines: it is drawn as one.
    if (message->isSystemMessage())
        return kHeightSystem;
    if (message->isCallMessage())
        return kHeightCall;
    if (message->isFileMessge())
        return message->m_msgState == 4 || message->m_msgState == 6 ? kHeightFileWithState : kHeightFile;
    return kHeightDefault;
}

void KLChatMsgItemInfo::setMessageInfo(ns::Ref<KLMessageAdapter> message)
{
    if (message == messageInfo_)
        return;
    // Drops a row kind set earlier, so setInfoType must come after setMessageInfo when a row needs
    // both.
    infoType_ = kInfoTypeMessage;
    messageInfo_ = std::move(message);
    height_ = storedHeightForMessage(messageInfo_.get());
}

void KLChatMsgItemInfo::setInfoType(uint64_t type)
{
    infoType_ = type;
    static constexpr float kHeights[] = {35, 40, 30, 40};
    // Kind 3 reads kHeights[3 - 1], which is 30. Kinds 0 and 5 lie outside the table and leave
    // height_ unchanged.
    if (type >= kInfoTypeLoadMore && type <= kInfoTypeUnreadHint)
        height_ = kHeights[type - kInfoTypeLoadMore];
}

bool KLChatMsgItemInfo::isFixHeightMessage() const
{
    const KLMessageAdapter* message = messageInfo_.get();
    // Goes before the other tests, as decoding may still change what the row shows.
    if (message && isUndecoded(*message))
        return false;
    if (message && (message->isFileMessge() || message->isCallMessage()))
        return true;
    return infoType_ >= kInfoTypeLoadMore && infoType_ <= kInfoTypeUnreadHint;
}

bool KLChatMsgItemInfo::isTextTypeMessage() const
{
    const KLMessageAdapter* message = messageInfo_.get();
    if (!message)
        return false;
    return message->m_msgType == KLMessageAdapter::kTypeText || message->m_msgType == 14 || isUndecoded(*message);
}
