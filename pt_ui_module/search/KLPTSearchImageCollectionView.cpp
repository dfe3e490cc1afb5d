#include "search/KLPTSearchImageCollectionView.h"

#include "search/KLChatFileItem.h"

#include "ns/TextField.h"


ns::Ref<KLPTSearchImageCollectionItem> KLPTSearchImageCollectionItem::initWithFileInfo(
    ns::Ref<KLChatFileItemInfo> info)
{
    auto item = ns::make<KLPTSearchImageCollectionItem>();
    item->setFrame({0, 0, kItemSize, kItemSize});
    item->itemInfo = std::move(info);
    item->avatarView = ns::make<KLPTSearchImageThumbnailView>(ns::Rect{0, 0, kItemSize, kItemSize});
    item->avatarView->setInset(4, 4);
    item->avatarView->setRadius(4);
    const KLChatFileItem* file = item->itemInfo ? item->itemInfo->fileItem.get() : nullptr;
    item->nameLabel = ns::TextField::labelWithString(file ? file->fileName : std::string());
    item->addSubview(item->avatarView);
    item->addSubview(item->nameLabel);
    item->customViewDidLoad();
    return item;
}

void KLPTSearchImageCollectionItem::mouseEntered(ns::Event& /*event*/)
{
    hovered_ = true;
    if (avatarView)
        avatarView->setAlphaValue(0.8);
}

void KLPTSearchImageCollectionItem::mouseExited(ns::Event& /*event*/)
{
    hovered_ = false;
    if (avatarView)
        avatarView->setAlphaValue(1.0);
}

void KLPTSearchImageCollectionItem::deleteConfirmed()
{
    if (!itemInfo)
        return;
    auto protect = ns::protect(this);
    itemInfo->deleteConfirmed(needDeleteAllAction(), deleteFile, deleteFromUI);
}

void KLPTSearchImageCollectionItem::addEmoji(ns::Object* /*sender*/)
{
    ++addEmojiCount_;
}

void KLPTSearchImageCollectionView::reloadWithItems(const std::vector<ns::Ref<KLChatFileItemInfo>>& rows)
{
    for (const auto& old : items_)
        old->removeFromSuperview();
    items_.clear();
    const double size = KLPTSearchImageCollectionItem::kItemSize;
    const int perRow = std::max(1, static_cast<int>(frame().size.width / size));
    for (size_t i = 0; i < rows.size(); ++i) {
        ns::Ref<KLPTSearchImageCollectionItem> item = makeItem(rows[i]);
        item->willShowMenu = willShowMenu;
        item->deleteFile = deleteFile;
        item->chatToSession = chatToSession;
        item->deleteFromUI = deleteFromUI;
        const double column = static_cast<double>(i % static_cast<size_t>(perRow));
        const double line = static_cast<double>(i / static_cast<size_t>(perRow));
        item->setFrame({column * size, line * size, size, size});
        addSubview(item);
        items_.push_back(item);
    }
}
