#include "search/KLPTSearchMessageTextView.h"

void KLPTSearchMessageTextView::drawViewBackgroundInRect(ns::Rect rect)
{
    ns::TextView::drawViewBackgroundInRect(rect);
    drawAvatarsInRect(rect);
    drawSideBarsInRect(rect);
}

// Least form: name lines carry no avatar yet, so there is none to draw.
void KLPTSearchMessageTextView::drawAvatarsInRect(ns::Rect /*rect*/) {}
