#pragma once
// IPrivateStickerMgr: the core's private-sticker (custom emoji) manager,
// handed out by operation 23 of the app interface's first base (null when
// none). Owned by the core. One slot per line.

#include "core/CoreSlots.h"
#include "core/StickerInfo.h"

#include <cstdint>
#include <vector>

namespace ns_kelo_messager {
class PrivateStickerUICallBack;
}

class IPrivateStickerMgr {
public:
    CV_RESERVED_SLOT(0)
    CV_RESERVED_SLOT(1)
    // Slot 2: the callback object; null withdraws it.
    virtual void SetUISink(ns_kelo_messager::PrivateStickerUICallBack* sink) = 0;
    // Slot 3: all the user's stickers; 1 on success.
    virtual int32_t GetAllStickers(std::vector<kStickerInfo>& stickers) = 0;
    // Slot 4: uploads a local file and makes a sticker of it: 1 made, 2 or
    // 4 the sticker exists already, others refused. The out string is the
    // core's own.
    virtual int32_t UploadAndMakeSticker(const Rnx::CStringT<char>& path, Rnx::CStringT<char>& out) = 0;
    // Slot 5: makes a sticker of a web file; the answers of slot 4.
    virtual int32_t MakePrivateSticker(const Rnx::CStringT<char>& webFileId) = 0;
    // Slot 6: discards a sticker; 1 on success.
    virtual int32_t DiscardSticker(const kStickerInfo& info) = 0;
    // Slot 7: downloads a sticker's file to the path; 1 when started, with
    // the request its answer names.
    virtual int32_t DownloadSticker(const kStickerInfo& info, const Rnx::CStringT<char>& path,
                                    Rnx::CStringT<char>& requestId) = 0;
    CV_RESERVED_SLOT(8)
    // Slot 9: sends a sticker into a session; 0 when refused. The out
    // string is the core's own.
    virtual int32_t SendSticker(const kStickerInfo& info, const Rnx::CStringT<char>& sessionId,
                                Rnx::CStringT<char>& out) = 0;

protected:
    ~IPrivateStickerMgr() = default;
};
