/*
 * Keeps the emoji items in one date-sorted array and passes that array to the grid. Each change
 * updates the array and the raw-pointer index itemsByFileId_ together, then asks for a reload,
 * which is queued rather than run at once. When the queued call runs, reloadGridNow retains the
 * shown items in gridItemsByFileId_ and hands the array over. An emoji removed and added again
 * before that reload therefore gets its old item back.
 */
#include "chats/KLCutomEmojiDataSrcMgr.h"

#include "chats/KLCollectionView.h"
#include "chats/KLCustomEmojiMgr.h"
#include "chats/KLEmojiItemData.h"
#include "chats/KLStickerInfo.h"
#include "search/KLChatFileItem.h"

#include "ns/Image.h"
#include "ns/Perform.h"
#include "ns/String.h"

#include <algorithm>
#include <filesystem>
#include <unordered_set>

namespace {

constexpr const char* kReloadPerform = "gridViewReloadAllItems";

KLCustomEmojiItemData* customItem(const ns::Ref<KLEmojiItemData>& item)
{
    return dynamic_cast<KLCustomEmojiItemData*>(item.get());
}

// Items without a date (none is made so) sort first.
ns::Date sortDate(const KLEmojiItemData* item)
{
    const auto* custom = dynamic_cast<const KLCustomEmojiItemData*>(item);
    return custom && custom->itemDate() ? *custom->itemDate() : ns::Date::distantPast();
}

bool isGifPath(const std::string& path)
{
    // extension() keeps the dot and the case, so "Cat.GIF" gives ".GIF" and matches only after
    // lowercasing.
    return ns::str::lowercase(std::filesystem::path(path).extension().string()) == ".gif";
}

} // namespace

KLCutomEmojiDataSrcMgr::KLCutomEmojiDataSrcMgr() = default;

KLCutomEmojiDataSrcMgr::~KLCutomEmojiDataSrcMgr() = default;

void KLCutomEmojiDataSrcMgr::attach2GridView(KLCollectionView* grid)
{
    gridView_ = grid;
    gridItemsByFileId_.clear();
}

void KLCutomEmojiDataSrcMgr::beginEdit()
{
    // A plain flag, not a counter: one endEdit ends any number of beginEdit calls. A reload queued
    // earlier is held too, as reloadGridNow tests the flag again.
    isImmediateReload_ = false;
}

void KLCutomEmojiDataSrcMgr::endEdit()
{
    // The flag must be set first, or gridViewReloadAllItems would return without queueing
    // anything.
    isImmediateReload_ = true;
    gridViewReloadAllItems();
}

KLCustomEmojiItemData* KLCutomEmojiDataSrcMgr::gridItemByStickerFileId(const std::string& fileId) const
{
    const auto found = fileId.empty() ? itemsByFileId_.end() : itemsByFileId_.find(fileId);
    return found == itemsByFileId_.end() ? nullptr : found->second;
}

bool KLCutomEmojiDataSrcMgr::isHasExisted(const KLStickerInfo* info) const
{
    return info && gridItemByStickerFileId(info->fileId());
}

void KLCutomEmojiDataSrcMgr::addCustomEmoji(KLStickerInfo* info)
{
    const ns::Ref<KLChatFileItem> file = KLCustomEmojiMgr::fileItemByStickerInfo(info);
    if (file)
        addCustomEmoji(file->filePath(), info, ns::Date::dateWithTimeIntervalSince1970(double(file->date)));
}

void KLCutomEmojiDataSrcMgr::addCustomEmoji(const std::string& path, KLStickerInfo* info, std::optional<ns::Date> date)
{
    std::error_code error;
    // With the error_code argument, a failed file check counts as a missing file instead of
    // throwing.
    if (!info || path.empty() || !std::filesystem::exists(path, error) || isHasExisted(info))
        return;
    // The grid's own item keeps its cell when the emoji comes back.
    ns::Ref<KLCustomEmojiItemData> item;
    // A hit here is an item removed since the last reload, because isHasExisted has already
    // refused the ids still in the data.
    if (gridView_ && !info->fileId().empty())
        if (const auto shown = gridItemsByFileId_.find(info->fileId()); shown != gridItemsByFileId_.end())
            item = shown->second;
    if (!item)
        item = ns::make<KLCustomEmojiItemData>();
    item->setStickerInfo(ns::protect(info));
    item->setItemDate(date ? *date : ns::Date::now());
    item->setItemImage(ns::Image::fromFile(path));
    item->setIsGifImage(isGifPath(path));
    // Date and sticker must be set by now: insertion reads them for the position and the index
    // key, and neither is worked out again later.
    insertInDateOrder(std::move(item));
    gridViewReloadAllItems();
}

