#pragma once
// KLKeloEmojiDataSrcMgr: the data of the picker's built-in image emoji page,
// one grid item per built-in emoji (index 0 to 19, the image "kl_emoji_N",
// its code as tool tip) and the lookup of a clicked item by its key string.
// Made by the picker when it builds the page; the grid is not retained and
// is forgotten first on clean-up. Main thread only.

#include "ns/Object.h"

#include <string>
#include <vector>

class KLCollectionView;
class KLCustomEmojiItemData;
class KLEmojiItemData;

class KLKeloEmojiDataSrcMgr : public ns::Object {
public:
    // Builds the twenty items.
    KLKeloEmojiDataSrcMgr();
    ~KLKeloEmojiDataSrcMgr() override;

    void attach2GridView(KLCollectionView* grid) { gridView_ = grid; }
    // The attached grid shows the items.
    void gridViewReloadAllItems();
    // The item with that key string (case ignored); nil for none.
    KLCustomEmojiItemData* gridItemByKeyString(const std::string& keyString) const;
    const std::vector<ns::Ref<KLEmojiItemData>>& emojiArray() const { return emojiArray_; }
    // Forgets the grid, then drops the items.
    void cleanUp();

private:
    std::vector<ns::Ref<KLEmojiItemData>> emojiArray_;
    KLCollectionView* gridView_ = nullptr;
};
