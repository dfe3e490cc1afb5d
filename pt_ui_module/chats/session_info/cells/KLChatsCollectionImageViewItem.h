#pragma once
// KLChatsCollectionImageViewItem: a thumbnail of the session information
// panel's images grid: inset 4 × 4 with corners of 12; Delete removes the
// picture from this session only.

#include "search/KLPTSearchImageCollectionView.h"

class KLChatsCollectionImageViewItem : public KLPTSearchImageCollectionItem {
public:
    static constexpr double kThumbnailInset = 4;
    static constexpr double kThumbnailRadius = 12;

    KLChatsCollectionImageViewItem();
    ~KLChatsCollectionImageViewItem() override;

    // A new item over the row's file; its view is loaded here.
    static ns::Ref<KLChatsCollectionImageViewItem> initWithFileInfo(ns::Ref<KLChatFileItemInfo> info);

    void customViewDidLoad() override;
    bool needDeleteFileAction() const override { return true; }
    bool needDeleteAllAction() const override { return false; }
    std::string className() const override { return "KLChatsCollectionImageViewItem"; }
};
