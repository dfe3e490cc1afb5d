#include "chats/session_info/cells/KLChatsCollectionImageViewItem.h"

#include "chats/KLCustomEmojiMgr.h"
#include "search/KLChatFileItem.h"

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
    if (!avatarView)
        return;
    avatarView->setInset(kThumbnailInset, kThumbnailInset);
    avatarView->setRadius(kThumbnailRadius);
}

void KLChatsCollectionImageViewItem::addEmoji(ns::Object* /*sender*/)
{
    const KLChatFileItem* file = itemInfo ? itemInfo->fileItem.get() : nullptr;
    if (!file)
        return;
    if (KLCustomEmojiMgr* emoji = KLCustomEmojiMgr::sharedInstance())
        emoji->makePrivateStickerByMsgWebFileID(file->webID, itemInfo->currentSession, window());
}
