#include "search/KLPTSearchImageCollectionView.h"

#include "search/KLChatFileItem.h"

#include "ns/TextField.h"

#include <algorithm>


ns::Ref<KLPTSearchImageCollectionItem> KLPTSearchImageCollectionItem::initWithFileInfo(
    ns::Ref<KLChatFileItemInfo> info)
{
    auto item = ns::make<KLPTSearchImageCollectionItem>();
    item->loadViewWithFileInfo(std::move(info));
    return item;
}

void KLPTSearchImageCollectionItem::loadViewWithFileInfo(ns::Ref<KLChatFileItemInfo> info)
{
    setFrame({0, 0, kItemSize, kItemSize});
    itemInfo = std::move(info);
    avatarView = ns::make<KLPTSearchImageThumbnailView>(ns::Rect{0, 0, kItemSize, kItemSize});
    avatarView->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    avatarView->setInset(4, 4);
    avatarView->setRadius(4);
    const KLChatFileItem* file = itemInfo ? itemInfo->fileItem.get() : nullptr;
    nameLabel = ns::TextField::labelWithString(file ? file->fileName : std::string());
    addSubview(avatarView);
    addSubview(nameLabel);
    customViewDidLoad();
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
    std::vector<ns::Ref<ns::Object>> objects(rows.begin(), rows.end());
    setContent(objects);
}

ns::Ref<KLPTSearchImageCollectionItem> KLPTSearchImageCollectionView::newItemForRepresentedObject(
    const ns::Ref<ns::Object>& object)
{
    if (auto info = std::dynamic_pointer_cast<KLChatFileItemInfo>(object))
        return makeItem(std::move(info));
    return ns::make<KLPTSearchImageCollectionItem>();
}

void KLPTSearchImageCollectionView::setContent(const std::vector<ns::Ref<ns::Object>>& objects)
{
    for (const auto& old : items_)
        old->removeFromSuperview();
    items_.clear();
    for (const auto& object : objects) {
        ns::Ref<KLPTSearchImageCollectionItem> item = newItemForRepresentedObject(object);
        if (!item)
            continue;
        item->willShowMenu = willShowMenu;
        item->deleteFile = deleteFile;
        item->chatToSession = chatToSession;
        item->deleteFromUI = deleteFromUI;
        addSubview(item);
        items_.push_back(item);
    }
    tile();
}

ns::Rect KLPTSearchImageCollectionView::frameForItemAtIndex(size_t index) const
{
    const double width = frame().size.width;
    size_t columns = std::max<size_t>(1, static_cast<size_t>(width / std::max(1.0, minItemWidth)));
    if (maxColumns > 0)
        columns = std::min(columns, maxColumns);
    const double itemWidth = std::max(minItemWidth, std::min(maxItemWidth, width / static_cast<double>(columns)));
    const double column = static_cast<double>(index % columns);
    const double line = static_cast<double>(index / columns);
    return {column * itemWidth, line * itemHeight, itemWidth, itemHeight};
}

void KLPTSearchImageCollectionView::tile()
{
    for (size_t i = 0; i < items_.size(); ++i)
        items_[i]->setFrame(frameForItemAtIndex(i));
}

void KLPTSearchImageCollectionView::setFrame(ns::Rect frame)
{
    ns::View::setFrame(frame);
    tile();
}
