/*
 * Shows picture files as a grid of tiles. reloadWithItems and setContent replace the tiles, while
 * insertItemWithRow and removeItemAtIndex change a single one; each then lays out the tiles it
 * affected, and new tiles get their handlers and join the view in prepareItem. With reusesItems
 * on, tiles taken away by a reload or a removal go through keepSpare into spareItems_, and
 * itemForRow hands them out again over other rows. Layout and hit testing both derive from the
 * grid's width through columnCount and itemWidth, so a new width means tiling again, which
 * setFrame does.
 */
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
#include <typeinfo>


ns::Ref<KLPTSearchImageCollectionItem> KLPTSearchImageCollectionItem::initWithFileInfo(
    ns::Ref<KLChatFileItemInfo> info)
{
    // The item is held by a Ref before its view is loaded: loading takes a weak reference to it
    // for the share button and calls the virtual customViewDidLoad, which would not reach a
    // subclass from a constructor.
    auto item = ns::make<KLPTSearchImageCollectionItem>();
    item->loadViewWithFileInfo(std::move(info));
    return item;
}

namespace {

ns::Rect imageItemFrame()
{
    return {0, 0, KLPTSearchImageCollectionItem::kItemSize, KLPTSearchImageCollectionItem::kItemSize};
}

ns::Rect imageItemShareFrame()
{
    // 96 - 28 = 68, so the button covers x 68 to 92 and leaves 4 points at the right edge. The
    // margin mask set in loadViewWithFileInfo keeps that gap when the grid makes the item wider.
    return {KLPTSearchImageCollectionItem::kItemSize - 28, 4, 24, 24};
}

} // namespace

void KLPTSearchImageCollectionItem::loadViewWithFileInfo(ns::Ref<KLChatFileItemInfo> info)
{
    setFrame(imageItemFrame());
    itemInfo = std::move(info);
    avatarView = ns::make<KLPTSearchImageThumbnailView>(imageItemFrame());
    avatarView->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    avatarView->setInset(4, 4);
    avatarView->setRadius(4);
    // A null row model, or one without a file, gives an empty name; reuseWithFileInfo keeps the
    // same rule.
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
    shareButton->setFrame(imageItemShareFrame());
    shareButton->setAutoresizingMask(ns::AutoresizingMask::MinXMargin);
    shareButton->setHidden(true);
    // The item owns the button, so a strong reference in the button's handler would form a cycle
    // that keeps both alive.
    const ns::Weak<KLPTSearchImageCollectionItem> weak = ns::weakRef(this);
    shareButton->setActionHandler([weak](ns::Object* sender) {
        if (auto self = weak.lock())
            self->share(sender);
    });
    addSubview(shareButton);
    // Last, so that an override finds itemInfo and the parts already in place.
    customViewDidLoad();
}

void KLPTSearchImageCollectionItem::reuseWithFileInfo(ns::Ref<KLChatFileItemInfo> info)
{
    // The parts' frames are set again rather than sized back: sizing a
    // fractional width there and back need not give the same numbers.
    setFrame(imageItemFrame());
    avatarView->setFrame(imageItemFrame());
    shareButton->setFrame(imageItemShareFrame());
    itemInfo = std::move(info);
    const KLChatFileItem* file = itemInfo ? itemInfo->fileItem.get() : nullptr;
    // The label is sized to its name whenever the name changes, and nothing
    // else sizes it.
    const std::string name = file ? file->fileName : std::string();
    if (nameLabel->stringValue() != name) {
        nameLabel->setStringValue(name);
        nameLabel->sizeToFit();
    }
    // The item may have been taken away while the pointer was over it, so the hover look is undone
    // here rather than left to mouseExited.
    hovered_ = false;
    avatarView->setAlphaValue(1.0);
    shareButton->setHidden(true);
}

void KLPTSearchImageCollectionItem::mouseEntered(ns::Event& /*event*/)
{
    hovered_ = true;
    if (avatarView)
        avatarView->setAlphaValue(0.8);
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    // Read on each entry, so a changed policy shows at the next hover. Having no messenger counts
    // as transfer allowed; copying must be allowed as well.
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
    // A handler may take this item out of the grid, so it is held until the call returns.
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
    // Without reuse the rows go through setContent, where newItemForRepresentedObject decides the
    // kind of item.
    if (!reusesItems) {
        std::vector<ns::Ref<ns::Object>> objects(rows.begin(), rows.end());
        setContent(objects);
        return;
    }
    std::vector<ns::Ref<KLPTSearchImageCollectionItem>> old = std::move(items_);
    items_.clear();
    // Leaving the superview drops the reference it holds; keepSpare accepts an item only when a
    // single reference is left.
    for (auto& item : old)
        item->removeFromSuperview();
    // Kept last first, so the first row takes the first item back: a reload
    // of the same rows finds each item's label already showing its name.
    for (auto it = old.rbegin(); it != old.rend(); ++it)
        keepSpare(std::move(*it));
    old.clear();
    for (const auto& row : rows) {
        // A null row still gets an item, a plain one with no view loaded, so that item indexes
        // stay in step with the rows.
        ns::Ref<KLPTSearchImageCollectionItem> item = row ? itemForRow(row) : newItemForRepresentedObject(row);
        if (!item)
            continue;
        prepareItem(*item);
        items_.push_back(std::move(item));
    }
    tile();
}

