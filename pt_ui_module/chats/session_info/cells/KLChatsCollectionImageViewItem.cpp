/*
 * Makes a thumbnail for the images grid: initWithFileInfo creates the item and loads its view over
 * the file, and customViewDidLoad gives the picture its inset and rounded corners.
 */
#include "chats/session_info/cells/KLChatsCollectionImageViewItem.h"

KLChatsCollectionImageViewItem::KLChatsCollectionImageViewItem() = default;

KLChatsCollectionImageViewItem::~KLChatsCollectionImageViewItem() = default;

ns::Ref<KLChatsCollectionImageViewItem> KLChatsCollectionImageViewItem::initWithFileInfo(ns::Ref<KLChatFileItemInfo> info)
{
    auto item = ns::make<KLChatsCollectionImageViewItem>();
    item->loadViewWithFileInfo(std::move(info));
    return item;
}

void KLChatsCollectionImageViewItem::customViewDidLoad()
{
    // Without a picture view there is nothing to style.
    if (!avatarView)
        return;
    avatarView->setInset(kThumbnailInset, kThumbnailInset);
    avatarView->setRadius(kThumbnailRadius);
}
