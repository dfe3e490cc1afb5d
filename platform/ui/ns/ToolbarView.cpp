/*
 * Arranges a toolbar's items in one row and hides those that do not fit. reloadItems rebuilds one
 * ToolbarItemView per item, and layout then measures them with naturalWidth, shares the spare
 * width among flexible spaces and sets the frames. The hidden flag that layout leaves on each view
 * is what viewForItem and visibleItems go by, so their answers are as fresh as the last layout.
 */
#include "ns/ToolbarView.h"

#include "ns/AttributedString.h"
#include "ns/Font.h"
#include "ns/Toolbar.h"
#include "ns/ToolbarItem.h"
#include "ns/ToolbarItemView.h"

#include <algorithm>
#include <cmath>

namespace ns {

namespace {

constexpr double kToolbarInset = 8;
constexpr double kToolbarItemPadding = 8;

double spaceWidth(const Toolbar& toolbar)
{
    return toolbar.sizeMode() == ToolbarSizeMode::Small ? 16 : 24;
}

// The width an item asks for (a flexible space: none).
double naturalWidth(const Toolbar& toolbar, ToolbarItem& item, const ToolbarItemView& view)
{
    if (item.isFlexibleSpace())
        return 0;
    if (item.isSpace())
        return spaceWidth(toolbar);
    double content = 0;
    // Can be measured before the view has a frame: for an image item the icon's width is fixed by
    // the size mode, or 0 when no icon shows.
    const Rect icon = view.iconRect();
    if (const Ref<View>& own = item.view()) {
        double width = own->frame().size.width;
        if (item.minSize().width > 0)
            width = std::max(width, item.minSize().width);
        // Applied after the minimum, so the maximum wins if the two conflict.
        if (item.maxSize().width > 0)
            width = std::min(width, item.maxSize().width);
        content = width;
    } else if (icon.size.width > 0) {
        content = icon.size.width;
    }
    if (view.labelRect().size.height > 0 && !item.label().empty()) {
        const double size = toolbar.sizeMode() == ToolbarSizeMode::Small ? 10 : 11;
        // Rounded up so the text is not cut: a label 41.3 wide over a 32 wide icon gives 42, and
        // 58 with the padding.
        content = std::max(content, std::ceil(Font::systemFont(size)->widthOfString(item.label())));
    }
    return content + 2 * kToolbarItemPadding;
}

} // namespace

ToolbarView::ToolbarView(Toolbar* toolbar) : toolbar_(weakRef(toolbar))
{
    setFlipped(true);
    setIdentifier("toolbar");
}

void ToolbarView::reloadItems()
{
    auto protect = ns::protect(this);
    for (const auto& view : itemViews_)
        view->removeFromSuperview();
    itemViews_.clear();
    if (Toolbar* bar = toolbar()) {
        for (const auto& item : bar->items()) {
            auto view = make<ToolbarItemView>(item.get());
            itemViews_.push_back(view);
            addSubview(view);
        }
    }
    setNeedsLayout(true);
    // Run at once, so that the new views have frames and hidden flags when this returns.
    layout();
    setNeedsDisplay(true);
}

ToolbarItemView* ToolbarView::viewForItem(const ToolbarItem* item) const
{
    for (const auto& view : itemViews_) {
        if (view->item() == item && !view->isHidden())
            return view.get();
    }
    return nullptr;
}

std::vector<ToolbarItem*> ToolbarView::visibleItems() const
{
    std::vector<ToolbarItem*> shown;
    for (const auto& view : itemViews_) {
        if (!view->isHidden() && view->item())
            shown.push_back(view->item());
    }
    return shown;
}

// In a strip 400 wide the room is 384. Two items of 48 with one flexible space between them use
// 96, so the space gets 288 and the items start at 8 and 344, the last ending at 392. Without a
// flexible space the items stay packed at the left.
void ToolbarView::layout()
{
    Toolbar* bar = toolbar();
    if (!bar)
        return;
    const double height = bounds().size.height;
    const double room = std::max(0.0, bounds().size.width - 2 * kToolbarInset);
    // What fits, in order; the first item that does not fit and all after it are hidden.
    std::vector<double> widths(itemViews_.size(), 0);
    double used = 0;
    size_t flexible = 0;
    size_t shown = 0;
    for (; shown < itemViews_.size(); ++shown) {
        ToolbarItem* item = itemViews_[shown]->item();
        if (!item)
            break;
        const double width = naturalWidth(*bar, *item, *itemViews_[shown]);
        if (used + width > room)
            break;
        widths[shown] = width;
        used += width;
        flexible += item->isFlexibleSpace() ? 1 : 0;
    }
    const double share = flexible > 0 ? (room - used) / double(flexible) : 0;
    double x = kToolbarInset;
    for (size_t i = 0; i < itemViews_.size(); ++i) {
        ToolbarItemView& view = *itemViews_[i];
        const bool fits = i < shown;
        view.setHidden(!fits);
        if (!fits)
            continue;
        const double width = view.item() && view.item()->isFlexibleSpace() ? share : widths[i];
        view.setFrame(Rect(std::round(x), 0, std::round(width), height));
        view.placeItemView();
        // Adds the unrounded width, so that rounding errors do not pile up along the row.
        x += width;
    }
}

void ToolbarView::drawRect(Rect)
{
    // The title bar draws the bar's background; the items draw themselves.
}

} // namespace ns
