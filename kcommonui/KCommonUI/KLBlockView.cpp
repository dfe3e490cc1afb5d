/*
 * Hands drawing to a stored callback; replacing it always requests a redraw.
 */
#include "KCommonUI/KLBlockView.h"

void KLBlockView::setDrawer(Drawer drawer)
{
    drawer_ = std::move(drawer);
    setNeedsDisplay(true);
}

void KLBlockView::drawRect(ns::Rect dirtyRect)
{
    if (drawer_)
        drawer_(dirtyRect);
}
