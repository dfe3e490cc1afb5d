#pragma once
// KLIMStickerUISink: the callback object of the core's private-sticker
// manager (custom emoji), made and owned by KLIMMessageHelper with the
// messaging sink and registered after each successful sign-in. Each slot
// turns the core's strings and records into ours and hands them to the
// shared KLCustomEmojiMgr. One allocation, deleted through its virtual
// destructor; main thread only (the core calls back there).

#include "core/PrivateStickerUICallBack.h"

class KLIMStickerUISink final : public ns_kelo_messager::PrivateStickerUICallBack {
public:
    KLIMStickerUISink() = default;
    KLIMStickerUISink(const KLIMStickerUISink&) = delete;
    KLIMStickerUISink& operator=(const KLIMStickerUISink&) = delete;

    void OnNewStickerUploaded(const Rnx::CStringT<char>& requestId, int32_t result,
                              const kStickerInfo& info) override;
    void OnMakePrivateSticker(int32_t result, int32_t reserved, const kStickerInfo& info) override;
    void OnDiscardPrivateSticker(int32_t result, const kStickerInfo& info) override;
    void OnSendPrivateSticker(const Rnx::CStringT<char>& reserved, int32_t result,
                              const kStickerSentInfo& sent) override;
    void OnPrivateStickersUpdated() override;
    void OnStickerDownloaded(const Rnx::CStringT<char>& requestId, int32_t result) override;
    void OnSendStickerMsgAppended(const Rnx::CStringT<char>& sessionId, const Rnx::CStringT<char>& messageId) override;
};

// Registers sink with the core's private-sticker manager after telling the
// custom-emoji manager; nothing without the core or the manager.
void RegisterStickerUISink(KLIMStickerUISink* sink);
// Tells the custom-emoji manager, then withdraws the callback from the
// core's private-sticker manager (when there is one).
void UnregisterStickerUISink();
