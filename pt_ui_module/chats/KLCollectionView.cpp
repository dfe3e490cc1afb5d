#include "chats/KLCollectionView.h"

#include "chats/KLEmojiItemData.h"

#include "ns/Event.h"
#include "ns/Image.h"
#include "ns/ProgressIndicator.h"
#include "ns/TrackingArea.h"

bool KLAcceptFirstMouseImageView::acceptsFirstMouse(ns::Event* /*event*/) const
{
    return true;
}

KLGridViewItem::KLGridViewItem(ns::Rect frame)
    : ns::View(frame), imageView_(ns::make<KLAcceptFirstMouseImageView>(ns::Rect{0, 0, frame.size.width, frame.size.height}))
{
}

KLGridViewItem::~KLGridViewItem() = default;

void KLGridViewItem::setItemData(ns::Ref<KLEmojiItemData> data)
{
    itemData_ = std::move(data);
    if (!itemData_)
        return;
    setItemImage(ns::protect(itemData_->itemImage()));
    setTooltip(itemData_->tooltip());
}

void KLGridViewItem::setItemImage(ns::Ref<ns::Image> image)
{
    if (image)
        imageView_->setImage(std::move(image));
}

void KLGridViewItem::setTooltip(const std::string& tooltip)
{
    imageView_->setToolTip(tooltip);
}

std::string KLGridViewItem::toolTip() const
{
    return imageView_->toolTip();
}

void KLGridViewItem::setIsHovered(bool hovered)
{
    isHovered_ = hovered;
    setNeedsDisplay(true);
}

void KLGridViewItem::setIsSelected(bool selected)
{
    isSelected_ = selected;
    setNeedsDisplay(true);
}

void KLGridViewItem::prepareForReuse()
{
    isSelected_ = false;
    isHovered_ = false;
}

void KLGridViewItem::sendEventToWindow(ns::Object* /*sender*/) {}

void KLGridViewItem::cleanUp()
{
    itemData_.reset();
}

KLCollectionViewItem::KLCollectionViewItem() : KLCollectionViewItem(ns::Rect{0, 0, kDefaultWidth, kDefaultHeight}) {}

KLCollectionViewItem::KLCollectionViewItem(ns::Rect bounds) : itemView_(ns::make<KLGridViewItem>(bounds))
{
    itemView_->addSubview(ns::protect(itemView_->imageView()));
    setView(itemView_);
}

KLCollectionViewItem::~KLCollectionViewItem() = default;

void KLCollectionViewItem::setRepresentedObject(const ns::Value& object)
{
    ns::CollectionViewItem::setRepresentedObject(object);
    if (auto data = object.objectAs<KLEmojiItemData>())
        itemView_->setItemData(data);
}

KLCollectionView::KLCollectionView(ns::Rect frame) : ns::CollectionView(frame) {}

KLCollectionView::~KLCollectionView() = default;

void KLCollectionView::setGridDelegate(KLGridViewDelegate* delegate, ns::Ref<ns::Object> keepAlive)
{
    gridDelegate_ = delegate;
    gridDelegateKeepAlive_ = std::move(keepAlive);
}

void KLCollectionView::reloadContent(const std::vector<ns::Ref<KLEmojiItemData>>* items)
{
    if (!items)
        return;
    ns::Array content;
    for (const auto& item : *items)
        content.emplace_back(item);
    setContent(std::move(content));
    gridViewItemCountChanged(this, items->size(), 0);
    resetHoverStatus();
}

size_t KLCollectionView::gridItemCount() const
{
    return content().size();
}

KLEmojiItemData* KLCollectionView::itemDataAtIndex(size_t index) const
{
    return index < content().size() ? content()[index].objectAs<KLEmojiItemData>().get() : nullptr;
}

KLGridViewItem* KLCollectionView::gridItemAtIndex(size_t index) const
{
    auto* item = dynamic_cast<KLCollectionViewItem*>(itemAtIndex(index));
    return item ? item->itemView() : nullptr;
}

