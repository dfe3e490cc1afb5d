/*
 * Paints the banner's backdrop and turns a click into a fade request, through a back pointer that
 * may be null and is protected during the call.
 */
#include "toolbar/KXConfFullScreenTipView.h"

#include "toolbar/KXConfFullScreenTipWindowController.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"

void KXConfFullScreenTipView::mouseDown(ns::Event& event)
{
    if (auto controller = ns::protect(controller_))
        controller->startFadeout();
    ns::View::mouseDown(event);
}

void KXConfFullScreenTipView::drawRect(ns::Rect)
{
    ns::Color::deviceRGB(58.0 / 255, 60.0 / 255, 62.0 / 255, 0.9)->setFill();
    ns::BezierPath::withRoundedRect(bounds(), 3, 3)->fill();
}
