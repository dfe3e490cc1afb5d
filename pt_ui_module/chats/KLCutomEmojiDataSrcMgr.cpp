#include "chats/KLCutomEmojiDataSrcMgr.h"

#include "chats/KLCollectionView.h"
#include "chats/KLEmojiItemData.h"
#include "chats/KLStickerInfo.h"

#include "ns/Image.h"
#include "ns/Perform.h"
#include "ns/String.h"

#include <algorithm>
#include <filesystem>

namespace {

constexpr const char* kReloadPerform = "gridViewReloadAllItems";

KLCustomEmojiItemData* customItem(const ns::Ref<KLEmojiItemData>& item)
{
    return dynamic_cast<KLCustomEmojiItemData*>(item.get());
}

} // namespace

KLCutomEmojiDataSrcMgr::KLCutomEmojiDataSrcMgr() = default;

KLCutomEmojiDataSrcMgr::~KLCutomEmojiDataSrcMgr() = default;

void KLCutomEmojiDataSrcMgr::attach2GridView(KLCollectionView* grid)
{
    gridView_ = grid;
}

bool KLCutomEmojiDataSrcMgr::isHasExisted(const KLStickerInfo* info) const
{
    if (!info || info->fileId().empty())
        return false;
    return std::any_of(emojiItemArray_.begin(), emojiItemArray_.end(), [info](const ns::Ref<KLEmojiItemData>& item) {
        const KLCustomEmojiItemData* custom = customItem(item);
        return custom && custom->stickerFiledId() == info->fileId();
    });
}

void KLCutomEmojiDataSrcMgr::addCustomEmoji(const std::string& path, KLStickerInfo* info, std::optional<ns::Date> date)
{
    std::error_code error;
    if (!info || path.empty() || !std::filesystem::exists(path, error) || isHasExisted(info))
        return;
    // The grid's own item keeps its cell when the emoji comes back.
    ns::Ref<KLCustomEmojiItemData> item;
    if (gridView_)
        item = ns::protect(gridView_->gridItemDataByFileId(info->fileId()));
    if (!item)
        item = ns::make<KLCustomEmojiItemData>();
    item->setStickerInfo(ns::protect(info));
    item->setItemDate(date ? *date : ns::Date::now());
    item->setItemImage(ns::Image::fromFile(path));
    item->setIsGifImage(ns::str::lowercase(std::filesystem::path(path).extension().string()) == ".gif");
    emojiItemArray_.push_back(item);
    gridViewReloadAllItems();
}

void KLCutomEmojiDataSrcMgr::removeAllItems()
{
    emojiItemArray_.clear();
    gridViewReloadAllItems();
}

void KLCutomEmojiDataSrcMgr::gridViewReloadAllItems()
{
    if (!gridView_)
        return;
    std::stable_sort(emojiItemArray_.begin(), emojiItemArray_.end(),
                     [](const ns::Ref<KLEmojiItemData>& a, const ns::Ref<KLEmojiItemData>& b) {
                         const KLCustomEmojiItemData* left = customItem(a);
                         const KLCustomEmojiItemData* right = customItem(b);
                         const ns::Date none = ns::Date::distantPast();
                         return (left && left->itemDate() ? *left->itemDate() : none) <
                                (right && right->itemDate() ? *right->itemDate() : none);
                     });
    ns::cancelPerforms(this, kReloadPerform);
    const ns::Weak<KLCutomEmojiDataSrcMgr> weak = ns::weakRef(this);
    ns::perform(this, kReloadPerform, 0, [weak] {
        if (auto self = weak.lock())
            self->reloadGridNow();
    });
}

void KLCutomEmojiDataSrcMgr::reloadGridNow()
{
    if (!gridView_)
        return;
    gridView_->reloadContent(&emojiItemArray_);
    if (isNeedScrollToEnd_) {
        isNeedScrollToEnd_ = false;
        gridView_->scrollToEnd();
    }
}

void KLCutomEmojiDataSrcMgr::cleanUp()
{
    ns::cancelPerforms(this);
    gridView_ = nullptr;
    emojiItemArray_.clear();
}
