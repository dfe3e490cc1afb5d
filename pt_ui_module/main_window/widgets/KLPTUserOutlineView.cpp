/*
 * Offers each key press first to the shared row activation, then to the owner's block, and last to
 * the base outline; menu requests go to the delegate if it adopts the menu interface.
 */
#include "main_window/widgets/KLPTUserOutlineView.h"

#include "main_window/widgets/KLPTUserListSupport.h"

#include "ns/Menu.h"
#include "ns/ScrollView.h"

KLPTUserOutlineView::KLPTUserOutlineView(ns::Rect frame) : KLInnerFocusRingOutlineView(frame) {}

ns::Ref<ns::Menu> KLPTUserOutlineView::menuForEvent(ns::Event& event)
{
    return kl_user_list::menuForEvent(this, dynamic_cast<KLPTUserListMenuDelegate*>(outlineDelegate()), event);
}

void KLPTUserOutlineView::keyDown(ns::Event& event)
{
    if (kl_user_list::handleActivationKey(this, event))
        return;
    auto protect = ns::protect(this);
    // Calls a copy, so a block that replaces or clears the stored one does not destroy itself
    // while running.
    if (auto block = interceptKeyDownBlock_; block && block(event))
        return;
    KLInnerFocusRingOutlineView::keyDown(event);
}

bool KLPTUserOutlineView::shouldAutoScroll() const
{
    ns::ScrollView* scroll = enclosingScrollView();
    // A list outside a scroll view counts as being at its end.
    if (!scroll)
        return true;
    const ns::Rect visible = scroll->documentVisibleRect();
    const ns::Rect bounds = this->bounds();
    // Drawn bottom-up, the end of the list is at the bottom edge.
    if (isFlipped())
        return visible.origin.y + visible.size.height >= bounds.size.height - 1;
    // One point of slack absorbs fractional offsets: an origin of 0.5 over bounds starting at 0
    // still counts as the end.
    return visible.origin.y <= bounds.origin.y + 1;
}
