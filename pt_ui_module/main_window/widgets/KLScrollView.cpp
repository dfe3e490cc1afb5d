#include "main_window/widgets/KLScrollView.h"

KLScrollView::KLScrollView(ns::Rect frame) : ns::ScrollView(frame) {}

void KLScrollView::viewDidMoveToSuperview()
{
    ns::ScrollView::viewDidMoveToSuperview();
    // It starts with the system's preferred style; it shows overlay ones.
    if (scrollerStyle() != ns::ScrollerStyle::Overlay)
        ns::ScrollView::setScrollerStyle(ns::ScrollerStyle::Overlay);
}

void KLScrollView::setScrollerStyle(ns::ScrollerStyle)
{
    ns::ScrollView::setScrollerStyle(ns::ScrollerStyle::Overlay);
}
