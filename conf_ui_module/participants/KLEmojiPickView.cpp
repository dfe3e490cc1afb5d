/*
 * Fills a grid with items obtained from a delegate and sizes itself around them. reloadData drops
 * the old items, collects new ones, then runs sizeToFit, widthToFit and updateEmojisFrame in turn,
 * the last setting the height and each item's frame. The type and column number feed these sums
 * but their setters do not lay out again, so set them before reloadData.
 */
#include "participants/KLEmojiPickView.h"

#include "participants/KLEmojiItemView.h"

#include <cmath>

ns::Ref<KLEmojiPickView> KLEmojiPickView::pickViewWithType(int type)
{
    auto view = ns::make<KLEmojiPickView>(ns::Rect());
    view->setType(type);
    return view;
}

void KLEmojiPickView::setColumnNumber(long columns)
{
    // The layout divides by the column number, so zero must never be stored.
    if (columns == 0)
        return;
    columnNumber_ = columns;
}

void KLEmojiPickView::removeItems()
{
    // The member is emptied before any item is torn down, so code reached from the teardown sees
    // no half-cleaned items.
    const auto items = std::move(emojiItems_);
    emojiItems_.clear();
    for (const auto& item : items) {
        item->cleanUp();
        item->removeFromSuperview();
    }
}

void KLEmojiPickView::reloadData()
{
    auto protect = ns::protect(this);
    removeItems();
    KLEmojiPickViewDelegate* d = delegate();
    if (!d)
        return;
    const long count = d->numberOfEmojisInPickView(this);
    for (long i = 0; i < count; ++i) {
        auto item = d->pickViewWillDisplayEmojiAtIndex(this, i);
        // A skipped item leaves no gap: later ones move up, so an item's grid index can be lower
        // than its delegate index.
        if (!item)
            continue;
        emojiItems_.push_back(item);
        addSubview(item);
    }
    sizeToFit();
}

void KLEmojiPickView::sizeToFit()
{
    widthToFit(perferredWidth());
}

void KLEmojiPickView::widthToFit(double width)
{
    ns::Rect f = frame();
    f.size.width = width;
    setFrame(f);
    updateEmojisFrame();
}

void KLEmojiPickView::updateEmojisFrame()
{
    const long count = long(emojiItems_.size());
    const long rows = count / columnNumber_ + (count % columnNumber_ ? 1 : 0);
    ns::Rect f = frame();
    // The last row has no spacing below it. Seven items in five columns make two rows: 10 + 2 *
    // (28 + 6) - 6 = 72 for type 0.
    f.size.height = 2 * kVerticalPadding + double(rows) * (effectiveEmojiHeight() + kItemSpacing) - kItemSpacing;
    setFrame(f);
    for (long i = 0; i < count; ++i)
        emojiItems_[size_t(i)]->setFrame(frameForItemAtIndex(i));
}

ns::Rect KLEmojiPickView::frameForItemAtIndex(long index) const
{
    const double w = effectiveEmojiWidth();
    const double h = effectiveEmojiHeight();
    // Index 6 with five columns is column 1, row 1: x = 34 + 10 = 44 and, for type 0, y = 34 + 5 =
    // 39.
    return ns::Rect(double(index % columnNumber_) * (w + kItemSpacing) + kHorizontalPadding,
                    double(index / columnNumber_) * (h + kItemSpacing) + kVerticalPadding, w, h);
}

double KLEmojiPickView::effectiveEmojiWidth() const
{
    return KLEmojiItemView::standardWidth;
}

double KLEmojiPickView::effectiveEmojiHeight() const
{
    return type_ == 1 ? KLEmojiItemView::standardHeightWithTitle : KLEmojiItemView::standardHeight;
}

double KLEmojiPickView::perferredWidth() const
{
    return (effectiveEmojiWidth() + kItemSpacing) * double(columnNumber_) - kItemSpacing + 2 * kHorizontalPadding;
}

void KLEmojiPickView::cleanUp()
{
    setDelegate(nullptr);
    removeItems();
}
