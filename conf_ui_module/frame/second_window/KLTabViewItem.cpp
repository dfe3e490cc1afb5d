/*
 * Stores and resolves the tab's view through a weak reference.
 */
#include "frame/second_window/KLTabViewItem.h"

#include "ns/View.h"

ns::View* KLTabViewItem::view() const
{
    return view_.lock().get();
}

void KLTabViewItem::setView(ns::View* view)
{
    view_ = ns::weakRef(view);
}
