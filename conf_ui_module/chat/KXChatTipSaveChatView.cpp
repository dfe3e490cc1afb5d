/*
 * Fills its whole bounds with green, whatever part needs redrawing.
 */
#include "chat/KXChatTipSaveChatView.h"

#include "ns/Color.h"
#include "ns/GraphicsContext.h"

void KXChatTipSaveChatView::drawRect(ns::Rect)
{
    ns::Color::deviceRGB(0.7255, 0.9216, 0.5294)->setFill();
    ns::rectFill(bounds());
}
