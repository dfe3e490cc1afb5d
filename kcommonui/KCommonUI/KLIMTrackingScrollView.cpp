#include "KCommonUI/KLIMTrackingScrollView.h"

KLIMTrackingScrollView::KLIMTrackingScrollView(ns::Rect frame) : KLTrackingScrollView(frame) {}

void KLIMTrackingScrollView::cleanUp()
{
    setDelegate(nullptr);
    hoveredRow_ = -1;
    stopForMenuPopup_ = false;
}

void KLIMTrackingScrollView::mouseEntered(ns::Event& event)
{
    if (!stopForMenuPopup_)
        KLTrackingScrollView::mouseEntered(event);
}

void KLIMTrackingScrollView::mouseMoved(ns::Event& event)
{
    if (!stopForMenuPopup_)
        KLTrackingScrollView::mouseMoved(event);
}

void KLIMTrackingScrollView::mouseExited(ns::Event& event)
{
    if (!stopForMenuPopup_)
        KLTrackingScrollView::mouseExited(event);
}
