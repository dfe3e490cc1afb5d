#pragma once
// KLChatsImagesCollectionView: the images grid of the session information
// panel: two columns of thumbnails between 120 and 128 points wide and 88
// high, one KLChatsCollectionImageViewItem per KLChatsSessionInfoFilesInfo.

#include "search/KLPTSearchImageCollectionView.h"

class KLChatsImagesCollectionView : public KLPTSearchImageCollectionView {
public:
    static constexpr double kItemHeight = 88;
    static constexpr double kMinItemWidth = 120;
    static constexpr double kMaxItemWidth = 128;
    static constexpr size_t kMaxColumns = 2;

    explicit KLChatsImagesCollectionView(ns::Rect frame = {});
    ~KLChatsImagesCollectionView() override;

    // The panel's item for a files row, handed the grid's handlers; a plain
    // item for anything else.
    ns::Ref<KLPTSearchImageCollectionItem> newItemForRepresentedObject(const ns::Ref<ns::Object>& object) override;
    std::string className() const override { return "KLChatsImagesCollectionView"; }
};
