#include "search/KLPTSearchImageCollectionView.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/KLShareManager.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "search/KLChatFileEmoji.h"
#include "search/KLChatFileItem.h"

#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Button.h"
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
    shareButton = ns::Button::buttonWithTitle(std::string());
    shareButton->setIdentifier("imageTileShare");
    shareButton->setBordered(false);
    shareButton->setToolTip(KXBundleHelper::localizedString("LN_Search_Share_File_NewIM"));
    shareButton->setImage(kl_string::resourceImage("NewUI_Search_share"));
    shareButton->setImagePosition(ns::CellImagePosition::ImageOnly);
    shareButton->setFrame({kItemSize - 28, 4, 24, 24});
    shareButton->setAutoresizingMask(ns::AutoresizingMask::MinXMargin);
    shareButton->setHidden(true);
    const ns::Weak<KLPTSearchImageCollectionItem> weak = ns::weakRef(this);
    shareButton->setActionHandler([weak](ns::Object* sender) {
        if (auto self = weak.lock())
            self->share(sender);
    });
    addSubview(shareButton);
    customViewDidLoad();
}

void KLPTSearchImageCollectionItem::mouseEntered(ns::Event& /*event*/)
{
    hovered_ = true;
    if (avatarView)
        avatarView->setAlphaValue(0.8);
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    const bool sharable = !(messenger && messenger->isFileTransferDisabled()) && !KLNewCommonAPI::isCopyDisable();
    if (shareButton && sharable)
        shareButton->setHidden(false);
}

void KLPTSearchImageCollectionItem::mouseExited(ns::Event& /*event*/)
{
    hovered_ = false;
    if (avatarView)
        avatarView->setAlphaValue(1.0);
    if (shareButton)
        shareButton->setHidden(true);
}

void KLPTSearchImageCollectionItem::share(ns::Object* /*sender*/)
{
    auto protect = ns::protect(this);
    KLShareManager::showFileSharePannelForRow(itemInfo.get(), window());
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
    auto protect = ns::protect(this);
    addChatFileToEmoji(itemInfo.get(), window());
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
        prepareItem(*item);
        items_.push_back(item);
    }
    tile();
}

void KLPTSearchImageCollectionView::prepareItem(KLPTSearchImageCollectionItem& item)
{
    item.willShowMenu = willShowMenu;
    item.deleteFile = deleteFile;
    item.chatToSession = chatToSession;
    item.deleteFromUI = deleteFromUI;
    addSubview(ns::refOf(&item));
}

void KLPTSearchImageCollectionView::insertItemWithRow(ns::Ref<KLChatFileItemInfo> row, size_t index)
{
    ns::Ref<KLPTSearchImageCollectionItem> item = makeItem(std::move(row));
    if (!item)
        return;
    index = std::min(index, items_.size());
    prepareItem(*item);
    items_.insert(items_.begin() + std::ptrdiff_t(index), std::move(item));
    tileFrom(index);
}

void KLPTSearchImageCollectionView::removeItemAtIndex(size_t index)
{
    if (index >= items_.size())
        return;
    items_[index]->removeFromSuperview();
    items_.erase(items_.begin() + std::ptrdiff_t(index));
    tileFrom(index);
}

size_t KLPTSearchImageCollectionView::columnCount() const
{
    const double width = frame().size.width;
    size_t columns = std::max<size_t>(1, static_cast<size_t>(width / std::max(1.0, minItemWidth)));
    if (maxColumns > 0)
        columns = std::min(columns, maxColumns);
    return columns;
}

double KLPTSearchImageCollectionView::itemWidth(size_t columns) const
{
    return std::max(minItemWidth, std::min(maxItemWidth, frame().size.width / static_cast<double>(columns)));
}

ns::Rect KLPTSearchImageCollectionView::frameForItemAtIndex(size_t index) const
{
    const size_t columns = columnCount();
    const double width = itemWidth(columns);
    const double column = static_cast<double>(index % columns);
    const double line = static_cast<double>(index / columns);
    return {column * width, line * itemHeight, width, itemHeight};
}

long KLPTSearchImageCollectionView::indexOfItemAtPoint(ns::Point point) const
{
    if (point.x < 0 || point.y < 0 || itemHeight <= 0 || items_.empty())
        return -1;
    const size_t columns = columnCount();
    const double width = itemWidth(columns);
    const auto column = static_cast<size_t>(point.x / width);
    const auto line = static_cast<size_t>(point.y / itemHeight);
    if (column >= columns)
        return -1;
    const size_t index = line * columns + column;
    if (index >= items_.size() || !ns::pointInRect(point, frameForItemAtIndex(index)))
        return -1;
    return static_cast<long>(index);
}

void KLPTSearchImageCollectionView::tile()
{
    tileFrom(0);
}

void KLPTSearchImageCollectionView::tileFrom(size_t first)
{
    for (size_t i = first; i < items_.size(); ++i)
        items_[i]->setFrame(frameForItemAtIndex(i));
    if (!fitsHeightToItems)
        return;
    const size_t columns = columnCount();
    const double lines = static_cast<double>((items_.size() + columns - 1) / columns);
    ns::Rect mine = frame();
    const double least = superview() ? superview()->bounds().size.height : 0;
    mine.size.height = std::max(least, lines * itemHeight);
    if (mine.size.height != frame().size.height)
        ns::View::setFrame(mine);
}

void KLPTSearchImageCollectionView::setFrame(ns::Rect frame)
{
    ns::View::setFrame(frame);
    tile();
}
