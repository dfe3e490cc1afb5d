/*
 * Keeps one shared bar holding weak references to its status items. Creating an item sets its back
 * pointer and lists it; removing it undoes both. Expired entries stay in the list until the next
 * creation sweeps them out, so readers go through statusItems(), which skips them.
 */
#include "ns/StatusBar.h"

#include "ns/StatusItem.h"

#include <algorithm>

namespace ns {

namespace {

Ref<StatusBar>& statusBarSlot()
{
    // Never destroyed: exit must not depend on destruction order or reach
    // into a module already unloaded.
    static Ref<StatusBar>& bar = *new Ref<StatusBar>(make<StatusBar>());
    return bar;
}

} // namespace

StatusBar& StatusBar::systemStatusBar()
{
    return *statusBarSlot();
}

void StatusBar::resetForTesting()
{
    // Items can outlive the old bar, so their raw back pointers are cleared before it is replaced.
    for (auto& item : statusBarSlot()->statusItems())
        item->setStatusBar(nullptr);
    statusBarSlot() = make<StatusBar>();
}

Ref<StatusItem> StatusBar::statusItemWithLength(double length)
{
    auto item = make<StatusItem>(length);
    item->setStatusBar(this);
    items_.erase(std::remove_if(items_.begin(), items_.end(), [](const Weak<StatusItem>& w) { return w.expired(); }),
                 items_.end());
    items_.push_back(item);
    return item;
}

void StatusBar::removeStatusItem(StatusItem* item)
{
    auto it = std::find_if(items_.begin(), items_.end(), [&](const Weak<StatusItem>& w) { return w.lock().get() == item; });
    if (it == items_.end())
        return;
    items_.erase(it);
    item->setStatusBar(nullptr);
}

std::vector<Ref<StatusItem>> StatusBar::statusItems() const
{
    std::vector<Ref<StatusItem>> out;
    for (auto& weak : items_)
        if (auto item = weak.lock())
            out.push_back(item);
    return out;
}

} // namespace ns