void KLCutomEmojiDataSrcMgr::insertInDateOrder(ns::Ref<KLCustomEmojiItemData> item)
{
    // After every item of the same date: those arrive in the core's order.
    const ns::Date date = sortDate(item.get());
    // The search relies on the array being sorted. With dates 10, 20, 20, 30, a new 20 goes to
    // index 3, just before the 30.
    const auto at = std::upper_bound(emojiItemArray_.begin(), emojiItemArray_.end(), date,
                                     [](ns::Date value, const ns::Ref<KLEmojiItemData>& entry) {
                                         return value < sortDate(entry.get());
                                     });
    // The index takes its raw pointer before the move below empties item. Items without an id go
    // into the array only.
    if (const std::string id = item->stickerFiledId(); !id.empty())
        itemsByFileId_.emplace(id, item.get());
    emojiItemArray_.insert(at, std::move(item));
}

void KLCutomEmojiDataSrcMgr::removeMultiCustomEmoji(const std::vector<ns::Ref<KLEmojiItemData>>& items)
{
    if (items.empty() || items.size() > emojiItemArray_.size())
        return;
    // Items are matched by identity, not by isEqualTo. Collecting the pointers first also means
    // the argument is not read during the erase, so it may be emojiItemArray() itself.
    std::unordered_set<const KLEmojiItemData*> leaving;
    for (const auto& item : items)
        leaving.insert(item.get());
    std::erase_if(emojiItemArray_, [this, &leaving](const ns::Ref<KLEmojiItemData>& entry) {
        if (!leaving.contains(entry.get()))
            return false;
        // The index entry goes while the item is still alive, and only if it points to this very
        // item, so another item's entry under the same id stays.
        if (const KLCustomEmojiItemData* custom = customItem(entry))
            if (const auto found = itemsByFileId_.find(custom->stickerFiledId());
                found != itemsByFileId_.end() && found->second == custom)
                itemsByFileId_.erase(found);
        return true;
    });
    gridViewReloadAllItems();
}

void KLCutomEmojiDataSrcMgr::removeAllItems()
{
    emojiItemArray_.clear();
    // The index does not own its items, so it must be emptied along with the array.
    // gridItemsByFileId_ stays until the reload so that items can be reused.
    itemsByFileId_.clear();
    gridViewReloadAllItems();
}

void KLCutomEmojiDataSrcMgr::gridViewReloadAllItems()
{
    if (!isImmediateReload_ || !gridView_ || reloadQueued_)
        return;
    reloadQueued_ = true;
    // The queued call holds only a weak reference, so it does not keep this object alive and does
    // nothing once it is gone.
    const ns::Weak<KLCutomEmojiDataSrcMgr> weak = ns::weakRef(this);
    ns::perform(this, kReloadPerform, 0, [weak] {
        if (auto self = weak.lock())
            self->reloadGridNow();
    });
}

void KLCutomEmojiDataSrcMgr::reloadGridNow()
{
    // Cleared before anything else, so that a held reload or a change made during this one can
    // queue the next.
    reloadQueued_ = false;
    if (!gridView_ || !isImmediateReload_)
        return;
    auto protect = ns::protect(this);
    ++reloads_;
    gridItemsByFileId_.clear();
    for (const auto& entry : emojiItemArray_)
        if (KLCustomEmojiItemData* custom = customItem(entry); custom && !custom->stickerFiledId().empty())
            gridItemsByFileId_.emplace(custom->stickerFiledId(), ns::protect(custom));
    gridView_->reloadContent(&emojiItemArray_);
    // gridView_ is tested again in case cleanUp ran during reloadContent. The scroll request is
    // used up by one reload and outlasts those that are held.
    if (isNeedScrollToEnd_ && gridView_) {
        isNeedScrollToEnd_ = false;
        gridView_->scrollToEnd();
    }
}

void KLCutomEmojiDataSrcMgr::cleanUp()
{
    ns::cancelPerforms(this);
    // The cancelled call would have cleared this flag; left set, it would block every later
    // reload.
    reloadQueued_ = false;
    gridView_ = nullptr;
    emojiItemArray_.clear();
    itemsByFileId_.clear();
    gridItemsByFileId_.clear();
}
