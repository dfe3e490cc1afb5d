/*
 * Sets the column and size limits of the image grid and makes the item for each object shown in
 * it, passing the grid's handlers on to items made from a files row.
 */
#include "chats/session_info/cells/KLChatsImagesCollectionView.h"

#include "chats/session_info/KLChatsSessionInfoRows.h"
#include "chats/session_info/cells/KLChatsCollectionImageViewItem.h"

KLChatsImagesCollectionView::KLChatsImagesCollectionView(ns::Rect frame) : KLPTSearchImageCollectionView(frame)
{
    minItemWidth = kMinItemWidth;
    maxItemWidth = kMaxItemWidth;
    itemHeight = kItemHeight;
    maxColumns = kMaxColumns;
}

KLChatsImagesCollectionView::~KLChatsImagesCollectionView() = default;

ns::Ref<KLPTSearchImageCollectionItem> KLChatsImagesCollectionView::newItemForRepresentedObject(
    const ns::Ref<ns::Object>& object)
{
    auto* row = dynamic_cast<KLChatsSessionInfoFilesInfo*>(object.get());
    if (!row)
        return ns::make<KLPTSearchImageCollectionItem>();
    ns::Ref<KLPTSearchImageCollectionItem> item = KLChatsCollectionImageViewItem::initWithFileInfo(row->fileInfo);
    // The handlers are handed over once, when the item is made, so one set on the grid afterwards
    // does not reach this item from here.
    item->willShowMenu = willShowMenu;
    item->deleteFile = deleteFile;
    item->chatToSession = chatToSession;
    item->deleteFromUI = deleteFromUI;
    return item;
}
