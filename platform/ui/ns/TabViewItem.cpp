/*
 * Swaps a page's view and tells the tab view that holds the page, so that a page on show changes
 * at once.
 */
#include "ns/TabViewItem.h"

#include "ns/TabView.h"
#include "ns/View.h"

#include <utility>

namespace ns {

TabViewItem::TabViewItem(Value identifier) : identifier_(std::move(identifier)) {}

void TabViewItem::setView(Ref<View> view)
{
    if (view == view_)
        return;
    Ref<View> old = std::move(view_);
    view_ = std::move(view);
    if (auto tabView = tabView_.lock())
        tabView->itemViewDidChange(this, old.get());
}

} // namespace ns
