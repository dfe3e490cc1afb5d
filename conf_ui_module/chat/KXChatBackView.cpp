/*
 * Paints the view's whole bounds white, whatever part was reported dirty.
 */
#include "chat/KXChatBackView.h"

#include "ns/Color.h"
#include "ns/GraphicsContext.h"

void KXChatBackView::drawRect(ns::Rect)
{
    ns::Color::white()->setFill();
    ns::rectFill(bounds());
}
