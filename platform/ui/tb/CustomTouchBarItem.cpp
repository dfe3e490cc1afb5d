/*
 * Holds one view supplied by the caller; setting another, or null, drops the item's reference to
 * the previous one.
 */
#include "tb/CustomTouchBarItem.h"

#include "ns/View.h"

namespace tb {

CustomTouchBarItem::CustomTouchBarItem(std::string identifier) : TouchBarItem(std::move(identifier)) {}
CustomTouchBarItem::~CustomTouchBarItem() = default;

void CustomTouchBarItem::setView(ns::Ref<ns::View> view)
{
    view_ = std::move(view);
}

} // namespace tb
