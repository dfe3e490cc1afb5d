#pragma once
// PrivateStickerUICallBack: the private-sticker manager's callback,
// registered with the manager's slot 2 (IPrivateStickerMgr.h). Slots 0 and
// 1 are the destructor pair. The core calls it on the main thread.

#include "core/StickerInfo.h"

#include <cstdint>

namespace ns_kelo_messager {

class PrivateStickerUICallBack {
public:
    virtual ~PrivateStickerUICallBack() = default;
    // Slot 2: an upload of slot 4 of the manager ended.
    virtual void OnNewStickerUploaded(const Rnx::CStringT<char>& requestId, int32_t result,
                                      const kStickerInfo& info) = 0;
    // Slot 3: a sticker was made from a web file (0: made); the second
    // argument is the core's own.
    virtual void OnMakePrivateSticker(int32_t result, int32_t reserved, const kStickerInfo& info) = 0;
    // Slot 4: a discard ended.
    virtual void OnDiscardPrivateSticker(int32_t result, const kStickerInfo& info) = 0;
    // Slot 5: a sent sticker's answer; the first string is the core's own.
    virtual void OnSendPrivateSticker(const Rnx::CStringT<char>& reserved, int32_t result,
                                      const kStickerSentInfo& sent) = 0;
    // Slot 6: the user's sticker list changed.
    virtual void OnPrivateStickersUpdated() = 0;
    // Slot 7: a download of slot 7 of the manager ended.
    virtual void OnStickerDownloaded(const Rnx::CStringT<char>& requestId, int32_t result) = 0;
    // Slot 8: a sent sticker's message joined its session.
    virtual void OnSendStickerMsgAppended(const Rnx::CStringT<char>& sessionId,
                                          const Rnx::CStringT<char>& messageId) = 0;
};

} // namespace ns_kelo_messager
