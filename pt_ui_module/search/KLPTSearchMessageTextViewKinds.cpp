#include "search/KLPTSearchMessageTextView.h"

#include "im_bridge/app_cards/KLCommonAppData.h"

void KLPTSearchMessageTextView::setCommonAppData(ns::Ref<KLCommonAppData> data)
{
    commonAppData_ = std::move(data);
}

// Least form: app cards are not shown in hits yet, so no side bar is drawn.
void KLPTSearchMessageTextView::drawSideBarsInRect(ns::Rect /*rect*/) {}
