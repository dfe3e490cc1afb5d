/*
 * Forwards sticker events from the core to the shared KLCustomEmojiMgr. Registration hands the
 * sink to the core's private-sticker manager, and from then on the core's calls arrive in the
 * sink's slots. The slots keep no state: they copy strings to std::string, wrap sticker records in
 * KLStickerInfo objects and pass the result code on unchanged.
 */
#include "im_bridge/KLIMStickerUISink.h"

#include "adapters/KXAppAdapterBase.h"
#include "chats/KLCustomEmojiMgr.h"
#include "chats/KLStickerInfo.h"

#include "core/ICVPTAppAPI.h"
#include "core/IPrivateStickerMgr.h"

void RegisterStickerUISink(KLIMStickerUISink* sink)
{
    // Both look-ups come first, so without a sticker manager the emoji manager is not told to
    // prepare for a sink that cannot be set.
    ICVPTAppAPI* app = KXAppAdapterBase::getptAppAPI();
    IPrivateStickerMgr* stickers = app ? app->GetPrivateStickerMgr() : nullptr;
    if (!stickers)
        return;
    KLCustomEmojiMgr::sharedInstance()->onPrepareRegister();
    stickers->SetUISink(sink);
}

void UnregisterStickerUISink()
{
    // Runs before the look-ups, so the emoji manager is told even when the core is already gone.
    KLCustomEmojiMgr::sharedInstance()->onUnregistered();
    ICVPTAppAPI* app = KXAppAdapterBase::getptAppAPI();
    if (IPrivateStickerMgr* stickers = app ? app->GetPrivateStickerMgr() : nullptr)
        stickers->SetUISink(nullptr);
}

namespace {

KLCustomEmojiMgr* manager()
{
    return KLCustomEmojiMgr::sharedInstance();
}

ns::Ref<KLStickerInfo> stickerOf(const kStickerInfo& info)
{
    return ns::make<KLStickerInfo>(info);
}

} // namespace

void KLIMStickerUISink::OnNewStickerUploaded(const Rnx::CStringT<char>& requestId, int32_t result,
                                             const kStickerInfo& info)
{
    // The temporary Ref lives until the end of this statement, so the raw pointer is valid for the
    // whole call.
    manager()->onNewStickerUploaded(std::string(requestId), result, stickerOf(info).get());
}

void KLIMStickerUISink::OnMakePrivateSticker(int32_t result, int32_t, const kStickerInfo& info)
{
    manager()->onMakePrivateSticker(result, stickerOf(info).get());
}

void KLIMStickerUISink::OnDiscardPrivateSticker(int32_t result, const kStickerInfo& info)
{
    manager()->onDiscardPrivateSticker(result, stickerOf(info).get());
}

void KLIMStickerUISink::OnSendPrivateSticker(const Rnx::CStringT<char>&, int32_t result, const kStickerSentInfo& sent)
{
    manager()->onSendPrivateSticker(result, std::string(sent._session_id), std::string(sent._msg_guid));
}

void KLIMStickerUISink::OnPrivateStickersUpdated()
{
    manager()->onPrivateStickersUpdated();
}

void KLIMStickerUISink::OnStickerDownloaded(const Rnx::CStringT<char>& requestId, int32_t result)
{
    manager()->onStickerDownloaded(std::string(requestId), result);
}

void KLIMStickerUISink::OnSendStickerMsgAppended(const Rnx::CStringT<char>& sessionId,
                                                 const Rnx::CStringT<char>& messageId)
{
    manager()->onSendStickerMsgAppended(std::string(sessionId), std::string(messageId));
}
