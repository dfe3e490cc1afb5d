#pragma once
// KLIMStickerUISink: the callback object of the core's private-sticker
// manager (custom emoji), made and owned by KLIMMessageHelper with the
// messaging sink and registered after each successful sign-in. One
// allocation, deleted through its virtual destructor; main thread only.
//
// Least form: the sticker answers (uploaded, made, discarded, sent,
// updated, downloaded) keep the interface's placeholders until the custom
// emoji manager handles them.

#include "core/PrivateStickerUICallBack.h"

class KLIMStickerUISink final : public ns_kelo_messager::PrivateStickerUICallBack {
public:
    KLIMStickerUISink() = default;
    KLIMStickerUISink(const KLIMStickerUISink&) = delete;
    KLIMStickerUISink& operator=(const KLIMStickerUISink&) = delete;
};

// Registers sink with the core's private-sticker manager after telling the
// custom-emoji manager; nothing without the core or the manager.
void RegisterStickerUISink(KLIMStickerUISink* sink);
// Tells the custom-emoji manager, then withdraws the callback from the
// core's private-sticker manager (when there is one).
void UnregisterStickerUISink();
