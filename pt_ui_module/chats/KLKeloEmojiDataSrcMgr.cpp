#include "chats/KLKeloEmojiDataSrcMgr.h"

#include "chats/KLCollectionView.h"
#include "chats/KLEmojiItemData.h"
#include "chats/KLStickerInfo.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "main_window/widgets/KLGridViewItemProperty.h"

#include "KCommonUI/KXBundleHelper.h"

#include <cstdio>

KLKeloEmojiDataSrcMgr::KLKeloEmojiDataSrcMgr()
{
    for (uint32_t i = 0; i < KLNewCommonAPI::kBuiltInEmojiCount; ++i) {
        auto item = ns::make<KLCustomEmojiItemData>();
        char fileId[16];
        std::snprintf(fileId, sizeof fileId, "%4u", unsigned(i));
        item->setStickerInfo(ns::make<KLStickerInfo>(fileId));
        item->setItemImage(KXBundleHelper::getImageByName(KLNewCommonAPI::builtInEmojiImageName(i)));
        item->setTooltip(KLNewCommonAPI::builtInEmojiShortcode(i));
        item->setContentInsetX(4);
        item->setContentInsetY(0);
        item->setItemInset(ns::Size{6, 10});
        emojiArray_.push_back(item);
    }
}

KLKeloEmojiDataSrcMgr::~KLKeloEmojiDataSrcMgr()
{
    cleanUp();
}

void KLKeloEmojiDataSrcMgr::gridViewReloadAllItems()
{
    if (gridView_)
        gridView_->reloadContent(&emojiArray_);
}

KLCustomEmojiItemData* KLKeloEmojiDataSrcMgr::gridItemByKeyString(const std::string& keyString) const
{
    for (const auto& item : emojiArray_) {
        auto* custom = dynamic_cast<KLCustomEmojiItemData*>(item.get());
        if (custom && custom->keyString() == keyString)
            return custom;
    }
    return nullptr;
}

void KLKeloEmojiDataSrcMgr::cleanUp()
{
    gridView_ = nullptr;
    emojiArray_.clear();
}
