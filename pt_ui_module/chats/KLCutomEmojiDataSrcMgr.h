#pragma once
// KLCutomEmojiDataSrcMgr: the data of the picker's saved-emoji grid, one
// KLCustomEmojiItemData per custom emoji, kept in date order (oldest first)
// as items arrive and indexed by sticker file id, so a sync of N stickers
// costs N log N. The custom emoji manager owns it; the picker attaches its
// saved-emoji grid (not retained) when it builds that page. Changes reach
// the grid in a later turn of the main loop, once per turn, and not at all
// between beginEdit and endEdit. Main thread only.

#include "ns/Date.h"
#include "ns/Object.h"

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class KLCollectionView;
class KLCustomEmojiItemData;
class KLEmojiItemData;
class KLStickerInfo;

class KLCutomEmojiDataSrcMgr : public ns::Object {
public:
    KLCutomEmojiDataSrcMgr();
    ~KLCutomEmojiDataSrcMgr() override;

    void attach2GridView(KLCollectionView* grid);
    KLCollectionView* gridView() const { return gridView_; }

    // --- Holding updates while a list is read ----------------------------------------------
    // Changes stop reaching the grid until endEdit, which reloads it once.
    void beginEdit();
    void endEdit();
    bool isImmediateReload() const { return isImmediateReload_; }

    // --- The items ---------------------------------------------------------------------------
    // The items, oldest first (every one a KLCustomEmojiItemData).
    const std::vector<ns::Ref<KLEmojiItemData>>& emojiItemArray() const { return emojiItemArray_; }
    const std::vector<ns::Ref<KLEmojiItemData>>& emojiItmeDataArray() const { return emojiItemArray_; }
    size_t itemDataCount() const { return emojiItemArray_.size(); }
    // The item showing the sticker with that file id; nil for none or an
    // empty id (a sticker still uploading is known by no id).
    KLCustomEmojiItemData* gridItemByStickerFileId(const std::string& fileId) const;
    // Whether an item shows the sticker's file id; NO for nil or an empty id.
    bool isHasExisted(const KLStickerInfo* info) const;

    // Adds the sticker from the picture the core's file item for it names
    // (its local file, dated by the file); nothing without a file item.
    void addCustomEmoji(KLStickerInfo* info);
    // Adds the emoji whose picture is the file at path, dated date (now
    // without one), then reloads the grid. Nothing for a nil sticker, an
    // empty path, a missing file or a file id already shown. The grid's
    // own item for that id, when it still holds one, is taken again so
    // that its cell stays.
    void addCustomEmoji(const std::string& path, KLStickerInfo* info, std::optional<ns::Date> date);
    // Removes those items, in one reload; nothing when they are more than
    // the data holds.
    void removeMultiCustomEmoji(const std::vector<ns::Ref<KLEmojiItemData>>& items);
    // Empties the data and reloads.
    void removeAllItems();

    // Hands the items to the grid in a later turn of the main loop: one
    // reload for every change of a turn, none while updates are held.
    void gridViewReloadAllItems();
    // The next reload also scrolls the grid to its end.
    bool isNeedScrollToEnd() const { return isNeedScrollToEnd_; }
    void setIsNeedScrollToEnd(bool scroll) { isNeedScrollToEnd_ = scroll; }
    // Grid reloads done so far.
    size_t reloadCount() const { return reloads_; }

    // Forgets the grid and the items; a pending reload is dropped.
    void cleanUp();

private:
    void reloadGridNow();
    void insertInDateOrder(ns::Ref<KLCustomEmojiItemData> item);

    std::vector<ns::Ref<KLEmojiItemData>> emojiItemArray_;
    // The items by sticker file id (non-empty ids only).
    std::unordered_map<std::string, KLCustomEmojiItemData*> itemsByFileId_;
    // What the grid was last given, by file id: its items outlive the data's
    // until the next reload.
    std::unordered_map<std::string, ns::Ref<KLCustomEmojiItemData>> gridItemsByFileId_;
    KLCollectionView* gridView_ = nullptr;
    bool isImmediateReload_ = true;
    bool isNeedScrollToEnd_ = false;
    bool reloadQueued_ = false;
    size_t reloads_ = 0;
};
