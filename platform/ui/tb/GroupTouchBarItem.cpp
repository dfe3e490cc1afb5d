/*
 * Wraps a list of items in a TouchBar of the group's own, so its contents are looked up the way a
 * top-level bar's are.
 */
#include "tb/GroupTouchBarItem.h"

#include "tb/TouchBar.h"

namespace tb {

GroupTouchBarItem::GroupTouchBarItem(std::string identifier)
    : TouchBarItem(std::move(identifier)), bar_(ns::make<TouchBar>())
{
}

GroupTouchBarItem::~GroupTouchBarItem() = default;

ns::Ref<GroupTouchBarItem> GroupTouchBarItem::groupItemWithIdentifier(std::string identifier,
                                                                      std::vector<ns::Ref<TouchBarItem>> items)
{
    auto group = ns::make<GroupTouchBarItem>(std::move(identifier));
    std::vector<std::string> identifiers;
    // The identifiers must be read before the vector is moved into the bar; null entries are
    // skipped because they have none.
    for (const auto& item : items)
        if (item)
            identifiers.push_back(item->identifier());
    group->bar_->setTemplateItems(std::move(items));
    group->bar_->setDefaultItemIdentifiers(std::move(identifiers));
    return group;
}

void GroupTouchBarItem::setGroupTouchBar(ns::Ref<TouchBar> bar)
{
    // Null becomes a fresh empty bar, so groupTouchBar() never returns null.
    bar_ = bar ? std::move(bar) : ns::make<TouchBar>();
}

} // namespace tb
