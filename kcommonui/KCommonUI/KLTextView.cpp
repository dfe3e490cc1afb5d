#include "KCommonUI/KLTextView.h"

#include "ns/MenuItem.h"
#include "ns/Sound.h"

KLTextView::KLTextView(ns::Rect frame) : ns::TextView(frame) {}

bool KLTextView::delegateAllows(ns::MenuItem* item)
{
    auto protect = ns::protect(this);
    auto* policy = dynamic_cast<KLTextViewDelegate*>(delegate());
    return !policy || policy->checkMenuItem(item);
}

bool KLTextView::validateMenuItem(ns::MenuItem* item)
{
    return delegateAllows(item) && ns::TextView::validateMenuItem(item);
}

void KLTextView::copy()
{
    // The key equivalent reaches copy without a menu: ask as the menu would.
    auto item = ns::make<ns::MenuItem>("Copy", "copy:");
    if (!delegateAllows(item.get())) {
        ns::beep();
        return;
    }
    ns::TextView::copy();
}
