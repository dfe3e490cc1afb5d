/*
 * Paints the share area's grey background and frame, and hands an exact double-click to its
 * controller.
 */
#include "share/KXConfSharingMainView.h"

#include "share/KXConfSharingMainViewController.h"

#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/GraphicsContext.h"

void KXConfSharingMainView::drawRect(ns::Rect)
{
    auto* context = ns::GraphicsContext::current();
    if (!context)
        return;
    const ns::Rect area = bounds();
    context->setFillColor(ns::Color::lightGray());
    context->fillRect(area);
    context->setStrokeColor(ns::Color::darkGray());
    // Inset by half a point, so the one-point stroke, centred on its path, stays wholly inside the
    // bounds.
    context->strokeRect(ns::Rect(area.origin.x + 0.5, area.origin.y + 0.5, area.size.width - 1, area.size.height - 1),
                        1);
}

void KXConfSharingMainView::mouseDown(ns::Event& event)
{
    if (event.clickCount() != 2)
        return;
    auto protect = ns::protect(this);
    if (auto owner = ns::protect(dynamic_cast<KXConfSharingMainViewController*>(controller())))
        owner->onDoubleClick();
}
