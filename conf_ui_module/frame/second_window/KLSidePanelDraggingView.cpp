/*
 * Fills a light-grey strip down the left edge of the view's bounds.
 */
#include "frame/second_window/KLSidePanelDraggingView.h"

#include "ns/Color.h"
#include "ns/GraphicsContext.h"

void KLSidePanelDraggingView::drawRect(ns::Rect)
{
    ns::Color::lightGray()->setFill();
    ns::rectFill(ns::Rect(0, 0, kStripWidth, bounds().size.height));
}
