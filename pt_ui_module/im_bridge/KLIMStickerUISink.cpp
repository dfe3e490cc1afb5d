#include "im_bridge/KLIMStickerUISink.h"

#include "adapters/KXAppAdapterBase.h"
#include "chats/KLCustomEmojiMgr.h"

#include "core/ICVPTAppAPI.h"
#include "core/IPrivateStickerMgr.h"

void RegisterStickerUISink(KLIMStickerUISink* sink)
{
    ICVPTAppAPI* app = KXAppAdapterBase::getptAppAPI();
    IPrivateStickerMgr* stickers = app ? app->GetPrivateStickerMgr() : nullptr;
    if (!stickers)
        return;
    KLCustomEmojiMgr::sharedInstance()->onPrepareRegister();
    stickers->SetUISink(sink);
}

void UnregisterStickerUISink()
{
    KLCustomEmojiMgr::sharedInstance()->onUnregistered();
    ICVPTAppAPI* app = KXAppAdapterBase::getptAppAPI();
    if (IPrivateStickerMgr* stickers = app ? app->GetPrivateStickerMgr() : nullptr)
        stickers->SetUISink(nullptr);
}
