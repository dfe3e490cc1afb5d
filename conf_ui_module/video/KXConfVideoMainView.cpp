/*
 * Paints the whole bounds one opaque dark grey, whatever rectangle is dirty.
 */
#include "video/KXConfVideoMainView.h"

#include "ns/Color.h"
#include "ns/GraphicsContext.h"

void KXConfVideoMainView::drawRect(ns::Rect)
{
    ns::Color::calibratedRGB(28 / 255.0, 30 / 255.0, 32 / 255.0, 1)->setFill();
    ns::rectFill(bounds());
}
