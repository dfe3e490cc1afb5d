/*
 * Builds the fixed list of emoji items once, in the constructor, and shows it in whichever grid is
 * attached. attach2GridView has to come before gridViewReloadAllItems, which does nothing when no
 * grid is attached or the grid has gone. cleanUp is final: nothing fills the list again.
 */
#include "chats/KLKeloEmojiDataSrcMgr.h"

#include "chats/KLCollectionView.h"
#include "chats/KLEmojiItemData.h"
#include "chats/KLStickerInfo.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "main_window/widgets/KLGridViewItemProperty.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ns/CollectionView.h"
#include "ns/Format.h"
#include "ns/Image.h"
#include "ns/String.h"

KLKeloEmojiDataSrcMgr::KLKeloEmojiDataSrcMgr()
{
    emojiArray_.reserve(KLNewCommonAPI::kBuiltInEmojiCount);
    for (uint32_t i = 0; i < KLNewCommonAPI::kBuiltInEmojiCount; ++i) {
        auto item = ns::make<KLCustomEmojiItemData>();
        if (!item)
            continue;
        // The distinct file ids give the items distinct key strings (they have no date).
        item->setStickerInfo(ns::make<KLStickerInfo>(ns::str::formatv("%4d", int(i))));
        item->setHoverProperty(ns::protect(KLGridViewItemProperty::defaultProperty()));
        item->setItemImage(KXBundleHelper::getImageByName(KLNewCommonAPI::builtInEmojiImageName(i)));
        item->setTooltip(KLNewCommonAPI::builtInEmojiShortcode(i));
        item->setContentInsetX(kContentInsetX);
        item->setContentInsetY(kContentInsetY);
        item->setItemInset(ns::Size{kItemInsetWidth, kItemInsetHeight});
        emojiArray_.push_back(std::move(item));
    }
}

KLKeloEmojiDataSrcMgr::~KLKeloEmojiDataSrcMgr()
{
    cleanUp();
}

void KLKeloEmojiDataSrcMgr::attach2GridView(ns::View* grid)
{
    gridView_ = ns::weakRef(grid);
}

void KLKeloEmojiDataSrcMgr::gridViewReloadAllItems()
{
    // The strong reference keeps the grid alive until the reload is done.
    ns::Ref<ns::View> grid = gridView_.lock();
    // Tried first, since this type takes the item vector directly; another collection view gets a
    // new array that refers to the same items.
    if (auto* emojiGrid = dynamic_cast<KLCollectionView*>(grid.get())) {
        emojiGrid->reloadContent(&emojiArray_);
        return;
    }
    if (auto* collection = dynamic_cast<ns::CollectionView*>(grid.get())) {
        ns::Array content;
        for (const auto& item : emojiArray_)
            content.emplace_back(item);
        collection->setContent(std::move(content));
    }
}

KLCustomEmojiItemData* KLKeloEmojiDataSrcMgr::gridItemByKeyString(const std::string& keyString) const
{
    // A linear search over the short list. The pointer returned is borrowed from emojiArray_, so a
    // caller that keeps it past cleanUp needs its own reference.
    for (const auto& item : emojiArray_) {
        auto* custom = dynamic_cast<KLCustomEmojiItemData*>(item.get());
        if (custom && ns::str::caseInsensitiveCompare(custom->keyString(), keyString) == ns::OrderedSame)
            return custom;
    }
    return nullptr;
}

// Also run by the destructor; a second call finds nothing left to do.
void KLKeloEmojiDataSrcMgr::cleanUp()
{
    gridView_.reset();
    emojiArray_.clear();
}
