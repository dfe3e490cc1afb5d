// End-to-end encrypted messages in view: offered to the core for decoding
// once the list has rested, and the banner that says why the rest cannot
// be read yet. The banner shows once, changes from "the peer must be
// online" to "some messages cannot be decrypted" when that is what is left
// in view, and once closed never shows again for this list.
#include "chats/message_view/KLChatSessionContentViewCtrl.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/message_view/KLChatMsgItemInfo.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLMessageSessionAdapter.h"

#include "ns/Perform.h"
#include "ns/TreeNode.h"

namespace {

using DecodingLog = KLChatCallLog;

// States of an encrypted message that decoding may still read.
constexpr int32_t kDecodingStateNeedsPeer = 13;
constexpr int32_t kDecodingStateRetryable = 11;

// The banner's kinds for encrypted messages.
constexpr int32_t kDecodingBannerCannotDecrypt = 12;
constexpr int32_t kDecodingBannerNeedsPeer = 13;

} // namespace

KLChatSessionContentViewCtrl::Messages
KLChatSessionContentViewCtrl::getVisableUndecodedMessagesAndOutputStatus(int64_t* status) const
{
    if (status)
        *status = kE2EStatusNone;
    Messages undecoded;
    if (!outline_)
        return undecoded;
    const ns::Range rows = outline_->rowsInRect(outline_->visibleRect());
    for (size_t row = rows.location; row < rows.location + rows.length; ++row) {
        const auto* node = dynamic_cast<const ns::TreeNode*>(outline_->itemAtRow(long(row)));
        const KLChatMsgItemInfo* item = itemOf(node);
        const ns::Ref<KLMessageAdapter> message = item ? item->messageInfo() : nullptr;
        if (!message || !message->isE2EMessage || message->isE2EMessageDecoded())
            continue;
        undecoded.push_back(message);
        if (!status)
            continue;
        // The lowest row in view decides.
        if (message->m_msgState == kDecodingStateNeedsPeer)
            *status = kE2EStatusNeedsPeer;
        else if (message->m_msgState == kDecodingStateRetryable)
            *status = kE2EStatusCannotDecrypt;
    }
    return undecoded;
}

void KLChatSessionContentViewCtrl::decodeVisableUndecodedMessages()
{
    reached_.record("decodeVisableUndecodedMessages");
    auto protect = ns::protect(this);
    int64_t status = kE2EStatusNone;
    const Messages undecoded = getVisableUndecodedMessagesAndOutputStatus(&status);
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    for (const ns::Ref<KLMessageAdapter>& message : undecoded) {
        if (messenger && messenger->tryDecodeMessage(message->m_msgID, sessionId_))
            updateE2EMessageWithID(message->m_msgID, false);
    }
    checkE2EPromotedBarWithStatus(status, !undecoded.empty());
}

void KLChatSessionContentViewCtrl::checkE2EPromotedBar()
{
    reached_.record("checkE2EPromotedBar");
    int64_t status = kE2EStatusNone;
    const bool undecoded = !getVisableUndecodedMessagesAndOutputStatus(&status).empty();
    checkE2EPromotedBarWithStatus(status, undecoded);
}

void KLChatSessionContentViewCtrl::checkE2EPromotedBarWithStatus(int64_t status, bool hasUndecodedMessages)
{
    if (e2eNotiType_ == kE2EBannerClosed)
        return;
    shoudDecodeWhenSomeoneOnline_ = false;
    if (status != kE2EStatusNone && e2eNotiType_ == kE2EBannerNone) {
        const bool needsPeer = status == kE2EStatusNeedsPeer;
        e2eNotiType_ = needsPeer ? kE2EBannerNeedsPeer : kE2EBannerCannotDecrypt;
        const bool group = sessionAdapter_ && sessionAdapter_->isGroup();
        const std::optional<std::string> title = sessionAdapter_ ? sessionAdapter_->getSessionTitle() : std::nullopt;
        const ns::Value param = group || !title ? ns::Value() : ns::Value(*title);
        showNotifyViewWithType(needsPeer ? kDecodingBannerNeedsPeer : kDecodingBannerCannotDecrypt, param, false, 0);
        // A buddy coming online may bring the key.
        shoudDecodeWhenSomeoneOnline_ = true;
        return;
    }
    if (hasUndecodedMessages) {
        if (status == kE2EStatusCannotDecrypt && e2eNotiType_ == kE2EBannerNeedsPeer) {
            e2eNotiType_ = kE2EBannerCannotDecrypt;
            showNotifyViewWithType(kDecodingBannerCannotDecrypt, ns::Value(), false, 0);
        }
        return;
    }
    if (e2eNotiType_ == kE2EBannerNeedsPeer || e2eNotiType_ == kE2EBannerCannotDecrypt)
        closeNotifyView();
}

void KLChatSessionContentViewCtrl::decodeWhenSomeoneOnline()
{
    calls_.record("decodeWhenSomeoneOnline");
    if (shoudDecodeWhenSomeoneOnline_)
        decodeVisableUndecodedMessages();
}
