#include "main_window/widgets/KLPTUserOutlineView.h"

#include "main_window/widgets/KLPTUserListSupport.h"

#include "ns/Menu.h"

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
    if (auto block = interceptKeyDownBlock_; block && block(event))
        return;
    KLInnerFocusRingOutlineView::keyDown(event);
}
