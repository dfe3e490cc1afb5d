#pragma once
// KLKeloEmojiDataSrcMgr: the data of the picker's built-in image emoji page,
// one grid item per built-in emoji (index 0 to 19, the image "kl_emoji_N",
// its code as tool tip, the file id "%4d" of its index) and the lookup of a
// clicked item by its key string. Made by the picker when it builds the
// page; the grid is not retained and is forgotten first on clean-up. Main
// thread only.

#include "ns/Object.h"

#include <string>
#include <vector>

class KLCollectionView;
class KLCustomEmojiItemData;
class KLEmojiItemData;
namespace ns {
class View;
} // namespace ns

class KLKeloEmojiDataSrcMgr : public ns::Object {
public:
    // Margins of a built-in emoji's picture and highlight in its cell.
    static constexpr double kContentInsetX = 4;
    static constexpr double kContentInsetY = 0;
    static constexpr double kItemInsetWidth = 6;
    static constexpr double kItemInsetHeight = 10;

    // Builds the twenty items.
    KLKeloEmojiDataSrcMgr();
    ~KLKeloEmojiDataSrcMgr() override;

    // Remembers the grid (not retained); only a collection view is ever filled.
    void attach2GridView(ns::View* grid);
    // The attached grid, when it is a collection view, shows the items
    // (a KLCollectionView reports the count and clears its hover).
    void gridViewReloadAllItems();
    // The first item whose key string equals it, case ignored; nil for none.
    KLCustomEmojiItemData* gridItemByKeyString(const std::string& keyString) const;
    const std::vector<ns::Ref<KLEmojiItemData>>& emojiArray() const { return emojiArray_; }
    // Forgets the grid, then drops the items.
    void cleanUp();

private:
    std::vector<ns::Ref<KLEmojiItemData>> emojiArray_;
    ns::Weak<ns::View> gridView_;
};