ns::Ref<KLPTSearchImageCollectionItem> KLPTSearchImageCollectionView::itemForRow(ns::Ref<KLChatFileItemInfo> row)
{
    if (!reusesItems || spareItems_.empty())
        return makeItem(std::move(row));
    // Taken from the back: items a, b, c are kept as c, b, a, so the first row of the reload gets
    // a again.
    ns::Ref<KLPTSearchImageCollectionItem> item = std::move(spareItems_.back());
    spareItems_.pop_back();
    item->reuseWithFileInfo(std::move(row));
    return item;
}

void KLPTSearchImageCollectionView::keepSpare(ns::Ref<KLPTSearchImageCollectionItem> item)
{
    // An item someone still holds (a menu, the pointer) keeps its row; a
    // kind of item the grid did not make could not show another.
    if (!reusesItems || spareItems_.size() >= kSpareItems || !item || item.use_count() != 1)
        return;
    // typeid compares the exact class, where a dynamic_cast would let a subclass through. The
    // checks on the parts turn away a plain item whose view was not loaded, since
    // reuseWithFileInfo uses them without testing.
    const KLPTSearchImageCollectionItem& kept = *item;
    if (typeid(kept) != typeid(KLPTSearchImageCollectionItem) || !kept.nameLabel || !kept.avatarView ||
        !kept.shareButton)
        return;
    // A spare must not keep its old row model or whatever its handlers captured alive; prepareItem
    // sets the handlers again before the item is shown.
    item->itemInfo = nullptr;
    item->willShowMenu = nullptr;
    item->chatToSession = nullptr;
    item->deleteFile = nullptr;
    item->deleteFromUI = nullptr;
    spareItems_.push_back(std::move(item));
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
    // The handlers are copied, so one set on the grid later reaches only items prepared after
    // that.
    item.willShowMenu = willShowMenu;
    item.deleteFile = deleteFile;
    item.chatToSession = chatToSession;
    item.deleteFromUI = deleteFromUI;
    addSubview(ns::refOf(&item));
}

void KLPTSearchImageCollectionView::insertItemWithRow(ns::Ref<KLChatFileItemInfo> row, size_t index)
{
    ns::Ref<KLPTSearchImageCollectionItem> item = itemForRow(std::move(row));
    if (!item)
        return;
    // An index past the end appends.
    index = std::min(index, items_.size());
    prepareItem(*item);
    items_.insert(items_.begin() + std::ptrdiff_t(index), std::move(item));
    tileFrom(index);
}

void KLPTSearchImageCollectionView::removeItemAtIndex(size_t index)
{
    if (index >= items_.size())
        return;
    // Keeps the item alive past the erase, after which the grid holds no other reference to it, as
    // keepSpare requires.
    ns::Ref<KLPTSearchImageCollectionItem> item = items_[index];
    item->removeFromSuperview();
    items_.erase(items_.begin() + std::ptrdiff_t(index));
    keepSpare(std::move(item));
    tileFrom(index);
}

size_t KLPTSearchImageCollectionView::columnCount() const
{
    const double width = frame().size.width;
    // A width of 300 with a least width of 96 gives 3 columns; a width of 50 gives 0, raised to 1
    // so that later divisions by the count hold. The inner max guards against a least width of 0.
    size_t columns = std::max<size_t>(1, static_cast<size_t>(width / std::max(1.0, minItemWidth)));
    if (maxColumns > 0)
        columns = std::min(columns, maxColumns);
    return columns;
}

double KLPTSearchImageCollectionView::itemWidth(size_t columns) const
{
    // The least width wins over the share: at 300 wide with 3 columns the share is 100, cut to 96
    // by the default maximum, while a grid 50 wide still gets a 96 wide item that runs past its
    // edge.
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
    // Negative coordinates are refused before the casts below, which would turn -0.5 into column
    // 0.
    if (point.x < 0 || point.y < 0 || itemHeight <= 0 || items_.empty())
        return -1;
    const size_t columns = columnCount();
    const double width = itemWidth(columns);
    const auto column = static_cast<size_t>(point.x / width);
    const auto line = static_cast<size_t>(point.y / itemHeight);
    // Space right of the last column belongs to no item: at 300 wide, 3 columns of 96 end at 288,
    // so x 290 gives column 3. Without this test it would count as the first item of the next
    // line.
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
    // Rounds up: 7 items in 3 columns make (7 + 2) / 3 = 3 lines.
    const double lines = static_cast<double>((items_.size() + columns - 1) / columns);
    ns::Rect mine = frame();
    const double least = superview() ? superview()->bounds().size.height : 0;
    mine.size.height = std::max(least, lines * itemHeight);
    // The base setFrame is called because the override would tile again; only the height changes,
    // so the item frames just set stay right.
    if (mine.size.height != frame().size.height)
        ns::View::setFrame(mine);
}

void KLPTSearchImageCollectionView::setFrame(ns::Rect frame)
{
    ns::View::setFrame(frame);
    tile();
}
