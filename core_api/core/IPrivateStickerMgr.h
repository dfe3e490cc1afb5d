#pragma once
// IPrivateStickerMgr: the core's private-sticker (custom emoji) manager,
// handed out by operation 23 of the app interface's first base (null when
// none). Owned by the core. One slot per line.

#include "core/CoreSlots.h"

namespace ns_kelo_messager {
class PrivateStickerUICallBack;
}

class IPrivateStickerMgr {
public:
    CV_RESERVED_SLOT(0)
    CV_RESERVED_SLOT(1)
    // Slot 2: the callback object; null withdraws it.
    virtual void SetUISink(ns_kelo_messager::PrivateStickerUICallBack* sink) = 0;

protected:
    ~IPrivateStickerMgr() = default;
};
