#include "chats/KLSysEmojCollectionView.h"

#include "ns/Event.h"

std::optional<KLSysEmojiEntryFace> KLSysEmojiEntryFace::parse(std::string_view /*entry*/, int /*skinTone*/)
{
    return std::nullopt;
}

KLSysEmojiItemView::KLSysEmojiItemView(ns::Rect frame) : ns::View(frame) {}
KLSysEmojiItemView::~KLSysEmojiItemView() = default;

void KLSysEmojiItemView::setEmojiUnicodeString(std::string text)
{
    emojiUnicodeString_ = std::move(text);
    setNeedsDisplay(true);
}

void KLSysEmojiItemView::setIsHovered(bool hovered)
{
    isHovered_ = hovered;
    setNeedsDisplay(true);
}

void KLSysEmojiItemView::cleanUp() {}

void KLSysEmojiItemView::drawRect(ns::Rect dirtyRect)
{
    ns::View::drawRect(dirtyRect);
}

KLSysEmojiCollectionViewItem::KLSysEmojiCollectionViewItem()
{
    setItemView(ns::make<KLSysEmojiItemView>(ns::Rect{0, 0, kSide, kSide}));
}

KLSysEmojiCollectionViewItem::~KLSysEmojiCollectionViewItem() = default;

void KLSysEmojiCollectionViewItem::setItemView(ns::Ref<KLSysEmojiItemView> view)
{
    itemView_ = std::move(view);
    setView(itemView_);
}

void KLSysEmojiCollectionViewItem::setRepresentedObject(const ns::Value& object)
{
    ns::CollectionViewItem::setRepresentedObject(object);
}

KLSysEmojCollectionView::KLSysEmojCollectionView(ns::Rect frame) : ns::CollectionView(frame) {}
KLSysEmojCollectionView::~KLSysEmojCollectionView() = default;

int64_t KLSysEmojCollectionView::indexOfMouseOnItem()
{
    return kNotFound;
}

std::optional<std::string> KLSysEmojCollectionView::selectedEmojiCode()
{
    return std::nullopt;
}

void KLSysEmojCollectionView::hoverItemViewByIndex(int64_t /*index*/, bool /*hovered*/) {}
void KLSysEmojCollectionView::resetAllItemHoverStatus() {}
void KLSysEmojCollectionView::mouseIsMoving() {}
void KLSysEmojCollectionView::mouseExisted()
{
    hoverIndex_ = kNotFound;
}

std::optional<std::string> KLSysEmojCollectionView::entryAtIndex(int64_t index) const
{
    if (index < 0 || size_t(index) >= content().size() || !content()[size_t(index)].isString())
        return std::nullopt;
    return content()[size_t(index)].stringValue();
}

void KLSysEmojCollectionView::mouseDown(ns::Event& event)
{
    ns::CollectionView::mouseDown(event);
}

ns::Ref<ns::CollectionViewItem> KLSysEmojCollectionView::newItemForRepresentedObject(const ns::Value& object)
{
    if (!object.isString())
        return nullptr;
    auto item = ns::make<KLSysEmojiCollectionViewItem>();
    item->setRepresentedObject(object);
    return item;
}
