#pragma once
// KLCutomEmojiDataSrcMgr: the data of the picker's saved-emoji grid, one
// KLCustomEmojiItemData per custom emoji, oldest first. The custom emoji
// manager owns it; the picker attaches its saved-emoji grid (not retained)
// when it builds that page. Main thread only.
//
// Least form: only the items, adding one from a picture file and handing
// them to the grid; holding updates while a list is read (beginEdit,
// endEdit), the item lookup by file id and removing chosen items join with
// the core's sticker list.

#include "ns/Date.h"
#include "ns/Object.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class KLCollectionView;
class KLEmojiItemData;
class KLStickerInfo;

class KLCutomEmojiDataSrcMgr : public ns::Object {
public:
    KLCutomEmojiDataSrcMgr();
    ~KLCutomEmojiDataSrcMgr() override;

    void attach2GridView(KLCollectionView* grid);
    KLCollectionView* gridView() const { return gridView_; }

    // The items (every one a KLCustomEmojiItemData).
    const std::vector<ns::Ref<KLEmojiItemData>>& emojiItemArray() const { return emojiItemArray_; }
    size_t itemDataCount() const { return emojiItemArray_.size(); }
    // Whether an item shows the sticker with that file id.
    bool isHasExisted(const KLStickerInfo* info) const;

    // Adds the emoji whose picture is the file at path, dated date (now
    // without one), then reloads the grid. Nothing for a nil sticker, an
    // empty path, a missing file or a file id already shown.
    void addCustomEmoji(const std::string& path, KLStickerInfo* info, std::optional<ns::Date> date);
    // Empties the data and reloads.
    void removeAllItems();

    // Sorts the items by date, oldest first, and hands them to the grid in
    // a later turn of the main loop (one reload for a run of changes).
    void gridViewReloadAllItems();
    // The next reload also scrolls the grid to its end.
    bool isNeedScrollToEnd() const { return isNeedScrollToEnd_; }
    void setIsNeedScrollToEnd(bool scroll) { isNeedScrollToEnd_ = scroll; }

    // Forgets the grid and the items; a pending reload is dropped.
    void cleanUp();

private:
    void reloadGridNow();

    std::vector<ns::Ref<KLEmojiItemData>> emojiItemArray_;
    KLCollectionView* gridView_ = nullptr;
    bool isNeedScrollToEnd_ = false;
};