KLCustomEmojiItemData* KLCollectionView::gridItemDataByFileId(const std::string& fileId) const
{
    for (size_t i = 0; i < gridItemCount(); ++i) {
        auto* custom = dynamic_cast<KLCustomEmojiItemData*>(itemDataAtIndex(i));
        if (custom && custom->stickerFiledId() == fileId)
            return custom;
    }
    return nullptr;
}

std::vector<ns::Ref<KLEmojiItemData>> KLCollectionView::selectedItems() const
{
    std::vector<ns::Ref<KLEmojiItemData>> selected;
    for (size_t i = 0; i < gridItemCount(); ++i)
        if (KLGridViewItem* cell = gridItemAtIndex(i); cell && cell->isSelected())
            selected.push_back(ns::protect(cell->itemData()));
    return selected;
}

void KLCollectionView::deSelectAllItems()
{
    for (size_t i = 0; i < gridItemCount(); ++i)
        if (KLGridViewItem* cell = gridItemAtIndex(i); cell && cell->isSelected())
            cell->setIsSelected(false);
    gridViewSelectedChanged(this, 0, 0);
}

void KLCollectionView::resetHoverStatus()
{
    lastHoveredIndex_ = kNoIndex;
}

void KLCollectionView::scrollToEnd() {}

void KLCollectionView::keyAccessibility(unsigned short /*keyCode*/) {}

uint64_t KLCollectionView::indexAtLocation(ns::Point /*locationInWindow*/)
{
    return kNoIndex;
}

void KLCollectionView::cleanUp()
{
    gridDelegate_ = nullptr;
    gridDelegateKeepAlive_.reset();
}

void KLCollectionView::gridViewItemCountChanged(KLCollectionView* grid, size_t count, size_t section)
{
    if (gridDelegate_)
        gridDelegate_->gridViewItemCountChanged(grid, count, section);
}

void KLCollectionView::gridViewSelectedChanged(KLCollectionView* grid, size_t index, size_t section)
{
    if (gridDelegate_)
        gridDelegate_->gridViewSelectedChanged(grid, index, section);
}

void KLCollectionView::gridViewDidClickItem(KLCollectionView* grid, size_t index, const std::string& itemString,
                                            KLEmojiItemData* itemData, size_t section)
{
    if (gridDelegate_)
        gridDelegate_->gridViewDidClickItem(grid, index, itemString, itemData, section);
}

ns::Ref<ns::CollectionViewItem> KLCollectionView::newItemForRepresentedObject(const ns::Value& object)
{
    auto data = object.objectAs<KLEmojiItemData>();
    if (!data)
        return nullptr;
    ns::Ref<KLCollectionViewItem> item = dynamic_cast<KLGiphyEmojiItemData*>(data.get())
                                             ? ns::make<KLCollectionViewItem>(ns::Rect{0, 0, kGiphyCellWidth, kGiphyCellHeight})
                                             : ns::make<KLCollectionViewItem>();
    item->setRepresentedObject(object);
    return item;
}

bool KLCollectionView::becomeFirstResponder()
{
    return true;
}

void KLCollectionView::mouseMoved(ns::Event& /*event*/) {}
void KLCollectionView::mouseExited(ns::Event& event)
{
    ns::CollectionView::mouseExited(event);
}
void KLCollectionView::mouseDown(ns::Event& event)
{
    ns::CollectionView::mouseDown(event);
}
void KLCollectionView::keyUp(ns::Event& event)
{
    ns::CollectionView::keyUp(event);
}
void KLCollectionView::updateTrackingAreas() {}
void KLCollectionView::viewWillMoveToWindow(ns::Window* window)
{
    ns::CollectionView::viewWillMoveToWindow(window);
}
void KLCollectionView::viewDidMoveToWindow()
{
    ns::CollectionView::viewDidMoveToWindow();
}

void KLCollectionView::reportClick(size_t /*index*/) {}
