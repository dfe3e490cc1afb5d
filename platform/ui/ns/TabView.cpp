#include "ns/TabView.h"

#include "ns/Range.h"
#include "ns/TabViewItem.h"

#include <algorithm>
#include <utility>

namespace ns {

namespace {
constexpr double kTabHeight = 25;  // the tab strip of a top or bottom tabbed view
constexpr double kTabWidth = 90;   // of a left or right tabbed one
constexpr double kBezel = 2;
const long kNotFound = long(NotFound);
} // namespace

TabView::TabView(Rect frame) : View(frame) {}

// Items -------------------------------------------------------------------------------------------

TabViewItem* TabView::tabViewItemAtIndex(long index) const
{
    return index >= 0 && index < long(items_.size()) ? items_[size_t(index)].get() : nullptr;
}

long TabView::indexOfTabViewItem(const TabViewItem* item) const
{
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == item)
            return long(i);
    return kNotFound;
}

long TabView::indexOfTabViewItemWithIdentifier(const Value& identifier) const
{
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i]->identifier() == identifier)
            return long(i);
    return kNotFound;
}

void TabView::addTabViewItem(Ref<TabViewItem> item)
{
    insertTabViewItem(std::move(item), long(items_.size()));
}

void TabView::insertTabViewItem(Ref<TabViewItem> item, long index)
{
    if (!item || item->tabView() == this)
        return;
    auto protect = ns::protect(this);  // the delegate calls out
    if (TabView* other = item->tabView())
        other->removeTabViewItem(item.get());
    const auto at = size_t(std::clamp(index, 0L, long(items_.size())));
    items_.insert(items_.begin() + long(at), item);
    item->tabView_ = weakRef(this);
    item->state_ = TabState::Background;
    tellCountChanged();
    if (!selectedTabViewItem())
        selectTabViewItem(item.get());
}

void TabView::removeTabViewItem(TabViewItem* item)
{
    const long index = indexOfTabViewItem(item);
    if (index == kNotFound)
        return;
    auto protect = ns::protect(this);
    Ref<TabViewItem> keep = items_[size_t(index)];
    const bool wasSelected = selectedTabViewItem() == item;
    items_.erase(items_.begin() + index);
    keep->tabView_.reset();
    keep->state_ = TabState::Background;
    if (wasSelected) {
        selected_.reset();
        if (View* view = keep->view(); view && view->superview() == this)
            view->removeFromSuperview();
        if (!items_.empty())
            selectTabViewItem(items_[size_t(std::min(index, long(items_.size()) - 1))].get());
    }
    tellCountChanged();
}

void TabView::tellCountChanged()
{
    if (auto delegate = ns::protect(delegate_))
        delegate->tabViewDidChangeNumberOfTabViewItems(this);
}

// Selection ---------------------------------------------------------------------------------------

void TabView::selectTabViewItem(TabViewItem* item)
{
    if (!item || item->tabView() != this || item == selectedTabViewItem())
        return;
    auto protect = ns::protect(this);  // the delegate calls out
    Ref<TabViewItem> keep = std::static_pointer_cast<TabViewItem>(item->shared_from_this());
    auto delegate = ns::protect(delegate_);
    if (delegate && !delegate->tabViewShouldSelectTabViewItem(this, item))
        return;
    if (delegate)
        delegate->tabViewWillSelectTabViewItem(this, item);
    if (item->tabView() != this)
        return;  // removed meanwhile
    if (auto old = selected_.lock()) {
        old->state_ = TabState::Background;
        if (View* view = old->view(); view && view->superview() == this)
            view->removeFromSuperview();
    }
    selected_ = weakRef(item);
    item->state_ = TabState::Selected;
    showSelectedView();
    if (delegate)
        delegate->tabViewDidSelectTabViewItem(this, item);
}

void TabView::selectTabViewItemAtIndex(long index)
{
    selectTabViewItem(tabViewItemAtIndex(index));
}

void TabView::selectTabViewItemWithIdentifier(const Value& identifier)
{
    selectTabViewItemAtIndex(indexOfTabViewItemWithIdentifier(identifier));
}

void TabView::selectFirstTabViewItem(Object*)
{
    selectTabViewItemAtIndex(0);
}

void TabView::selectLastTabViewItem(Object*)
{
    selectTabViewItemAtIndex(numberOfTabViewItems() - 1);
}

void TabView::selectNextTabViewItem(Object*)
{
    const long index = indexOfTabViewItem(selectedTabViewItem());
    if (index != kNotFound)
        selectTabViewItemAtIndex(index + 1);
}

void TabView::selectPreviousTabViewItem(Object*)
{
    const long index = indexOfTabViewItem(selectedTabViewItem());
    if (index != kNotFound && index > 0)
        selectTabViewItemAtIndex(index - 1);
}

// Appearance and layout ---------------------------------------------------------------------------

void TabView::setTabViewType(TabViewType type)
{
    if (type == type_)
        return;
    type_ = type;
    setNeedsLayout(true);
    setNeedsDisplay(true);
}

Rect TabView::contentRect() const
{
    const Rect b = bounds();
    switch (type_) {
    case TabViewType::NoTabsNoBorder:
        return b;
    case TabViewType::NoTabsLineBorder:
        return insetRect(b, 1, 1);
    case TabViewType::NoTabsBezelBorder:
        return insetRect(b, kBezel, kBezel);
    case TabViewType::TopTabsBezelBorder: {
        Rect r = insetRect(b, kBezel, kBezel);
        r.size.height = std::max(0.0, r.size.height - kTabHeight);
        if (isFlipped())
            r.origin.y += kTabHeight;
        return r;
    }
    case TabViewType::BottomTabsBezelBorder: {
        Rect r = insetRect(b, kBezel, kBezel);
        r.size.height = std::max(0.0, r.size.height - kTabHeight);
        if (!isFlipped())
            r.origin.y += kTabHeight;
        return r;
    }
    case TabViewType::LeftTabsBezelBorder: {
        Rect r = insetRect(b, kBezel, kBezel);
        r.origin.x += kTabWidth;
        r.size.width = std::max(0.0, r.size.width - kTabWidth);
        return r;
    }
    case TabViewType::RightTabsBezelBorder: {
        Rect r = insetRect(b, kBezel, kBezel);
        r.size.width = std::max(0.0, r.size.width - kTabWidth);
        return r;
    }
    }
    return b;
}

void TabView::showSelectedView()
{
    TabViewItem* item = selectedTabViewItem();
    View* view = item ? item->view() : nullptr;
    if (!view)
        return;
    view->setFrame(contentRect());
    if (view->superview() != this)
        addSubview(ns::protect(view));
}

void TabView::layout()
{
    View::layout();
    if (TabViewItem* item = selectedTabViewItem(); item && item->view())
        item->view()->setFrame(contentRect());
}

void TabView::itemViewDidChange(TabViewItem* item, View* oldView)
{
    if (item != selectedTabViewItem())
        return;
    auto protect = ns::protect(this);
    if (oldView && oldView->superview() == this)
        oldView->removeFromSuperview();
    showSelectedView();
}

} // namespace ns
